#pragma once

#include "terms/term.hpp"

namespace fosk {

// A step takes the rule list and a term and answers the next term, or the
// false value when it does not apply.
using Step = Term (*)(const Term& rules, const Term& term);

// Applies the step to the latest term until it answers the false value.
Term maximizar(const Term& rules, Term term, Step step);

// Rewrites at the root until no rule applies there.
Term expandir(const Term& rules, const Term& term);

// One leftmost-outermost step: the first sub-term in pre-order whose root
// rewrite changes it is replaced by that rewrite; the false value when there
// is none, that is when the term is in normal form.
Term reducir1(const Term& rules, const Term& term);

// The normal form.
Term reducir(const Term& rules, const Term& term);

}  // namespace fosk
