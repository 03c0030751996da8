#include "terms/printer.hpp"

namespace fosk {

// Placeholder until the printer lands.
void put_form(Sink& sink, const Term&, Mode) { sink.put_ascii("?"); }

void write(Sink& sink, const Term& term) {
  sink.set_budget(kWriteBudget);
  put_form(sink, term, Mode::Readable);
  sink.end_call();
}

void display(Sink& sink, const Term& term) {
  sink.set_budget(kWriteBudget);
  put_form(sink, term, Mode::Plain);
  sink.end_call();
}

}  // namespace fosk
