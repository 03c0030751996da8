#pragma once

#include <csignal>
#include <exception>
#include <string>
#include <vector>

#include "terms/term.hpp"

namespace fosk {

// The one exception of the system. It carries what the report needs and is
// caught only by the program's reporter. Exhausted memory travels as
// std::bad_alloc instead, since it must not need memory of its own.
class Error : public std::exception {
 public:
  enum class Kind {
    FailedCall,     // message, operation and arguments
    MalformedDatum, // message of `read`, and an irritant where it has one
    Stream,         // "IO error on" a port
    Interrupt,      // the console's interrupt key
  };

  static Error failed_call(std::string message, Term operation, std::vector<Term> arguments);
  static Error malformed_datum(std::string message);
  static Error malformed_datum(std::string message, Term irritant);
  // direction is "input-port" or "output-port"; name is the symbol stdin or
  // stdout, or the rule file's path string.
  static Error stream(std::string direction, Term name);
  static Error interrupt();

  const char* what() const noexcept override { return message_.c_str(); }

  Kind kind() const noexcept { return kind_; }
  const std::string& message() const noexcept { return message_; }
  const Term& operation() const noexcept { return operation_; }
  const std::vector<Term>& arguments() const noexcept { return arguments_; }
  bool has_irritant() const noexcept { return has_irritant_; }
  const Term& irritant() const noexcept { return irritant_; }
  const std::string& port_direction() const noexcept { return port_direction_; }
  const Term& port_name() const noexcept { return port_name_; }

 private:
  explicit Error(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

  Kind kind_;
  std::string message_;
  Term operation_;
  std::vector<Term> arguments_;
  bool has_irritant_ = false;
  Term irritant_;
  std::string port_direction_;
  Term port_name_;
};

// The failures of the standard list and string operations on the road.
[[noreturn]] void fail_car(const Term& argument);
[[noreturn]] void fail_string_ref(const Term& string, const Term& index);

// Set by the interrupt signal; the computation looks at it at each step.
extern volatile std::sig_atomic_t interrupt_requested;

// What the program does with an interrupt that the computation noticed:
// report it at once, before unwinding would free a heap that may be large.
// Where none is set, the interrupt is raised as the error of its kind.
extern void (*interrupt_reporter)();

[[noreturn]] void notice_interrupt();

inline void poll_interrupt() {
  if (interrupt_requested) notice_interrupt();
}

}  // namespace fosk
