#include "rewriting/compiled_rule.hpp"

#include <algorithm>

#include "terms/classes.hpp"
#include "terms/equality.hpp"
#include "terms/error.hpp"
#include "terms/objects.hpp"
#include "terms/symbols.hpp"

namespace fosk {
namespace {

std::uint32_t slot_of(const std::vector<std::uintptr_t>& variables, const Term& variable) {
  auto found = std::find(variables.begin(), variables.end(), variable.word());
  return static_cast<std::uint32_t>(found - variables.begin());
}

}  // namespace

CompiledRule::CompiledRule(const Term& left, const Term& right) : left_(&left) {
  std::vector<std::uintptr_t> variables;
  compile_left(left, variables);
  compile_first_argument_test();
  variable_count_ = variables.size();
  compile_right(right, variables);
  std::size_t lists = 0;
  for (const PatternStep& step : pattern_) {
    if (step.test == Test::Enter) list_depth_ = std::max(list_depth_, ++lists);
    if (step.test == Test::EndList || step.test == Test::EndDotted) --lists;
  }
  std::size_t values = 0;
  for (const TemplateStep& step : template_) {
    values = step.build == Build::List ? values - step.operand + 1 : values + 1;
    value_depth_ = std::max(value_depth_, values);
    if (step.build == Build::List) pair_count_ += step.operand;
  }
}

void CompiledRule::Scratch::make_room_for(const CompiledRule& rule) {
  slots.resize(std::max(slots.size(), rule.variable_count_));
  lists.resize(std::max(lists.size(), rule.list_depth_));
  values.resize(std::max(values.size(), rule.value_depth_));
}

// The tests in the order matching performs them: a term before its elements,
// each element's tests before the next element's.
void CompiledRule::compile_left(const Term& left, std::vector<std::uintptr_t>& variables) {
  struct Todo {
    const Term* term;
    bool element;    // emit the step to the next element, then the element
    const Term* end; // close a list ending in this rest
  };
  std::vector<Todo> todo{{&left, false, nullptr}};
  while (!todo.empty()) {
    Todo next = todo.back();
    todo.pop_back();
    if (next.end != nullptr) {
      if (next.end->is_nil()) {
        pattern_.push_back({Test::EndList, false, 0, kNil});
      } else {
        pattern_.push_back({Test::EndDotted, false, 0, *next.end});
      }
      continue;
    }
    const Term& term = *next.term;
    if (has_empty_name(term)) {
      pattern_.push_back({Test::EmptyName, next.element, 0, kNil});
    } else if (names_variable(term)) {
      std::uint32_t slot = slot_of(variables, term);
      if (slot == variables.size()) {
        variables.push_back(term.word());
        pattern_.push_back({Test::Bind, next.element, slot, kNil});
      } else {
        pattern_.push_back({Test::Compare, next.element, slot, kNil});
      }
    } else if (!term.is_pair()) {
      pattern_.push_back({Test::Identical, next.element, 0, term});
    } else {
      pattern_.push_back({Test::Enter, next.element, 0, kNil});
      std::vector<const Term*> elements;
      const Term* rest = &term;
      for (; rest->is_pair(); rest = &cdr_of(*rest)) elements.push_back(&car_of(*rest));
      todo.push_back({nullptr, false, rest});
      for (auto it = elements.rbegin(); it != elements.rend(); ++it) todo.push_back({*it, true, nullptr});
    }
  }
}

void CompiledRule::compile_first_argument_test() {
  if (pattern_.size() <= kHeadSteps || !pattern_[kHeadSteps].element) return;
  const PatternStep& first = pattern_[kHeadSteps];
  if (first.test == Test::Identical) {
    first_argument_ = FirstArgument::Constant;
    first_argument_constant_ = first.constant;
  } else if (first.test == Test::Enter && pattern_.size() > kHeadSteps + 1 &&
             pattern_[kHeadSteps + 1].test == Test::Identical) {
    first_argument_ = FirstArgument::Head;
    first_argument_constant_ = pattern_[kHeadSteps + 1].constant;
  }
}

// Whether the match of a term with the known head fails at its first
// argument: true only where the full match would answer false there, before
// any other test and without any error.
bool CompiledRule::first_argument_fails(const Term& term) const {
  const Term& rest = cdr_of(term);
  if (first_argument_ == FirstArgument::Anything || !rest.is_pair()) return false;
  const Term& argument = car_of(rest);
  if (first_argument_ == FirstArgument::Constant) return !identical(argument, first_argument_constant_);
  return !argument.is_pair() || !identical(car_of(argument), first_argument_constant_);
}

// The steps that build the instance, children before the list that holds
// them; a dotted tail is dropped without being looked at.
void CompiledRule::compile_right(const Term& right, const std::vector<std::uintptr_t>& variables) {
  struct Todo {
    const Term* term;
    std::uint32_t close;  // when non-zero: build a list of this many elements
  };
  std::vector<Todo> todo{{&right, 0}};
  while (!todo.empty()) {
    Todo next = todo.back();
    todo.pop_back();
    if (next.close != 0) {
      template_.push_back({Build::List, next.close, kNil});
      continue;
    }
    const Term& term = *next.term;
    if (has_empty_name(term)) {
      right_fails_ = true;  // never instantiated; the step only keeps the lists' lengths
      template_.push_back({Build::Constant, 0, kFalse});
    } else if (names_variable(term)) {
      std::uint32_t slot = slot_of(variables, term);
      if (slot == variables.size()) {
        template_.push_back({Build::Constant, 0, kFalse});  // never bound: the false value
      } else {
        template_.push_back({Build::Variable, slot, kNil});
      }
    } else if (!term.is_pair()) {
      template_.push_back({Build::Constant, 0, term});
    } else {
      std::vector<const Term*> elements;
      for (const Term* rest = &term; rest->is_pair(); rest = &cdr_of(*rest)) elements.push_back(&car_of(*rest));
      todo.push_back({nullptr, static_cast<std::uint32_t>(elements.size())});
      for (auto it = elements.rbegin(); it != elements.rend(); ++it) todo.push_back({*it, 0});
    }
  }
}

bool CompiledRule::match(const Term& term, Scratch& scratch, bool head_known) const {
  const Term** slots = scratch.slots.data();
  const Term** lists = scratch.lists.data();
  std::size_t top = 0;  // the lists being walked are lists[0] to lists[top - 1]
  const Term* current = &term;
  const PatternStep* step = pattern_.data();
  const PatternStep* end = step + pattern_.size();
  if (head_known) {
    if (first_argument_fails(term)) return false;
    lists[top++] = &cdr_of(term);
    step += kHeadSteps;
  }
  for (; step != end; ++step) {
    if (step->element) {
      const Term* rest = lists[top - 1];
      if (!rest->is_pair()) {
        if (rest->is_nil()) return false;
        fail_car(*rest);
      }
      current = &car_of(*rest);
      lists[top - 1] = &cdr_of(*rest);
    }
    switch (step->test) {
      case Test::Identical:
        if (!identical(*current, step->constant)) return false;
        break;
      case Test::Bind:
        slots[step->slot] = current;
        break;
      case Test::Compare:
        if (!equal(*slots[step->slot], *current)) return false;
        break;
      case Test::EmptyName:
        fail_classifying_empty_name();
      case Test::Enter:
        if (!current->is_pair()) return false;
        lists[top++] = current;
        break;
      case Test::EndList:
        if (!lists[--top]->is_nil()) return false;
        break;
      case Test::EndDotted:
        if (lists[top - 1]->is_nil()) return false;
        fail_car(step->constant);
    }
  }
  return true;
}

// Built on counted words rather than terms: the hottest loop of the engine.
// Room for every pair is made first, so nothing fails while words are held.
Term CompiledRule::instantiate(Scratch& scratch) const {
  if (right_fails_) fail_classifying_empty_name();
  reserve_pairs(pair_count_);
  const Term** slots = scratch.slots.data();
  std::uintptr_t* values = scratch.values.data();
  std::size_t top = 0;
  for (const TemplateStep& step : template_) {
    switch (step.build) {
      case Build::Constant:
        values[top++] = Term::share(step.constant.word()).leak();
        break;
      case Build::Variable:
        values[top++] = Term::share(slots[step.operand]->word()).leak();
        break;
      case Build::List: {
        std::uintptr_t list = kNil.word();
        for (std::uint32_t i = 0; i < step.operand; ++i) list = cons_words(values[--top], list);
        values[top++] = list;
        break;
      }
    }
  }
  return Term::adopt(values[0]);
}

}  // namespace fosk
