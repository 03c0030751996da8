#pragma once

#include "terms/term.hpp"

namespace fosk {

// A substitution (sustitucion) is a proper list of (variable . term)
// bindings, the newest first; the empty list binds nothing.
Term acons(Term key, Term value, Term list);

// The term bound to the variable by the newest binding whose key is identical
// to it, or the false value when there is none.
Term valor(const Term& substitution, const Term& variable);

}  // namespace fosk
