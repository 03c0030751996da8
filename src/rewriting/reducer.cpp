#include "rewriting/reducer.hpp"

#include <algorithm>

#include "terms/error.hpp"
#include "terms/objects.hpp"
#include "terms/test_hooks.hpp"

namespace fosk {
namespace {

// Each engine marks normal forms with a number of its own, so that a mark
// made under one rule list is never taken for one made under another.
std::uint32_t next_mark() {
  static std::uint32_t last = 0;
  constexpr std::uint32_t kMarks = 1u << 24;
  last = last + 1 == kMarks ? 1 : last + 1;
  return last;
}

bool has_single_owner(const Term& term) { return term.object()->refs == 1; }

}  // namespace

Reducer::Reducer(const Term& rules) : index_(rules), scratch_(index_.scratch()), mark_(next_mark()) {}

Term Reducer::rewrite_once(const Term& term, const Candidates& candidates) {
  const CompiledRule* matched = nullptr;
  candidates.find_in_order([&](const Candidate& candidate) {
    if (!candidate.rule->match(term, scratch_, candidate.head_known)) return false;
    matched = candidate.rule;
    return true;
  });
  return matched == nullptr ? kFalse : matched->instantiate(scratch_);
}

// Rewrites at the root until no rule applies there, given the candidates
// of the term. Answers whether anything was rewritten, and then the last
// term in `result`.
bool Reducer::expand(const Term& term, const Candidates& candidates, Term& result) {
  Term next = rewrite_once(term, candidates);
  if (next.is_false()) return false;
  for (;;) {
    ++counts_.rewrites;
    note_root_rewrite();
    poll_interrupt();
    result = std::move(next);
    const Candidates& candidates_now = index_.candidates_for(result);
    if (candidates_now.has_no_rules()) return true;
    next = rewrite_once(result, candidates_now);
    if (next.is_false()) return true;
  }
}

// The element positions from frame `first` down to the changed place.
class Reducer::PathPositions {
 public:
  PathPositions(const GrowingStack<Frame>& frames, std::size_t first) : frames_(frames), first_(first) {}
  struct Iterator {
    const Frame* frame;
    std::uint32_t operator*() const { return static_cast<std::uint32_t>(frame->position); }
    Iterator& operator++() {
      ++frame;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return frame != other.frame; }
  };
  Iterator begin() const { return {frames_.data() + first_}; }
  Iterator end() const { return {frames_.data() + frames_.size()}; }

