/*
 * Sorts terms by shape: a pair is an application, a symbol starting with A to Z a variable, and
 * other terms are constants.
 */
#include "terms/classes.hpp"

#include "terms/error.hpp"
#include "terms/objects.hpp"
#include "terms/symbols.hpp"

namespace fosk {

bool has_empty_name(const Term& term) { return term.is_symbol() && symbol_name(term).empty(); }

bool names_variable(const Term& term) {
  if (!term.is_symbol()) return false;
  const Text& name = symbol_name(term);
  return !name.empty() && name[0] >= u'A' && name[0] <= u'Z';
}

void fail_classifying_empty_name() { fail_string_ref(make_string(Text()), Term::fixnum(0)); }

bool es_variable(const Term& term) {
  if (has_empty_name(term)) fail_classifying_empty_name();
  return names_variable(term);
}

bool es_aplicacion(const Term& term) { return term.is_pair(); }

// Asking es_variable first makes the empty-named symbol fail here instead of passing as a
// constant.
bool es_constante(const Term& term) { return !es_variable(term) && !term.is_pair(); }

}  // namespace fosk
