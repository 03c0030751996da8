/*
 * Exercises terms from three sides: comparison by identity and by structure, sorting into
 * variables, applications and constants, and the release of heap objects. Small helpers build the
 * symbols, strings and lists that the tests share. Equality and classification run from tables of
 * cases, while the lifetime tests take live_objects() before building terms and expect the same
 * count once their handles are gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "terms/classes.hpp"
#include "terms/equality.hpp"
#include "terms/error.hpp"
#include "terms/numbers.hpp"
#include "terms/objects.hpp"
#include "terms/symbols.hpp"

namespace fosk {
namespace {

Term sym(const char* name) { return ascii_symbol(name); }
Term str(const char* text) { return make_string(ascii_text(text)); }
Term list2(Term a, Term b) { return cons(std::move(a), cons(std::move(b), kNil)); }

// A list nested `depth` deep: (f (f (f ... leaf))).
Term nested(std::size_t depth, const Term& leaf) {
  Term term = leaf;
  // Each pass makes the previous term the second element of a new list, so depth 2 with leaf x
  // gives (f (f x)).
  for (std::size_t i = 0; i < depth; ++i) term = list2(sym("f"), std::move(term));
  return term;
}

TEST(Term, IsOneWordAndIdentityIsOneComparison) {
  static_assert(sizeof(Term) == sizeof(void*));
  EXPECT_TRUE(identical(sym("abc"), sym("abc")));
  // Keywords are unique per name as symbols are, yet a keyword and a symbol of the same name
  // remain different terms.
  EXPECT_TRUE(identical(string_to_keyword(ascii_text("abc")), string_to_keyword(ascii_text("abc"))));
  EXPECT_FALSE(identical(sym("abc"), string_to_keyword(ascii_text("abc"))));
  EXPECT_FALSE(identical(sym("a"), sym("A")));
  EXPECT_TRUE(identical(Term::fixnum(kFixnumMin), Term::fixnum(kFixnumMin)));
  EXPECT_TRUE(identical(Term::character('a'), Term::character('a')));
  EXPECT_FALSE(identical(Term::character('a'), sym("a")));
  // Each call to make_string builds a new object, so equal text doesn't make two strings
  // identical; comparing contents takes equal.
  EXPECT_FALSE(identical(str("x"), str("x")));
  EXPECT_FALSE(identical(kFalse, kNil));
  EXPECT_EQ(Term::fixnum(kFixnumMin).fixnum_value(), kFixnumMin);
  EXPECT_EQ(Term::fixnum(kFixnumMax).fixnum_value(), kFixnumMax);
}

// The fixnum range is -2^29 to 2^29 - 1. make_integer must choose the fixnum form inside it and a
// bignum one step beyond either end, so that an integer has just one representation at the
// boundary.
TEST(Term, FixnumRangeIsExact) {
  EXPECT_TRUE(make_integer(mpz_class(536870911)).is_fixnum());
  EXPECT_TRUE(make_integer(mpz_class(-536870912)).is_fixnum());
  EXPECT_TRUE(make_integer(mpz_class(536870912)).is_kind(Kind::Bignum));
  EXPECT_TRUE(make_integer(mpz_class(-536870913)).is_kind(Kind::Bignum));
}

struct EqualityCase {
  const char* what;
  Term a;
  Term b;
  // Expected result, which must hold in both argument orders.
  bool equal;
};

// Structural equality looks into lists, vectors and strings but keeps types and exactness apart: 2
// differs from 2.0, and 1/2 from 0.5. Flonums don't follow the == of C++, under which 0.0 equals
// -0.0 and NaN differs from itself; here both answers are reversed.
TEST(Term, StructuralEquality) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const EqualityCase cases[] = {
      {"separate strings", str("X"), str("X"), true},
      {"strings differing in case", str("x"), str("X"), false},
      {"separate lists", list2(sym("a"), sym("b")), list2(sym("a"), sym("b")), true},
      {"proper and dotted", list2(sym("a"), sym("b")), cons(sym("a"), sym("b")), false},
      {"list and vector", list2(sym("a"), sym("b")), make_vector({sym("a"), sym("b")}), false},
      {"vectors", make_vector({Term::fixnum(1), Term::fixnum(2)}), make_vector({Term::fixnum(1), Term::fixnum(2)}), true},
      {"vectors of different length", make_vector({Term::fixnum(1)}), make_vector({Term::fixnum(1), Term::fixnum(2)}), false},
      {"flonums", make_flonum(1.5), make_flonum(1.5), true},
      {"zero and negative zero", make_flonum(0.0), make_flonum(-0.0), false},
      {"NaN and the same NaN", make_flonum(nan), make_flonum(nan), true},
      {"exact and inexact", Term::fixnum(2), make_flonum(2.0), false},
      {"fractions", make_rational(1, 2), make_rational(1, 2), true},
      {"fraction and flonum", make_rational(1, 2), make_flonum(0.5), false},
      {"bignums", make_integer(mpz_class("123456789012345678901234567890")),
       make_integer(mpz_class("123456789012345678901234567890")), true},
      {"complex", make_cpxnum(Term::fixnum(1), make_flonum(2.0)), make_cpxnum(Term::fixnum(1), make_flonum(2.0)), true},
      {"complex parts differ in exactness", make_cpxnum(Term::fixnum(1), Term::fixnum(2)),
       make_cpxnum(Term::fixnum(1), make_flonum(2.0)), false},
      {"u8 vectors", make_int_vector(Kind::U8Vector, {1, 2}), make_int_vector(Kind::U8Vector, {1, 2}), true},
      {"u8 and u16 vectors", make_int_vector(Kind::U8Vector, {1, 2}), make_int_vector(Kind::U16Vector, {1, 2}), false},
      {"symbol and keyword", sym("abc"), string_to_keyword(ascii_text("abc")), false},
      {"character and symbol", Term::character('a'), sym("a"), false},
      {"false and the empty list", kFalse, kNil, false},
      {"deep lists", nested(1000, sym("x")), nested(1000, sym("x")), true},
      {"deep lists differing at the bottom", nested(1000, sym("x")), nested(1000, sym("y")), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(equal(c.a, c.b), c.equal) << c.what;
    // Exchanging the arguments catches a comparison that checks only one side's type or length,
    // such as a one-element vector against a two-element one.
    EXPECT_EQ(equal(c.b, c.a), c.equal) << c.what << " (exchanged)";
  }
}

// Sharing is invisible to equal: one list referenced twice matches two separately built lists with
// the same contents.
TEST(Term, SharedObjectEqualsSeparateCopies) {
  Term shared = list2(sym("g"), Term::fixnum(1));
  Term with_sharing = list2(shared, shared);
  Term with_copies = list2(list2(sym("g"), Term::fixnum(1)), list2(sym("g"), Term::fixnum(1)));
  EXPECT_TRUE(equal(with_sharing, with_copies));
}

// Exactly one of the three flags is true in each row, since the classes don't overlap.
struct ClassCase {
  Term term;
  bool variable;
  bool application;
  bool constant;
};

// A symbol counts as a variable when its first character is a capital from A to Z; later
// characters don't matter, so Xs is a variable and xY a constant. Pairs are applications whatever
// their head or tail, even the dotted (a . b). Everything else is a constant, including a keyword
// named X and a vector that contains variables.
TEST(Term, Classes) {
  // The first character is a capital outside ASCII, which doesn't make the symbol a variable.
  Text accented_capital = {0xC9, u'x'};
  const ClassCase cases[] = {
      {sym("X"), true, false, false},
      {sym("Xs"), true, false, false},
      {sym("A1"), true, false, false},
      {sym("Z"), true, false, false},
      {sym("Lista"), true, false, false},
      {string_to_symbol(u"X y"), true, false, false},
      {sym("x"), false, false, true},
      {sym("xY"), false, false, true},
      {sym("a-B"), false, false, true},
      {sym("_X"), false, false, true},
      {sym("1X"), false, false, true},
      {string_to_symbol(accented_capital), false, false, true},
      {string_to_keyword(u"X"), false, false, true},
      {str("X"), false, false, true},
      {kNil, false, false, true},
      {kFalse, false, false, true},
      {make_vector({sym("X"), sym("Y")}), false, false, true},
      {cons(sym("f"), kNil), false, true, false},
      {cons(sym("X"), kNil), false, true, false},
      {cons(sym("a"), sym("b")), false, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(es_variable(c.term), c.variable);
    EXPECT_EQ(es_aplicacion(c.term), c.application);
    EXPECT_EQ(es_constante(c.term), c.constant);
  }
}

TEST(Term, ClassifyingTheEmptyNameFailsAsStringRef) {
  Term empty_name = string_to_symbol(Text());
  // Both classifiers need the first character of a symbol's name, so an empty name makes them fail
  // with an error that carries the operation string-ref, the empty string and index 0.
  for (auto classify : {es_variable, es_constante}) {
    try {
      classify(empty_name);
      FAIL() << "no failure";
    } catch (const Error& error) {
      EXPECT_EQ(error.message(), "Out of range");
      EXPECT_TRUE(identical(error.operation(), sym("string-ref")));
      // ASSERT leaves the test on a mismatch, because the lines below index the arguments and
      // would read past the end of a shorter list.
      ASSERT_EQ(error.arguments().size(), 2u);
      EXPECT_TRUE(equal(error.arguments()[0], str("")));
      EXPECT_TRUE(identical(error.arguments()[1], Term::fixnum(0)));
    }
  }
  // An application is recognised without looking at the name, so the empty symbol gives a plain
  // false.
  EXPECT_FALSE(es_aplicacion(empty_name));
}

// A million levels would exhaust the call stack if equal or the release of a term recursed once
// per level. The three shapes nest through the second list element, through a vector slot and
// through the car, so release is tried along each path; only the first shape is also compared.
TEST(Term, DeepTermsAreComparedAndFreedWithoutRecursion) {
  std::size_t before = live_objects();
  {
    Term a = nested(1'000'000, sym("x"));
    Term b = nested(1'000'000, sym("x"));
    EXPECT_TRUE(equal(a, b));
    Term deep_vectors = sym("x");
    // An initializer list copies its elements, so the old vector is held by both the new vector
    // and deep_vectors until the assignment replaces the handle.
    for (int i = 0; i < 1'000'000; ++i) deep_vectors = make_vector({deep_vectors, sym("y")});
    Term deep_cars = sym("x");
    for (int i = 0; i < 1'000'000; ++i) deep_cars = cons(std::move(deep_cars), kNil);
  }
  // The block has ended, so every handle declared in it is destroyed before the count is taken.
  EXPECT_EQ(live_objects(), before);
}

TEST(Term, SharedPartsOutliveTheirOtherOwners) {
  std::size_t before = live_objects();
  Term tail = list2(str("kept"), make_flonum(1.5));
  {
    // The new pair holds the same tail object, not a copy; destroying owner must release the pair
    // alone and leave the tail intact.
    Term owner = cons(sym("f"), tail);
  }
  EXPECT_TRUE(equal(tail, list2(str("kept"), make_flonum(1.5))));
  // Dropping the last handle frees the list with its string and flonum, which must happen before
  // the count is compared.
  tail = kNil;
  EXPECT_EQ(live_objects(), before);
}

}  // namespace
}  // namespace fosk
