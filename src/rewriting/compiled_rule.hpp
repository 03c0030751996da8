#pragma once

#include <cstdint>
#include <vector>

#include "terms/term.hpp"

namespace fosk {

// A rule turned into two short programs, so that the engine does not classify
// the rule's sides again at every match: the left side as the sequence of
// tests that matching it performs, in the same order and with the same
// failures; the right side as the sequence that builds its instance.
class CompiledRule {
 public:
  CompiledRule(const Term& left, const Term& right);

  // Matches the left side against the term. On success `slots` holds, for each
  // variable of the left side, the sub-term of the term it stands for.
  bool match(const Term& term, std::vector<const Term*>& slots, std::vector<const Term*>& lists) const;
  // The right side with the variables of the last successful match.
  Term instantiate(const std::vector<const Term*>& slots, std::vector<Term>& values) const;

  const Term& left() const noexcept { return *left_; }
  std::size_t variable_count() const noexcept { return variable_count_; }

 private:
  enum class Test : std::uint8_t {
    Identical,   // the term is the constant itself
    Bind,        // a variable's first occurrence
    Compare,     // a variable seen before: the bound term and this one structurally equal
    EmptyName,   // classifying the empty-named symbol fails
    Enter,       // the term must be an application; its elements are walked in step
    Element,     // the next element of the walked list, a dotted tail failing as `car`
    EndList,     // the walked list must end here
    EndDotted,   // the pattern's own dotted tail: `car` of it fails unless the list ended
  };
  struct PatternStep {
    Test test;
    std::uint32_t slot;
    Term constant;
  };

  enum class Build : std::uint8_t {
    Constant,  // the template's own constant
    Variable,  // the bound term
    List,      // a new list of the last `count` values
  };
  struct TemplateStep {
    Build build;
    std::uint32_t operand;  // the slot of a variable, the length of a list
    Term constant;
  };

  void compile_left(const Term& left, std::vector<std::uintptr_t>& variables);
  void compile_right(const Term& right, const std::vector<std::uintptr_t>& variables);

  const Term* left_;
  std::vector<PatternStep> pattern_;
  std::vector<TemplateStep> template_;
  std::size_t variable_count_ = 0;
  bool right_fails_ = false;  // the right side holds the empty-named symbol
};

}  // namespace fosk
