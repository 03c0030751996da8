#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "terms/term.hpp"

namespace fosk {

// The tables of the textual form, shared by the reader and the printer so
// that what one writes the other reads back the same way.

enum class CharClass : std::uint8_t { Constituent, Whitespace, Delimiter };

constexpr std::array<CharClass, 128> make_read_table() {
  std::array<CharClass, 128> table{};
  for (int c : {9, 10, 12, 13, 32}) table[c] = CharClass::Whitespace;
  for (int c : {';', '(', ')', '[', ']', '{', '}', '"', '\'', '`', ',', '|'}) {
    table[c] = CharClass::Delimiter;
  }
  return table;
}

inline constexpr std::array<CharClass, 128> read_table = make_read_table();

// Every code from 128 up is a constituent. Negative codes are not asked about.
constexpr CharClass class_of(std::uint32_t code) {
  return code < read_table.size() ? read_table[code] : CharClass::Constituent;
}

struct NamedChar {
  std::string_view name;
  std::uint32_t code;
};

// Searched in this order, so that code 10 is written with newline, its first
// name; the reader takes linefeed too.
inline constexpr std::array<NamedChar, 9> named_char_table{{
    {"newline", 10},
    {"nul", 0},
    {"backspace", 8},
    {"tab", 9},
    {"linefeed", 10},
    {"page", 12},
    {"return", 13},
    {"space", 32},
    {"rubout", 127},
}};

struct EscapedChar {
  char letter;  // what follows the backslash
  std::uint32_t code;
};

inline constexpr std::array<EscapedChar, 8> escaped_char_table{{
    {'a', 7},
    {'b', 8},
    {'t', 9},
    {'n', 10},
    {'v', 11},
    {'f', 12},
    {'r', 13},
    {'\\', 92},
}};

struct SharpBangName {
  std::string_view name;  // what follows #!
  Constant datum;
};

inline constexpr std::array<SharpBangName, 5> sharp_bang_table{{
    {"eof", Constant::Eof},
    {"optional", Constant::Optional},
    {"rest", Constant::Rest},
    {"key", Constant::Key},
    {"", Constant::EmptySharpBang},
}};

enum class Abbreviation : std::uint8_t { Quote, Quasiquote, Unquote, UnquoteSplicing };

struct AbbreviationForm {
  Abbreviation abbreviation;
  const char* symbol_name;
  const char* prefix;
};

inline constexpr std::array<AbbreviationForm, 4> abbreviation_table{{
    {Abbreviation::Quote, "quote", "'"},
    {Abbreviation::Quasiquote, "quasiquote", "`"},
    {Abbreviation::Unquote, "unquote", ","},
    {Abbreviation::UnquoteSplicing, "unquote-splicing", ",@"},
}};

constexpr const AbbreviationForm& abbreviation_form(Abbreviation abbreviation) {
  return abbreviation_table[static_cast<std::size_t>(abbreviation)];
}

static_assert(abbreviation_form(Abbreviation::Quote).abbreviation == Abbreviation::Quote &&
                  abbreviation_form(Abbreviation::UnquoteSplicing).abbreviation ==
                      Abbreviation::UnquoteSplicing,
              "the table is indexed by the abbreviation");

// The interned symbol of the abbreviation: quote, quasiquote, unquote or
// unquote-splicing.
const Term& abbreviation_symbol(Abbreviation abbreviation);

}  // namespace fosk
