// string->number: which texts are numbers and which number each one denotes.
//
// The text is scanned once from left to right into its parts (prefixes, then
// one to two reals with their signs and the imaginary unit or the at sign).
// Only when the whole text has been recognised are the parts evaluated, so a
// text that is no number never costs more than the scan. The one exception is
// a ratio with a zero denominator: it fails as soon as the scan has read it,
// before the rest of the text is looked at.
//
// Each real is first evaluated exactly (an integer or a fraction in lowest
// terms) and then, when it is inexact, converted to a double in the one way
// that fixes every bit of the result: integers digit by digit in base 16384,
// fractions as one division of their converted numerator and denominator.

#include <gmp.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <string>

#include "terms/error.hpp"
#include "terms/numbers.hpp"
#include "terms/objects.hpp"
#include "terms/symbols.hpp"

namespace fosk {
namespace {

// A decimal exponent is read only up to this size; beyond it every inexact
// value is already infinity or zero and every exact one too large to build.
constexpr std::int64_t kExponentClamp = 100'000'000'000'000'000;  // 10^17

// Once m x 10^d has d above this, m >= 1 makes the value at least 10^401,
// far beyond the largest double: the inexact result is infinity.
constexpr std::int64_t kMaxFiniteScale = 400;

// The largest exact value built, in bits. Anything larger cannot fit in memory
// anyway, and asking the integer library for it would abort the process.
constexpr double kMaxExactBits = 68'719'476'736.0;  // 2^36

constexpr double kLog2Of10 = 3.321928094887362;
constexpr double kLog2Of5 = 2.321928094887362;

// The magnitude of a bignum is held as base-16384 digits; the conversion to a
// double goes through them.
constexpr int kDigitBits = 14;
constexpr double kDigitBase = 16384.0;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------------------
// Characters

char16_t lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// The value of c as a digit, or 36 for a character that is no digit at all.
int digit_value(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  c = lower(c);
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  return 36;
}

bool is_sign(char16_t c) { return c == u'+' || c == u'-'; }

bool is_exponent_marker(char16_t c) {
  c = lower(c);
  return c == u'e' || c == u's' || c == u'f' || c == u'd' || c == u'l';
}

// ---------------------------------------------------------------------------
// Exact integers to doubles

// Bits [14 j, 14 j + 14) of the magnitude of value.
unsigned base_digit(const mpz_t value, std::size_t j) {
  const std::size_t bit = j * kDigitBits;
  const std::size_t limb = bit / GMP_NUMB_BITS;
  const unsigned offset = bit % GMP_NUMB_BITS;
  const std::size_t limbs = mpz_size(value);
  mp_limb_t word = limb < limbs ? mpz_getlimbn(value, limb) >> offset : 0;
  if (offset + kDigitBits > GMP_NUMB_BITS && limb + 1 < limbs) {
    word |= mpz_getlimbn(value, limb + 1) << (GMP_NUMB_BITS - offset);
  }
  return static_cast<unsigned>(word & ((mp_limb_t{1} << kDigitBits) - 1));
}

// The base-16384 digits of the magnitude, most significant first, folded as
// r = r x 16384 + digit with each step rounded to a double; then the sign.
// Once r is infinite it stays so, which ends the walk early.
double integer_to_double(const mpz_class& value) {
  const std::size_t bits = mpz_sizeinbase(value.get_mpz_t(), 2);
  const std::size_t digits = (bits + kDigitBits - 1) / kDigitBits;
  double r = 0.0;
  for (std::size_t j = digits; j-- > 0 && !std::isinf(r);) {
    r = r * kDigitBase + static_cast<double>(base_digit(value.get_mpz_t(), j));
  }
  return sgn(value) < 0 ? -r : r;
}

// A fraction in lowest terms: numerator and denominator converted on their
// own, then one division.
double rational_to_double(const mpq_class& value) {
  if (value.get_den() == 1) return integer_to_double(value.get_num());
  return integer_to_double(value.get_num()) / integer_to_double(value.get_den());
}

// ---------------------------------------------------------------------------
// Values of the parts

// One real part: an exact rational or a double.
struct Real {
  bool exact;
  mpq_class rational;   // when exact, in lowest terms
  double flonum = 0.0;  // when inexact

