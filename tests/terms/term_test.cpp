#include <gtest/gtest.h>

#include "terms/classes.hpp"
#include "terms/equality.hpp"
#include "terms/objects.hpp"
#include "terms/symbols.hpp"

namespace fosk {
namespace {

TEST(Term, IsOneWord) { static_assert(sizeof(Term) == sizeof(void*)); }

}  // namespace
}  // namespace fosk
