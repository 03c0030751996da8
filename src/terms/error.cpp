/*
 * Builds the errors the program throws and turns a noticed interrupt into one. Each factory fills
 * only the fields of its kind and leaves the others at their defaults.
 */
#include "terms/error.hpp"

#include "terms/symbols.hpp"

namespace fosk {

volatile std::sig_atomic_t interrupt_requested = 0;
void (*interrupt_reporter)() = nullptr;

void notice_interrupt() {
  if (interrupt_reporter != nullptr) interrupt_reporter();
  // Reached when no reporter is set and also when the reporter returns, so control never goes back
  // to the interrupted computation.
  throw Error::interrupt();
}

Error Error::failed_call(std::string message, Term operation, std::vector<Term> arguments) {
  Error error(Kind::FailedCall, std::move(message));
  error.operation_ = std::move(operation);
  error.arguments_ = std::move(arguments);
  return error;
}

Error Error::malformed_datum(std::string message) {
  return Error(Kind::MalformedDatum, std::move(message));
}

Error Error::malformed_datum(std::string message, Term irritant) {
  Error error(Kind::MalformedDatum, std::move(message));
  // irritant_ is a Term even when none was given, so only this flag tells the two cases apart.
  error.has_irritant_ = true;
  error.irritant_ = std::move(irritant);
  return error;
}

Error Error::stream(std::string direction, Term name) {
  Error error(Kind::Stream, "IO error on");
  error.port_direction_ = std::move(direction);
  error.port_name_ = std::move(name);
  return error;
}

Error Error::interrupt() { return Error(Kind::Interrupt, "INTERRUPT"); }

void fail_car(const Term& argument) {
  throw Error::failed_call("PAIR expected", ascii_symbol("car"), {argument});
}

void fail_string_ref(const Term& string, const Term& index) {
  throw Error::failed_call("Out of range", ascii_symbol("string-ref"), {string, index});
}

}  // namespace fosk
