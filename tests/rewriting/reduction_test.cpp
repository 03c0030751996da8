/*
 * Checks how a rule list is applied to a term, from the choice of a rule to the normal form.
 * primera_definicion_que_unifica finds a rule with its substitution, expandir1 rewrites the root
 * once, reducir1 takes one step within the term, and reducir goes on until no step is left; the
 * single-step functions answer false when nothing applies. The last tests count live objects
 * around long and deep runs, so that terms left behind would show.
 */
#include <gtest/gtest.h>

#include <vector>

#include "rewriting/instantiation.hpp"
#include "rewriting/matching.hpp"
#include "rewriting/reducer.hpp"
#include "rewriting/reduction.hpp"
#include "rewriting/selection.hpp"
#include "support/parse.hpp"
#include "terms/equality.hpp"
#include "terms/error.hpp"
#include "terms/objects.hpp"
#include "terms/symbols.hpp"

namespace fosk {
namespace {

using testing::parse;
using testing::rules;

struct RootCase {
  const char* rules;
  const char* term;
  const char* expanded1;  // one root rewrite; #f when nothing applies
};

TEST(Selection, FirstMatchingRuleInFileOrderWins) {
  // A result of #f cannot be told from no rewrite: (p X) #f is chosen before (p X) ok and the
  // answer is #f, and (borrar X) Y gives #f because Y is unbound. A rule that rebuilds an equal
  // term, as (f X) (f X) does, still counts as a rewrite.
  const RootCase cases[] = {
      {"", "(f a)", "#f"},
      {"(f X) (g X)  (f X) (h X)", "(f a)", "(g a)"},
      {"(f X) X  (f 0) 1", "(f 0)", "0"},
      {"(g a) (h Y)", "(g a)", "(h #f)"},
      {"(p X) #f  (p X) ok", "(p 1)", "#f"},
      {"(borrar X) Y", "(borrar 1)", "#f"},
      {"(f X) X", "(f #f)", "#f"},
      {"X X  a b", "a", "a"},
      {"(f X) (f X)", "(f a)", "(f a)"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(equal(expandir1(rules(c.rules), parse(c.term)), parse(c.expanded1))) << c.rules << " on " << c.term;
  }
}

TEST(Selection, MatchResultHoldsTheRuleItselfAndItsSubstitution) {
  Term list = rules("(f X) X  (g a) b");
  Term match = primera_definicion_que_unifica(list, parse("(g a)"));
  ASSERT_TRUE(match.is_pair());
  EXPECT_TRUE(identical(car_of(match), car_of(cdr_of(list))));
  // The rule (g a) has no variables, so its substitution is the empty list, which is a match and
  // distinct from false.
  EXPECT_TRUE(cdr_of(match).is_nil());
}

TEST(Selection, ManyRulesOfWhichOnlyTheLastMatches) {
  // The match comes after 100,000 other rules, so reading or searching with one stack frame per
  // rule would risk running out of stack.
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "(r" + std::to_string(i) + " X) X\n";
  text += "(last X) (done X)";
  EXPECT_TRUE(equal(expandir1(rules(text), parse("(last 1)")), parse("(done 1)")));
}

struct ReductionCase {
  const char* rules;
  const char* term;
  std::vector<const char*> steps;  // the terms after each step of reducir1, until #f
};

TEST(Reduction, StepsAreLeftmostOutermostWithExhaustiveRootRewriting) {
  // In the first row (f a) becomes (g a) and then (h a) within one step, since a root is rewritten
  // until no rule applies. In the fourth row the a inside (h a) waits for the next step. Vectors
  // are not entered, and a rule whose result is #f counts as no step.
  const ReductionCase cases[] = {
      {"(f X) (g X)  (g X) (h X)", "(f a)", {"(h a)"}},
      {"f g", "(f a)", {"(g a)"}},
      {"(f X) X", "(p (f a) (f b))", {"(p a (f b))", "(p a b)"}},
      {"(f X) (h X)  a b", "(f a)", {"(h a)", "(h b)"}},
      {"(f X) X", "(p (q (f a)) (f b))", {"(p (q a) (f b))", "(p (q a) b)"}},
      {"(f X) X", "abc", {}},
      {"(f X) X", "\"s\"", {}},
      {"(f X) X", "()", {}},
      {"(f X) X", "#((f a))", {}},
      {"", "(a b c)", {}},
      {"(f X) #f", "(f a)", {}},
      {"#f found", "#f", {"found"}},
      {"x ()", "(x x)", {"(() x)", "(() ())"}},
  };
  for (const auto& c : cases) {
    Term list = rules(c.rules);
    Term term = parse(c.term);
    for (const char* expected : c.steps) {
      term = reducir1(list, term);
      // Each step starts from the result of the one before, so a wrong term ends the test here.
      ASSERT_TRUE(equal(term, parse(expected))) << c.rules << ": expected " << expected;
    }
    EXPECT_TRUE(reducir1(list, term).is_false()) << c.rules << " on " << c.term;
  }
}

TEST(Reduction, NormalFormIsTheVeryTermWhenNothingApplies) {
  Term term = parse("(a (b c) d)");
  // Unlike resolver, which copies lists, reduction must hand back the same object when no rule
  // applies.
  EXPECT_TRUE(identical(reducir(rules("(f X) X"), term), term));
  EXPECT_TRUE(identical(expandir(rules("(f X) X"), term), term));
}

TEST(Reduction, TheEngineChangesNoTermThatOthersHold) {
  // The rule for dup puts one (f a) into two places of the result. Both come out as (f b), yet the
  // original term must keep its own (f a), so no result may be written into its pairs.
  Term list = rules("(dup X) (pair X X)  a b");
  Term term = parse("(q (dup (f a)) (g (h a)))");
  Reducer reducer(list);
  EXPECT_TRUE(equal(reducer.reduce(term), parse("(q (pair (f b) (f b)) (g (h b)))")));
  EXPECT_TRUE(equal(term, parse("(q (dup (f a)) (g (h a)))")));
}

TEST(Reduction, RebuiltListsShareTheRestAfterTheReplacedElement) {
  Term term = parse("(p (f a) (q b) (r c))");
  Term result = reducir1(rules("(f X) X"), term);
  // Only the pairs up to the replaced (f a) are rebuilt; the rest, ((q b) (r c)), is the same list
  // in both terms.
  EXPECT_TRUE(identical(cdr_of(cdr_of(result)), cdr_of(cdr_of(term))));
}

struct ReductionFailure {
  const char* rules;
  const char* term;
  const char* argument;
};

TEST(Reduction, DottedTailFailsAtTheFirstStepThatReachesIt) {
  // In the last row the first step turns (f (g) . t) into (f c . t); the second finds nothing to
  // rewrite before the tail and fails on t.
  const ReductionFailure cases[] = {
      {"", "(a b . c)", "c"},
      {"", "(a . 5)", "5"},
      {"(g) c", "(f (g) . t)", "t"},
  };
  for (const auto& c : cases) {
    try {
      reducir(rules(c.rules), parse(c.term));
      ADD_FAILURE() << c.term << " did not fail";
    } catch (const Error& error) {
      EXPECT_EQ(error.message(), "PAIR expected");
      EXPECT_TRUE(identical(error.operation(), ascii_symbol("car")));
      ASSERT_EQ(error.arguments().size(), 1u);
      EXPECT_TRUE(equal(error.arguments()[0], parse(c.argument)));
    }
  }
  // The step that rewrites a proper element keeps the tail.
  EXPECT_TRUE(equal(reducir1(rules("(g) c"), parse("(f (g) . t)")), parse("(f c . t)")));
}

TEST(Reduction, LongCycleRunsInConstantMemory) {
  Term list = rules("(f a) (f b)  (f b) (f a)  (count 0) (f a)");
  Term term = parse("(f a)");
  std::size_t live = 0;
  for (int i = 0; i < 1'000'000; ++i) {
    term = expandir1(list, term);
    // The count is taken after the early steps have settled. The term then is (f b) and at the end
    // (f a), which have the same shape, so a difference means objects piling up.
    if (i == 1000) live = live_objects();
  }
  EXPECT_EQ(live_objects(), live);
}

// (s (s ... (s leaf))) nested `depth` deep, as text.
std::string nested_text(int depth, const std::string& leaf) {
  std::string text;
  // A level takes three characters for "(s " and one for its closing parenthesis: depth 2 with
  // leaf z gives (s (s z)), which is 2 * 4 + 1 = 9 characters.
  text.reserve(static_cast<std::size_t>(depth) * 4 + leaf.size());
  for (int i = 0; i < depth; ++i) text += "(s ";
  text += leaf;
  text += std::string(static_cast<std::size_t>(depth), ')');
  return text;
}

TEST(Reduction, DeepTermsAreMatchedInstantiatedReducedAndFreed) {
  const int depth = 1'000'000;
  std::size_t before = live_objects();
  {
    Term deep = parse(nested_text(depth, "z"));
    Term bindings = unificar(parse(nested_text(depth, "X")), deep);
    EXPECT_TRUE(equal(bindings, parse("((X . z))")));
    Term built = resolver(parse(nested_text(depth, "X")), bindings);
    EXPECT_TRUE(equal(built, deep));
    Term normal = reducir(rules("z o"), deep);
    EXPECT_TRUE(equal(normal, parse(nested_text(depth, "o"))));
  }
  // The inner block has ended and released its terms, a million levels deep, so freeing them is
  // tested here as well.
  EXPECT_EQ(live_objects(), before);
}

}  // namespace
}  // namespace fosk