  static Real of_exact(mpq_class value) { return Real{true, std::move(value), 0.0}; }
  static Real of_flonum(double value) { return Real{false, mpq_class(), value}; }

  bool is_exact_zero() const { return exact && sgn(rational) == 0; }
  double to_double() const { return exact ? rational_to_double(rational) : flonum; }
};

Real inexact(Real value) { return value.exact ? Real::of_flonum(value.to_double()) : value; }

// Subtraction from exact zero: exact values change sign, doubles are
// subtracted from 0.0, so that an inexact zero stays positive.
Real negated(Real value) {
  if (value.exact) return Real::of_exact(-value.rational);
  return Real::of_flonum(0.0 - value.flonum);
}

// A product is exact only when both factors are.
Real product(const Real& a, const Real& b) {
  if (a.exact && b.exact) return Real::of_exact(a.rational * b.rational);
  return Real::of_flonum(a.to_double() * b.to_double());
}

Term real_term(const Real& value) {
  if (!value.exact) return make_flonum(value.flonum);
  if (value.rational.get_den() == 1) return make_integer(value.rational.get_num());
  return make_ratnum(make_integer(value.rational.get_num()),
                     make_integer(value.rational.get_den()));
}

Term complex_term(const Real& real, const Real& imag) {
  if (imag.is_exact_zero()) return real_term(real);
  return make_cpxnum(real_term(real), real_term(imag));
}

// An exact value beyond the bound is exhausted memory, reported as such.
void check_exact_size(double bits) {
  if (bits > kMaxExactBits) throw std::bad_alloc();
}

mpz_class power(unsigned long base, std::uint64_t exponent) {
  mpz_class result;
  mpz_ui_pow_ui(result.get_mpz_t(), base, exponent);
  return result;
}

// m / 10^k in lowest terms: the numerator, and the denominator as
// 2^twos x 5^fives. The common factor is 2^min(v2(m), k) x 5^min(v5(m), k).
struct Reduced {
  mpz_class numerator;
  std::uint64_t twos;
  std::uint64_t fives;
};

Reduced reduce_decimal(const mpz_class& m, std::uint64_t k) {
  Reduced reduced{m, k, k};
  const std::uint64_t v2 = mpz_scan1(m.get_mpz_t(), 0);
  const std::uint64_t shift = v2 < k ? v2 : k;
  mpz_tdiv_q_2exp(reduced.numerator.get_mpz_t(), reduced.numerator.get_mpz_t(), shift);
  reduced.twos = k - shift;
  mpz_class five(5);
  const std::uint64_t v5 =
      mpz_remove(reduced.numerator.get_mpz_t(), reduced.numerator.get_mpz_t(), five.get_mpz_t());
  if (v5 > k) {
    reduced.numerator *= power(5, v5 - k);
    reduced.fives = 0;
  } else {
    reduced.fives = k - v5;
  }
  return reduced;
}

mpz_class reduced_denominator(const Reduced& reduced) {
  mpz_class denominator = power(5, reduced.fives);
  mpz_mul_2exp(denominator.get_mpz_t(), denominator.get_mpz_t(), reduced.twos);
  return denominator;
}

// The value m x 10^scale, exact or converted. The exact value is formed only
// as far as it can change the result: an inexact one that is certainly
// outside the double range is infinity, or zero over infinity.
Real scaled_decimal(const mpz_class& m, std::size_t digit_count, std::int64_t scale, bool exact) {
  if (sgn(m) == 0) return exact ? Real::of_exact(mpq_class(0)) : Real::of_flonum(0.0);
  if (scale >= 0) {
    if (exact) {
      check_exact_size(static_cast<double>(mpz_sizeinbase(m.get_mpz_t(), 2)) +
                       static_cast<double>(scale) * kLog2Of10);
    } else if (scale > kMaxFiniteScale) {
      return Real::of_flonum(kInfinity);
    }
    mpz_class value = m * power(10, static_cast<std::uint64_t>(scale));
    if (exact) return Real::of_exact(mpq_class(std::move(value)));
    return Real::of_flonum(integer_to_double(value));
  }
  const std::uint64_t k = static_cast<std::uint64_t>(-scale);
  Reduced reduced = reduce_decimal(m, k);
  if (exact) {
    check_exact_size(static_cast<double>(reduced.twos) +
                     static_cast<double>(reduced.fives) * kLog2Of5);
  } else if (k > digit_count + kMaxFiniteScale) {
    // The denominator 10^k / (common factor) exceeds 10^k / m > 10^400.
    return Real::of_flonum(integer_to_double(reduced.numerator) / kInfinity);
  }
  mpq_class value;
  value.get_num() = std::move(reduced.numerator);
  value.get_den() = reduced_denominator(reduced);
  if (exact) return Real::of_exact(std::move(value));
  return Real::of_flonum(rational_to_double(value));
}

// ---------------------------------------------------------------------------
// The scan

// The value of a run of digit characters (each # already written as 0), in
// one conversion of the whole run.
mpz_class digits_value(const std::string& digits, int radix) {
  mpz_class value;
  mpz_set_str(value.get_mpz_t(), digits.c_str(), radix);
  return value;
}

enum class Exactness { Unspecified, Exact, Inexact };

// One unsigned real as the scan found it, not yet evaluated.
struct UnsignedReal {
  enum class Form { Integer, Ratio, Decimal };
  Form form;
  bool has_mark;            // a #, a point or an exponent: inexact unless #e
  std::string digits;       // integer or numerator, or a decimal's m: digit characters, each # as 0
  std::string denominator;  // ratio only
  std::size_t fraction_length = 0;  // decimal only: positions after the point
  std::int64_t exponent = 0;        // decimal only, clamped
};

class Scanner {
 public:
  Scanner(const Text& text, int radix) : text_(text), radix_(radix) {}

