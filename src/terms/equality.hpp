#pragma once

#include "terms/term.hpp"

namespace fosk {

// Structural equality (equal?): by content, never across kinds or exactness;
// flonums by their 64-bit pattern. Identity is `identical` in term.hpp.
bool equal(const Term& x, const Term& y);

}  // namespace fosk
