#include "rewriting/rule_index.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "terms/classes.hpp"
#include "terms/objects.hpp"
#include "terms/symbols.hpp"

namespace fosk {
namespace {

// Where a left side can apply.
enum class Scope {
  AnyTerm,      // a variable, or the empty-named symbol that fails on every term
  Atom,         // an immediate constant: only that very term
  AnyPair,      // an application whose head is a variable or the empty-named symbol
  PairHead,     // an application whose head is an application
  Head,         // an application whose head is an immediate constant
  Nothing,      // an object constant, or an application headed by one: never identical to a term's
};

bool is_variable_or_empty(const Term& term) { return names_variable(term) || has_empty_name(term); }

Scope scope_of(const Term& left) {
  if (is_variable_or_empty(left)) return Scope::AnyTerm;
  if (!left.is_pair()) return left.is_object() ? Scope::Nothing : Scope::Atom;
  const Term& head = car_of(left);
  if (is_variable_or_empty(head)) return Scope::AnyPair;
  if (head.is_pair()) return Scope::PairHead;
  return head.is_object() ? Scope::Nothing : Scope::Head;
}

// How deep a left side looks at a term: the deepest level (the root being 0)
// at which it tests more than binding a variable. The empty-named symbol and
// dotted tails count as tests where they stand, which errs on the side of
// looking again.
int reach_of(const Term& left) {
  int reach = -1;
  std::vector<std::pair<const Term*, int>> pending{{&left, 0}};
  while (!pending.empty()) {
    auto [term, depth] = pending.back();
    pending.pop_back();
    if (names_variable(*term)) continue;
    reach = std::max(reach, depth);
    if (!term->is_pair()) continue;
    const Term* rest = term;
    for (; rest->is_pair(); rest = &cdr_of(*rest)) pending.emplace_back(&car_of(*rest), depth + 1);
    if (!rest->is_nil()) reach = std::max(reach, depth + 1);
  }
  return reach;
}

using Place = std::vector<std::uint32_t>;  // element positions from the root down

// Calls visit(word, place) on each occurrence of a variable in a left side,
// the last element of a list first. The place is the walk's one path, good
// only during the call: copying it for every term on the way would cost the
// square of a deep left side's depth.
template <typename Visit>
void for_each_variable(const Term& left, Visit visit) {
  struct Pending {
    const Term* term;
    std::size_t depth;       // the length of its place
    std::uint32_t position;  // its last element position
  };
  Place path;
  std::vector<Pending> pending{{&left, 0, 0}};
  while (!pending.empty()) {
    Pending next = pending.back();
    pending.pop_back();
    path.resize(next.depth);
    if (next.depth > 0) path.back() = next.position;
    if (names_variable(*next.term)) {
      visit(next.term->word(), path);
      continue;
    }
    std::uint32_t position = 0;
    for (const Term* rest = next.term; rest->is_pair(); rest = &cdr_of(*rest), ++position) {
      pending.push_back({&car_of(*rest), next.depth + 1, position});
    }
  }
}

// What a left side's variables tell the engine: where the variables it
// repeats stand, whose sub-terms it compares whole, and where the variable
// that is the whole right side stands, the only places whose false value can
// make the instance #f (which rewrites nothing); other right sides give #f
// whatever the term holds, or never.
struct VariablePlaces {
  std::vector<Place> repeated;
  std::vector<Place> giving_false;
};

// Two walks: the first counts each variable's occurrences, so that the
// second keeps only the places asked about.
VariablePlaces places_of_variables(const Term& left, const Term& right) {
  std::unordered_map<std::uintptr_t, std::size_t> occurrences;
  for_each_variable(left, [&](std::uintptr_t word, const Place&) { ++occurrences[word]; });
  bool right_is_variable = names_variable(right);
  VariablePlaces places;
  for_each_variable(left, [&](std::uintptr_t word, const Place& place) {
    if (occurrences[word] > 1) places.repeated.push_back(place);
    if (right_is_variable && right.word() == word) places.giving_false.push_back(place);
  });
  return places;
}

std::size_t deepest(const std::vector<Place>& places) {
  std::size_t depth = 0;
  for (const Place& place : places) depth = std::max(depth, place.size());
  return depth;
}

void add(Candidates& candidates, const CompiledRule* rule, std::size_t order, const VariablePlaces& places,
         bool head_known = false) {
  candidates.rules.push_back(Candidate{rule, static_cast<std::uint32_t>(order), head_known});
  candidates.places.add(rule->left());
  for (const Place& place : places.giving_false) candidates.false_places.add_place(place);
  for (const Place& place : places.repeated) candidates.repeated_places.add_place(place);
}

}  // namespace

std::uint32_t ExaminedPlaces::add_child(std::uint32_t node, std::uint32_t position) {
  std::vector<std::uint32_t>& children = nodes_[node].children;
  if (children.size() <= position) children.resize(position + 1, kNone);
  if (children[position] != kNone) return children[position];
  auto added = static_cast<std::uint32_t>(nodes_.size());
  children[position] = added;
  nodes_.emplace_back();  // after the last use of `children`, which it may move
  return added;
}

void ExaminedPlaces::add_place(const std::vector<std::uint32_t>& positions) {
  if (nodes_.empty()) nodes_.emplace_back();
  std::uint32_t node = 0;
  for (std::uint32_t position : positions) node = add_child(node, position);
  nodes_[node].chosen = true;
}

void ExaminedPlaces::add(const Term& left) {
  if (names_variable(left)) return;
  if (nodes_.empty()) nodes_.emplace_back();
  std::vector<std::pair<const Term*, std::uint32_t>> pending{{&left, 0}};
  while (!pending.empty()) {
    auto [term, node] = pending.back();
    pending.pop_back();
    std::uint32_t position = 0;
    for (const Term* rest = term; rest->is_pair(); rest = &cdr_of(*rest), ++position) {
      const Term& element = car_of(*rest);
      if (names_variable(element)) continue;
      pending.emplace_back(&element, add_child(node, position));
    }
  }
}

RuleIndex::RuleIndex(const Term& rules) {
  for (const Term* rest = &rules; rest->is_pair(); rest = &cdr_of(*rest)) {
    const Term& rule = car_of(*rest);
    rules_.emplace_back(car_of(rule), cdr_of(rule));
  }
  // The keys first, so that every list can then be filled in file order.
  std::vector<Scope> scopes;
  std::vector<VariablePlaces> places;
  for (const CompiledRule& rule : rules_) {
    const Term& left = rule.left();
    Scope scope = scope_of(left);
    scopes.push_back(scope);
    places.push_back(places_of_variables(left, rule.right()));
    max_reach_ = std::max(max_reach_, reach_of(left));
    false_reach_ = std::max(false_reach_, deepest(places.back().giving_false));
    repeat_reach_ = std::max(repeat_reach_, deepest(places.back().repeated));
    if (scope == Scope::Head) by_head_.try_emplace(car_of(left).word());
    if (scope == Scope::Atom) by_atom_.try_emplace(left.word());
  }
  for (std::size_t i = 0; i < rules_.size(); ++i) {
    const CompiledRule* rule = &rules_[i];
    const Term& left = rule->left();
    const VariablePlaces& at = places[i];
    switch (scopes[i]) {
      case Scope::AnyTerm:
        add(any_atom_, rule, i, at);
        add(any_head_, rule, i, at);
        break;
      case Scope::Atom:
        add(by_atom_[left.word()], rule, i, at);
        break;
      case Scope::AnyPair:
        add(any_head_, rule, i, at);
        break;
      case Scope::PairHead:
        add(pair_head_, rule, i, at);
        break;
      case Scope::Head:
        add(by_head_[car_of(left).word()], rule, i, at, true);
        break;
      case Scope::Nothing:
        break;
    }
  }
  any_head_.share(nullptr);
  any_atom_.share(nullptr);
  pair_head_.share(&any_head_);
  for (auto& [key, candidates] : by_head_) candidates.share(&any_head_);
  for (auto& [key, candidates] : by_atom_) candidates.share(&any_atom_);
  auto index_symbols = [](const std::unordered_map<std::uintptr_t, Candidates>& lists,
                          std::vector<const Candidates*>& by_symbol) {
    for (const auto& [word, candidates] : lists) {
      Term key = Term::share(word);
      if (!key.is_symbol()) continue;
      if (by_symbol.size() <= key.table_index()) by_symbol.resize(key.table_index() + 1, nullptr);
      by_symbol[key.table_index()] = &candidates;
    }
  };
  index_symbols(by_head_, by_head_symbol_);
  index_symbols(by_atom_, by_atom_symbol_);
  for (auto& [word, candidates] : by_head_) {
    candidates.inert_head = candidates_for(Term::share(word)).has_no_rules();
  }
}

CompiledRule::Scratch RuleIndex::scratch() const {
  CompiledRule::Scratch scratch;
  for (const CompiledRule& rule : rules_) scratch.make_room_for(rule);
  return scratch;
}

const Candidates& RuleIndex::by_other_key(const std::unordered_map<std::uintptr_t, Candidates>& lists,
                                          const Term& key, const Candidates& otherwise) const {
  auto found = lists.find(key.word());
  return found == lists.end() ? otherwise : found->second;
}

}  // namespace fosk
