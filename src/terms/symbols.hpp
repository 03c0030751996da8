#pragma once

#include "terms/term.hpp"

namespace fosk {

// Interning: for each name at most one symbol and at most one keyword for the
// whole run. Entries are never removed.
Term string_to_symbol(const Text& name);
Term string_to_keyword(const Text& name);
Term ascii_symbol(const char* name);

const Text& symbol_name(const Term& symbol);
const Text& keyword_name(const Term& keyword);

// The text of a C string, one character per byte.
Text ascii_text(const char* text);

}  // namespace fosk
