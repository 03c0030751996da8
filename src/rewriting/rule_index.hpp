#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "rewriting/compiled_rule.hpp"
#include "terms/objects.hpp"
#include "terms/term.hpp"

namespace fosk {

// The places of a term that some left sides look at beyond binding a
// variable, as a tree of element positions: a place is looked at when one of
// the left sides has a constant, an application or the empty-named symbol
// exactly there. The tree can hold chosen places as well, which `holds_place`
// tells apart from the places on the way to them.
class ExaminedPlaces {
 public:
  void add(const Term& left);
  // One chosen place, by its element positions from the root down.
  void add_place(const std::vector<std::uint32_t>& positions);
  // Whether the place reached by these element positions, one per level from
  // the root down, is looked at.
  template <typename Positions>
  bool examines(const Positions& positions) const {
    return node_at(positions) != kAbsent;
  }
  bool empty() const noexcept { return nodes_.empty(); }
  // Whether that place is one of the chosen ones.
  template <typename Positions>
  bool holds_place(const Positions& positions) const {
    std::uint32_t node = node_at(positions);
    return node != kAbsent && nodes_[node].chosen;
  }

 private:
  static constexpr std::uint32_t kNone = 0;  // the root is nobody's child
  static constexpr std::uint32_t kAbsent = UINT32_MAX;
  template <typename Positions>
  std::uint32_t node_at(const Positions& positions) const {
    if (nodes_.empty()) return kAbsent;
    std::uint32_t node = 0;
    for (std::uint32_t position : positions) {
      node = child(node, position);
      if (node == kNone) return kAbsent;
    }
    return node;
  }
  std::uint32_t child(std::uint32_t node, std::uint32_t position) const {
    const std::vector<std::uint32_t>& children = nodes_[node].children;
    return position < children.size() ? children[position] : kNone;
  }
  std::uint32_t add_child(std::uint32_t node, std::uint32_t position);

  struct Node {
    // By element position, kNone where none: no longer than the left side's
    // list at that place, and found at once even in a long one.
    std::vector<std::uint32_t> children;
    bool chosen = false;
  };
  std::vector<Node> nodes_;
};

struct Candidate {
  const CompiledRule* rule;
  std::uint32_t order;  // the rule's place in the file
  bool head_known;      // chosen by its constant head, which the term has
};

// The rules that may match a term or fail on it, with what the engine needs
// to know about their left sides: the places of a term they look at, the
// places of the variables they repeat (whose sub-terms they compare whole),
// and the places whose false value gives the instance #f (a right side that
// is a variable bound there).
// The rules that apply to every term of the kind (a variable left side or a
// variable head) are kept once, in `shared`, and taken in file order
// together with the list's own; copying them into every list would make the
// index grow with the product of heads and such rules.
struct Candidates {
  std::vector<Candidate> rules;
  ExaminedPlaces places;
  ExaminedPlaces false_places;
  ExaminedPlaces repeated_places;
  const Candidates* shared = nullptr;
  // Of the rules together with the shared ones, asked at every step.
  bool no_rules = true;
  bool repeats = false;
  // For the list of a constant head: no rule applies to that head itself,
  // so the search need not stop at it.
  bool inert_head = false;