  int radix() const { return radix_; }

  bool at_end() const { return pos_ == text_.size(); }
  char16_t peek() const { return at_end() ? u'\0' : text_[pos_]; }
  bool take(char16_t c) {
    if (at_end() || lower(text_[pos_]) != c) return false;
    ++pos_;
    return true;
  }

  // The prefixes: at most one exactness and one radix, in either order.
  bool prefixes(Exactness& exactness) {
    bool radix_seen = false;
    while (pos_ + 1 < text_.size() && text_[pos_] == u'#') {
      const char16_t letter = lower(text_[pos_ + 1]);
      if (letter == u'e' || letter == u'i') {
        if (exactness != Exactness::Unspecified) return false;
        exactness = letter == u'e' ? Exactness::Exact : Exactness::Inexact;
      } else if (letter == u'b' || letter == u'o' || letter == u'd' || letter == u'x') {
        if (radix_seen) return false;
        radix_seen = true;
        radix_ = letter == u'b' ? 2 : letter == u'o' ? 8 : letter == u'd' ? 10 : 16;
      } else {
        break;
      }
      pos_ += 2;
    }
    return true;
  }

  // A sign, if one stands here: whether it is a minus.
  std::optional<bool> sign() {
    if (!is_sign(peek())) return std::nullopt;
    return text_[pos_++] == u'-';
  }

  // The imaginary unit standing right after a sign, where no digit is.
  bool at_unit() const { return lower(peek()) == u'i' && !is_digit(peek()); }

