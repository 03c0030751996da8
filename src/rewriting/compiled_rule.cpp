#include "rewriting/compiled_rule.hpp"

#include <algorithm>

#include "terms/classes.hpp"
#include "terms/equality.hpp"
#include "terms/error.hpp"
#include "terms/objects.hpp"
#include "terms/symbols.hpp"

namespace fosk {

CompiledRule::CompiledRule(const Term& left, const Term& right) : left_(&left), right_(&right) {
  VariableSlots variables;
  compile_left(left, variables);
  // Counted before the steps are fused, which only ever keep fewer lists.
  std::size_t lists = 0;
  for (const PatternStep& step : pattern_) {
    if (step.test == Test::Enter) list_depth_ = std::max(list_depth_, ++lists);
    if (step.test == Test::EndList || step.test == Test::EndDotted) --lists;
  }
  fuse_heads();
  fuse_sequences();
  variable_count_ = variables.size();
  compile_right(right, variables);
}

void CompiledRule::Scratch::make_room_for(const CompiledRule& rule) {
  slots.resize(std::max(slots.size(), rule.variable_count_));
  lists.resize(std::max(lists.size(), rule.list_depth_));
  words.resize(std::max(words.size(), 1 + rule.variable_count_ + rule.conses_.size()));
}

// The tests in the order matching performs them: a term before its elements,
// each element's tests before the next element's.
void CompiledRule::compile_left(const Term& left, VariableSlots& variables) {
  struct Todo {
    const Term* term;
    const Term* end;  // close a list ending in this rest
  };
  std::vector<Todo> todo{{&left, nullptr}};
  while (!todo.empty()) {
    Todo next = todo.back();
    todo.pop_back();
    if (next.end != nullptr) {
      if (next.end->is_nil()) {
        pattern_.push_back({Test::EndList, 0, kNil});
      } else {
        pattern_.push_back({Test::EndDotted, 0, *next.end});
      }
      continue;
    }
    const Term& term = *next.term;
    if (has_empty_name(term)) {
      pattern_.push_back({Test::EmptyName, 0, kNil});
    } else if (names_variable(term)) {
      auto [found, first] = variables.try_emplace(term.word(), static_cast<std::uint32_t>(variables.size()));
      pattern_.push_back({first ? Test::Bind : Test::Compare, found->second, kNil});
    } else if (!term.is_pair()) {
      pattern_.push_back({Test::Identical, 0, term});
    } else {
      pattern_.push_back({Test::Enter, 0, kNil});
      std::vector<const Term*> elements;
      const Term* rest = &term;
      for (; rest->is_pair(); rest = &cdr_of(*rest)) elements.push_back(&car_of(*rest));
      todo.push_back({nullptr, rest});
      for (auto it = elements.rbegin(); it != elements.rend(); ++it) todo.push_back({*it, nullptr});
    }
  }
}

// An inner application with a constant head is entered and its head tested
// in one step: the first element of a list just entered is always there, so
// the two steps can only fail together, and without an error.
void CompiledRule::fuse_heads() {
  std::vector<PatternStep> fused;
  for (std::size_t i = 0; i < pattern_.size(); ++i) {
    bool inner = i > 0;
    if (inner && pattern_[i].test == Test::Enter && pattern_[i + 1].test == Test::Identical) {
      fused.push_back({Test::EnterHead, 0, pattern_[i + 1].constant});
      ++i;
    } else {
      fused.push_back(pattern_[i]);
    }
  }
  if (fused.back().test == Test::EndList) fused.back().test = Test::EndRoot;
  pattern_ = std::move(fused);
}

// Fewer steps to dispatch, the same tests in the same order.
void CompiledRule::fuse_sequences() {
  std::vector<PatternStep> fused;
  auto test_at = [&](std::size_t i) { return i < pattern_.size() ? pattern_[i].test : Test::EndDotted; };
  for (std::size_t i = 0; i < pattern_.size(); ++i) {
    const PatternStep& step = pattern_[i];
    if (step.test == Test::EnterHead && test_at(i + 1) == Test::Bind && test_at(i + 2) == Test::Bind &&
        test_at(i + 3) == Test::EndList) {
      fused.push_back({Test::BinaryBind, pattern_[i + 1].slot, step.constant});
      fused.push_back({Test::SecondSlot, pattern_[i + 2].slot, kNil});
      i += 3;
    } else if (step.test == Test::EnterHead && test_at(i + 1) == Test::Bind && test_at(i + 2) == Test::EndList) {
      fused.push_back({Test::UnaryBind, pattern_[i + 1].slot, step.constant});
      i += 2;
    } else if (i > 0 && step.test == Test::Bind && test_at(i + 1) == Test::EndList) {
      fused.push_back({Test::BindEnd, step.slot, kNil});
      ++i;
    } else if (i > 0 && step.test == Test::Bind && test_at(i + 1) == Test::EndRoot) {
      fused.push_back({Test::BindLast, step.slot, kNil});
      ++i;
    } else {
      fused.push_back(step);
    }
  }
  // A test of the term's last element, then the end of the term; never the
  // test of a constant head, which matching by head skips.
  if (fused.size() >= kHeadSteps + 2 && fused.back().test == Test::EndRoot) {
    Test& last = fused[fused.size() - 2].test;
    bool merged = last == Test::Identical || last == Test::UnaryBind;
    if (last == Test::Identical) last = Test::IdenticalLast;
    if (last == Test::UnaryBind) last = Test::UnaryBindLast;
    if (merged) fused.pop_back();
  }
  pattern_ = std::move(fused);
}

// The pairs of the instance, each list's elements before the list and a
// list from its last pair to its first; a dotted tail is dropped without
// being looked at. The operands wait on a stack, as the values would while
// the instance is built.
void CompiledRule::compile_right(const Term& right, const VariableSlots& variables) {
  struct Todo {
    const Term* term;
    std::uint32_t close;  // when non-zero: make a list of this many elements
  };
  std::vector<Todo> todo{{&right, 0}};
  std::vector<Operand> operands;
  std::vector<std::uint32_t> share_of_slot(variable_count_, kNoShare);
  while (!todo.empty()) {
    Todo next = todo.back();
    todo.pop_back();
    if (next.close != 0) {
      Operand list{0, kNil.word()};
      for (std::uint32_t i = 0; i < next.close; ++i) {
        add_operand_use(operands.back(), share_of_slot);
        conses_.push_back({operands.back(), list});
        operands.pop_back();
        list = {static_cast<std::uint32_t>(1 + variable_count_ + conses_.size() - 1), 0};
      }
      operands.push_back(list);
      continue;
    }
    const Term& term = *next.term;
    if (has_empty_name(term)) {
      right_fails_ = true;  // never instantiated; the operand only keeps the lists' lengths
      operands.push_back({0, kFalse.word()});
    } else if (names_variable(term)) {
      auto found = variables.find(term.word());
      bool bound = found != variables.end();
      operands.push_back(bound ? Operand{word_index_of_slot(found->second), 0} : Operand{0, kFalse.word()});
    } else if (!term.is_pair()) {
      operands.push_back({0, term.word()});
    } else {
      std::vector<const Term*> elements;
      for (const Term* rest = &term; rest->is_pair(); rest = &cdr_of(*rest)) elements.push_back(&car_of(*rest));
      todo.push_back({nullptr, static_cast<std::uint32_t>(elements.size())});
      for (auto it = elements.rbegin(); it != elements.rend(); ++it) todo.push_back({*it, 0});
    }
  }
  instance_ = operands.back();
  add_operand_use(instance_, share_of_slot);
}

// Each use of a bound term or of a counted constant in the instance is a
// reference of its own. `share_of_slot` finds a slot's share, if it has one.
void CompiledRule::add_operand_use(const Operand& operand, std::vector<std::uint32_t>& share_of_slot) {
  if (operand.is_constant()) {
    if (is_object_word(operand.constant)) counted_constants_.push_back(operand.constant);
    return;
  }
  if (operand.index > variable_count_) return;  // a pair made by the instance itself
  std::uint32_t slot = operand.index - 1;
  std::uint32_t& share = share_of_slot[slot];
  if (share == kNoShare) {
    share = static_cast<std::uint32_t>(shares_.size());
    shares_.push_back({slot, 1});
  } else {
    ++shares_[share].count;
  }
}

// Built on counted words rather than terms: the hottest loop of the engine.
// Room for every pair is made first, so nothing fails while words are held;
// every reference the pairs take is counted before they are made.
Term CompiledRule::instantiate(Scratch& scratch) const {
  if (right_fails_) fail_classifying_empty_name();
  reserve_pairs(conses_.size());
  const Term** slots = scratch.slots.data();
  std::uintptr_t* words = scratch.words.data();
  words[0] = 0;
  for (const Share& share : shares_) {
    std::uintptr_t word = slots[share.slot]->word();
    words[word_index_of_slot(share.slot)] = word;
    Term::add_references(word, share.count);
  }
  for (std::uintptr_t constant : counted_constants_) Term::add_references(constant, 1);
  auto word_of = [words](const Operand& operand) { return words[operand.index] + operand.constant; };
  std::uintptr_t* made = words + 1 + variable_count_;
  for (const ConsStep& step : conses_) *made++ = cons_words(word_of(step.car), word_of(step.cdr));
  return Term::adopt(word_of(instance_));
}

}  // namespace fosk
