#include "app/program.hpp"

#include <gmp.h>
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

#include "app/dialogue.hpp"
#include "app/reporter.hpp"
#include "terms/error.hpp"
#include "terms/objects.hpp"
#include "terms/symbols.hpp"
#include "terms/test_hooks.hpp"

namespace fosk {
namespace {

constexpr int kStandardOutput = 1;

Sink* active_output = nullptr;

void on_interrupt(int) { interrupt_requested = 1; }

void report_interrupt() { report_error(Error::interrupt(), active_output); }

// The interrupt is noticed by the computation at its next step. SIGPIPE and
// SIGXFSZ are ignored so that writing to a closed pipe, or past the limit on
// the size of a file, fails as an IO error and gets its report instead of
// killing the process silently.
void install_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a blocked read returns and polls the flag
  sigaction(SIGINT, &action, nullptr);
  interrupt_reporter = report_interrupt;
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

// GMP cannot unwind an exception through its own frames, so its allocations
// report exhausted memory where they fail.
void* gmp_allocate(std::size_t size) {
  void* memory = allocation_fails() ? nullptr : std::malloc(size);
  if (memory == nullptr) report_heap_overflow(active_output);
  return memory;
}

void* gmp_reallocate(void* old, std::size_t, std::size_t size) {
  void* memory = allocation_fails() ? nullptr : std::realloc(old, size);
  if (memory == nullptr) report_heap_overflow(active_output);
  return memory;
}

void gmp_free(void* memory, std::size_t) { std::free(memory); }

// Blocks of a megabyte or more are mapped on their own, whatever was freed
// before: the stacks of walks over deep terms then grow by remapping their
// pages, never holding an old and a new copy at once, and go back to the
// system when freed.
void fix_mapping_threshold() {
  constexpr int kMappedFrom = 1 << 20;
  mallopt(M_MMAP_THRESHOLD, kMappedFrom);
}

}  // namespace

int run_program(int argc, char** argv) {
  fix_mapping_threshold();
  install_signal_handlers();
  mp_set_memory_functions(gmp_allocate, gmp_reallocate, gmp_free);
  // Everything that allocates runs inside the handlers, the first symbol and
  // the output sink included.
  Sink* output = nullptr;
  try {
    output = new Sink(kStandardOutput, ::isatty(kStandardOutput) == 1, ascii_symbol("stdout"));
    active_output = output;
    std::vector<Term> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(make_string(ascii_text(argv[i])));  // a character per byte
    int status = main(arguments, *output);
    output->flush();  // a failure to write out the rest is reported like any other
    end_program(status, output);
  } catch (const Error& error) {
    report_error(error, output);
  } catch (const std::bad_alloc&) {
    report_heap_overflow(output);
  }
}

}  // namespace fosk
