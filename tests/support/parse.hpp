#pragma once

#include <string>

#include "terms/reader.hpp"
#include "terms/source.hpp"
#include "terms/term.hpp"

namespace fosk::testing {

// The first datum of the text.
inline Term parse(const std::string& text) {
  Source source(text);
  return read_datum(source);
}

}  // namespace fosk::testing
