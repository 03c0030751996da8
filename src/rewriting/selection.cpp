/*
 * Rewrites a term once at its root: each rule's car is matched against the term in list order, and
 * the first match has the rule's cdr instantiated with its substitution.
 */
#include "rewriting/selection.hpp"

#include "rewriting/instantiation.hpp"
#include "rewriting/matching.hpp"
#include "terms/objects.hpp"
#include "terms/test_hooks.hpp"

namespace fosk {

Term primera_definicion_que_unifica(const Term& rules, const Term& term) {
  for (const Term* rest = &rules; !rest->is_nil(); rest = &cdr_of(*rest)) {
    const Term& rule = car_of(*rest);
    Term substitution = unificar(car_of(rule), term);
    if (!substitution.is_false()) return cons(rule, std::move(substitution));
  }
  return kFalse;
}

Term expandir1(const Term& rules, const Term& term) {
  Term match = primera_definicion_que_unifica(rules, term);
  if (match.is_false()) return kFalse;
  Term result = resolver(cdr_of(car_of(match)), cdr_of(match));
  // A matched rule whose right side gives #f ends the search too.
  if (!result.is_false()) note_root_rewrite();
  return result;
}

}  // namespace fosk
