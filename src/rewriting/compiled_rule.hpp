#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "terms/classes.hpp"
#include "terms/equality.hpp"
#include "terms/error.hpp"
#include "terms/objects.hpp"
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
  const Term& right() const noexcept { return *right_; }

 private:
  // Every test after the first is one of an element of the list being
  // walked: it takes the next element (a dotted tail there failing as `car`)
  // and tests it. The first test is of the term itself.
  enum class Test : std::uint8_t {
    Identical,  // the term is the constant itself
    Bind,       // a variable's first occurrence
    Compare,    // a variable seen before: the bound term and this one structurally equal
    EmptyName,  // classifying the empty-named symbol fails
    Enter,      // the term must be an application; its elements are walked in step
    EnterHead,  // Enter, then the test that its first element is the constant
    EndList,    // the walked list must end here (takes no element)
    EndDotted,  // the pattern's own dotted tail: `car` of it fails unless the list ended (takes no element)
    EndRoot,    // EndList of the term itself: the last test
    // Sequences that most left sides hold, each as one step:
    UnaryBind,      // EnterHead, Bind, EndList: an application of the constant to one element
    BindEnd,        // Bind, EndList
    BindLast,       // Bind, EndRoot
    IdenticalLast,  // Identical, EndRoot
    UnaryBindLast,  // UnaryBind, EndRoot
    BinaryBind,     // EnterHead, Bind, BindEnd: an application of the constant to two elements
    SecondSlot,     // no test: the second slot of the BinaryBind before it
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

  // Each variable of the left side, by its word, with its slot: slots are
  // given in the order of first occurrence.
  using VariableSlots = std::unordered_map<std::uintptr_t, std::uint32_t>;

  void compile_left(const Term& left, VariableSlots& variables);
  void fuse_heads();
  void fuse_sequences();
  static bool match_unary(const PatternStep* step, const Term** slots, const Term*& rest);
  void compile_right(const Term& right, const VariableSlots& variables);
  void add_operand_use(const Operand& operand, std::vector<std::uint32_t>& share_of_slot);
  static std::uint32_t word_index_of_slot(std::uint32_t slot) { return slot + 1; }

  // The steps of a left side with a constant head begin with Enter and the
  // test of the head.
  static constexpr std::size_t kHeadSteps = 2;
  static constexpr std::uint32_t kNoShare = UINT32_MAX;

  const Term* left_;
  const Term* right_;
  std::vector<PatternStep> pattern_;
  std::vector<ConsStep> conses_;
  std::vector<Share> shares_;
  std::vector<std::uintptr_t> counted_constants_;  // one per use of a constant that is an object
  Operand instance_{0, 0};
  std::size_t variable_count_ = 0;
  std::size_t list_depth_ = 0;
  bool right_fails_ = false;  // the right side holds the empty-named symbol
};

// Matching is the engine's innermost loop, defined here to be inlined where
// the candidates are tried.

namespace detail {

// The next element of the list being walked, or null at its end; a dotted
// tail there fails as `car`.
inline const Term* take_element(const Term*& rest) {
  if (!rest->is_pair()) {
    if (rest->is_nil()) return nullptr;
    fail_car(*rest);
  }
  const Term* element = &car_of(*rest);
  rest = &cdr_of(*rest);
  return element;
}

// Whether the element is there and an application headed by the constant.
inline bool is_application_of(const Term* element, const Term& constant) {
  return element != nullptr && element->is_pair() && identical(car_of(*element), constant);
}

}  // namespace detail

// The next element must be an application of the step's constant to one
// element, which it binds.
inline bool CompiledRule::match_unary(const PatternStep* step, const Term** slots, const Term*& rest) {
  const Term* element = detail::take_element(rest);
  if (!detail::is_application_of(element, step->constant)) return false;
  const Term* inner = &cdr_of(*element);
  const Term* argument = detail::take_element(inner);
  if (argument == nullptr) return false;
  slots[step->slot] = argument;
  return inner->is_nil();
}

// A left side that is an application ends with EndRoot or EndDotted, so the
// loop needs no end test of its own.
inline bool CompiledRule::match(const Term& term, Scratch& scratch, bool head_known) const {
  const Term** slots = scratch.slots.data();
  const Term** lists = scratch.lists.data();  // the outer lists being walked
  std::size_t top = 0;
  const PatternStep* step = pattern_.data();
  const Term* rest;  // what is left of the innermost list being walked
  if (head_known) {
    rest = &cdr_of(term);
    step += kHeadSteps;
  } else {
    switch (step->test) {
      case Test::Identical:
        return identical(term, step->constant);
      case Test::Bind:
        slots[step->slot] = &term;
        return true;
      case Test::EmptyName:
        fail_classifying_empty_name();
      default:  // Enter: no other test comes first
        if (!term.is_pair()) return false;
        rest = &term;
        ++step;
    }
  }
  for (;; ++step) {
    const Term* element;
    switch (step->test) {
      case Test::Identical:
        element = detail::take_element(rest);
        if (element == nullptr || !identical(*element, step->constant)) return false;
        break;
      case Test::Bind:
        element = detail::take_element(rest);
        if (element == nullptr) return false;
        slots[step->slot] = element;
        break;
      case Test::Compare:
        element = detail::take_element(rest);
        if (element == nullptr || !equal(*slots[step->slot], *element)) return false;
        break;
      case Test::EmptyName:
        if (detail::take_element(rest) == nullptr) return false;
        fail_classifying_empty_name();
      case Test::Enter:
        element = detail::take_element(rest);
        if (element == nullptr || !element->is_pair()) return false;
        lists[top++] = rest;
        rest = element;
        break;
      case Test::EnterHead:
        element = detail::take_element(rest);
        if (!detail::is_application_of(element, step->constant)) return false;
        lists[top++] = rest;
        rest = &cdr_of(*element);
        break;
      case Test::EndList:
        if (!rest->is_nil()) return false;
        rest = lists[--top];
        break;
      case Test::UnaryBind:
        if (!match_unary(step, slots, rest)) return false;
        break;
      case Test::BinaryBind: {
        element = detail::take_element(rest);
        if (!detail::is_application_of(element, step->constant)) return false;
        const Term* inner = &cdr_of(*element);
        const Term* first = detail::take_element(inner);
        if (first == nullptr) return false;
        slots[step->slot] = first;
        ++step;
        const Term* second = detail::take_element(inner);
        if (second == nullptr) return false;
        slots[step->slot] = second;
        if (!inner->is_nil()) return false;
        break;
      }
      case Test::SecondSlot:
        break;
      case Test::BindEnd:
        element = detail::take_element(rest);
        if (element == nullptr) return false;
        slots[step->slot] = element;
        if (!rest->is_nil()) return false;
        rest = lists[--top];
        break;
      case Test::BindLast:
        element = detail::take_element(rest);
        if (element == nullptr) return false;
        slots[step->slot] = element;
        return rest->is_nil();
      case Test::IdenticalLast:
        element = detail::take_element(rest);
        return element != nullptr && identical(*element, step->constant) && rest->is_nil();
      case Test::UnaryBindLast:
        return match_unary(step, slots, rest) && rest->is_nil();
      case Test::EndDotted:
        if (rest->is_nil()) return false;
        fail_car(step->constant);
      case Test::EndRoot:
        return rest->is_nil();
    }
  }
}

}  // namespace fosk
