#pragma once

#include "terms/term.hpp"

namespace fosk {

// Instantiates a rule's right side (the template) with a substitution: new
// lists for its applications, its own constants, the bound terms for its
// variables (the false value for an unbound one). A dotted tail is dropped.
Term resolver(const Term& template_term, const Term& substitution);

}  // namespace fosk
