#include "terms/test_hooks.hpp"

namespace fosk {

#ifdef FOSK_TEST_HOOKS
std::uint64_t rewrite_budget = UINT64_MAX;
#endif

}  // namespace fosk
