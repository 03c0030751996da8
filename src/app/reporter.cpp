#include "app/reporter.hpp"

#include <unistd.h>

#include <cstdlib>
#include <new>
#include <string>

#include "terms/numbers.hpp"
#include "terms/objects.hpp"
#include "terms/printer.hpp"
#include "terms/symbols.hpp"
#include "terms/test_hooks.hpp"

namespace fosk {
namespace {

constexpr std::size_t kReportWidth = 79;
constexpr char kHeapOverflowReport[] = "*** ERROR -- Heap overflow\n";

void put_raw(const char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t written = ::write(2, bytes, count);
    if (written <= 0) return;  // nothing is left to report a failed report to
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

// Standard error takes one byte per character, like standard output; a
// character it cannot take stands as a question mark. The report is formed
// already, and putting it out needs no memory.
void put_report(const Text& report) {
  char bytes[256];
  std::size_t used = 0;
  for (char16_t c : report) {
    bytes[used++] = c > 255 ? '?' : static_cast<char>(c);
    if (used == sizeof bytes) {
      put_raw(bytes, used);
      used = 0;
    }
  }
  put_raw(bytes, used);
}

bool is_self_evaluating(const Term& term) {
  if (is_number(term) || term.is_character() || term.is_keyword() || term.is_kind(Kind::String)) return true;
  return term.is_special() && !term.is_nil();
}

// The written form of a call argument: quoted unless it evaluates to itself.
void put_argument(Sink& sink, const Term& argument) {
  if (!is_self_evaluating(argument)) sink.put(u'\'');
  put_form(sink, argument, Mode::Readable);
}

// The written form cut to `width`: a longer one keeps width - 3 characters
// and ends in three full stops.
template <typename Put>
Text cut_form(std::size_t width, Put put) {
  Sink sink;
  sink.set_budget(width + 1);
  put(sink);
  Text text = sink.text();
  if (text.size() > width) {
    text.resize(width - 3);
    text += u"...";
  }
  return text;
}

Text failed_call_report(const Error& error) {
  Text report;
  report += ascii_text(("*** ERROR -- " + error.message() + "\n").c_str());
  Text call = cut_form(kReportWidth, [&](Sink& sink) {
    sink.put(u'(');
    put_form(sink, error.operation(), Mode::Readable);
    for (const Term& argument : error.arguments()) {
      sink.put(u' ');
      put_argument(sink, argument);
    }
    sink.put(u')');
  });
  if (call.size() < kReportWidth) {
    report += call;
    report += u'\n';
    return report;
  }
  report += u'(';
  report += cut_form(kReportWidth - 1, [&](Sink& sink) { put_form(sink, error.operation(), Mode::Readable); });
  report += u'\n';
  for (const Term& argument : error.arguments()) {
    report += u"  ";
    report += cut_form(kReportWidth - 2, [&](Sink& sink) { put_argument(sink, argument); });
    report += u'\n';
  }
  report += u")\n";
  return report;
}

Text malformed_datum_report(const Error& error) {
  Text report;
  report += ascii_text(("*** ERROR IN read -- " + error.message()).c_str());
  if (error.has_irritant()) {
    Sink sink;
    sink.put(u' ');
    put_form(sink, error.irritant(), Mode::Readable);
    report += sink.text();
  }
  report += u'\n';
  return report;
}

Text stream_report(const Error& error) {
  Sink sink;
  sink.put_ascii("*** ERROR -- IO error on #<" + error.port_direction() + " ");
  put_form(sink, error.port_name(), Mode::Readable);
  sink.put_ascii(">\n");
  return sink.text();
}

}  // namespace

Text report_text(const Error& error) {
  switch (error.kind()) {
    case Error::Kind::FailedCall:
      return failed_call_report(error);
    case Error::Kind::MalformedDatum:
      return malformed_datum_report(error);
    case Error::Kind::Stream:
      return stream_report(error);
    case Error::Kind::Interrupt:
      return u"\n*** INTERRUPT\n";
  }
  return Text();
}

namespace {

// A terminal shows each character at once, so what the failed call had
// already written comes before the report there; a file or pipe gets it after.
void pass_on_terminal_output(Sink* output) {
  if (output == nullptr) return;
  try {
    output->end_call();
  } catch (const Error&) {
    // The report of the failure that ends the run goes out all the same.
  }
}

}  // namespace

// Output that cannot be written out at the end of a good run is that run's
// failure and gets its report; after a report the run has failed already.
void end_program(int status, Sink* output) {
  if (output != nullptr) {
    try {
      output->flush();
    } catch (const Error& error) {
      if (status == 0) report_error(error, output);
    } catch (const std::bad_alloc&) {
      if (status == 0) report_heap_overflow(output);
    }
  }
  note_program_end(status);
  std::_Exit(status);
}

// The report is formed whole before any of it is written, so that a failure
// while forming it (the numeric test of a symbol such as |1/0|, or exhausted
// memory) gives that failure's report instead of half of this one.
void report_error(const Error& error, Sink* output) {
  Text report;
  try {
    try {
      report = report_text(error);
    } catch (const Error& nested) {
      report = report_text(nested);
    }
  } catch (const std::bad_alloc&) {
    report_heap_overflow(output);
  }
  pass_on_terminal_output(output);
  put_report(report);
  end_program(1, output);
}

void report_heap_overflow(Sink* output) {
  pass_on_terminal_output(output);
  put_raw(kHeapOverflowReport, sizeof kHeapOverflowReport - 1);
  end_program(1, output);
}

}  // namespace fosk
