#pragma once

#include "terms/source.hpp"
#include "terms/term.hpp"

namespace fosk {

// `read`: one datum from the source, taking no character after its end; the
// end-of-file object when the input ends before a datum begins. A malformed
// datum raises the error of `read` with its message and irritant.
Term read_datum(Source& source);

}  // namespace fosk
