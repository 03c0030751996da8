/*
 * Collects characters either in memory or in a fixed buffer ahead of a file descriptor; a negative
 * descriptor selects memory. Both ways spend one unit of the budget per character and silently
 * drop characters once it is zero. Buffered bytes go out when room is needed, at a flush, or at
 * the end of a call on an unbuffered sink.
 */
#include "terms/sink.hpp"

#include <unistd.h>

#include <cerrno>

#include "terms/error.hpp"

namespace fosk {

Sink::Sink(int fd, bool unbuffered, Term port_name)
    : fd_(fd), unbuffered_(unbuffered), port_name_(std::move(port_name)) {}

Sink::Sink() : fd_(-1), unbuffered_(false) {}

void Sink::put_otherwise(char16_t c) {
  if (budget_ == 0) return;
  --budget_;
  if (fd_ < 0) {
    memory_.push_back(c);
    return;
  }
  if (c > 255) {
    flush();
    throw Error::stream("output-port", port_name_);
  }
  if (used_ == kBufferSize) {
    // A long text is where the interrupt key lands while a result is written.
    poll_interrupt();
    flush();
  }
  buffer_[used_++] = static_cast<char>(c);
}

void Sink::put_ascii(const char* text) {
  for (; *text != '\0'; ++text) put(static_cast<unsigned char>(*text));
}

void Sink::put_ascii(std::string_view text) {
  for (char c : text) put(static_cast<unsigned char>(c));
}

void Sink::put_text(const Text& text) {
  // The bulk copy needs enough budget, enough room and byte-sized characters throughout; otherwise
  // put decides character by character.
  bool fits = fd_ >= 0 && text.size() <= budget_ && text.size() <= kBufferSize - used_;
  for (std::size_t i = 0; fits && i < text.size(); ++i) fits = text[i] <= 255;
  if (!fits) {
    for (char16_t c : text) put(c);
    return;
  }
  for (char16_t c : text) buffer_[used_++] = static_cast<char>(c);
  budget_ -= text.size();
}

void Sink::end_call() {
  if (unbuffered_) flush();
}

void Sink::flush() {
  std::size_t count = used_;
  // Reset before writing, so that text whose write throws is not written again by a later flush.
  used_ = 0;
  write_out(buffer_, count);
}

void Sink::write_out(const char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t written = ::write(fd_, bytes, count);
    if (written < 0) {
      // A write that waits on a full pipe is where the interrupt key lands.
      if (errno == EINTR) {
        poll_interrupt();
        continue;
      }
      throw Error::stream("output-port", port_name_);
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

}  // namespace fosk
