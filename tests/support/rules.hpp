#pragma once

#include <string>

#include "app/rule_file.hpp"
#include "terms/source.hpp"

namespace fosk::testing {

// The rule list of a rule file's text.
inline Term rules(const std::string& text) {
  Source source(text);
  return read_rules(source);
}

}  // namespace fosk::testing
