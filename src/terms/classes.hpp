#pragma once

#include "terms/term.hpp"

namespace fosk {

// The three classes a rule side is read by. Classifying the symbol with the
// empty name fails as (string-ref "" 0) does.
bool es_variable(const Term& term);
bool es_aplicacion(const Term& term);
bool es_constante(const Term& term);

// The same tests without failing, for looking at rules before they are used:
// whether a term is the symbol with the empty name, and whether it is a
// variable (never for the empty name).
bool has_empty_name(const Term& term);
bool names_variable(const Term& term);

// What classifying the empty-named symbol does.
[[noreturn]] void fail_classifying_empty_name();

}  // namespace fosk
