#pragma once

#include <cstdlib>
#include <new>
#include <type_traits>

#include "terms/test_hooks.hpp"

namespace fosk {

// A stack of plain entries that grows with realloc. The walks over a deep
// term keep an entry per level; a std::vector that doubles holds its old
// and its new block at once while it copies, half as much again as the
// stack itself, where realloc moves a large block by remapping its pages.
template <typename Entry>
class GrowingStack {
  static_assert(std::is_trivially_copyable_v<Entry> && std::is_trivially_destructible_v<Entry>);

 public:
  GrowingStack() = default;
  GrowingStack(const GrowingStack&) = delete;
  GrowingStack& operator=(const GrowingStack&) = delete;
  ~GrowingStack() { std::free(entries_); }

  void push_back(const Entry& entry) {
    if (size_ == capacity_) grow();
    entries_[size_++] = entry;
  }
  void pop_back() noexcept { --size_; }
  // Keeps the first `size` entries; never grows the stack.
  void shrink_to(std::size_t size) noexcept { size_ = size; }
  void clear() noexcept { size_ = 0; }

  Entry& back() noexcept { return entries_[size_ - 1]; }
  const Entry& back() const noexcept { return entries_[size_ - 1]; }
  Entry& operator[](std::size_t index) noexcept { return entries_[index]; }
  const Entry& operator[](std::size_t index) const noexcept { return entries_[index]; }
  const Entry* data() const noexcept { return entries_; }
  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }

  // Gives the block back when the stack is empty and has room for more than
  // `kept` entries.
  void release_if_larger_than(std::size_t kept) noexcept {
    if (size_ > 0 || capacity_ <= kept) return;
    std::free(entries_);
    entries_ = nullptr;
    capacity_ = 0;
  }

 private:
  void grow() { resize_block(capacity_ == 0 ? 64 : capacity_ * 2); }
  void resize_block(std::size_t capacity) {
    if (allocation_fails()) throw std::bad_alloc();
    void* block = std::realloc(entries_, capacity * sizeof(Entry));
    if (block == nullptr) throw std::bad_alloc();
    entries_ = static_cast<Entry*>(block);
    capacity_ = capacity;
  }

  Entry* entries_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace fosk
