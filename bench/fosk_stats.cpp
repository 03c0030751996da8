// Reduces one expression with the engine of the dialogue and prints what the
// dialogue keeps to itself: the number of reduction steps and root rewrites,
// and the processor time of the reduction alone (no start-up, reading or
// writing), the figure that compares with a peer engine's own report.
//
// Usage: fosk_stats RULES EXPRESSION

#include <time.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "app/rule_file.hpp"
#include "rewriting/reducer.hpp"
#include "terms/error.hpp"
#include "terms/reader.hpp"
#include "terms/source.hpp"

namespace {

bool read_file(const char* path, std::string& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

double processor_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

int report_counts(const std::string& rule_text, const std::string& expression_text) {
  fosk::Source rule_source(rule_text);
  // The engine points into the rules: they must outlive it.
  fosk::Term rules = fosk::read_rules(rule_source);
  fosk::Reducer reducer(rules);
  fosk::Source expression_source(expression_text);
  fosk::Term expression = fosk::read_datum(expression_source);

  double start = processor_seconds();
  fosk::Term normal_form = reducer.reduce(std::move(expression));
  double elapsed = processor_seconds() - start;

  std::printf("steps %llu\nrewrites %llu\ncpu_seconds %.6f\n", static_cast<unsigned long long>(reducer.counts().steps),
              static_cast<unsigned long long>(reducer.counts().rewrites), elapsed);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fosk_stats RULES EXPRESSION\n");
    return 2;
  }
  std::string rule_text;
  std::string expression_text;
  if (!read_file(argv[1], rule_text) || !read_file(argv[2], expression_text)) {
    std::fprintf(stderr, "fosk_stats: cannot read %s or %s\n", argv[1], argv[2]);
    return 2;
  }
  try {
    return report_counts(rule_text, expression_text);
  } catch (const fosk::Error& error) {
    std::fprintf(stderr, "fosk_stats: %s\n", error.what());
    return 1;
  }
}
