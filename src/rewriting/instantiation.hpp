#pragma once

#include <vector>

#include "terms/classes.hpp"
#include "terms/objects.hpp"
#include "terms/term.hpp"

namespace fosk {

// Instantiates a rule's right side (the template): new lists for its
// applications, built left to right, its own constants, and `lookup(variable)`
// for each variable occurrence (the false value for an unbound one). A dotted
// tail is dropped.
template <typename Lookup>
Term instantiate(const Term& template_term, const Lookup& lookup) {
  // One application being rebuilt: the rest of its elements still to
  // instantiate and the new list built so far.
  struct Level {
    const Term* rest;
    ListBuilder built;
  };
  std::vector<Level> levels;
  const Term* next = &template_term;
  for (;;) {
    const Term& x = *next;
    Term done;
    if (es_constante(x)) {
      done = x;
    } else if (es_variable(x)) {
      done = lookup(x);
    } else {
      levels.push_back(Level{&x, ListBuilder()});
    }
    if (!x.is_pair()) {
      if (levels.empty()) return done;
      levels.back().built.append(std::move(done));
    }
    // Close every level whose elements are all done.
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

// `instantiate` with the bindings of a substitution, looked up with `valor`.
Term resolver(const Term& template_term, const Term& substitution);

}  // namespace fosk
