#include "terms/reader.hpp"

namespace fosk {

// Placeholder until the datum reader lands.
Term read_datum(Source&) { return kEof; }

}  // namespace fosk
