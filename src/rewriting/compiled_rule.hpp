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

  // Room that matching and instantiating need: a slot per variable of the
  // left side, a place per list being walked, a place per value being built.
  struct Scratch {
    std::vector<const Term*> slots;
    std::vector<const Term*> lists;
    std::vector<std::uintptr_t> values;  // counted references, as words
    void make_room_for(const CompiledRule& rule);
  };

  // Matches the left side against the term. On success the scratch slots
  // hold, for each variable of the left side, the sub-term it stands for.
  // With `head_known` the term is an application whose head is already known
  // to be this left side's constant head, and the match starts after it.
  bool match(const Term& term, Scratch& scratch, bool head_known) const;
  // The right side with the variables of the last successful match.
  Term instantiate(Scratch& scratch) const;

  const Term& left() const noexcept { return *left_; }

 private:
  enum class Test : std::uint8_t {
    Identical,   // the term is the constant itself
    Bind,        // a variable's first occurrence
    Compare,     // a variable seen before: the bound term and this one structurally equal
    EmptyName,   // classifying the empty-named symbol fails
    Enter,       // the term must be an application; its elements are walked in step
    EndList,     // the walked list must end here
    EndDotted,   // the pattern's own dotted tail: `car` of it fails unless the list ended
  };
  // A test of the term under test, or with `element` of the next element of
  // the list being walked (a dotted tail there failing as `car`).
  struct PatternStep {
    Test test;
    bool element;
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
  void compile_first_argument_test();
  bool first_argument_fails(const Term& term) const;
  void compile_right(const Term& right, const std::vector<std::uintptr_t>& variables);

  // The steps of a left side with a constant head begin with Enter and the
  // test of the head.
  static constexpr std::size_t kHeadSteps = 2;

  // What a left side with a constant head asks first of the first argument,
  // so that most rules that do not match are told at once: nothing, that it
  // be a given constant, or that it be an application with a given head.
  enum class FirstArgument : std::uint8_t { Anything, Constant, Head };

  const Term* left_;
  FirstArgument first_argument_ = FirstArgument::Anything;
  Term first_argument_constant_;
  std::vector<PatternStep> pattern_;
  std::vector<TemplateStep> template_;
  std::size_t variable_count_ = 0;
  std::size_t list_depth_ = 0;
  std::size_t value_depth_ = 0;
  std::size_t pair_count_ = 0;  // the pairs that one instance takes
  bool right_fails_ = false;  // the right side holds the empty-named symbol
};

}  // namespace fosk
