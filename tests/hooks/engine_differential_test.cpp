#include <gtest/gtest.h>

#include <random>
#include <string>

#include "rewriting/reducer.hpp"
#include "rewriting/reduction.hpp"
#include "support/parse.hpp"
#include "terms/equality.hpp"
#include "terms/error.hpp"
#include "terms/objects.hpp"
#include "terms/test_hooks.hpp"

namespace fosk {
namespace {

// Random rule sets and terms over a small vocabulary, so that rules often
// apply, with the forms that make engines differ: dotted tails, the empty
// name, right sides that give #f, unbound, repeated and head variables, and
// rules that never end.
class Generator {
 public:
  // A small generator draws from so few symbols that rules meet terms, and
  // their interplay, much more often.
  Generator(unsigned start, bool small) : random_(start), small_(small) {}

  std::string rules() {
    std::string text;
    int count = 1 + pick(small_ ? 4 : 6);
    for (int i = 0; i < count; ++i) text += pattern(0) + "  " + right_side(0) + "\n";
    return text;
  }

  std::string term(int depth = 0) {
    int choice = pick(depth >= (small_ ? 3 : 4) ? 3 : 10);
    if (choice < (depth == 0 ? 1 : 3)) return atom();
    std::string text = "(" + head();
    int arguments = small_ ? 1 + pick(2) : pick(4);
    for (int i = 0; i < arguments; ++i) text += " " + term(depth + 1);
    if (pick(25) == 0) text += " . " + atom();
    return text + ")";
  }

 private:
  int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  std::string one_of(std::initializer_list<const char*> choices) {
    return *(choices.begin() + pick(static_cast<int>(choices.size())));
  }
  std::string atom() {
    if (small_) return one_of({"a", "#f", "b"});
    return one_of({"a", "b", "0", "1", "()", "#f", "\"s\"", "X", "c"});
  }
  std::string head() { return small_ ? one_of({"f", "g"}) : one_of({"f", "g", "h", "f", "g", "k"}); }
  std::string variable() { return small_ ? one_of({"X", "Y"}) : one_of({"X", "Y", "Z"}); }

  // A left side when `left`, else a right side: right sides hold the
  // empty-named symbol more rarely, since it ends every run that meets it.
  std::string side(int depth, bool left) {
    int choice = pick(depth >= (left ? 2 : 3) ? 4 : 10);
    if (choice < (small_ && depth == 0 && !left ? 4 : 2)) return variable();
    if (choice < 4) return small_ ? atom() : one_of({"a", "b", "0", "()", "#f", "c"});
    if (choice == 4 && pick(left ? 8 : 30) == 0) return "||";
    std::string text = "(" + (pick(small_ ? 3 : 10) == 0 ? variable() : head());
    int arguments = small_ ? 1 + pick(2) : pick(3);
    for (int i = 0; i < arguments; ++i) text += " " + side(depth + 1, left);
    if (pick(20) == 0) text += " . " + variable();
    return text + ")";
  }
  std::string pattern(int depth) { return side(depth, true); }
  std::string right_side(int depth) { return side(depth, false); }

