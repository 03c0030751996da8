/*
 * Extends and searches binding lists, where a newer binding shadows an older one with the same
 * key.
 */
#include "terms/substitution.hpp"

#include "terms/error.hpp"
#include "terms/objects.hpp"
#include "terms/symbols.hpp"

namespace fosk {

Term acons(Term key, Term value, Term list) {
  return cons(cons(std::move(key), std::move(value)), std::move(list));
}

Term valor(const Term& substitution, const Term& variable) {
  for (const Term* rest = &substitution; rest->is_pair(); rest = &cdr_of(*rest)) {
    const Term& binding = car_of(*rest);
    if (!binding.is_pair()) {
      throw Error::failed_call("PAIR expected", ascii_symbol("assq"), {variable, substitution});
    }
    if (identical(car_of(binding), variable)) return cdr_of(binding);
  }
  // A variable bound to #f gives this same answer, so callers cannot tell it from an unbound one.
  return kFalse;
}

}  // namespace fosk
