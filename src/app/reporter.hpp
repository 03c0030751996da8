#pragma once

#include "terms/error.hpp"
#include "terms/sink.hpp"

namespace fosk {

// The whole text of the report of an error, as it goes to standard error.
Text report_text(const Error& error);

// The one place where a run that failed ends: one report on standard error,
// then what standard output still holds is written out, and status 1.
// `output` is the dialogue's standard output, or null before it exists.
[[noreturn]] void report_error(const Error& error, Sink* output);
[[noreturn]] void report_heap_overflow(Sink* output);

// The orderly ending shared by every path: standard output written out, then
// the process ends with the status.
[[noreturn]] void end_program(int status, Sink* output);

}  // namespace fosk
