// The whole road of the program on a rule file's text and an input's text,
// the input starting after the first byte 26 (which ends the rule file's
// text anyway): rules loaded by read_rules, each datum reduced by the engine
// the dialogue uses (Reducer) and written into a memory sink, until the
// input ends or a turn fails. Each reduction must end as the literal engine
// (`reducir`) ends it: the same normal form, the same error with the same
// arguments, or both out of a budget of root rewrites, so that rule sets
// that never end stop.
//
// Every error that ends a run gets a report of the promised shape: a failed
// call on one line of at most 78 characters or over several of at most 79,
// a malformed datum on one line.
//
// The literal engine restarts every step at the root and keeps no note of
// normal forms, so on terms that share sub-terms its time can grow
// exponentially where the engine's does not: it gets a short allowance of
// processor time, and a turn where it runs out is not compared.

#include <signal.h>
#include <sys/time.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/reporter.hpp"
#include "app/rule_file.hpp"
#include "fuzz_support.hpp"
#include "rewriting/reducer.hpp"
#include "rewriting/reduction.hpp"
#include "terms/objects.hpp"
#include "terms/reader.hpp"
#include "terms/source.hpp"
#include "terms/symbols.hpp"
#include "terms/test_hooks.hpp"

namespace fosk::fuzz {
namespace {

constexpr std::uint64_t kRewriteBudget = 300;
constexpr int kMostTurns = 32;
constexpr std::size_t kFormBudget = 1 << 14;
constexpr long kLiteralAllowanceMicroseconds = 100000;

struct Outcome {
  enum class Kind { NormalForm, Error, OutOfBudget, OutOfTime };
  Kind kind = Kind::NormalForm;
  Term normal_form;
  std::string message;
  std::vector<Term> arguments;
};

// The error itself goes to `raised` too, where one is given.
template <typename Reduce>
Outcome outcome_of(Reduce reduce, Error* raised = nullptr) {
  Outcome outcome;
  rewrite_budget = kRewriteBudget;
  try {
    outcome.normal_form = reduce();
  } catch (const Error& error) {
    if (raised != nullptr) *raised = error;
    outcome.kind = error.kind() == Error::Kind::Interrupt ? Outcome::Kind::OutOfTime : Outcome::Kind::Error;
    outcome.message = error.message();
    outcome.arguments = error.arguments();
  } catch (const RewriteBudgetExhausted&) {
    outcome.kind = Outcome::Kind::OutOfBudget;
  }
  rewrite_budget = UINT64_MAX;
  return outcome;
}

void on_allowance_spent(int) { interrupt_requested = 1; }

void set_allowance(long microseconds) {
  itimerval timer{};
  timer.it_value.tv_usec = microseconds;
  setitimer(ITIMER_VIRTUAL, &timer, nullptr);
}

Outcome literal_outcome(const Term& rules, const Term& datum) {
  signal(SIGVTALRM, on_allowance_spent);
  set_allowance(kLiteralAllowanceMicroseconds);
  Outcome outcome = outcome_of([&] { return reducir(rules, datum); });
  set_allowance(0);
  interrupt_requested = 0;
  return outcome;
}

// New pairs all through, so that the engine's term has owners of its own.
Term copy_pairs(const Term& term) {
  struct Level {
    const Term* rest;
    ListBuilder built;
  };
  std::vector<Level> levels;
  const Term* next = &term;
  for (;;) {
    if (next->is_pair()) {
      levels.push_back(Level{&cdr_of(*next), ListBuilder()});
      next = &car_of(*next);
      continue;
    }
    Term done = *next;
    for (;;) {
      if (levels.empty()) return done;
      Level& level = levels.back();
      level.built.append(std::move(done));
      if (level.rest->is_pair()) {
        next = &car_of(*level.rest);
        level.rest = &cdr_of(*level.rest);
        break;
      }
      done = level.built.finish(*level.rest);
      levels.pop_back();
    }
  }
}

std::string describe(const Outcome& outcome) {
  switch (outcome.kind) {
    case Outcome::Kind::NormalForm:
      return "normal form " + narrow(written_form(outcome.normal_form, 200));
    case Outcome::Kind::Error: {
      std::string text = "error " + outcome.message;
      for (const Term& argument : outcome.arguments) text += " " + narrow(written_form(argument, 200));
      return text;
    }
    case Outcome::Kind::OutOfBudget:
      return "out of budget";
    case Outcome::Kind::OutOfTime:
      return "out of time";
  }
  return "";
}

bool same(const Outcome& a, const Outcome& b) {
  if (a.kind != b.kind || a.message != b.message || a.arguments.size() != b.arguments.size()) return false;
  for (std::size_t i = 0; i < a.arguments.size(); ++i) {
    if (written_form(a.arguments[i], kFormBudget) != written_form(b.arguments[i], kFormBudget)) return false;
  }
  return a.kind != Outcome::Kind::NormalForm ||
         written_form(a.normal_form, kFormBudget) == written_form(b.normal_form, kFormBudget);
}

bool is_reader_error(const Error& error) {
  return error.kind() == Error::Kind::MalformedDatum || is_division_by_zero(error);
}

std::vector<Text> lines_of(const Text& text) {
  std::vector<Text> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find(u'\n'); end != Text::npos; end = text.find(u'\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  expect(start == text.size(), "a report that does not end with a line end: " + narrow(text));
  return lines;
}

bool starts_with(const Text& text, const std::string& ascii) {
  return text.size() >= ascii.size() && std::equal(ascii.begin(), ascii.end(), text.begin());
}

// The report as the reporter forms it, a failure while forming it (the
// numeric test of a symbol name) giving that failure's report instead.
void check_report(const Error& raised) {
  Error error = raised;
  Text report;
  try {
    report = report_text(error);
  } catch (const Error& nested) {
    error = nested;
    report = report_text(nested);
  }
  const std::vector<Text> lines = lines_of(report);
  if (error.kind() == Error::Kind::MalformedDatum) {
    expect(lines.size() == 1 && starts_with(lines[0], "*** ERROR IN read -- " + error.message()),
           "the report " + narrow(report));
    return;
  }
  expect(error.kind() == Error::Kind::FailedCall && lines.size() >= 2 &&
             lines[0] == Text(u"*** ERROR -- ") + Text(error.message().begin(), error.message().end()),
         "the report " + narrow(report));
  if (lines.size() == 2) {
    expect(lines[1].size() <= 78, "a call of more than 78 characters on one line: " + narrow(report));
    return;
  }
  expect(lines.size() == error.arguments().size() + 3 && lines.back() == u")", "the report " + narrow(report));
  for (const Text& line : lines) expect(line.size() <= 79, "a line of more than 79 characters: " + narrow(report));
}

}  // namespace
}  // namespace fosk::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fosk;
  using namespace fosk::fuzz;
  const std::optional<std::string_view> text = input_to_run(data, size);
  if (!text) return 0;
  const std::string_view bytes = *text;
  const std::size_t end_of_rules = bytes.find('\x1a');
  const std::string_view rule_text = bytes.substr(0, end_of_rules);
  const std::string_view input_text = end_of_rules == std::string_view::npos ? "" : bytes.substr(end_of_rules + 1);
  Term rules;
  try {
    Source rule_source(rule_text);
    rules = read_rules(rule_source);
  } catch (const Error& error) {
    expect(is_reader_error(error), "loading the rules failed with " + error.message());
    check_report(error);
    return 0;
  }
  Reducer reducer(rules);
  Source input(input_text);
  Sink output;
  const Term prompt = make_string(ascii_text("fosk> "));
  for (int turn = 0; turn < kMostTurns; ++turn) {
    output.set_budget(kFormBudget);
    put_form(output, prompt, Mode::Plain);
    Term datum;
    try {
      datum = read_datum(input);
    } catch (const Error& error) {
      expect(is_reader_error(error), "reading failed with " + error.message());
      check_report(error);
      return 0;
    }
    if (datum.is_constant(Constant::Eof)) return 0;
    const Outcome literal = literal_outcome(rules, copy_pairs(datum));
    Error fast_error = Error::interrupt();
    const Outcome fast = outcome_of([&] { return reducer.reduce(std::move(datum)); }, &fast_error);
    expect(fast.kind != Outcome::Kind::OutOfTime, "the engine was interrupted");
    if (literal.kind != Outcome::Kind::OutOfTime) {
      expect(same(literal, fast), "the engines differ: literal " + describe(literal) + ", engine " + describe(fast));
    }
    if (fast.kind == Outcome::Kind::Error) check_report(fast_error);
    if (fast.kind != Outcome::Kind::NormalForm) return 0;
    output.set_budget(kFormBudget);
    try {
      put_form(output, fast.normal_form, Mode::Readable);
    } catch (const Error& error) {
      expect(is_division_by_zero(error), "writing failed with " + error.message());
      check_report(error);
      return 0;
    }
    output.set_budget(1);
    output.put(u'\n');
  }
  return 0;
}
