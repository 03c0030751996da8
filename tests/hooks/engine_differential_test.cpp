#include <gtest/gtest.h>

#include <random>
#include <string>

#include "rewriting/reducer.hpp"
#include "rewriting/reduction.hpp"
#include "support/parse.hpp"
#include "support/rules.hpp"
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
  // A tricky generator favours variable heads, the false value and right
  // sides that are lone variables.
  Generator(unsigned start, bool tricky) : random_(start), tricky_(tricky) {}

  std::string rules() {
    std::string text;
    int count = 1 + pick(6);
    for (int i = 0; i < count; ++i) text += pattern(0) + "  " + right_side(0) + "\n";
    return text;
  }

  std::string term(int depth = 0) {
    int choice = pick(depth >= 4 ? 3 : 10);
    if (choice < 3) return atom();
    std::string text = "(" + head();
    int arguments = pick(4);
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
    if (tricky_ && pick(3) == 0) return "#f";
    return one_of({"a", "b", "0", "1", "()", "#f", "\"s\"", "X", "c"});
  }
  std::string head() { return one_of({"f", "g", "h", "f", "g", "k"}); }
  std::string variable() { return one_of({"X", "Y", "Z"}); }

  std::string pattern(int depth) {
    int choice = pick(depth >= 2 ? 4 : 12);
    if (choice < 2) return variable();
    if (choice < 4) return tricky_ && pick(2) == 0 ? "#f" : one_of({"a", "b", "0", "()", "#f", "c"});
    if (choice == 4 && pick(8) == 0) return "||";
    std::string text = "(" + (pick(tricky_ ? 3 : 10) == 0 ? variable() : head());
    int arguments = pick(3);
    for (int i = 0; i < arguments; ++i) text += " " + pattern(depth + 1);
    if (pick(20) == 0) text += " . " + variable();
    return text + ")";
  }

  std::string right_side(int depth) {
    int choice = pick(depth >= 3 ? 4 : 10);
    if (choice < (tricky_ && depth == 0 ? 5 : 2)) return variable();
    if (choice < 4) return one_of({"a", "b", "0", "#f", "c", "()"});
    if (choice == 4 && pick(30) == 0) return "||";
    std::string text = "(" + (pick(12) == 0 ? variable() : head());
    int arguments = pick(3);
    for (int i = 0; i < arguments; ++i) text += " " + right_side(depth + 1);
    if (pick(20) == 0) text += " . " + variable();
    return text + ")";
  }

  std::mt19937 random_;
  bool tricky_;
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
Outcome outcome_of(Reduce reduce) {
  constexpr std::uint64_t kBudget = 300;
  rewrite_budget = kBudget;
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
      {"(a X) #f  (F X) (done F X)  b a", "(b 1)"},
      {"(f X X) same  b a", "(f a b)"},
      {"(f (g X) Y) (r X Y)  (k) (g z)", "(f (k) 1)"},
      {"(f (g (h X))) X  (k) z  z (h q)", "(f (g (k)))"},
  };
  for (const auto& c : cases) expect_same_outcome(c[0], c[1]);
}

TEST(EngineDifferential, GeneratedRulesAndTermsGiveTheSameOutcomes) {
  int kinds[3] = {0, 0, 0};
  for (unsigned start = 0; start < 8000; ++start) {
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

}  // namespace
}  // namespace fosk
