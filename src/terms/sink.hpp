#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "terms/term.hpp"

namespace fosk {

// Where the printer puts characters: a file descriptor, one byte per
// character, or a bounded piece of memory. A budget limits how many
// characters the current call may still put; the rest is dropped.
class Sink {
 public:
  // Unbuffered sinks pass each call's text on at once, as a terminal needs.
  Sink(int fd, bool unbuffered, Term port_name);
  // Keeps the characters in memory, as the error reports need them.
  Sink();

  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  void set_budget(std::size_t characters) noexcept { budget_ = characters; }
  bool exhausted() const noexcept { return budget_ == 0; }

  // The common case, a byte into the buffer with room and budget, is inline.
  void put(char16_t c) {
    if (fd_ >= 0 && c <= 255 && used_ < kBufferSize && budget_ != 0) {
      --budget_;
      buffer_[used_++] = static_cast<char>(c);
      return;
    }
    put_otherwise(c);
  }
  void put_ascii(const char* text);
  void put_ascii(std::string_view text);
  void put_text(const Text& text);

  // Ends one call of the printer: an unbuffered sink passes its text on.
  void end_call();
  // Writes out what is buffered. Safe to call when memory is exhausted.
  void flush();

  const Text& text() const noexcept { return memory_; }

 private:
  void put_otherwise(char16_t c);
  void write_out(const char* bytes, std::size_t count);

  int fd_;
  bool unbuffered_;
  Term port_name_;
  std::size_t budget_ = static_cast<std::size_t>(-1);
  static constexpr std::size_t kBufferSize = 8192;
  char buffer_[kBufferSize];
  std::size_t used_ = 0;
  Text memory_;
};

}  // namespace fosk
