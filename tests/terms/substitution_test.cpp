/*
 * Checks substitutions held as association lists: acons puts a (key . value) pair in front of an
 * existing list, and valor fetches the value bound to a key.
 */
#include <gtest/gtest.h>

#include "terms/equality.hpp"
#include "terms/objects.hpp"
#include "terms/substitution.hpp"
#include "terms/symbols.hpp"

namespace fosk {
namespace {

Term sym(const char* name) { return ascii_symbol(name); }

TEST(Substitution, AconsSharesTheOldList) {
  Term one = acons(sym("X"), sym("a"), kNil);
  Term two = acons(sym("Y"), sym("b"), one);
  EXPECT_TRUE(identical(cdr_of(two), one));
  EXPECT_TRUE(equal(car_of(two), cons(sym("Y"), sym("b"))));
  // The old list may be any term: the fixnum 7 simply becomes the tail.
  Term odd = acons(sym("X"), sym("a"), Term::fixnum(7));
  EXPECT_TRUE(identical(cdr_of(odd), Term::fixnum(7)));
}

TEST(Substitution, ValorFindsTheNewestBindingByIdentity) {
  Term bound = cons(sym("g"), kNil);
  Term s = acons(sym("X"), sym("a"), acons(sym("Y"), sym("b"), kNil));
  EXPECT_TRUE(identical(valor(s, sym("X")), sym("a")));
  EXPECT_TRUE(identical(valor(s, sym("Y")), sym("b")));
  EXPECT_TRUE(valor(s, sym("Z")).is_false());
  EXPECT_TRUE(valor(kNil, sym("X")).is_false());
  // X is bound to 1 in front of X bound to 2, so 1 wins.
  EXPECT_TRUE(identical(valor(acons(sym("X"), Term::fixnum(1), acons(sym("X"), Term::fixnum(2), kNil)), sym("X")),
                        Term::fixnum(1)));
  // A key bound to kFalse gives the same answer as an unbound key, so valor alone can't tell them
  // apart; kNil stays distinct.
  EXPECT_TRUE(valor(acons(sym("X"), kFalse, kNil), sym("X")).is_false());
  EXPECT_TRUE(valor(acons(sym("X"), kNil, kNil), sym("X")).is_nil());
  EXPECT_TRUE(identical(valor(acons(sym("X"), bound, kNil), sym("X")), bound));
}

}  // namespace
}  // namespace fosk
