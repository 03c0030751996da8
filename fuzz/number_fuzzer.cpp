// Any token text given to string->number answers a number, no number, or the
// "Division by zero" failure of a ratio, the call (/ N 0). A number keeps the
// invariants of its kind; an exact one reads back from its written form as
// itself; the written form of every flonum, read back through std::strtod,
// is the same double. The first eight bytes of the input also stand for a
// double of their own, so that every double gets written.

#include <gmpxx.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "terms/equality.hpp"
#include "terms/number_text.hpp"
#include "terms/numbers.hpp"
#include "terms/objects.hpp"
#include "terms/symbols.hpp"

namespace fosk::fuzz {
namespace {

bool is_real(const Term& number) { return is_number(number) && !number.is_kind(Kind::Cpxnum); }

// A point; no "+"; no leading 0 but in "0."; no trailing 0 after the point;
// at most 17 digits; and strtod gives back the double (a NaN reads as the
// infinity whose text it has, a negative zero as zero).
void check_flonum_text(double value) {
  const std::string text = flonum_to_string(value);
  expect(text.find('.') != std::string::npos && text.find('+') == std::string::npos, "the text " + text);
  const std::string magnitude = text[0] == '-' ? text.substr(1) : text;
  const std::string mantissa = magnitude.substr(0, magnitude.find('e'));
  if (text != "0.") {
    expect(mantissa[0] != '0' && mantissa.back() != '0' && mantissa.size() <= 18, "the text " + text);
  }
  double expected = std::isnan(value) ? std::numeric_limits<double>::infinity() : value;
  if (expected == 0) expected = 0.0;
  const double back = std::strtod(text.c_str(), nullptr);
  expect(std::bit_cast<std::uint64_t>(back) == std::bit_cast<std::uint64_t>(expected),
         "the text " + text + " reads back through strtod as another double");
}

void check_real(const Term& number, bool polar) {
  if (number.is_kind(Kind::Bignum)) {
    const mpz_class& value = as<Bignum>(number).value;
    expect(value < kFixnumMin || value > kFixnumMax, "a bignum in the fixnum range");
  } else if (number.is_kind(Kind::Ratnum)) {
    const Ratnum& ratio = as<Ratnum>(number);
    expect(is_exact_integer(ratio.numerator) && is_exact_integer(ratio.denominator), "a ratnum of non-integers");
    const mpz_class numerator = integer_value(ratio.numerator), denominator = integer_value(ratio.denominator);
    expect(denominator >= 2, "a ratnum whose denominator is below 2");
    expect(gcd(numerator, denominator) == 1, "a ratnum not in lowest terms");
  } else if (number.is_kind(Kind::Flonum)) {
    const double value = as<Flonum>(number).value;
    expect(polar || !(value == 0 && std::signbit(value)), "a negative zero outside a polar form");
    check_flonum_text(value);
  }
}

void check_number(const Term& number, bool polar) {
  if (number.is_kind(Kind::Cpxnum)) {
    const Cpxnum& z = as<Cpxnum>(number);
    expect(is_real(z.real) && is_real(z.imag), "a cpxnum with a part that is no real");
    expect(!identical(z.imag, Term::fixnum(0)), "a cpxnum whose imaginary part is exact zero");
    check_real(z.real, polar);
    check_real(z.imag, polar);
  } else {
    check_real(number, polar);
  }
}

bool is_exact(const Term& number) {
  if (number.is_kind(Kind::Flonum)) return false;
  if (number.is_kind(Kind::Cpxnum)) return is_exact(as<Cpxnum>(number).real) && is_exact(as<Cpxnum>(number).imag);
  return true;
}

void check_exact_text(const Term& number) {
  const std::string text = number_to_string(number);
  Term back = string_to_number(Text(text.begin(), text.end()), 10);
  expect(!back.is_false() && equal(back, number), "the exact number written " + text + " reads back as another");
}

}  // namespace
}  // namespace fosk::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fosk;
  using namespace fosk::fuzz;
  if (size >= sizeof(double)) {
    double value;
    std::memcpy(&value, data, sizeof value);
    check_flonum_text(value);
  }
  const std::optional<std::string_view> input = input_to_run(data, size);
  if (!input) return 0;
  const Text text(input->begin(), input->end());
  Term number;
  try {
    number = string_to_number(text, 10);
  } catch (const Error& error) {
    expect(is_division_by_zero(error) && identical(error.operation(), ascii_symbol("/")) &&
               error.arguments().size() == 2,
           "string->number failed with " + error.message());
    const Term& numerator = error.arguments()[0];
    expect(is_exact_integer(numerator) && integer_value(numerator) >= 0, "a division by zero of a negative numerator");
    expect(identical(error.arguments()[1], Term::fixnum(0)), "a division by zero of something but 0");
    return 0;
  }
  if (number.is_false()) return 0;
  expect(is_number(number), "string->number answered something that is no number");
  check_number(number, input->find('@') != std::string_view::npos);
  if (is_exact(number)) check_exact_text(number);
  return 0;
}
