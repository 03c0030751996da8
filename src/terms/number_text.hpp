#pragma once

#include <string>

namespace fosk {

// The text of a double as a flonum has it; homogeneous vectors hold bare
// doubles and floats, so the printer asks for their elements' texts here.
std::string flonum_to_string(double value);

}  // namespace fosk
