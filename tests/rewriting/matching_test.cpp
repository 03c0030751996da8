/*
 * Checks matching of a pattern against a term and the filling of a template from the bindings
 * found. Patterns, terms and expected substitutions are written as text and read by parse; results
 * are compared by value with equal, or with identical where the very object matters. A
 * substitution is a list of (variable . value) pairs, and unificar answers false for no match.
 * Malformed data raises an Error instead, whose message and failed call are compared too.
 */
#include <gtest/gtest.h>

#include "rewriting/instantiation.hpp"
#include "rewriting/matching.hpp"
#include "support/parse.hpp"
#include "terms/equality.hpp"
#include "terms/error.hpp"
#include "terms/objects.hpp"
#include "terms/symbols.hpp"

namespace fosk {
namespace {

using testing::parse;

struct MatchCase {
  const char* pattern;
  const char* term;
  const char* bindings;  // the substitution as a datum; #f for no match
};

TEST(Matching, AnswersTheBindingsNewestFirstOrFalse) {
  // (f X (g Y) Z) against (f 1 (g 2) 3) binds X, Y and Z in turn, each put in front, hence ((Z .
  // 3) (Y . 2) (X . 1)). An upper-case symbol in the term is plain data, so X against Y binds X to
  // Y. A string, flonum or vector read separately on each side does not match, while fixnums do.
  const MatchCase cases[] = {
      {"a", "a", "()"},
      {"a", "b", "#f"},
      {"X", "(g a)", "((X g a))"},
      {"(F X)", "(g a)", "((X . a) (F . g))"},
      {"(f X X)", "(f (g 1) (g 1))", "((X g 1))"},
      {"(f X X)", "(f a b)", "#f"},
      {"(f X)", "(f a b)", "#f"},
      {"(f X Y)", "(f a)", "#f"},
      {"(f X)", "f", "#f"},
      {"f", "(f)", "#f"},
      {"()", "()", "()"},
      {"(f ())", "(f ())", "()"},
      {"(f 5)", "(f 5)", "()"},
      {"(f \"s\")", "(f \"s\")", "#f"},
      {"(f 1.5)", "(f 1.5)", "#f"},
      {"X", "#f", "((X . #f))"},
      {"a", "A", "#f"},
      {"X", "Y", "((X . Y))"},
      {"(f . X)", "(f)", "#f"},
      {"(f a)", "(f a . b)", "#f"},
      {"(g . X)", "(f a)", "#f"},
      {"(f X (g Y) Z)", "(f 1 (g 2) 3)", "((Z . 3) (Y . 2) (X . 1))"},
      {"(f X (g X))", "(f 1 (g 2))", "#f"},
      {"(g ||)", "(f a)", "#f"},
      {"#(X)", "#(X)", "#f"},
  };
  for (const auto& c : cases) {
    Term result = unificar(parse(c.pattern), parse(c.term));
    EXPECT_TRUE(equal(result, parse(c.bindings))) << c.pattern << " against " << c.term;
  }
}

// The two (g 1) are separate equal objects; the binding must hold the first one, and the second is
// only compared with it.
TEST(Matching, BindsTheVerySubTermsOfTheTerm) {
  Term term = parse("(f (g 1) (g 1))");
  Term bindings = unificar(parse("(f X X)"), term);
  ASSERT_TRUE(bindings.is_pair());
  EXPECT_TRUE(identical(cdr_of(car_of(bindings)), car_of(cdr_of(term))));
}

struct MatchFailure {
  const char* pattern;
  const char* term;
  const char* message;
  const char* call;  // operation followed by the arguments, as a datum
};

TEST(Matching, FailsWhereADottedTailOrTheEmptyNameIsReached) {
  // (f . X) against (f) answers false in the earlier table because the term has ended. Here the
  // term still has an element or a tail, so the pattern's tail X is asked for its car and the call
  // fails.
  const MatchFailure cases[] = {
      {"(f . X)", "(f a)", "PAIR expected", "(car X)"},
      {"(f a b)", "(f a . b)", "PAIR expected", "(car b)"},
      {"(f . X)", "(f . y)", "PAIR expected", "(car X)"},
      {"(f (g . 5) c)", "(f (g a) c)", "PAIR expected", "(car 5)"},
      {"(f ||)", "(f a)", "Out of range", "(string-ref \"\" 0)"},
  };
  for (const auto& c : cases) {
    try {
      unificar(parse(c.pattern), parse(c.term));
      ADD_FAILURE() << c.pattern << " against " << c.term << " did not fail";
    } catch (const Error& error) {
      EXPECT_EQ(error.message(), c.message);
      Term call = parse(c.call);
      EXPECT_TRUE(identical(error.operation(), car_of(call)));
      Term arguments = kNil;
      // Consing from the last argument backwards leaves the list in call order.
      for (auto it = error.arguments().rbegin(); it != error.arguments().rend(); ++it) arguments = cons(*it, arguments);
      EXPECT_TRUE(equal(arguments, cdr_of(call))) << c.pattern << " against " << c.term;
    }
  }
}

TEST(Matching, NothingOfAFailedAttemptRemains) {
  // X is bound to b before a fails against c; a binding kept from that would spoil the next
  // answer.
  EXPECT_TRUE(unificar(parse("(f X a)"), parse("(f b c)")).is_false());
  EXPECT_TRUE(equal(unificar(parse("X"), parse("d")), parse("((X . d))")));
}

struct InstantiationCase {
  const char* template_term;
  const char* substitution;
  const char* result;
};

TEST(Instantiation, ReplacesVariablesAndDropsDottedTails) {
  // An unbound variable gives #f, the same as one bound to #f. In (f X . Y) the tail is dropped
  // even though Y is bound, and the vector #(X) is not entered.
  const InstantiationCase cases[] = {
      {"a", "()", "a"},
      {"()", "()", "()"},
      {"X", "((X g b))", "(g b)"},
      {"(h X X)", "((X g b))", "(h (g b) (g b))"},
      {"X", "()", "#f"},
      {"#f", "()", "#f"},
      {"(f Y)", "()", "(f #f)"},
      {"X", "((X . #f))", "#f"},
      {"(F a)", "((F . g))", "(g a)"},
      {"(f X . Y)", "((X . a) (Y . b))", "(f a)"},
      {"(f . a)", "()", "(f)"},
      {"(f (g X (h Y)) #(X))", "((X . 1) (Y . 2))", "(f (g 1 (h 2)) #(X))"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(equal(resolver(parse(c.template_term), parse(c.substitution)), parse(c.result))) << c.template_term;
  }
}

TEST(Instantiation, SharesConstantsAndBoundTermsAndBuildsNewLists) {
  Term template_term = parse("(f \"s\" X X)");
  Term bound = parse("(g b)");
  Term result = resolver(template_term, cons(cons(ascii_symbol("X"), bound), kNil));
  EXPECT_FALSE(identical(result, template_term));
  EXPECT_TRUE(identical(car_of(cdr_of(result)), car_of(cdr_of(template_term))));
  EXPECT_TRUE(identical(car_of(cdr_of(cdr_of(result))), bound));
  EXPECT_TRUE(identical(car_of(cdr_of(cdr_of(cdr_of(result)))), bound));
  Term one = parse("(f)");
  Term copy = resolver(one, kNil);
  // A list is copied even when nothing in it is replaced, so identity cannot tell whether a
  // variable occurred.
  EXPECT_FALSE(identical(copy, one));
  EXPECT_TRUE(equal(copy, one));
}

TEST(Instantiation, EmptyNameFailsWhenReached) {
  EXPECT_THROW(resolver(parse("(f ||)"), kNil), Error);
}

}  // namespace
}  // namespace fosk
