#include "terms/number_text.hpp"

#include <gmpxx.h>

#include <bit>
#include <cstdint>
#include <utility>

#include "terms/numbers.hpp"
#include "terms/objects.hpp"

namespace fosk {
namespace {

constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << 52;
constexpr std::uint64_t kFractionMask = kHiddenBit - 1;
constexpr int kExponentBias = 1075;
constexpr int kMaxBiasedExponent = 2047;
// Infinities and NaNs are written as if they were 2^1024.
constexpr int kBeyondRangeExponent = 972;

// v = mantissa x 2^exponent, for the positive value held in the bits.
struct Decomposed {
  std::uint64_t mantissa;
  int exponent;
};

Decomposed decompose(double value) {
  auto bits = std::bit_cast<std::uint64_t>(value);
  std::uint64_t fraction = bits & kFractionMask;
  int biased = static_cast<int>((bits >> 52) & 0x7ff);
  if (biased == kMaxBiasedExponent) return {kHiddenBit, kBeyondRangeExponent};
  if (biased == 0) return {fraction, 1 - kExponentBias};
  return {kHiddenBit + fraction, biased - kExponentBias};
}

// The decimal digits of a positive value and the power of ten of the last one.
struct Digits {
  std::string text;
  long last_exponent;
};

static_assert(sizeof(unsigned long) >= sizeof(std::uint64_t), "a mantissa must fit a GMP limb");

mpz_class power_of_two(int exponent) { return mpz_class(1) << static_cast<mp_bitcnt_t>(exponent); }

// The state of the free-format digit generation, in exact arithmetic. The
// value is r/s; the digits must stay strictly inside (2r - m_minus)/(2s) ..
// (2r + m_plus)/(2s), and k is one above the power of ten of the next digit.
struct Generation {
  mpz_class r, s, m_minus, m_plus;
  long k = 0;
};

Generation set_up(Decomposed v) {
  Generation g;
  if (v.exponent >= 0) {
    g.m_minus = power_of_two(v.exponent);
    g.r = mpz_class(static_cast<unsigned long>(v.mantissa)) * g.m_minus;
    g.s = 1;
  } else {
    g.r = mpz_class(static_cast<unsigned long>(v.mantissa));
    g.s = power_of_two(-v.exponent);
    g.m_minus = 1;
  }
  g.m_plus = g.m_minus;
  if (v.mantissa == kHiddenBit) {
    // The double below a power of two is nearer than the one above it.
    g.r *= 2;
    g.s *= 2;
    g.m_plus *= 2;
  }
  return g;
}

constexpr double kLog10Of2Below = 0.30102999;  // just under log10(2)

mpz_class power_of_ten(long exponent) {
  mpz_class result;
  mpz_ui_pow_ui(result.get_mpz_t(), 10, static_cast<unsigned long>(exponent));
  return result;
}

// The least n >= 0 with value x 10^n >= bound. The bit lengths give an n at
// which the test still fails, and exact steps of one power of ten go on from
// there: the answer is the one that stepping from 0 gives, in a few steps
// instead of up to three hundred.
long powers_of_ten_to_reach(const mpz_class& value, const mpz_class& bound) {
  if (value >= bound) return 0;
  long bits_apart = static_cast<long>(mpz_sizeinbase(bound.get_mpz_t(), 2)) -
                    static_cast<long>(mpz_sizeinbase(value.get_mpz_t(), 2)) - 1;
  long n = bits_apart > 0 ? static_cast<long>(static_cast<double>(bits_apart) * kLog10Of2Below) : 0;
  mpz_class scaled = value * power_of_ten(n);
  for (; scaled < bound; ++n) scaled *= 10;
  return n;
}

// Finds k exactly: r is raised to at least s/10, then s above the upper end
// of the interval, each by the least power of ten that does it.
void scale(Generation& g) {
  long r_powers = powers_of_ten_to_reach(g.r, (g.s + 9) / 10);
  if (r_powers > 0) {
    mpz_class factor = power_of_ten(r_powers);
    g.r *= factor;
    g.m_minus *= factor;
    g.m_plus *= factor;
    g.k -= r_powers;
  }
  long s_powers = powers_of_ten_to_reach(2 * g.s, 2 * g.r + g.m_plus + 1);
  if (s_powers > 0) {
    g.s *= power_of_ten(s_powers);
    g.k += s_powers;
  }
}

// Strict boundaries: a candidate exactly on the edge of the interval is
// refused. An exact tie between two last digits keeps the lower one.
Digits generate_digits(Generation g) {
  std::string text;
  for (;;) {
    --g.k;
    g.r *= 10;
    mpz_class digit = g.r / g.s;
    g.r %= g.s;
    g.m_minus *= 10;
    g.m_plus *= 10;
    auto u = static_cast<char>('0' + digit.get_ui());
    bool low = 2 * g.r < g.m_minus;
    bool high = 2 * g.r > 2 * g.s - g.m_plus;
    if (!low && !high) {
      text.push_back(u);
      continue;
    }
    bool round_up = high && (!low || 2 * g.r > g.s);
    text.push_back(round_up ? static_cast<char>(u + 1) : u);
    break;
  }
  // A fix-up that stopped exactly on the boundary makes the first digit 0.
  if (text.size() > 1 && text.front() == '0') text.erase(0, 1);
  return {text, g.k};
}

std::string lay_out(const Digits& digits) {
  const std::string& ds = digits.text;
  long b = digits.last_exponent;
  long a = b + static_cast<long>(ds.size()) - 1;
  if (a <= -2 && b >= -16) return "." + std::string(static_cast<std::size_t>(-1 - a), '0') + ds;
  if (b >= 1 && a <= 16) return ds + std::string(static_cast<std::size_t>(b), '0') + ".";
  if (a >= -1 && b <= 0) {
    auto point = static_cast<std::size_t>(a + 1);
    return ds.substr(0, point) + "." + ds.substr(point);
  }
  return ds.substr(0, 1) + "." + ds.substr(1) + "e" + std::to_string(a);
}

bool is_negative_real(const Term& number) {
  if (number.is_fixnum()) return number.fixnum_value() < 0;
  switch (number.object()->kind) {
    case Kind::Bignum:
      return sgn(as<Bignum>(number).value) < 0;
    case Kind::Ratnum:
      return is_negative_real(as<Ratnum>(number).numerator);
    default:
      return as<Flonum>(number).value < 0;
  }
}

std::string real_to_string(const Term& number) {
  if (number.is_kind(Kind::Flonum)) return flonum_to_string(as<Flonum>(number).value);
  if (number.is_kind(Kind::Ratnum)) {
    const Ratnum& ratio = as<Ratnum>(number);
    return real_to_string(ratio.numerator) + "/" + real_to_string(ratio.denominator);
  }
  if (number.is_fixnum()) return std::to_string(number.fixnum_value());
  return as<Bignum>(number).value.get_str();
}

std::string complex_to_string(const Cpxnum& z) {
  std::string text;
  if (!identical(z.real, Term::fixnum(0))) text = real_to_string(z.real);
  if (identical(z.imag, Term::fixnum(1))) return text + "+i";
  if (identical(z.imag, Term::fixnum(-1))) return text + "-i";
  if (!is_negative_real(z.imag)) text += "+";
  return text + real_to_string(z.imag) + "i";
}

}  // namespace

std::string flonum_to_string(double value) {
  if (value == 0) return "0.";
  // A NaN compares below nothing, so it never gets a sign.
  if (value < 0) return "-" + flonum_to_string(-value);
  Generation generation = set_up(decompose(value));
  scale(generation);
  return lay_out(generate_digits(std::move(generation)));
}

std::string number_to_string(const Term& number) {
  if (number.is_kind(Kind::Cpxnum)) return complex_to_string(as<Cpxnum>(number));
  return real_to_string(number);
}

}  // namespace fosk