  // An unsigned real; a ratio whose denominator is zero fails here and now.
  std::optional<UnsignedReal> unsigned_real() {
    UnsignedReal real{UnsignedReal::Form::Integer, false, {}, {}, 0, 0};
    const bool decimal_syntax = radix_ == 10;
    if (decimal_syntax && peek() == u'.') {
      ++pos_;
      if (!is_digit(peek())) return std::nullopt;
      real.form = UnsignedReal::Form::Decimal;
      real.fraction_length = integer_or_nothing(real.digits);
      return decimal_tail(real);
    }
    if (!is_digit(peek())) return std::nullopt;
    const bool placeholders = integer(real.digits) > 0;
    real.has_mark = placeholders;
    if (take(u'/')) {
      if (!is_digit(peek())) return std::nullopt;
      real.form = UnsignedReal::Form::Ratio;
      real.has_mark = integer(real.denominator) > 0 || real.has_mark;
      if (real.denominator.find_first_not_of('0') == std::string::npos) {
        throw Error::failed_call(
            "Division by zero", ascii_symbol("/"),
            {make_integer(digits_value(real.digits, radix_)), Term::fixnum(0)});
      }
      return real;
    }
    if (decimal_syntax && take(u'.')) {
      real.form = UnsignedReal::Form::Decimal;
      // After a # in the integer part only number signs may follow the point.
      real.fraction_length =
          placeholders ? placeholders_only(real.digits) : integer_or_nothing(real.digits);
      return decimal_tail(real);
    }
    if (decimal_syntax && is_exponent_marker(peek())) {
      real.form = UnsignedReal::Form::Decimal;
      return decimal_tail(real);
    }
    return real;
  }

 private:
  bool is_digit(char16_t c) const { return digit_value(c) < radix_; }

  // Number signs, each appended to out as a 0; answers how many.
  std::size_t placeholders_only(std::string& out) {
    std::size_t count = 0;
    while (peek() == u'#') {
      out.push_back('0');
      ++pos_;
      ++count;
    }
    return count;
  }
  // Digits in the radix, appended to out; answers how many.
  std::size_t digit_run(std::string& out) {
    std::size_t count = 0;
    while (is_digit(peek())) {
      out.push_back(static_cast<char>(text_[pos_]));
      ++pos_;
      ++count;
    }
    return count;
  }
  // An unsigned integer (at least one digit, checked by the caller); answers
  // the number of #.
  std::size_t integer(std::string& out) {
    digit_run(out);
    return placeholders_only(out);
  }
  // Digits (possibly none) then number signs; answers how many positions.
  std::size_t integer_or_nothing(std::string& out) {
    std::size_t count = digit_run(out);
    return count + placeholders_only(out);
  }

  // A decimal has a mark; after its digits comes an optional exponent.
  std::optional<UnsignedReal> decimal_tail(UnsignedReal& real) {
    real.has_mark = true;
    if (!is_exponent_marker(peek())) return real;
    ++pos_;
    const bool negative = sign().value_or(false);
    if (!(peek() >= u'0' && peek() <= u'9')) return std::nullopt;
    std::int64_t value = 0;
    while (peek() >= u'0' && peek() <= u'9') {
      if (value < kExponentClamp) value = value * 10 + (text_[pos_] - u'0');
      ++pos_;
    }
    if (value > kExponentClamp) value = kExponentClamp;
    real.exponent = negative ? -value : value;
    return real;
  }

