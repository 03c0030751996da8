#pragma once

#include <string>
#include <string_view>

#include "terms/term.hpp"

namespace fosk {

// Where `read` takes its characters: one character per byte, in text mode.
// A carriage-return byte is dropped and the byte after it is delivered
// unchanged; the first byte 26 ends the input.
class Source {
 public:
  static constexpr int kEnd = -1;

  // Reads the open file descriptor; its failures are "IO error on" the port
  // whose name is given (the symbol stdin, or the rule file's path string).
  Source(int fd, Term port_name);
  // Reads the given bytes, as tests and the rule file's text do.
  explicit Source(std::string_view bytes);

  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  int peek();
  int take();

 private:
  int next_byte();
  bool refill();

  int fd_;
  Term port_name_;
  std::string buffer_;
  std::size_t position_ = 0;
  std::size_t filled_ = 0;  // how much of the buffer holds input
  int lookahead_;
  bool ended_ = false;
};

}  // namespace fosk
