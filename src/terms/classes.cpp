#include "terms/classes.hpp"

#include "terms/error.hpp"
#include "terms/objects.hpp"
#include "terms/symbols.hpp"

namespace fosk {

bool es_variable(const Term& term) {
  if (!term.is_symbol()) return false;
  const Text& name = symbol_name(term);
  if (name.empty()) fail_string_ref(make_string(Text()), Term::fixnum(0));
  return name[0] >= u'A' && name[0] <= u'Z';
}

bool es_aplicacion(const Term& term) { return term.is_pair(); }

bool es_constante(const Term& term) { return !es_variable(term) && !term.is_pair(); }

}  // namespace fosk
