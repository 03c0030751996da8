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
  // left side, a place per list being walked, a word per variable and per
  // pair of the instance.
  struct Scratch {
    std::vector<const Term*> slots;
    std::vector<const Term*> lists;
    std::vector<std::uintptr_t> words;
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
  // Every test after the first is one of an element of the list being
  // walked: it takes the next element (a dotted tail there failing as `car`)
  // and tests it. The first test is of the term itself.
  enum class Test : std::uint8_t {
    Identical,   // the term is the constant itself
    Bind,        // a variable's first occurrence
    Compare,     // a variable seen before: the bound term and this one structurally equal
    EmptyName,   // classifying the empty-named symbol fails
    Enter,       // the term must be an application; its elements are walked in step
    EnterHead,   // Enter, then the test that its first element is the constant
    EndList,     // the walked list must end here (takes no element)
    EndDotted,   // the pattern's own dotted tail: `car` of it fails unless the list ended (takes no element)
    EndRoot,     // EndList of the term itself: the last test
  };
  struct PatternStep {
    Test test;
    std::uint32_t slot;
    Term constant;
  };

  // The instance is made pair by pair, from the last pair of each list to
  // its first. Each part of a pair is a word of the scratch (a bound term, or
  // a pair made before) plus a constant word, one of the two zero: the
  // scratch's word 0 is always zero, the variables' slots follow, then the
  // pairs in the order they are made.
  struct Operand {
    std::uint32_t index;
    std::uintptr_t constant;
    bool is_constant() const { return index == 0; }
  };
  struct ConsStep {
    Operand car;
    Operand cdr;
  };
  // The references an instance takes to the term bound to a variable.
  struct Share {
    std::uint32_t slot;
    std::uint32_t count;
  };

  void compile_left(const Term& left, std::vector<std::uintptr_t>& variables);
  void fuse_heads();
  void compile_first_argument_test();
  bool first_argument_fails(const Term& term) const;
  void compile_right(const Term& right, const std::vector<std::uintptr_t>& variables);
  void add_operand_use(const Operand& operand);
  static std::uint32_t word_index_of_slot(std::uint32_t slot) { return slot + 1; }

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
  std::vector<ConsStep> conses_;
  std::vector<Share> shares_;
  std::vector<std::uintptr_t> counted_constants_;  // one per use of a constant that is an object
  Operand instance_{0, 0};
  std::size_t variable_count_ = 0;
  std::size_t list_depth_ = 0;
  bool right_fails_ = false;  // the right side holds the empty-named symbol
};

}  // namespace fosk
