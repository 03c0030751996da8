// The engine's hot paths one at a time: matching a left side, instantiating a
// right side, reading a datum and writing one.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "rewriting/instantiation.hpp"
#include "rewriting/matching.hpp"
#include "terms/printer.hpp"
#include "terms/reader.hpp"
#include "terms/sink.hpp"
#include "terms/source.hpp"
#include "terms/symbols.hpp"

namespace {

// Gives only the first datum of the text; anything after it stays unread, so each caller passes
// exactly one form.
fosk::Term parse(const std::string& text) {
  fosk::Source source(text);
  return fosk::read_datum(source);
}

// (s (s ... 0)), `depth` applications deep.
std::string peano_text(long depth) {
  std::string text;
  for (long i = 0; i < depth; ++i) text += "(s ";
  text += '0';
  // Closes every parenthesis opened above: depth 2 gives (s (s 0)), and depth 0 leaves a bare 0.
  text.append(depth, ')');
  return text;
}

// (cons e0 (cons e1 ... nil)) with `length` elements.
std::string list_text(long length) {
  std::string text;
  // The remainder keeps each name at one digit, so an element costs exactly 10 bytes with its
  // closing parenthesis: 1000 elements and nil make 10003 bytes.
  for (long i = 0; i < length; ++i) text += "(cons e" + std::to_string(i % 10) + ' ';
  text += "nil";
  text.append(length, ')');
  return text;
}

void BM_MatchLinear(benchmark::State& state) {
  fosk::Term pattern = parse("(plus (s X) Y)");
  fosk::Term term = parse("(plus (s (s 0)) (s 0))");
  fosk::PatternMatcher matcher;
  for (auto _ : state) benchmark::DoNotOptimize(matcher.match(pattern, term));
}
BENCHMARK(BM_MatchLinear);

// A repeated variable compares whole sub-terms: the cost grows with them.
void BM_MatchRepeatedVariable(benchmark::State& state) {
  fosk::Term pattern = parse("(eq X X)");
  std::string numeral = peano_text(state.range(0));
  // Both arguments have the same text, so the comparison succeeds and cannot stop early at a
  // difference.
  fosk::Term term = parse("(eq " + numeral + ' ' + numeral + ')');
  fosk::PatternMatcher matcher;
  for (auto _ : state) benchmark::DoNotOptimize(matcher.match(pattern, term));
}
BENCHMARK(BM_MatchRepeatedVariable)->Arg(10)->Arg(1000);

void BM_Instantiate(benchmark::State& state) {
  fosk::Term pattern = parse("(hanoi (s N) A B C)");
  fosk::Term right = parse("(app (hanoi N A C B) (cons (move A B) (hanoi N C B A)))");
  fosk::Term term = parse("(hanoi (s (s 0)) p1 p2 p3)");
  fosk::PatternMatcher matcher;
  // Fills the bindings that the lookup reads, so it must come before the loop: N is (s 0), A is
  // p1, B is p2 and C is p3. The first inner call thus becomes (hanoi (s 0) p1 p3 p2).
  matcher.match(pattern, term);
  auto lookup = [&matcher](const fosk::Term& variable) { return matcher.value_of(variable); };
  for (auto _ : state) benchmark::DoNotOptimize(fosk::instantiate(right, lookup));
}
BENCHMARK(BM_Instantiate);

void BM_ReadList(benchmark::State& state) {
  std::string text = list_text(state.range(0));
  // The term is a temporary, so each iteration also pays for destroying it.
  for (auto _ : state) benchmark::DoNotOptimize(parse(text));
  state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}
BENCHMARK(BM_ReadList)->Arg(1000)->Arg(100000);

void BM_WriteList(benchmark::State& state) {
  fosk::Term list = parse(list_text(state.range(0)));
  int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  fosk::Sink sink(null_fd, false, fosk::ascii_symbol("stdout"));
  for (auto _ : state) {
    fosk::write(sink, list);
    // Flushing inside the loop charges each iteration for handing over its own output.
    sink.flush();
  }
  ::close(null_fd);
}
BENCHMARK(BM_WriteList)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
