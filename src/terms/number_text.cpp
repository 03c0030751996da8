#include "terms/numbers.hpp"

#include "terms/objects.hpp"

namespace fosk {

// Placeholder until the written form of numbers lands: exact integers only.
std::string number_to_string(const Term& number) {
  if (is_exact_integer(number)) return integer_value(number).get_str();
  return "?";
}

}  // namespace fosk