  const Text& text_;
  std::size_t pos_ = 0;
  int radix_;
};

// ---------------------------------------------------------------------------
// Evaluation

// The value of an unsigned real: exact, and converted when the real is
// inexact (a decimal forms only as much of its exact value as it needs).
Real unsigned_value(const UnsignedReal& real, int radix, Exactness exactness) {
  const bool exact =
      exactness == Exactness::Exact || (exactness == Exactness::Unspecified && !real.has_mark);
  if (real.form == UnsignedReal::Form::Decimal) {
    return scaled_decimal(digits_value(real.digits, 10), real.digits.size(),
                          real.exponent - static_cast<std::int64_t>(real.fraction_length), exact);
  }
  mpq_class value(digits_value(real.digits, radix));
  if (real.form == UnsignedReal::Form::Ratio) {
    value.get_den() = digits_value(real.denominator, radix);
    value.canonicalize();
  }
  Real result = Real::of_exact(std::move(value));
  return exact ? result : inexact(std::move(result));
}

Real unit(bool negative, Exactness exactness) {
  Real one = exactness == Exactness::Inexact ? Real::of_flonum(1.0) : Real::of_exact(mpq_class(1));
  return negative ? negated(std::move(one)) : one;
}

Real zero(Exactness exactness) {
  return exactness == Exactness::Inexact ? Real::of_flonum(0.0) : Real::of_exact(mpq_class(0));
}

// The magnitude and angle of a polar form as real and imaginary parts. The
// cosine and sine of an exact zero are exact 1 and 0.
Term polar(const Real& magnitude, const Real& angle) {
  if (angle.is_exact_zero()) {
    return complex_term(product(magnitude, Real::of_exact(mpq_class(1))),
                        product(magnitude, Real::of_exact(mpq_class(0))));
  }
  const double a = angle.to_double();
  return complex_term(product(magnitude, Real::of_flonum(std::cos(a))),
                      product(magnitude, Real::of_flonum(std::sin(a))));
}

}  // namespace

namespace {

// Every number's text begins with a prefix, a sign, a point or a digit of
// the radix; most symbols are told from numbers by this alone.
bool may_begin_number(char16_t first, int radix) {
  if (first == '#' || first == '+' || first == '-' || first == '.') return true;
  int digit = first >= '0' && first <= '9'   ? first - '0'
              : first >= 'a' && first <= 'z' ? first - 'a' + 10
              : first >= 'A' && first <= 'Z' ? first - 'A' + 10
                                             : 36;
  return digit < radix;
}

}  // namespace

Term string_to_number(const Text& text, int radix) {
  if (text.empty() || !may_begin_number(text[0], radix)) return kFalse;
  Scanner scan(text, radix);
  Exactness exactness = Exactness::Unspecified;
  if (!scan.prefixes(exactness) || scan.at_end()) return kFalse;
  radix = scan.radix();
  // The sign is applied last, to the unsigned value.
  auto value = [&](const UnsignedReal& real, bool negative) {
    Real result = unsigned_value(real, radix, exactness);
    return negative ? negated(std::move(result)) : result;
  };

  // The first real, or a lone signed imaginary unit.
  const std::optional<bool> first_sign = scan.sign();
  const bool first_negative = first_sign.value_or(false);
  if (first_sign && scan.at_unit()) {
    scan.take(u'i');
    if (!scan.at_end()) return kFalse;
    return complex_term(zero(exactness), unit(first_negative, exactness));
  }
  const std::optional<UnsignedReal> first = scan.unsigned_real();
  if (!first) return kFalse;

  if (scan.at_end()) return real_term(value(*first, first_negative));

  // Pure imaginary: a signed real followed by the unit.
  if (scan.take(u'i')) {
    if (!first_sign || !scan.at_end()) return kFalse;
    return complex_term(zero(exactness), value(*first, first_negative));
  }

  // Polar: magnitude, at sign, a real angle, and nothing after it.
  if (scan.take(u'@')) {
    const bool angle_negative = scan.sign().value_or(false);
    const std::optional<UnsignedReal> angle = scan.unsigned_real();
    if (!angle || !scan.at_end()) return kFalse;
    return polar(value(*first, first_negative), value(*angle, angle_negative));
  }

  // Rectangular: real part, signed imaginary part, the unit.
  const std::optional<bool> imag_sign = scan.sign();
  if (!imag_sign) return kFalse;
  if (scan.at_unit()) {
    scan.take(u'i');
    if (!scan.at_end()) return kFalse;
    return complex_term(value(*first, first_negative), unit(*imag_sign, exactness));
  }
  const std::optional<UnsignedReal> imag = scan.unsigned_real();
  if (!imag || !scan.take(u'i') || !scan.at_end()) return kFalse;
  return complex_term(value(*first, first_negative), value(*imag, *imag_sign));
}

}  // namespace fosk
