/*
 * Checks how string_to_number reads numbers: syntax, exactness, range, failures and speed. Tables
 * pair a text with a description of the number expected; check_table reads the text, describe puts
 * the resulting term into the same notation, and the two strings are compared, so kind and value
 * are tested together. Where a flonum is hard to state by hand, the expected one is computed from
 * the exact reading of the same text by a separate conversion. The last tests time numerals of
 * 100,000 digits and verify their value.
 */
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "terms/equality.hpp"
#include "terms/error.hpp"
#include "terms/numbers.hpp"
#include "terms/objects.hpp"
#include "terms/symbols.hpp"

namespace fosk {
namespace {

// Each number is described by a short text that names its kind and its exact
// value, so that a table row reads as the number expected:
//   fix 7, big 536870912, rat -3/2, flo 0x3ff8000000000000, cpx(fix 0, fix 1).

std::string fix(long value) { return "fix " + std::to_string(value); }
// Takes the value as decimal text because it may not fit in a long.
std::string big(const char* value) { return std::string("big ") + value; }
std::string rat(const char* value) { return std::string("rat ") + value; }
// The bit pattern keeps 0.0 and -0.0 apart and lets one NaN be compared with another, neither of
// which the == of doubles can do.
std::string flo(double value) {
  // The text needs 19 characters: 0x, sixteen digits and the closing null.
  char bits[32];
  std::snprintf(bits, sizeof bits, "0x%016llx",
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
  return std::string("flo ") + bits;
}
std::string cpx(const std::string& real, const std::string& imag) {
  return "cpx(" + real + ", " + imag + ")";
}

// False comes first, being the answer for text that is no number. The parts of a complex number
// are described in turn, so a mix such as an exact real part with an inexact imaginary part stays
// visible in the description.
std::string describe(const Term& term) {
  if (term.is_false()) return "no number";
  if (term.is_fixnum()) return fix(static_cast<long>(term.fixnum_value()));
  // The pointer from c_str stays valid during the call, because the temporary string lives to the
  // end of the full expression.
  if (term.is_kind(Kind::Bignum)) return big(integer_value(term).get_str().c_str());
  if (term.is_kind(Kind::Ratnum)) {
    const Ratnum& ratnum = as<Ratnum>(term);
    // The parts must be exact integers, as they are read as such just below; a wrong part is
    // recorded as a failure of the test.
    EXPECT_TRUE(is_exact_integer(ratnum.numerator));
    EXPECT_TRUE(is_exact_integer(ratnum.denominator));
    const std::string text = integer_value(ratnum.numerator).get_str() + "/" +
                             integer_value(ratnum.denominator).get_str();
    return rat(text.c_str());
  }
  if (term.is_kind(Kind::Flonum)) return flo(as<Flonum>(term).value);
  if (term.is_kind(Kind::Cpxnum)) {
    return cpx(describe(as<Cpxnum>(term).real), describe(as<Cpxnum>(term).imag));
  }
  return "not a number term";
}

Term read_number(const std::string& text, int radix = 10) {
  return string_to_number(ascii_text(text.c_str()), radix);
}

std::string read_described(const std::string& text) { return describe(read_number(text)); }

struct Row {
  const char* text;
  std::string expected;
};

void check_table(const std::vector<Row>& rows) {
  // A wrong row is reported with its text and the loop goes on, so one failure does not hide the
  // rows after it.
  for (const Row& row : rows) EXPECT_EQ(read_described(row.text), row.expected) << row.text;
}

// Must stay the same words that describe gives for false, or the rows expecting no number would
// fail.
const std::string kNoNumber = "no number";

TEST(NumberSyntax, Integers) {
  // Fixnums run from -536870912 to 536870911, that is from -2^29 to 2^29 - 1. The rows on both
  // sides of each end check that the next integer becomes a bignum, and that leading zeros do not
  // make a small number big.
  check_table({
      {"0", fix(0)},
      {"7", fix(7)},
      {"007", fix(7)},
      {"+7", fix(7)},
      {"-0", fix(0)},
      {"00", fix(0)},
      {"-12", fix(-12)},
      {"536870911", fix(536870911)},
      {"-536870912", fix(-536870912)},
      {"536870912", big("536870912")},
      {"-536870913", big("-536870913")},
      {"123456789012345678901234567890", big("123456789012345678901234567890")},
      {"-000123456789012345678901234567890", big("-123456789012345678901234567890")},
  });
}

TEST(NumberSyntax, Ratios) {
  // Ratios are brought to lowest terms with the sign on the numerator, and a denominator of 1
  // leaves an integer: 4/2 is the fixnum 2, while 1073741824/2 is 536870912, one past the fixnums,
  // and so a bignum.
  check_table({
      {"1/2", rat("1/2")},
      {"4/2", fix(2)},
      {"6/4", rat("3/2")},
      {"-6/4", rat("-3/2")},
      {"+6/4", rat("3/2")},
      {"0/5", fix(0)},
      {"-0/5", fix(0)},
      {"1073741824/2", big("536870912")},
      {"1/536870912", rat("1/536870912")},
      {"1/1073741824", rat("1/1073741824")},
  });
}

TEST(NumberSyntax, Decimals) {
  // The letters s, f, d, l and e all mark an exponent and give the same kind of flonum. Expected
  // values such as 15432.0 / 125.0 for 123.456 divide two numbers that a double holds exactly, so
  // they are rounded only once.
  check_table({
      {"1.5", flo(1.5)},
      {".5", flo(0.5)},
      {"5.", flo(5.0)},
      {"1e3", flo(1000.0)},
      {"1E3", flo(1000.0)},
      {"1s2", flo(100.0)},
      {"1F2", flo(100.0)},
      {"1d2", flo(100.0)},
      {"1L2", flo(100.0)},
      {"1.e2", flo(100.0)},
      {"1.5e-3", flo(3.0 / 2000.0)},
      {"1.5e+3", flo(1500.0)},
      {"0.1", flo(1.0 / 10.0)},
      {"-0.1", flo(0.0 - 1.0 / 10.0)},
      {"123.456", flo(15432.0 / 125.0)},
      {"1e0", flo(1.0)},
      {"0e5", flo(0.0)},
      {"1x2", kNoNumber},
      {"1a2", kNoNumber},
  });
}

TEST(NumberSyntax, DigitPlaceholders) {
  // A # stands for a digit 0 and makes the number inexact unless #e asks otherwise: 12#/3# is
  // 120/30, so 4.0, and with #e the fixnum 4.
  check_table({
      {"1#", flo(10.0)},
      {"1##", flo(100.0)},
      {"1#/2", flo(5.0)},
      {"1/2#", flo(1.0 / 20.0)},
      {"12#/3#", flo(4.0)},
      {".1#", flo(1.0 / 10.0)},
      {"1.#", flo(1.0)},
      {"1#.#", flo(10.0)},
      {"1#.", flo(10.0)},
      {"1#e2", flo(1000.0)},
      {"#e1#", fix(10)},
      {"#e1.#", fix(1)},
      {"#e1.5", rat("3/2")},
      {"#e1e-2", rat("1/100")},
      {"#e1e2", fix(100)},
      {"#e.5", rat("1/2")},
      {"#e1.5e-3", rat("3/2000")},
      {"#e12#/3#", fix(4)},
  });
}

TEST(NumberSyntax, Prefixes) {
  // One radix prefix and one exactness prefix may come in either order, but neither kind twice. In
  // radix 16 an e is a digit, not an exponent mark: #x1e2 is 256 + 14 * 16 + 2 = 482. A decimal
  // point needs radix 10.
  check_table({
      {"#i3", flo(3.0)},       {"#I1/2", flo(0.5)},  {"#x1F", fix(31)},
      {"#X1f", fix(31)},       {"#b101", fix(5)},    {"#B101", fix(5)},
      {"#o17", fix(15)},       {"#d10", fix(10)},    {"#e#x10", fix(16)},
      {"#x#e10", fix(16)},     {"#E#X10", fix(16)},  {"#i#x10", flo(16.0)},
      {"#x#i10", flo(16.0)},   {"#x1e2", fix(482)},  {"#xe", fix(14)},
      {"#x-ff", fix(-255)},    {"#x1#", flo(16.0)},  {"#x20000000", big("536870912")},
      {"#x1/a", rat("1/10")},  {"#d1.5", flo(1.5)},  {"#i-0", flo(0.0)},
      {"#e-1.5", rat("-3/2")}, {"#x1.5", kNoNumber}, {"#b1.1", kNoNumber},
      {"#o1e1", kNoNumber},    {"#b2", kNoNumber},   {"#o8", kNoNumber},
      {"#xg", kNoNumber},      {"#e#e1", kNoNumber}, {"#x#x1", kNoNumber},
      {"#e#i1", kNoNumber},    {"#x#d1", kNoNumber}, {"#e", kNoNumber},
      {"#x", kNoNumber},       {"#", kNoNumber},     {"#z1", kNoNumber},
      {"#e1#e", kNoNumber},
  });
}

TEST(NumberSyntax, TheRadixArgument) {
  EXPECT_EQ(describe(read_number("17", 8)), fix(15));
  EXPECT_EQ(describe(read_number("777", 8)), fix(511));
  EXPECT_EQ(describe(read_number("8", 8)), kNoNumber);
  EXPECT_EQ(describe(read_number("ff", 16)), fix(255));
  // A radix prefix in the text overrides the argument, so this is ten and not sixteen.
  EXPECT_EQ(describe(read_number("#d10", 16)), fix(10));
}

TEST(NumberSyntax, SignedZerosAndRange) {
  // A negative text whose value comes to zero reads as 0.0, not -0.0, and the bit patterns would
  // show the difference. Too large a value becomes an infinity. The exponents of 29 digits exceed
  // a 64-bit integer, yet a zero mantissa stays zero with any of them, even when read exactly.
  check_table({
      {"-0.", flo(0.0)},
      {"-0.0", flo(0.0)},
      {"-.0", flo(0.0)},
      {"-0e10", flo(0.0)},
      {"1e400", flo(std::numeric_limits<double>::infinity())},
      {"-1e400", flo(-std::numeric_limits<double>::infinity())},
      {"1e-400", flo(0.0)},
      {"-1e-400", flo(0.0)},
      {"1e999999999", flo(std::numeric_limits<double>::infinity())},
      {"1e-999999999", flo(0.0)},
      {"-1e999999999", flo(-std::numeric_limits<double>::infinity())},
      {"1e99999999999999999999999999999", flo(std::numeric_limits<double>::infinity())},
      {"1e-99999999999999999999999999999", flo(0.0)},
      {"0e99999999999999999999999999999", flo(0.0)},
      {"#e0e99999999999999999999999999999", fix(0)},
      {"#e0.0e-99999999999999999999999999999", fix(0)},
  });
}

TEST(NumberSyntax, Imaginaries) {
  // An imaginary part needs its sign, so +2i is a number and 2i is not. An exact zero imaginary
  // part disappears: 1+0i is the fixnum 1. An inexact zero keeps the number complex, as in 1+0.i
  // and in #i1+0i, whereas #e1.+0.i makes the zero exact and gives 1 again.
  check_table({
      {"+i", cpx(fix(0), fix(1))},
      {"-i", cpx(fix(0), fix(-1))},
      {"+I", cpx(fix(0), fix(1))},
      {"#i+i", cpx(flo(0.0), flo(1.0))},
      {"#i-i", cpx(flo(0.0), flo(-1.0))},
      {"+2i", cpx(fix(0), fix(2))},
      {"-1/2i", cpx(fix(0), rat("-1/2"))},
      {"+1.5i", cpx(fix(0), flo(1.5))},
      {"1+i", cpx(fix(1), fix(1))},
      {"1-i", cpx(fix(1), fix(-1))},
      {"1-2i", cpx(fix(1), fix(-2))},
      {"1+2I", cpx(fix(1), fix(2))},
      {"1.5+2i", cpx(flo(1.5), fix(2))},
      {"1+2.5i", cpx(fix(1), flo(2.5))},
      {"#i1+2i", cpx(flo(1.0), flo(2.0))},
      {"#e1.5+.5i", cpx(rat("3/2"), rat("1/2"))},
      {"#x1+fi", cpx(fix(1), fix(15))},
      {"#x+i", cpx(fix(0), fix(1))},
      {"1+0i", fix(1)},
      {"-0i", fix(0)},
      {"+0i", fix(0)},
      {"1.+0i", flo(1.0)},
      {"1+0.i", cpx(fix(1), flo(0.0))},
      {"1-0.i", cpx(fix(1), flo(0.0))},
      {"#e1.+0.i", fix(1)},
      {"#i1+0i", cpx(flo(1.0), flo(0.0))},
      {"1e400+1e400i", cpx(flo(std::numeric_limits<double>::infinity()),
                           flo(std::numeric_limits<double>::infinity()))},
      {"i", kNoNumber},
      {"2i", kNoNumber},
      {"1i", kNoNumber},
      {"1+2", kNoNumber},
      {"1+2i3", kNoNumber},
      {"1++2i", kNoNumber},
      {"1+i+", kNoNumber},
      {"1+ii", kNoNumber},
      {"+ii", kNoNumber},
      {"+i1", kNoNumber},
      {"1+2j", kNoNumber},
      {"1e+i", kNoNumber},
      {"+.i", kNoNumber},
      {"1+2i+3i", kNoNumber},
  });
}

TEST(NumberSyntax, PolarForms) {
  // Forms the parts as the product of magnitude and cosine or sine in doubles, since the rows are
  // compared bit by bit.
  auto polar = [](double magnitude, double angle) {
    return cpx(flo(magnitude * std::cos(angle)), flo(magnitude * std::sin(angle)));
  };
  // An exact angle of 0 leaves an exact magnitude as it is, so 1@0 is the fixnum 1; with an
  // inexact magnitude or angle the result is complex with flonum parts. Even #e1.5@2 has flonum
  // parts, as its cosine and sine are inexact.
  check_table({
      {"1@0", fix(1)},
      {"-2@0", fix(-2)},
      {"1/2@0", rat("1/2")},
      {"1@2", polar(1.0, 2.0)},
      {"1@-2", polar(1.0, -2.0)},
      {"-1@2", polar(-1.0, 2.0)},
      {"1.5@2.5", polar(1.5, 2.5)},
      {"#e1.5@2", polar(1.5, 2.0)},
      {"1/2@1/4", polar(0.5, 0.25)},
      {"0@1", cpx(flo(0.0), flo(0.0))},
      {"0@2", polar(0.0, 2.0)},  // a zero times a negative cosine: -0.0
      {"#i1@0", cpx(flo(1.0), flo(0.0))},
      {"1.5@0", cpx(flo(1.5), flo(0.0))},
      {"1@0.", polar(1.0, 0.0)},
      {"@", kNoNumber},
      {"1@", kNoNumber},
      {"@1", kNoNumber},
      {"1@2@3", kNoNumber},
      {"1@2i", kNoNumber},
      {"1@+i", kNoNumber},
      {"+i@1", kNoNumber},
      {"1+2i@1", kNoNumber},
      {"1@@2", kNoNumber},
  });
  // -1 at angle 2: about 0.416 and -0.909.
  const Term number = read_number("-1@2");
  ASSERT_TRUE(number.is_kind(Kind::Cpxnum));
  // The table takes its expected values from the same cosine and sine; these rough figures would
  // also catch a mistake shared by both sides, such as exchanged parts.
  EXPECT_NEAR(as<Flonum>(as<Cpxnum>(number).real).value, 0.416, 0.001);
  EXPECT_NEAR(as<Flonum>(as<Cpxnum>(number).imag).value, -0.909, 0.001);
}

TEST(NumberSyntax, TextsThatAreNoNumber) {
  // After a # only further # may follow within the digits, so 1#1 and 1#.1 fail. An exponent takes
  // no #, a denominator no sign, and a ratio neither point nor exponent. For that reason 1.5/0 and
  // 1e2/0 are merely no number and do not fail as divisions.
  for (const char* text :
       {"",       ".",      "..",     "...",   "+",     "-",    "++1",   "1..",   "..1",
        ".e2",    "1e",     "1e+",    "1e+-2", "1e2e3", "1/",   "/2",    "1//2",  "1/2/3",
        "#1",     "1#1",    ".#",     "#e#i1", "--1",   "+-1",  "1.2.3", "1e2.5", "inf",
        "+inf.0", "-inf.0", "+nan.0", "1#.1",  "1.#1",  "1e1#", "1/-2",  "1/2.5", "1.5/2",
        "1/2e3",  "1/+2",   "1e2/3",  "1.5/0", "1e2/0", "1 ",   " 1",    "1a",    "abc",
        "e2",     "1/#",    "#/2",    "1+",    "1-",    "1e-",  "1.5e"}) {
    EXPECT_EQ(read_described(text), kNoNumber) << '"' << text << '"';
  }
  // A character outside ASCII is no digit.
  EXPECT_EQ(describe(string_to_number(Text(u"1\u0661"), 10)), kNoNumber);
  // Here such a character stands first; in the line before, it follows a valid digit.
  EXPECT_EQ(describe(string_to_number(Text(u"\uff11"), 10)), kNoNumber);
}

// The numerator is the first argument expected in the failed call to /, in the notation of
// describe.
struct DivisionRow {
  const char* text;
  std::string numerator;
};

TEST(NumberSyntax, ZeroDenominatorsFail) {
  // The division fails as soon as a zero denominator has been read, before the text after it is
  // looked at: 1/0x and 1/0/3 fail although they could not be numbers. The numerator is reported
  // without its sign and as an exact integer, so -1/0 gives 1, 12#/0 gives 120 and #i1/0 gives the
  // fixnum 1.
  const std::vector<DivisionRow> rows = {
      {"1/0", fix(1)},
      {"-1/0", fix(1)},
      {"+1/0", fix(1)},
      {"0/0", fix(0)},
      {"1/00", fix(1)},
      {"1/0#", fix(1)},
      {"0/0#", fix(0)},
      {"12#/0", fix(120)},
      {"#x1F/0", fix(31)},
      {"#i1/0", fix(1)},
      {"#e1/0", fix(1)},
      {"1/0x", fix(1)},
      {"+1/0i", fix(1)},
      {"1+5/0i", fix(5)},
      {"5/0+1i", fix(5)},
      {"1@5/0", fix(5)},
      {"5/0@1", fix(5)},
      {"1/0.5", fix(1)},
      {"1/0e2", fix(1)},
      {"1/0/3", fix(1)},
      {"1/0#1", fix(1)},
      {"123456789012345678901234567890/0", big("123456789012345678901234567890")},
  };
  for (const DivisionRow& row : rows) {
    try {
      const Term number = read_number(row.text);
      ADD_FAILURE() << row.text << " read as " << describe(number);
    } catch (const Error& error) {
      EXPECT_EQ(error.kind(), Error::Kind::FailedCall) << row.text;
      EXPECT_EQ(error.message(), "Division by zero") << row.text;
      EXPECT_TRUE(identical(error.operation(), ascii_symbol("/"))) << row.text;
      // The two arguments are indexed below, so any other count has to end the test here.
      ASSERT_EQ(error.arguments().size(), 2u) << row.text;
      EXPECT_EQ(describe(error.arguments()[0]), row.numerator) << row.text;
      EXPECT_EQ(describe(error.arguments()[1]), fix(0)) << row.text;
    }
  }
  // Text that is no number before a ratio is reached does not fail.
  for (const char* text : {"x1/0", "#e#e1/0", "1.5/0", "1e2/0", "++1/0", "1#1/0", "1/2/0"}) {
    // In 1/2/0 the ratio 1/2 is complete and the second slash already rules the text out, so its
    // zero is not divided by; compare 1/0/3 above, where the zero comes first.
    EXPECT_EQ(read_described(text), kNoNumber) << text;
  }
}

TEST(NumberSyntax, EachReadingOfABignumIsANewObject) {
  const Term first = read_number("123456789012345678901234567890");
  const Term second = read_number("123456789012345678901234567890");
  EXPECT_FALSE(identical(first, second));
  EXPECT_TRUE(equal(first, second));
  // Fixnums of one value are identical, even the largest one, unlike the bignums and ratios around
  // this line.
  EXPECT_TRUE(identical(read_number("536870911"), read_number("536870911")));
  const Term half = read_number("1/2");
  EXPECT_FALSE(identical(half, read_number("1/2")));
  EXPECT_TRUE(equal(half, read_number("2/4")));
  // Equality takes exactness into account: the fixnum 1 and the flonum 1.0 differ.
  EXPECT_FALSE(equal(read_number("1"), read_number("1.")));
}

// An independent conversion of an exact integer to a double: its base-16384
// digits by repeated division, folded most significant first.
double reference_to_double(mpz_class value) {
  // The loop below runs only while the value is positive, so the sign is taken off here and put
  // back at the end. Zero yields no digits and leaves 0.0.
  const bool negative = value < 0;
  if (negative) value = -value;
  std::vector<unsigned long> digits;
  while (value > 0) {
    mpz_class digit = value % 16384;
    digits.push_back(digit.get_ui());
    value /= 16384;
  }
  double r = 0.0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    // Multiplying by 16384, which is 2^14, only shifts the binary exponent, so rounding happens in
    // the addition. For 9007199254740993, or 2^53 + 1, the digits are 2048, 0, 0 and 1; the last
    // addition falls halfway between two doubles and goes to the even one, 9007199254740992.
    r = r * 16384.0 + static_cast<double>(*it);
  }
  return negative ? -r : r;
}

// The flonum that the exact reading of the same text converts to.
double reference_flonum(const std::string& exact_text) {
  const Term exact = read_number("#e" + exact_text);
  if (exact.is_kind(Kind::Ratnum)) {
    // Numerator and denominator are converted separately and then divided, so the result can
    // differ from the double nearest to the exact ratio. If only the numerator is beyond the range
    // the quotient is infinity, if only the denominator is it is zero, and if both are it is NaN.
    return reference_to_double(integer_value(as<Ratnum>(exact).numerator)) /
           reference_to_double(integer_value(as<Ratnum>(exact).denominator));
  }
  return reference_to_double(integer_value(exact));
}

std::string repeated(const std::string& part, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += part;
  return text;
}

TEST(NumberSyntax, IntegersConvertDigitByDigit) {
  // Large integers, with and without #, against the independent conversion.
  std::vector<std::string> texts = {"9007199254740993",  "9007199254740995",
                                    "18014398509481987", "123456789012345678901234567890123",
                                    repeated("9", 308),  repeated("9", 309),
                                    repeated("7", 320)};
  mpz_class power = 1;
  for (int i = 0; i < 200; ++i) {
    // Gives integers of steadily growing size with varied digits: 3, 10, 32, 99 and so on.
    power = power * 3 + i;
    texts.push_back(power.get_str());
  }
  for (const std::string& text : texts) {
    // The same digits are read as a decimal with a trailing point and then as an integer made
    // inexact by #i; both must agree with the reference.
    EXPECT_EQ(read_described(text + "."), flo(reference_flonum(text))) << text;
    EXPECT_EQ(read_described("#i" + text), flo(reference_flonum(text))) << text;
  }
}

TEST(NumberSyntax, TheExponentBoundKeepsExactResults) {
  // Around the points where the exact value is no longer formed, every reading
  // must give what the exact value converts to.
  const std::string odd340 = repeated("1", 340);  // odd, does not end in 5
  mpz_class two_1000 = 1;
  two_1000 <<= 1000;
  mpz_class five_500;
  mpz_ui_pow_ui(five_500.get_mpz_t(), 5, 500);
  // The mantissas differ in what they share with a power of ten. 2^1000 and 5^500 cancel much of
  // it when the ratio is reduced, the 340 ones cancel nothing, and the nines followed by zeros
  // cancel four tens. Reduction therefore changes which parts are still within the range of a
  // double.
  const std::vector<std::string> mantissas = {"1",
                                              "3",
                                              "7.5",
                                              "12345678901234567890",
                                              odd340,
                                              "25",
                                              "0.0001",
                                              two_1000.get_str(),
                                              five_500.get_str(),
                                              repeated("9", 320) + "0000"};
  for (const std::string& m : mantissas) {
    const long digits = static_cast<long>(m.size());
    std::vector<long> exponents;
    for (long e = 390; e <= 410; ++e) exponents.push_back(e);
    // For negative exponents the window moves with the length of the mantissa: 1 is tried from
    // e-391 to e-411, the 340 ones from e-730 to e-750. The size also counts a decimal point,
    // which only shifts the window a little.
    for (long e = digits + 390; e <= digits + 410; ++e) exponents.push_back(-e);
    for (long e : exponents) {
      const std::string text = m + "e" + std::to_string(e);
      EXPECT_EQ(read_described(text), flo(reference_flonum(text))) << text;
    }
  }
}

TEST(NumberSyntax, BothSidesBeyondTheRangeGiveNaN) {
  const std::string odd340 = repeated("1", 340);
  // The 340 ones and the power of ten share no factor, so both sides of the ratio exceed the range
  // of a double, and infinity divided by infinity is NaN.
  for (const char* exponent : {"e-400", "e-741", "e-999999999", "e-99999999999999999999"}) {
    const Term number = read_number(odd340 + exponent);
    ASSERT_TRUE(number.is_kind(Kind::Flonum)) << exponent;
    EXPECT_TRUE(std::isnan(as<Flonum>(number).value)) << exponent;
    // A NaN is not equal to itself, so the bits are compared through describe. The reference uses
    // e-400 for each row, because the exact value for the largest exponents is too big to be
    // formed.
    EXPECT_EQ(describe(number), flo(reference_flonum(odd340 + "e-400"))) << exponent;
  }
  // Only the numerator is beyond the range: infinity.
  EXPECT_EQ(read_described(odd340 + "e-20"), flo(std::numeric_limits<double>::infinity()));
}

TEST(NumberSyntax, AbsurdExactValuesAreHeapOverflow) {
  // An exact result needs the whole power of ten, here about 40 gigabytes of digits in binary, so
  // the reading must end in bad_alloc and not in an infinity or a wrong number.
  EXPECT_THROW(read_number("#e1e99999999999"), std::bad_alloc);
  EXPECT_THROW(read_number("#e1e-99999999999"), std::bad_alloc);
  // This exponent does not even fit in 64 bits, and it must fail in the same way and not wrap
  // around to a small one.
  EXPECT_THROW(read_number("#e1e99999999999999999999999"), std::bad_alloc);
  EXPECT_THROW(read_number("#e1.5e-99999999999999999999999@1"), std::bad_alloc);
  // The same texts are no number when something after them is wrong.
  EXPECT_EQ(read_described("#e1e99999999999x"), kNoNumber);
  // The +1 lacks its i. The exact value may therefore be formed only once the whole text has
  // proved to be a number, unlike a zero denominator, which fails at once.
  EXPECT_EQ(read_described("#e1e99999999999+1"), kNoNumber);
}

// The number is released on return, after the clock has stopped, so freeing it is not counted.
// Messages show only the first 20 characters, as the texts can be 100,000 digits long.
double seconds_to_read(const std::string& text) {
  const auto start = std::chrono::steady_clock::now();
  const Term number = read_number(text);
  const auto stop = std::chrono::steady_clock::now();
  EXPECT_FALSE(number.is_false()) << text.substr(0, 20);
  return std::chrono::duration<double>(stop - start).count();
}

TEST(NumberSyntax, LongNumeralsReadQuickly) {
  const std::string digits = repeated("1234567890", 10'000);  // 100,000 digits
  // The rows cover the costly paths: plain conversion, scaling by powers of ten up to and past the
  // length of the digits, reducing a ratio of two long integers, radix 16 and two-part numbers.
  // The last two are short texts whose exponents would make the exact power of ten enormous.
  const std::vector<std::string> texts = {
      digits,
      "-" + digits,
      digits + ".5",
      "." + digits,
      digits + "e-100000",
      digits + "e-100350",
      digits + "e300",
      "#e" + digits + "e-100000",
      "#e." + digits,
      digits + "/" + digits.substr(1) + "7",
      "#x" + repeated("fedcba9876543210", 6250),
      digits + "+" + digits + "i",
      digits + "@" + digits,
      "1e999999999",
      "1e-999999999",
  };
  for (const std::string& text : texts) {
    EXPECT_LT(seconds_to_read(text), 0.5) << text.substr(0, 20) << "... of " << text.size();
  }
}

TEST(NumberSyntax, LongNumeralsKeepTheirValue) {
  const std::string digits = repeated("1234567890", 10'000);
  const Term number = read_number(digits);
  ASSERT_TRUE(number.is_kind(Kind::Bignum));
  // The digits start with 1, so printing the number must give back the same text with no zeros
  // lost.
  EXPECT_EQ(integer_value(number).get_str(), digits);
  const Term fraction = read_number("#e." + digits);
  ASSERT_TRUE(fraction.is_kind(Kind::Ratnum));
  // The digits over 10^100000, in lowest terms.
  mpz_class ten_power;
  mpz_ui_pow_ui(ten_power.get_mpz_t(), 10, digits.size());
  // The braces matter: with parentheses this line would declare a function.
  mpq_class expected{mpz_class(digits)};
  // GMP keeps the quotient in lowest terms, which the comparison of the two parts relies on; the
  // digits end in 0, so at least one factor of ten cancels.
  expected /= mpq_class(ten_power);
  EXPECT_EQ(integer_value(as<Ratnum>(fraction).numerator), expected.get_num());
  EXPECT_EQ(integer_value(as<Ratnum>(fraction).denominator), expected.get_den());
}

}  // namespace
}  // namespace fosk
