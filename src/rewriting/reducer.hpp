#pragma once

#include <cstdint>
#include <vector>

#include "rewriting/rule_index.hpp"
#include "terms/growing_stack.hpp"
#include "terms/term.hpp"

namespace fosk {

// Reduction to normal form with the results, errors and non-ending
// reductions of `reducir`, at a cost per step that does not grow with the
// term. `reducir` restarts every step at the root and tries every rule at
// every position it passes; this engine keeps the path to the last rewrite
// and resumes there:
// - Candidate rules come from a RuleIndex, in file order.
// - Exhaustive root rewriting that ends with a term structurally equal to
//   the one it started from rewrote nothing: matching depends only on a
//   term's structure (a left side's object constants are never a term's
//   objects), so that term would have been rewritten again. "Changed" is
//   "rewrote at least once", and no comparison is made.
// - After a rewrite, the positions before it in pre-order that are not its
//   ancestors were found in normal form and are unchanged. An ancestor can
//   only have become a redex if one of its candidate left sides looks at the
//   changed place, or repeats a variable that stands at or above it (and so
//   compares a sub-term that changed), or its head changed (which changes
//   its candidates), or the changed place held the false value (a right side
//   that is a variable bound there gave #f before and a term now); the
//   others keep their outcome. Whether a left side reaches the change is
//   settled within its depth; which frames' repeated variables stand above
//   it is kept with each frame as the path grows.
// - A node found in normal form is marked, and never searched again: being a
//   normal form does not depend on where a term stands.
// - Nodes on the path that have a single owner are updated in place; a
//   shared one is copied, as the rebuilding of the path would.
class Reducer {
 public:
  struct Counts {
    std::uint64_t steps = 0;     // positions rewritten, as `reducir1` counts them
    std::uint64_t rewrites = 0;  // root rewrites, as `expandir1` counts them
  };

  // The rule list must outlive the engine, which keeps pointers into it.
  explicit Reducer(const Term& rules);
  Reducer(const Reducer&) = delete;
  Reducer& operator=(const Reducer&) = delete;

  Term reduce(Term term);
  const Counts& counts() const noexcept { return counts_; }

 private:
  // A node on the path being searched, an application: the slot of its
  // spine whose pair holds the element under search and that element's
  // position, its candidate rules, and the head of the list of the frames
  // above whose candidates repeat a variable at or above this node (a link in
  // `covers_`, -1 when none). `shared` is null while every
  // object from the root down to that pair has a single owner; else it is
  // the slot of this frame's first object that may not (used only in the
  // topmost such frame: below it every object is copied, and the slot may
  // lie in an old one). The node itself is held by the element slot of the
  // frame above, or by the root.
  struct Frame {
    Term* cursor;
    const Candidates* candidates;
    Term* shared;
    std::uint32_t position;
    std::int32_t covered;
  };
  struct Cover {
    std::uint32_t frame;
    std::int32_t next;  // -1 at the end of the list
  };

  class PathPositions;

  bool expand(const Term& term, const Candidates& candidates, Term& result);
  Term rewrite_once(const Term& term, const Candidates& candidates);

  void push_frame(Term* slot, const Candidates& candidates);
  Term* enter(Term* slot, const Candidates& candidates);
  void refresh_candidates(std::size_t frame);
  std::size_t first_frame_within(std::size_t reach) const;
  template <typename Visit>
  void for_each_repeat_at_element(Visit visit) const;
  std::int32_t covers_of_element();
  Term* node_slot(std::size_t frame);
  Term* element_slot(const Frame& frame) const;
  Term* current_slot();
  void replace_current(Term replacement);
  void make_path_unique();
  void make_spine_unique(Frame& frame, Term* spine);
  void find_rechecks(bool replaced_false);
  Term* after_rewrite(bool replaced_false);
  Term* next_element();

  RuleIndex index_;
  CompiledRule::Scratch scratch_;
  std::uint32_t mark_;
  Term root_;
  GrowingStack<Frame> frames_;
  GrowingStack<Cover> covers_;
  std::vector<std::size_t> rechecks_;  // the frames to try again, topmost first
  Counts counts_;
};

}  // namespace fosk
