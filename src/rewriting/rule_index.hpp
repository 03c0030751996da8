#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "terms/term.hpp"

namespace fosk {

// One rule as the index keeps it.
struct IndexedRule {
  const Term* left;
  const Term* right;
};

// The rules that may match a term or fail on it, in file order, with what
// the engine needs to know about their left sides: how deep below the root
// they look at a term, and whether one of them repeats a variable (and so
// compares whole sub-terms).
struct Candidates {
  std::vector<const IndexedRule*> rules;
  int reach = -1;
  bool repeats_variable = false;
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

  const Candidates& candidates_for(const Term& term) const;
  // The deepest reach of any left side.
  int max_reach() const noexcept { return max_reach_; }

 private:
  std::vector<IndexedRule> rules_;
  std::unordered_map<std::uintptr_t, Candidates> by_head_;
  std::unordered_map<std::uintptr_t, Candidates> by_atom_;
  Candidates any_head_;
  Candidates pair_head_;
  Candidates any_atom_;
  int max_reach_ = -1;
};

}  // namespace fosk
