#pragma once

#include <cstddef>

#include "terms/sink.hpp"
#include "terms/term.hpp"

namespace fosk {

enum class Mode {
  Readable,  // write
  Plain,     // display
};

// One call of `write` or `display` puts at most this many characters.
inline constexpr std::size_t kWriteBudget = 536870911;

// Puts the form of the term, streaming while it walks the term, until the
// sink's budget is used up.
void put_form(Sink& sink, const Term& term, Mode mode);

// `write` and `display`: one call each, with the full budget.
void write(Sink& sink, const Term& term);
void display(Sink& sink, const Term& term);

}  // namespace fosk
