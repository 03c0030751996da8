#pragma once

#include <string>

#include "app/rule_file.hpp"
#include "terms/reader.hpp"
#include "terms/source.hpp"
#include "terms/term.hpp"

namespace fosk::testing {

// The first datum of the text.
inline Term parse(const std::string& text) {
  Source source(text);
  return read_datum(source);
}

// The rule list of a rule file's text.
inline Term rules(const std::string& text) {
  Source source(text);
  return read_rules(source);
}

}  // namespace fosk::testing
