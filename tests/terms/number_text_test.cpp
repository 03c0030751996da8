/*
 * Pins down the exact text that number_to_string and flonum_to_string give for numbers, then
 * checks that the text of doubles loses nothing. Fixed tables pair a value with its expected text
 * for flonums, exact numbers and complex numbers. A last test draws random bit patterns, prints
 * each finite one, checks the layout and parses the text back with strtod. The tests share no
 * state beyond the constants at the top.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "terms/number_text.hpp"
#include "terms/numbers.hpp"
#include "terms/objects.hpp"

namespace fosk {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct FlonumCase {
  double value;
  const char* text;
};

// A zero whole part is left out, so -0.5 gives "-.5", and both zeros give "0.", which drops the
// sign. Infinities and NaN borrow 1.797693134862316e308, a value just above the largest finite
// double, whose own text ends in 3157e308. Either NaN prints without a minus. Positional layout
// reaches 1e16 and .0000000000000001; 1e17 and 1.5e-16 would need one more place and switch to an
// exponent.
constexpr FlonumCase kFlonums[] = {
    {0.0, "0."},
    {-0.0, "0."},
    {-0.5, "-.5"},
    {1.0 / 3.0, ".3333333333333333"},
    {0.1, ".1"},
    {1.2345678901234568e17, "1.2345678901234568e17"},
    {1.7976931348623157e308, "1.7976931348623157e308"},
    {2.2250738585072014e-308, "2.2250738585072014e-308"},
    {5e-324, "5.e-324"},
    // The double nearest 10^23 lies below it, and 10^23 is exactly its upper
    // boundary, which is refused.
    {1e23, "9.999999999999999e22"},
    {kInfinity, "1.797693134862316e308"},
    {-kInfinity, "-1.797693134862316e308"},
    {std::numeric_limits<double>::quiet_NaN(), "1.797693134862316e308"},
    {-std::numeric_limits<double>::quiet_NaN(), "1.797693134862316e308"},
    {static_cast<double>(0.1f), ".10000000149011612"},
    // Layout: small, whole, point inside, exponent.
    {0.001, ".001"},
    {0.05, ".05"},
    {1e-7, ".0000001"},
    {1e-16, ".0000000000000001"},
    {120.0, "120."},
    {1e16, "10000000000000000."},
    {1.2345e16, "12345000000000000."},
    {1.0, "1."},
    {2.5, "2.5"},
    {100.5, "100.5"},
    {1e17, "1.e17"},
    {1e21, "1.e21"},
    {1.5e-16, "1.5e-16"},
    {1e-17, "1.e-17"},
    {-1e-17, "-1.e-17"},
    // Powers of two, where the interval below is half the one above.
    {4.0, "4."},
    {0.5, ".5"},
    {std::ldexp(1.0, 1023), "8.98846567431158e307"},
    // Powers of ten across the range, where the exponent search ends exactly
    // on its bound, and the subnormals and normals next to their border.
    {1e-5, ".00001"},
    {1e15, "1000000000000000."},
    {1e22, "1.e22"},
    {1e300, "1.e300"},
    {1e308, "1.e308"},
    {1e-300, "1.e-300"},
    {1e-310, "1.e-310"},
    {1e-323, "1.e-323"},
    {2.225073858507201e-308, "2.225073858507201e-308"},
    {4.450147717014403e-308, "4.450147717014403e-308"},
};

// The boxed flonum and the bare double must give the same text, so each row runs through both
// entry points.
TEST(NumberText, Flonums) {
  for (const FlonumCase& c : kFlonums) {
    EXPECT_EQ(number_to_string(make_flonum(c.value)), c.text) << c.text;
    EXPECT_EQ(flonum_to_string(c.value), c.text) << c.text;
  }
}

// The rows at kFixnumMin and one below it check that the text carries on unchanged where fixnums
// end and big integers begin. Adding 1 to the thirty digits makes the numerator odd, so the ratio
// over 2 stays a ratio.
TEST(NumberText, ExactNumbers) {
  mpz_class thirty_digits("123456789012345678901234567890");
  struct Case {
    Term number;
    const char* text;
  } cases[] = {
      {Term::fixnum(0), "0"},
      {Term::fixnum(-42), "-42"},
      {Term::fixnum(kFixnumMin), "-536870912"},
      {Term::fixnum(kFixnumMax), "536870911"},
      {make_integer(mpz_class(kFixnumMin) - 1), "-536870913"},
      {make_integer(thirty_digits), "123456789012345678901234567890"},
      {make_integer(-thirty_digits), "-123456789012345678901234567890"},
      {make_rational(-1, 2), "-1/2"},
      {make_rational(1, 2), "1/2"},
      {make_rational(-3, 4), "-3/4"},
      {make_rational(thirty_digits + 1, 2), "123456789012345678901234567891/2"},
  };
  for (const Case& c : cases) EXPECT_EQ(number_to_string(c.number), c.text) << c.text;
}

// An exact imaginary part of 1 or -1 shrinks to its sign, while an inexact 1.0 keeps its digits:
// "3+i" but "1+1.i". Likewise an exact zero real part vanishes and an inexact one stays as "0.".
// An imaginary text without a minus needs a "+" put before it, which is why -0.0 gives "1+0.i".
TEST(NumberText, ComplexNumbers) {
  auto fix = [](std::int64_t value) { return Term::fixnum(value); };
  auto flo = [](double value) { return make_flonum(value); };
  struct Case {
    Term real;
    Term imag;
    const char* text;
  } cases[] = {
      {fix(1), fix(2), "1+2i"},
      {fix(1), fix(-2), "1-2i"},
      {fix(3), fix(1), "3+i"},
      {fix(3), fix(-1), "3-i"},
      {fix(0), fix(1), "+i"},
      {fix(0), fix(-1), "-i"},
      {fix(0), fix(2), "+2i"},
      {make_rational(1, 2), make_rational(-3, 4), "1/2-3/4i"},
      {flo(1.5), flo(2.5), "1.5+2.5i"},
      {fix(1), flo(1.0), "1+1.i"},
      {flo(0.0), flo(1.0), "0.+1.i"},
      {fix(1), flo(-0.0), "1+0.i"},
      {fix(1), flo(-1.0), "1-1.i"},
      {fix(1), flo(std::nan("")), "1+1.797693134862316e308i"},
      {fix(1), flo(-kInfinity), "1-1.797693134862316e308i"},
      {fix(1), make_integer(mpz_class("-1000000000000")), "1-1000000000000i"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(number_to_string(make_cpxnum(c.real, c.imag)), c.text) << c.text;
  }
}

// Every finite double's text reads back as that double, and has the shape
// the layout promises: a point, no "+", at most 17 digits, no leading 0.
TEST(NumberText, RandomDoublesReadBack) {
  std::mt19937_64 random(20261226);
  int checked = 0;
  while (checked < 200000) {
    // Reinterpreting 64 random bits spreads the values over all exponents, subnormals included.
    // Patterns that come out as infinity or NaN are drawn again, since their text stands for no
    // value that could be read back.
    double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    ++checked;
    std::string text = flonum_to_string(value);
    ASSERT_NE(text.find('.'), std::string::npos) << text;
    ASSERT_EQ(text.find('+'), std::string::npos) << text;
    std::string unsigned_text = text[0] == '-' ? text.substr(1) : text;
    if (value != 0) ASSERT_NE(unsigned_text[0], '0') << text;
    std::string mantissa = unsigned_text.substr(0, unsigned_text.find('e'));
    // Eighteen characters are 17 digits and the point. Without an 'e', find gives npos and the
    // whole text counts as the mantissa.
    ASSERT_LE(mantissa.size(), 18u) << text;
    // Whole numbers such as "120." end in the point, so this catches just superfluous zeros after
    // it.
    ASSERT_NE(mantissa.back(), '0') << text;
    std::string readable = (text[0] == '.' ? "0" : "") + text;
    double back = std::strtod(readable.c_str(), nullptr);
    // Comparing bits tells -0.0 from 0.0, which == would not. Since -0.0 prints as "0.", positive
    // zero is the expected result for both.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value))
        << text;
  }
}

}  // namespace
}  // namespace fosk
