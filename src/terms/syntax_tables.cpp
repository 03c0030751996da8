/*
 * Maps each abbreviation to its interned symbol, through an array built once on the first call.
 */
#include "terms/syntax_tables.hpp"

#include "terms/symbols.hpp"

namespace fosk {

// Interned on first use, like every other symbol.
const Term& abbreviation_symbol(Abbreviation abbreviation) {
  // Entries must follow the enumerators' order, since the value is the index: Unquote, 2, picks
  // the third.
  static const std::array<Term, 4> symbols{
      ascii_symbol(abbreviation_form(Abbreviation::Quote).symbol_name),
      ascii_symbol(abbreviation_form(Abbreviation::Quasiquote).symbol_name),
      ascii_symbol(abbreviation_form(Abbreviation::Unquote).symbol_name),
      ascii_symbol(abbreviation_form(Abbreviation::UnquoteSplicing).symbol_name),
  };
  return symbols[static_cast<std::size_t>(abbreviation)];
}

}  // namespace fosk
