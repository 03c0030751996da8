#include "rewriting/matching.hpp"

#include <vector>

#include "terms/classes.hpp"
#include "terms/equality.hpp"
#include "terms/error.hpp"
#include "terms/objects.hpp"
#include "terms/substitution.hpp"

namespace fosk {
namespace {

// The state of one call of `unificar`: the accumulator of bindings and the
// element lists still being walked in step, innermost last. The lists are
// sub-terms of the pattern and of the term, which outlive the call.
class Matcher {
 public:
  bool run(const Term& pattern, const Term& term) {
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
      if (terms.is_nil()) return false;
      if (!patterns.is_pair()) fail_car(patterns);
      if (!terms.is_pair()) fail_car(terms);
      walk.patterns = &cdr_of(patterns);
      walk.terms = &cdr_of(terms);
      if (!match_term(car_of(patterns), car_of(terms))) return false;
    }
    return true;
  }

  Term bindings() { return std::move(accumulator_); }

 private:
  struct Walk {
    const Term* patterns;
    const Term* terms;
  };

  // Matches one sub-term; an application is matched by the walk it pushes.
  bool match_term(const Term& pattern, const Term& term) {
    if (es_constante(pattern)) return identical(pattern, term);
    if (es_variable(pattern)) {
      const Term* bound = lookup(pattern);
      if (bound == nullptr) {
        accumulator_ = acons(pattern, term, std::move(accumulator_));
        return true;
      }
      return equal(*bound, term);
    }
    if (!es_aplicacion(term)) return false;
    walks_.push_back(Walk{&pattern, &term});
    return true;
  }

  // The matcher's own lookup compares keys structurally; on symbols that is
  // identity.
  const Term* lookup(const Term& variable) const {
    for (const Term* rest = &accumulator_; rest->is_pair(); rest = &cdr_of(*rest)) {
      const Term& binding = car_of(*rest);
      if (equal(car_of(binding), variable)) return &cdr_of(binding);
    }
    return nullptr;
  }

  Term accumulator_ = kNil;
  std::vector<Walk> walks_;
};

}  // namespace

Term unificar(const Term& pattern, const Term& term) {
  Matcher matcher;
  if (!matcher.run(pattern, term)) return kFalse;
  return matcher.bindings();
}

}  // namespace fosk
