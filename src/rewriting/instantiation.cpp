#include "rewriting/instantiation.hpp"

#include <vector>

#include "terms/classes.hpp"
#include "terms/objects.hpp"
#include "terms/substitution.hpp"

namespace fosk {
namespace {

// One application of the template being rebuilt: the rest of its elements
// still to instantiate and the new list built so far.
struct Level {
  const Term* rest;
  ListBuilder built;
};

}  // namespace

Term resolver(const Term& template_term, const Term& substitution) {
  std::vector<Level> levels;
  const Term* next = &template_term;
  for (;;) {
    const Term& x = *next;
    Term done;
    if (es_constante(x)) {
      done = x;
    } else if (es_variable(x)) {
      done = valor(substitution, x);
    } else {
      levels.push_back(Level{&x, ListBuilder()});
    }
    if (!x.is_pair()) {
      if (levels.empty()) return done;
      levels.back().built.append(std::move(done));
    }
    // Close every level whose elements are all done; a dotted tail is dropped.
    for (;;) {
      Level& level = levels.back();
      if (level.rest->is_pair()) {
        next = &car_of(*level.rest);
        level.rest = &cdr_of(*level.rest);
        break;
      }
      Term list = level.built.finish();
      levels.pop_back();
      if (levels.empty()) return list;
      levels.back().built.append(std::move(list));
    }
  }
}

}  // namespace fosk