  std::mt19937 random_;
  bool small_;
};

// What a reduction came to: its normal form, its error, or the end of the
// budget, written so that two outcomes compare as strings.
struct Outcome {
  std::string kind;
  Term value;
  std::string message;
  std::vector<Term> arguments;
};

template <typename Reduce>
Outcome outcome_of(Reduce reduce, std::uint64_t budget = 300) {
  rewrite_budget = budget;
  Outcome outcome;
  try {
    outcome.value = reduce();
    outcome.kind = "normal form";
  } catch (const Error& error) {
    outcome.kind = "error";
    outcome.message = error.message();
    outcome.arguments = error.arguments();
  } catch (const RewriteBudgetExhausted&) {
    outcome.kind = "budget";
  }
  rewrite_budget = UINT64_MAX;
  return outcome;
}

bool same(const Outcome& a, const Outcome& b) {
  if (a.kind != b.kind || a.message != b.message || a.arguments.size() != b.arguments.size()) return false;
  for (std::size_t i = 0; i < a.arguments.size(); ++i) {
    if (!equal(a.arguments[i], b.arguments[i])) return false;
  }
  return equal(a.value, b.value);
}

void expect_same_outcome(const std::string& rule_text, const std::string& term_text) {
  Term list = testing::rules(rule_text);
  Outcome literal = outcome_of([&] { return reducir(list, testing::parse(term_text)); });
  Outcome fast = outcome_of([&] {
    Reducer reducer(list);
    return reducer.reduce(testing::parse(term_text));
  });
  EXPECT_TRUE(same(literal, fast)) << "rules:\n" << rule_text << "term: " << term_text << "\nliteral: " << literal.kind
                                   << " " << literal.message << "\nfast: " << fast.kind << " " << fast.message;
}

// Changes that make an ancestor a redex without its left side looking at the
// changed place: a rule that gave #f through a variable bound to the place,
// a head that takes away the rule that hid the others, a repeated variable.
TEST(EngineDifferential, AncestorsThatBecomeRedexesFromAfar) {
  const char* cases[][2] = {
      {"(F X) X  #f found", "(g #f)"},
      {"(F X) X  #f found", "(g (h #f))"},
      {"(F (G X)) X  #f found", "(g (h #f))"},
      {"(f X Y) Y  #f t", "(f #f #f)"},
      {"(id X) X  #f t", "(c #f (id (c #f (id #f))))"},
      {"(a X) #f  (F X) (done F X)  a b", "(a 1)"},
      {"(f X X) same  b a", "(f a b)"},
      {"(f X X) same  (h) k", "(f (g (g (h))) (g (g k)))"},
      {"(f X Y Y) done  (h) k", "(f (g (h)) (g (g (h))) (g (g k)))"},
      {"(f X (g Y) Y) done  (h) k", "(f (h) (g (c (h))) (c k))"},
      {"(f (g X) Y) (r X Y)  (k) (g z)", "(f (k) 1)"},
      {"(f (g (h X))) X  (k) z  z (h q)", "(f (g (k)))"},
      {"(g X) (h (||) X)  (k) (g 1)", "(f (k))"},
      {"(dup X) (pair X X)  a b  (pair (f b) (f a)) ok", "(dup (f a))"},
  };
  for (const auto& c : cases) expect_same_outcome(c[0], c[1]);
}

// A term duplicated by a rule, then changed in one copy only, at places
// ever further along a list, ever deeper, below several shared levels, and
// in a list shared again after part of it was copied: a change made in
// place where the other copy shares the objects would show in a match.
TEST(EngineDifferential, ChangesInOneCopyOfASharedTermLeaveTheOtherAlone) {
  const char* cases[][2] = {
      {"(dup X) (p X (hold X))  (h) k  (p (c k k k) (hold (c (h) (h) (h)))) ok", "(dup (c (h) (h) (h)))"},
      {"(dup X) (p X (hold X))  (h) k  (p (c k k (h)) (hold (c (h) (h) (h)))) ok", "(dup (c (h) (h) (h)))"},
      {"(dup X) (p X (hold X))  (h) k  (p (c k (c k (c k z))) (hold (c (h) (c (h) (c (h) z))))) ok",
       "(dup (c (h) (c (h) (c (h) z))))"},
      {"(dup X) (p X (hold X))  (h) k  (p (c k (c k (c (h) z))) (hold (c (h) (c (h) (c (h) z))))) ok",
       "(dup (c (h) (c (h) (c (h) z))))"},
      {"(dup X) (p X (hold X))  (h) k  (p (g (c k (c k z)) (c k)) (hold (g (c (h) (c (h) z)) (c (h))))) ok",
       "(dup (g (c (h) (c (h) z)) (c (h))))"},
      {"(dup X) (p X (hold X))  (h) k  (p (c (c (c k))) (hold (c (c (c (h)))))) ok", "(dup (c (c (c (h)))))"},
      {"(dup X) (p (q X (c k k (h))) X)  (h) k  (q X X) (s X X)  (s (c k k k) (c k k (h))) ok",
       "(dup (c (h) (h) (h)))"},
  };
  for (const auto& c : cases) expect_same_outcome(c[0], c[1]);
}

// Left sides whose tests the fast engine runs as single steps (an inner
// application of a constant to one variable, a variable that ends its list
// or the term), met by terms that end early, go on, or end in a dotted tail
// at each of those places. A rule for any head follows, so that a step that
// answered "no match" where it should fail would show.
TEST(EngineDifferential, FusedMatchingStepsFailAsTheirParts) {
  const char* cases[][2] = {
      {"(f (g X) Y) (r X Y)  (F A B) other", "(f (g a) b)"},     {"(f (g X) Y) (r X Y)  (F A B) other", "(f (g) b)"},
      {"(f (g X) Y) (r X Y)  (F A B) other", "(f (g a b) c)"},   {"(f (g X) Y) (r X Y)  (F A B) other", "(f (g . a) b)"},
      {"(f (g X) Y) (r X Y)  (F A B) other", "(f (g a . b) c)"}, {"(f (g X) Y) (r X Y)  (F A B) other", "(f (g a) . b)"},
      {"(f (g X) Y) (r X Y)  (F A B) other", "(f (g a) b . c)"}, {"(f X (g Y)) (s X Y)  (F A B) other", "(f a (g . b))"},
      {"(f X (g Y)) (s X Y)  (F A B) other", "(f a (g b . c))"}, {"(f (g (g X))) (t X)  (F A) other", "(f (g (g . a)))"},
      {"(f (g (g X))) (t X)  (F A) other", "(f (g (g a . b)))"}, {"(f (g (g X))) (t X)  (F A) other", "(f (g (g a) . b))"},
      {"(f X a) (u X)  (F A B) other", "(f b a . c)"},           {"(f X a) (u X)  (F A B C) other", "(f b a c)"},
      {"(f X a) (u X)  (F A B) other", "(f b c)"},               {"(f X (g Y)) (v X Y)  (F A B) other", "(f a (g b) . c)"},
      {"(f X (g Y)) (v X Y)  (F A B C) other", "(f a (g b) c)"}, {"(f) one  (F . A) other", "(f . a)"},
      {"(f) one  (F A) other", "(f a)"},                         {"(f) one  (F A) other", "(f)"},
      {"(f (g X Y) Z) (w X Y Z)  (F A B) other", "(f (g a) b)"}, {"(f (g X Y) Z) (w X Y Z)  (F A B) other", "(f (g a b c) d)"},
      {"(f (g X Y) Z) (w X Y Z)  (F A B) other", "(f (g a . b) c)"},
      {"(f (g X Y) Z) (w X Y Z)  (F A B) other", "(f (g a b . c) d)"},
  };
  for (const auto& c : cases) expect_same_outcome(c[0], c[1]);
}

TEST(EngineDifferential, GeneratedRulesAndTermsGiveTheSameOutcomes) {
  int kinds[3] = {0, 0, 0};
  for (unsigned start = 0; start < 6000; ++start) {
    Generator generator(start, start % 2 == 1);
    std::string rule_text = generator.rules();
    std::string term_text = generator.term();
    Term list = testing::rules(rule_text);
    Outcome literal = outcome_of([&] { return reducir(list, testing::parse(term_text)); });
    Outcome fast = outcome_of([&] {
      Reducer reducer(list);
      return reducer.reduce(testing::parse(term_text));
    });
    ASSERT_TRUE(same(literal, fast)) << "rules:\n" << rule_text << "term: " << term_text << "\nliteral: "
                                     << literal.kind << " " << literal.message << "\nfast: " << fast.kind << " "
                                     << fast.message;
    kinds[literal.kind == "normal form" ? 0 : literal.kind == "error" ? 1 : 2]++;
  }
  // The generator must reach all three outcomes to be worth anything.
  EXPECT_GT(kinds[0], 100);
  EXPECT_GT(kinds[1], 20);
  EXPECT_GT(kinds[2], 20);
}

// Every pair of rules from small sets of left and right sides, on a few
// terms: where random rule sets rarely meet, all meetings are tried.
TEST(EngineDifferential, EveryPairOfSmallRules) {
  const char* lefts[] = {"a",      "#f",      "X",           "(f X)",   "(f a)",         "(f #f)",
                         "(X Y)",  "(X a)",   "(f (g X))",   "(f X X)", "(X (g Y))",     "(f X . Y)",
                         "(g)",    "||",      "(f (X))"};
  const char* rights[] = {"X", "Y", "a", "#f", "(f X)", "(g Y)", "(g a)", "(f (g X))", "(X)", "b"};
  const char* terms[] = {"(f #f)",       "(g #f)",  "(f (g #f))",     "(g (f a))",
                         "(f a)",        "(g (g a) #f)", "((f a) b)", "(f (g (h #f)))", "(f b a)"};
  std::vector<std::string> rules;
  for (const char* left : lefts) {
    for (const char* right : rights) rules.push_back(std::string(left) + " " + right);
  }
  for (const std::string& first : rules) {
    for (const std::string& second : rules) {
      Term list = testing::rules(first + "\n" + second);
      Reducer reducer(list);
      for (const char* term : terms) {
        Outcome literal = outcome_of([&] { return reducir(list, testing::parse(term)); }, 40);
        Outcome fast = outcome_of([&] { return reducer.reduce(testing::parse(term)); }, 40);
        ASSERT_TRUE(same(literal, fast)) << first << "\n" << second << "\nterm " << term;
      }
    }
  }
}

// Every triple of rules from smaller sets, where one rule can hide another
// (a right side that gives #f) and heads and the false value get rewritten.
TEST(EngineDifferential, EveryTripleOfTinyRules) {
  const char* lefts[] = {"(a X)", "(F X)", "a", "#f", "(X (a Y))"};
  const char* rights[] = {"#f", "b", "(done X)", "X", "a"};
  const char* terms[] = {"(a 1)", "(b (a #f))", "(f #f)", "(a (a a))", "(g (b #f) a)"};
  std::vector<std::string> rules;
  for (const char* left : lefts) {
    for (const char* right : rights) rules.push_back(std::string(left) + " " + right);
  }
  for (const std::string& first : rules) {
    for (const std::string& second : rules) {
      for (const std::string& third : rules) {
        std::string text = first + "\n" + second + "\n" + third;
        Term list = testing::rules(text);
        Reducer reducer(list);
        for (const char* term : terms) {
          Outcome literal = outcome_of([&] { return reducir(list, testing::parse(term)); }, 30);
          Outcome fast = outcome_of([&] { return reducer.reduce(testing::parse(term)); }, 30);
          ASSERT_TRUE(same(literal, fast)) << text << "\nterm " << term;
        }
      }
    }
  }
}

}  // namespace
}  // namespace fosk
