#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "terms/error.hpp"
#include "terms/printer.hpp"
#include "terms/sink.hpp"
#include "terms/term.hpp"

namespace fosk::fuzz {

// A broken promise: the message, then the crash that libFuzzer reports.
inline void expect(bool holds, const std::string& what) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", what.c_str());
  std::abort();
}

// An exact numeral with a large exponent, such as #e1e9999999999, makes the
// reader build its exact value, which takes time and memory in proportion
// and may legitimately exhaust them: no input that could hold one is run.
// Any exponent marker followed by more than five digits (after its sign and
// leading zeros) in a text that holds the prefix #e counts, carriage returns
// left out, since the source drops them between the digits.
inline bool may_build_a_huge_exact_value(std::string_view text) {
  std::string bytes(text);
  std::erase(bytes, '\r');
  if (bytes.find("#e") == std::string::npos && bytes.find("#E") == std::string::npos) return false;
  const std::string_view markers = "esfdlESFDL";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (markers.find(bytes[i]) == std::string_view::npos) continue;
    std::size_t j = i + 1;
    if (j < bytes.size() && (bytes[j] == '+' || bytes[j] == '-')) ++j;
    while (j < bytes.size() && bytes[j] == '0') ++j;
    std::size_t digits = 0;
    while (j + digits < bytes.size() && bytes[j + digits] >= '0' && bytes[j + digits] <= '9') ++digits;
    if (digits > 5) return true;
  }
  return false;
}

// The fuzzer's input as text, or nothing where it is not to be run.
inline std::optional<std::string_view> input_to_run(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (may_build_a_huge_exact_value(bytes)) return std::nullopt;
  return bytes;
}

// The text for a message: printable ASCII as it is, every other code as \x
// and its hexadecimal digits.
inline std::string narrow(const Text& text) {
  std::string bytes;
  for (char16_t c : text) {
    if (c >= 32 && c < 127) {
      bytes.push_back(static_cast<char>(c));
    } else {
      char escape[12];
      std::snprintf(escape, sizeof escape, "\\x%x;", static_cast<unsigned>(c));
      bytes += escape;
    }
  }
  return bytes;
}

// The written form, cut after `budget` characters; a failure of the numeric
// test of a symbol name (|1/0|) gives the error's message instead.
inline Text written_form(const Term& term, std::size_t budget) {
  Sink sink;
  sink.set_budget(budget);
  try {
    put_form(sink, term, Mode::Readable);
  } catch (const Error& error) {
    return Text(u"failed: ") + Text(error.message().begin(), error.message().end());
  }
  return sink.text();
}

inline bool is_division_by_zero(const Error& error) {
  return error.kind() == Error::Kind::FailedCall && error.message() == "Division by zero";
}

}  // namespace fosk::fuzz
