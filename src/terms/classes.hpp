#pragma once

#include "terms/term.hpp"

namespace fosk {

// The three classes a rule side is read by. Classifying the symbol with the
// empty name fails as (string-ref "" 0) does.
bool es_variable(const Term& term);
bool es_aplicacion(const Term& term);
bool es_constante(const Term& term);

}  // namespace fosk