 private:
  const GrowingStack<Frame>& frames_;
  std::size_t first_;
};

Term* Reducer::node_slot(std::size_t frame) { return frame == 0 ? &root_ : element_slot(frames_[frame - 1]); }

Term* Reducer::element_slot(const Frame& frame) const { return &as<Pair>(*frame.cursor).car; }

// The slot of the term under search: the root when no frame is open.
Term* Reducer::current_slot() { return frames_.empty() ? &root_ : element_slot(frames_.back()); }

// Only the innermost frame changes its head, so no frame below it holds
// covers that its old candidates made.
void Reducer::refresh_candidates(std::size_t index) { frames_[index].candidates = &index_.candidates_for(*node_slot(index)); }

void Reducer::push_frame(Term* slot, const Candidates& candidates) {
  bool above_unique = frames_.empty() || frames_.back().shared == nullptr;
  Term* shared = above_unique && has_single_owner(*slot) ? nullptr : slot;
  std::int32_t covered = !frames_.empty() && index_.repeat_reach() > 0 ? covers_of_element() : -1;
  frames_.push_back(Frame{slot, &candidates, shared, 0, covered});
}

// The first of the open frames at most `reach` levels above the element
// under search.
std::size_t Reducer::first_frame_within(std::size_t reach) const {
  return frames_.size() > reach ? frames_.size() - reach : 0;
}

// The frames whose candidates repeat a variable exactly at the element
// under search: the places of repeated variables are at most so deep.
template <typename Visit>
void Reducer::for_each_repeat_at_element(Visit visit) const {
  for (std::size_t k = first_frame_within(index_.repeat_reach()); k < frames_.size(); ++k) {
    if (frames_[k].candidates->repeats_at(PathPositions(frames_, k))) visit(k);
  }
}

// The list of the frames whose candidates repeat a variable at or above the
// element under search, for a frame opened there: the innermost frame's list
// and the frames with such a place exactly there. The links after the
// innermost frame's list were made for frames closed since, and go first.
std::int32_t Reducer::covers_of_element() {
  std::int32_t head = frames_.back().covered;
  auto kept = static_cast<std::size_t>(head + 1);
  if (covers_.size() > kept) covers_.shrink_to(kept);
  for_each_repeat_at_element([&](std::size_t k) {
    covers_.push_back(Cover{static_cast<std::uint32_t>(k), head});
    head = static_cast<std::int32_t>(covers_.size() - 1);
  });
  return head;
}

// Gives every object from the root down to the pair that holds the element
// under search a single owner, copying the shared ones: the copy of a pair
// shares its parts, so what lies below a copy is shared in turn and copied
// as the walk reaches it. The frames above the topmost one with a shared
// object, and that frame's spine before it, are left alone: walking them
// again at every rewrite would cost the depth and width of the path.
void Reducer::make_path_unique() {
  std::size_t k = frames_.size();
  while (k > 0 && frames_[k - 1].shared != nullptr) --k;
  make_spine_unique(frames_[k], frames_[k].shared);
  for (++k; k < frames_.size(); ++k) make_spine_unique(frames_[k], node_slot(k));
}

// Copies the shared pairs of the frame's spine from the one in `spine` to
// the one at the cursor. The copies are written into new pairs only, and
// the first shared object keeps its other owner, so the old pairs the
// frames below point into are still there and unchanged.
void Reducer::make_spine_unique(Frame& frame, Term* spine) {
  const Object* at_cursor = frame.cursor->object();
  for (;;) {
    bool last = spine->object() == at_cursor;
    if (!has_single_owner(*spine)) *spine = cons(car_of(*spine), cdr_of(*spine));
    if (last) break;
    spine = &as<Pair>(*spine).cdr;
  }
  frame.cursor = spine;
  frame.shared = nullptr;
}

void Reducer::replace_current(Term replacement) {
  if (!frames_.empty() && frames_.back().shared != nullptr) make_path_unique();
  *current_slot() = std::move(replacement);
  if (!frames_.empty() && frames_.back().position == 0) refresh_candidates(frames_.size() - 1);
}

// The open frames whose nodes may have become redexes through the change of
// the element under search, topmost first: those whose candidates look at
// the changed place or repeat a variable at or above it, the innermost when
// its head changed, and when the place held the false value, those with a
// candidate that gave #f through it.
void Reducer::find_rechecks(bool replaced_false) {
  rechecks_.clear();
  std::size_t depth = frames_.size();
  if (replaced_false) {
    for (std::size_t k = first_frame_within(index_.false_reach()); k < depth; ++k) {
      if (frames_[k].candidates->gives_false_through(PathPositions(frames_, k))) rechecks_.push_back(k);
    }
  }
  if (index_.repeat_reach() > 0) {
    for (std::int32_t link = frames_.back().covered; link >= 0; link = covers_[link].next) {
      rechecks_.push_back(covers_[link].frame);
    }
    for_each_repeat_at_element([&](std::size_t k) { rechecks_.push_back(k); });
  }
  std::size_t reach = static_cast<std::size_t>(std::max(index_.max_reach(), 0));
  for (std::size_t k = first_frame_within(reach); k < depth; ++k) {
    const Candidates& candidates = *frames_[k].candidates;
    bool head_changed = k == depth - 1 && frames_[k].position == 0;
    if (head_changed || candidates.examines(PathPositions(frames_, k))) rechecks_.push_back(k);
  }
  if (rechecks_.size() > 1) {
    std::sort(rechecks_.begin(), rechecks_.end());
    rechecks_.erase(std::unique(rechecks_.begin(), rechecks_.end()), rechecks_.end());
  }
}

// After the term under search was rewritten: the ancestors that may have
// become redexes are tried again from the topmost, each a step of its own
// when it changes; then the search goes on inside the last replacement,
// which no rule rewrites at its root. Answers the next slot to visit, or null
// when the search is over.
Term* Reducer::after_rewrite(bool replaced_false) {
  while (!frames_.empty()) {
    find_rechecks(replaced_false);
    replaced_false = false;
    bool rewritten = false;
    for (std::size_t k : rechecks_) {
      Term expanded;
      if (expand(*node_slot(k), *frames_[k].candidates, expanded)) {
        ++counts_.steps;
        frames_.shrink_to(k);
        replace_current(std::move(expanded));
        rewritten = true;
        break;
      }
    }
    if (!rewritten) break;
  }
  Term* current = current_slot();
  if (current->is_pair() && normal_mark(current->object()) != mark_)
    return enter(current, index_.candidates_for(*current));
  return next_element();
}

// Opens the application in the slot: the next slot to visit is its head,
// or the element after it when no rule applies to that head.
Term* Reducer::enter(Term* slot, const Candidates& candidates) {
  push_frame(slot, candidates);
  return candidates.inert_head ? next_element() : element_slot(frames_.back());
}

// The element under search is in normal form: on to the next one, closing
// (and marking) every application whose elements are all done.
Term* Reducer::next_element() {
  while (!frames_.empty()) {
    Frame& frame = frames_.back();
    Term& rest = as<Pair>(*frame.cursor).cdr;
    if (rest.is_pair()) {
      frame.cursor = &rest;
      ++frame.position;
      if (frame.shared == nullptr && !has_single_owner(rest)) frame.shared = &rest;
      return &as<Pair>(rest).car;
    }
    if (!rest.is_nil()) fail_car(rest);
    frames_.pop_back();
    set_normal_mark(current_slot()->object(), mark_);
  }
  return nullptr;
}

Term Reducer::reduce(Term term) {
  root_ = std::move(term);
  frames_.clear();
  covers_.clear();
  Term* visiting = &root_;
  while (visiting != nullptr) {
    poll_interrupt();
    if (visiting->is_pair() && normal_mark(visiting->object()) == mark_) {
      visiting = next_element();
      continue;
    }
    const Candidates& candidates = index_.candidates_for(*visiting);
    if (!visiting->is_pair() && candidates.has_no_rules()) {
      visiting = next_element();
      continue;
    }
    Term expanded;
    if (expand(*visiting, candidates, expanded)) {
      ++counts_.steps;
      bool replaced_false = visiting->is_false();
      replace_current(std::move(expanded));
      visiting = after_rewrite(replaced_false);
      continue;
    }
    if (visiting->is_pair()) {
      visiting = enter(visiting, candidates);
    } else {
      visiting = next_element();
    }
  }
  // The path of a deep term is as large as the term: give it back before
  // the result is written.
  constexpr std::size_t kFramesKept = 4096;
  frames_.release_if_larger_than(kFramesKept);
  covers_.clear();
  covers_.release_if_larger_than(kFramesKept);
  return std::move(root_);
}

}  // namespace fosk
