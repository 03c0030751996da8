/*
 * Reads one datum at a time from standard input, reduces it and writes the result, until the input
 * ends. One reducer, built once from the rules, serves every turn. No error is caught here, so a
 * failed read or reduction ends the loop.
 */
#include "app/dialogue.hpp"

#include "app/rule_file.hpp"
#include "rewriting/reducer.hpp"
#include "terms/objects.hpp"
#include "terms/printer.hpp"
#include "terms/reader.hpp"
#include "terms/source.hpp"
#include "terms/symbols.hpp"

namespace fosk {
namespace {

constexpr int kStandardInput = 0;

void newline(Sink& output) {
  output.set_budget(1);
  output.put(u'\n');
  output.end_call();
}

}  // namespace

int main(const std::vector<Term>& arguments, Sink& output) {
  if (arguments.empty()) {
    display(output, make_string(ascii_text("Uso: fosk <archivo>")));
    newline(output);
    return 0;
  }
  // Declared before the reducer, which points into the rules, so that they are destroyed after it.
  Term rules = leer_reglamento(arguments.front());
  Reducer reducer(rules);
  Term prompt = make_string(ascii_text("fosk> "));
  Source input(kStandardInput, ascii_symbol("stdin"));
  for (;;) {
    display(output, prompt);
    Term datum = read_datum(input);
    if (datum.is_constant(Constant::Eof)) return 0;
    write(output, reducer.reduce(std::move(datum)));
    newline(output);
  }
}

}  // namespace fosk
