#include "terms/numbers.hpp"

namespace fosk {

// Placeholder until the numeric syntax lands: every text is no number.
Term string_to_number(const Text&, int) { return kFalse; }

}  // namespace fosk
