// Any bytes read as data: each read either raises a reader error (or the
// "Division by zero" of a numeral) or gives a datum whose written form reads
// back, as one datum and nothing more, to a structurally equal datum.
//
// The written form keeps that promise except where it cannot:
// - a character above 255, in a string, a symbol name or a character, has no
//   byte of its own, and writing it fails on a real output;
// - a symbol name that holds the character 26 is written bare, and a byte 26
//   ends the text it is read back from;
// - the unquote form of a symbol or keyword whose name begins with an at
//   sign is written as a comma and that name, which reads back as the
//   unquote-splicing form of the rest of the name;
// - a symbol name that has the form of a fraction with a zero denominator,
//   such as |1/0|, makes writing fail with "Division by zero";
// - a flonum comes back from its text through the reader's own conversion,
//   which rounds the integer digit by digit and the fraction as one division
//   of two rounded parts: within a few units in the last place, and as zero
//   when the exact denominator is beyond the double range (magnitudes below
//   about 1e-280); a NaN is written as infinity is, and a negative zero
//   (a part of a polar form) comes back positive.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_support.hpp"
#include "terms/equality.hpp"
#include "terms/objects.hpp"
#include "terms/reader.hpp"
#include "terms/source.hpp"
#include "terms/symbols.hpp"

namespace fosk::fuzz {
namespace {

constexpr std::int64_t kMostUnitsInTheLastPlace = 8;
constexpr double kTiny = 1e-280;

bool is_reader_error(const Error& error) {
  return error.kind() == Error::Kind::MalformedDatum || is_division_by_zero(error);
}

// The double that a flonum written as `written` may come back as.
bool flonum_comes_back(double written, double read) {
  const double infinity = std::numeric_limits<double>::infinity();
  if (std::isnan(written)) written = infinity;
  if (written == 0) return read == 0;
  if (std::bit_cast<std::uint64_t>(written) == std::bit_cast<std::uint64_t>(read)) return true;
  if (std::fabs(written) < kTiny && read == 0) return true;
  if (std::signbit(written) != std::signbit(read) || std::isinf(written) || std::isinf(read)) return false;
  auto units = static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(std::fabs(written)) -
                                         std::bit_cast<std::uint64_t>(std::fabs(read)));
  return units >= -kMostUnitsInTheLastPlace && units <= kMostUnitsInTheLastPlace;
}

template <typename Element>
bool elements_come_back(const std::vector<Element>& written, const std::vector<Element>& read) {
  if (written.size() != read.size()) return false;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (!flonum_comes_back(written[i], read[i])) return false;
  }
  return true;
}

// Structural equality but for the flonums, which may come back as above.
bool comes_back(const Term& written, const Term& read) {
  std::vector<std::pair<const Term*, const Term*>> pending{{&written, &read}};
  while (!pending.empty()) {
    auto [a, b] = pending.back();
    pending.pop_back();
    if (identical(*a, *b)) continue;
    if (!a->is_object() || !b->is_object() || a->object()->kind != b->object()->kind) return false;
    switch (a->object()->kind) {
      case Kind::Pair:
        pending.emplace_back(&car_of(*a), &car_of(*b));
        pending.emplace_back(&cdr_of(*a), &cdr_of(*b));
        break;
      case Kind::Vector: {
        const auto& x = as<Vector>(*a).elements;
        const auto& y = as<Vector>(*b).elements;
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i) pending.emplace_back(&x[i], &y[i]);
        break;
      }
      case Kind::Cpxnum:
        pending.emplace_back(&as<Cpxnum>(*a).real, &as<Cpxnum>(*b).real);
        pending.emplace_back(&as<Cpxnum>(*a).imag, &as<Cpxnum>(*b).imag);
        break;
      case Kind::Flonum:
        if (!flonum_comes_back(as<Flonum>(*a).value, as<Flonum>(*b).value)) return false;
        break;
      case Kind::F64Vector:
        if (!elements_come_back(as<F64Vector>(*a).elements, as<F64Vector>(*b).elements)) return false;
        break;
      case Kind::F32Vector:
        if (!elements_come_back(as<F32Vector>(*a).elements, as<F32Vector>(*b).elements)) return false;
        break;
      default:
        if (!equal(*a, *b)) return false;
    }
  }
  return true;
}

bool begins_with_at_sign(const Term& term) {
  if (term.is_symbol()) return !symbol_name(term).empty() && symbol_name(term)[0] == u'@';
  return term.is_keyword() && !keyword_name(term).empty() && keyword_name(term)[0] == u'@';
}

// Whether some (unquote x) in the datum has an x written with an at sign first.
bool has_unquote_of_at_sign(const Term& datum) {
  static const Term unquote = ascii_symbol("unquote");
  std::vector<const Term*> pending{&datum};
  while (!pending.empty()) {
    const Term& term = *pending.back();
    pending.pop_back();
    if (term.is_kind(Kind::Vector)) {
      for (const Term& element : as<Vector>(term).elements) pending.push_back(&element);
    }
    if (!term.is_pair()) continue;
    const Term& rest = cdr_of(term);
    if (identical(car_of(term), unquote) && rest.is_pair() && cdr_of(rest).is_nil() &&
        begins_with_at_sign(car_of(rest))) {
      return true;
    }
    pending.push_back(&car_of(term));
    pending.push_back(&rest);
  }
  return false;
}

bool has_character_above_255(const Text& text) {
  for (char16_t c : text) {
    if (c > 255) return true;
  }
  return false;
}

std::string bytes_of(const Text& text) {
  std::string bytes;
  for (char16_t c : text) bytes.push_back(static_cast<char>(c));
  return bytes;
}

void check_written_form_reads_back(const Term& datum) {
  Sink sink;
  try {
    put_form(sink, datum, Mode::Readable);
  } catch (const Error& error) {
    expect(is_division_by_zero(error), "writing failed with " + error.message());
    return;
  }
  const Text& text = sink.text();
  if (has_character_above_255(text) || text.find(u'\x1a') != Text::npos || has_unquote_of_at_sign(datum)) return;
  const std::string bytes = bytes_of(text);
  Source source(bytes);
  Term back;
  try {
    back = read_datum(source);
  } catch (const Error& error) {
    expect(false, "the written form " + narrow(text) + " does not read: " + error.message());
  }
  expect(source.peek() == Source::kEnd, "the written form " + narrow(text) + " reads as more than one datum");
  expect(comes_back(datum, back), "the written form " + narrow(text) + " reads back as " +
                                      narrow(written_form(back, 4096)));
}

}  // namespace
}  // namespace fosk::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fosk;
  using namespace fosk::fuzz;
  const std::optional<std::string_view> text = input_to_run(data, size);
  if (!text) return 0;
  const std::string_view bytes = *text;
  Source source(bytes);
  for (;;) {
    Term datum;
    try {
      datum = read_datum(source);
    } catch (const Error& error) {
      expect(is_reader_error(error), "reading failed with " + error.message());
      return 0;
    }
    if (datum.is_constant(Constant::Eof)) return 0;
    check_written_form_reads_back(datum);
  }
}
