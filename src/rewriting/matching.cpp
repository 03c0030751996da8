/*
 * Matches a pattern against a term without recursion: match_term settles constants and variables
 * at once and pushes a walk for an application, which the loop in match then advances one element
 * pair at a time. Nested walks finish before the outer one resumes, so bindings are made left to
 * right.
 */
#include "rewriting/matching.hpp"

#include "terms/classes.hpp"
#include "terms/equality.hpp"
#include "terms/error.hpp"
#include "terms/objects.hpp"
#include "terms/substitution.hpp"

namespace fosk {

bool PatternMatcher::match(const Term& pattern, const Term& term) {
  // A failed match returns early, leaving walks and partial bindings behind.
  bindings_.clear();
  walks_.clear();
  if (!match_term(pattern, term)) return false;
  while (!walks_.empty()) {
    Walk& walk = walks_.back();
    const Term& patterns = *walk.patterns;
    const Term& terms = *walk.terms;
    if (patterns.is_nil()) {
      if (!terms.is_nil()) return false;
      walks_.pop_back();
      continue;
    }
    // Tested before the dotted tails, so a term list that ends first is a mismatch, not an error.
    if (terms.is_nil()) return false;
    if (!patterns.is_pair()) fail_car(patterns);
    if (!terms.is_pair()) fail_car(terms);
    // Advance before match_term, whose push_back may reallocate walks_ and leave walk dangling.
    walk.patterns = &cdr_of(patterns);
    walk.terms = &cdr_of(terms);
    if (!match_term(car_of(patterns), car_of(terms))) return false;
  }
  return true;
}

Term PatternMatcher::value_of(const Term& variable) const {
  const Term* bound = lookup(variable);
  return bound == nullptr ? kFalse : *bound;
}

// Matches one sub-term; an application is matched by the walk it pushes.
bool PatternMatcher::match_term(const Term& pattern, const Term& term) {
  if (es_constante(pattern)) return identical(pattern, term);
  if (es_variable(pattern)) {
    const Term* bound = lookup(pattern);
    if (bound == nullptr) {
      bindings_.push_back(Binding{pattern, &term});
      return true;
    }
    // A repeated variable needs equal sub-terms: with x a variable, (x x) matches (1 1) but not (1
    // 2).
    return equal(*bound, term);
  }
  if (!es_aplicacion(term)) return false;
  walks_.push_back(Walk{&pattern, &term});
  return true;
}

// Variables are interned symbols, so looking a key up by structural equality
// is looking it up by identity.
const Term* PatternMatcher::lookup(const Term& variable) const {
  for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
    if (identical(it->variable, variable)) return it->value;
  }
  return nullptr;
}

Term unificar(const Term& pattern, const Term& term) {
  PatternMatcher matcher;
  if (!matcher.match(pattern, term)) return kFalse;
  // A match that binds nothing answers the empty list, distinct from kFalse.
  Term substitution = kNil;
  for (const Binding& binding : matcher.bindings()) {
    substitution = acons(binding.variable, *binding.value, std::move(substitution));
  }
  return substitution;
}

}  // namespace fosk
