#pragma once

#include "terms/term.hpp"

namespace fosk {

// One-way matching of a rule's left side (the pattern) against a term: the
// substitution of the pattern's variables, newest binding first, or the false
// value. Only the pattern is classified; the term is plain data.
Term unificar(const Term& pattern, const Term& term);

}  // namespace fosk
