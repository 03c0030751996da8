// The global allocation functions of the hook tests: plain malloc and free,
// with the countdown of the test hooks in front, so that a test can make any
// allocation of a task fail.

#include <cstdlib>
#include <new>

#include "terms/test_hooks.hpp"

void* operator new(std::size_t size) {
  if (fosk::allocation_fails()) throw std::bad_alloc();
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void* operator new[](std::size_t size) { return ::operator new(size); }

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

// The forms that answer null instead of throwing use the same countdown, so
// that what they allocate is freed by the functions above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (fosk::allocation_fails()) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
