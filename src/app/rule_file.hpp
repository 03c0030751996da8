#pragma once

#include "terms/source.hpp"
#include "terms/term.hpp"

namespace fosk {

// Loads the rule list (reglamento) from the file at the path, a string term:
// its data taken two at a time as the left and right side of one rule
// (left . right), in file order. A last datum without a partner is dropped.
Term leer_reglamento(const Term& path);

// The rule list of the data that the source holds, read to its end (or to a
// datum #!eof).
Term read_rules(Source& source);

}  // namespace fosk
