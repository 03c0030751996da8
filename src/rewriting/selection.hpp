#pragma once

#include "terms/term.hpp"

namespace fosk {

// The first rule, in file order, whose left side matches the term: the match
// result (rule . substitution), or the false value.
Term primera_definicion_que_unifica(const Term& rules, const Term& term);

// One rewrite at the root: the first matching rule's right side instantiated,
// or the false value when no rule matches (or that right side gives #f).
Term expandir1(const Term& rules, const Term& term);

}  // namespace fosk
