/*
 * Delivers input bytes one at a time with one character of lookahead, from a string or from a file
 * descriptor through a refillable buffer. Taking is peeking and then clearing the lookahead, so
 * the text-mode filtering is done once, in peek. The end is not cleared: once met, it is answered
 * from then on, even if the descriptor could give more.
 */
#include "terms/source.hpp"

#include <unistd.h>

#include <cerrno>

#include "terms/error.hpp"

namespace fosk {
namespace {

constexpr int kNoLookahead = -2;
constexpr std::size_t kReadChunk = 65536;
constexpr int kCarriageReturn = 13;
constexpr int kEndOfFileByte = 26;

}  // namespace

Source::Source(int fd, Term port_name)
    : fd_(fd), port_name_(std::move(port_name)), lookahead_(kNoLookahead) {}

Source::Source(std::string_view bytes)
    : fd_(-1), buffer_(bytes), filled_(buffer_.size()), lookahead_(kNoLookahead) {}

// Each refill is a step of a long read, where the interrupt key is noticed.
bool Source::refill() {
  if (fd_ < 0) return false;
  poll_interrupt();
  if (buffer_.size() < kReadChunk) buffer_.resize(kReadChunk);
  position_ = 0;
  filled_ = 0;
  for (;;) {
    ssize_t count = ::read(fd_, buffer_.data(), buffer_.size());
    if (count > 0) {
      filled_ = static_cast<std::size_t>(count);
      return true;
    }
    if (count == 0) break;
    if (errno != EINTR) throw Error::stream("input-port", port_name_);
    poll_interrupt();
  }
  return false;
}

int Source::next_byte() {
  if (position_ == filled_ && !refill()) return kEnd;
  return static_cast<unsigned char>(buffer_[position_++]);
}

int Source::peek() {
  if (lookahead_ != kNoLookahead) return lookahead_;
  if (ended_) return kEnd;
  int byte = next_byte();
  if (byte == kCarriageReturn) {
    // The byte after the dropped one skips both tests, so 13 13 delivers 13 and 13 26 delivers 26.
    byte = next_byte();
  } else if (byte == kEndOfFileByte) {
    byte = kEnd;
  }
  if (byte == kEnd) ended_ = true;
  lookahead_ = byte;
  return byte;
}

int Source::take() {
  int c = peek();
  if (c != kEnd) lookahead_ = kNoLookahead;
  return c;
}

}  // namespace fosk
