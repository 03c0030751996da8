#pragma once

#include <vector>

#include "terms/term.hpp"

namespace fosk {

// One binding of a match: the variable and the very sub-term of the matched
// term that it stands for, valid while that term lives unchanged.
struct Binding {
  Term variable;
  const Term* value;
};

// Matches a rule's left side (the pattern) against a term with the order of
// tests, bindings and failures of `unificar`: the pattern is classified
// (constant, variable, application), the term only asked whether it is an
// application; element lists are walked in step, and a dotted tail where an
// element is needed fails as `car` of it, the pattern's list taken first.
// One matcher serves many matches; each starts with no bindings.
class PatternMatcher {
 public:
  bool match(const Term& pattern, const Term& term);
  // In the order they were made, the oldest first.
  const std::vector<Binding>& bindings() const noexcept { return bindings_; }
  // The term bound to the variable, or the false value.
  Term value_of(const Term& variable) const;

 private:
  bool match_term(const Term& pattern, const Term& term);
  const Term* lookup(const Term& variable) const;

  struct Walk {
    const Term* patterns;
    const Term* terms;
  };
  std::vector<Binding> bindings_;
  std::vector<Walk> walks_;
};

// The substitution of the pattern's variables, newest binding first, or the
// false value. Only the pattern is classified; the term is plain data.
Term unificar(const Term& pattern, const Term& term);

}  // namespace fosk
