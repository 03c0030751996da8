#include "rewriting/reduction.hpp"

#include <vector>

#include "rewriting/selection.hpp"
#include "terms/equality.hpp"
#include "terms/error.hpp"
#include "terms/objects.hpp"

namespace fosk {
namespace {

// A pending walk along the elements of one application on the current path:
// the rest of the list from the element under test, and the elements already
// tried, the most recent first.
struct ElementWalk {
  const Term* rest;
  Term tried;
};

// The list with the element at the head of walk.rest replaced: new pairs for
// the elements before it, one for the replacement, the old rest shared.
Term replace_element(const ElementWalk& walk, Term replacement) {
  Term list = cons(std::move(replacement), cdr_of(*walk.rest));
  for (const Term* tried = &walk.tried; tried->is_pair(); tried = &cdr_of(*tried)) {
    list = cons(car_of(*tried), std::move(list));
  }
  return list;
}

}  // namespace

Term maximizar(const Term& rules, Term term, Step step) {
  for (;;) {
    poll_interrupt();
    Term next = step(rules, term);
    if (next.is_false()) return term;
    term = std::move(next);
  }
}

Term expandir(const Term& rules, const Term& term) { return maximizar(rules, term, expandir1); }

Term reducir1(const Term& rules, const Term& term) {
  std::vector<ElementWalk> walks;
  const Term* current = &term;
  for (;;) {
    poll_interrupt();
    Term result;
    bool opened = false;
    Term expanded = expandir(rules, *current);
    if (!equal(*current, expanded)) {
      result = std::move(expanded);
    } else if (current->is_pair()) {
      walks.push_back(ElementWalk{current, kNil});
      opened = true;
    }
    // Hand the outcome up the path until some walk has an element to try.
    for (;;) {
      if (walks.empty()) return result;
      ElementWalk& walk = walks.back();
      if (!opened) {
        if (!result.is_false()) {
          result = replace_element(walk, std::move(result));
          walks.pop_back();
          continue;
        }
        walk.tried = cons(car_of(*walk.rest), std::move(walk.tried));
        walk.rest = &cdr_of(*walk.rest);
      }
      opened = false;
      if (walk.rest->is_nil()) {
        walks.pop_back();
        continue;
      }
      if (!walk.rest->is_pair()) fail_car(*walk.rest);
      current = &car_of(*walk.rest);
      break;
    }
  }
}

Term reducir(const Term& rules, const Term& term) { return maximizar(rules, term, reducir1); }

}  // namespace fosk