  // Takes the shared rules in, once every list is complete.
  void share(const Candidates* with) {
    shared = with;
    no_rules = rules.empty() && (shared == nullptr || shared->rules.empty());
    repeats = !repeated_places.empty() || (shared != nullptr && !shared->repeated_places.empty());
  }
  bool has_no_rules() const { return no_rules; }
  template <typename Positions>
  bool examines(const Positions& positions) const {
    return own_or_shared([&](const Candidates& list) { return list.places.examines(positions); });
  }
  template <typename Positions>
  bool gives_false_through(const Positions& positions) const {
    return own_or_shared([&](const Candidates& list) { return list.false_places.holds_place(positions); });
  }
  template <typename Positions>
  bool repeats_at(const Positions& positions) const {
    return repeats &&
           own_or_shared([&](const Candidates& list) { return list.repeated_places.holds_place(positions); });
  }
  // Whether `ask` holds of this list's own rules or of the shared ones.
  template <typename Ask>
  bool own_or_shared(Ask ask) const {
    return ask(*this) || (shared != nullptr && ask(*shared));
  }
  // Calls `visit` on each rule in file order until it answers true; answers
  // whether one did.
  template <typename Visit>
  bool find_in_order(Visit visit) const {
    const Candidate* own = rules.data();
    const Candidate* own_end = own + rules.size();
    const Candidate* other = shared == nullptr ? nullptr : shared->rules.data();
    const Candidate* other_end = shared == nullptr ? nullptr : other + shared->rules.size();
    if (other == other_end) {
      for (; own != own_end; ++own) {
        if (visit(*own)) return true;
      }
      return false;
    }
    while (own != own_end || other != other_end) {
      bool own_first = other == other_end || (own != own_end && own->order < other->order);
      if (visit(own_first ? *own++ : *other++)) return true;
    }
    return false;
  }
};

// Candidate rules by the head of the term. A left side compares its head
// first, so a rule whose head cannot be the term's head fails on the term at
// once, without looking further and without any error: leaving it out of the
// term's candidates changes neither results nor errors. The left sides that
// match any term (a variable), any application (a variable head) or fail on
// them (the symbol with the empty name there) stand in every list concerned.
class RuleIndex {
 public:
  explicit RuleIndex(const Term& rules);
  RuleIndex(const RuleIndex&) = delete;
  RuleIndex& operator=(const RuleIndex&) = delete;

  const Candidates& candidates_for(const Term& term) const {
    if (!term.is_pair()) {
      if (term.is_object()) return any_atom_;
      return by_key(by_atom_, by_atom_symbol_, term, any_atom_);
    }
    const Term& head = car_of(term);
    if (head.is_pair()) return pair_head_;
    if (head.is_object()) return any_head_;
    return by_key(by_head_, by_head_symbol_, head, any_head_);
  }
  // The deepest level below the root that any left side looks at.
  int max_reach() const noexcept { return max_reach_; }
  // The deepest of the places whose false value gives an instance #f, and
  // of the places of repeated variables.
  std::size_t false_reach() const noexcept { return false_reach_; }
  std::size_t repeat_reach() const noexcept { return repeat_reach_; }
  // Room for matching and instantiating any of the rules.
  CompiledRule::Scratch scratch() const;

 private:
  const Candidates& by_key(const std::unordered_map<std::uintptr_t, Candidates>& lists,
                           const std::vector<const Candidates*>& by_symbol, const Term& key,
                           const Candidates& otherwise) const {
    if (key.is_symbol()) {
      std::uint32_t index = key.table_index();
      const Candidates* found = index < by_symbol.size() ? by_symbol[index] : nullptr;
      return found == nullptr ? otherwise : *found;
    }
    return by_other_key(lists, key, otherwise);
  }
  const Candidates& by_other_key(const std::unordered_map<std::uintptr_t, Candidates>& lists, const Term& key,
                                 const Candidates& otherwise) const;

  std::vector<CompiledRule> rules_;
  std::unordered_map<std::uintptr_t, Candidates> by_head_;
  std::unordered_map<std::uintptr_t, Candidates> by_atom_;
  // The same lists for symbol keys, by the symbol's index: the common case
  // without hashing.
  std::vector<const Candidates*> by_head_symbol_;
  std::vector<const Candidates*> by_atom_symbol_;
  Candidates any_head_;
  Candidates pair_head_;
  Candidates any_atom_;
  int max_reach_ = -1;
  std::size_t false_reach_ = 0;
  std::size_t repeat_reach_ = 0;
};

}  // namespace fosk
