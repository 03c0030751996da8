#pragma once

#include <cstdint>

namespace fosk {

// Hooks that only the test build compiles in (FOSK_TEST_HOOKS): a budget of
// root rewrites, so that generated rule sets that never end can be compared;
// a countdown after which every allocation fails, so that each allocation of
// a task gets its turn to exhaust memory; and a last look at the process
// before it ends.
#ifdef FOSK_TEST_HOOKS
inline constexpr bool kTestHooks = true;

struct RewriteBudgetExhausted {};

extern std::uint64_t rewrite_budget;

inline void note_root_rewrite() {
  if (rewrite_budget == 0) throw RewriteBudgetExhausted{};
  --rewrite_budget;
}

// 0 leaves every allocation alone. Otherwise each allocation counts it down,
// and the one that reaches zero fails, as does every one after it.
extern std::uint64_t allocations_before_failure;
extern bool allocations_failing;

inline bool allocation_fails() {
  if (allocations_failing) return true;
  if (allocations_before_failure == 0) return false;
  allocations_failing = --allocations_before_failure == 0;
  return allocations_failing;
}

// Called with the exit status just before the process ends.
extern void (*at_program_end)(int status);

inline void note_program_end(int status) {
  if (at_program_end != nullptr) at_program_end(status);
}
#else
inline constexpr bool kTestHooks = false;

inline void note_root_rewrite() {}
inline bool allocation_fails() { return false; }
inline void note_program_end(int) {}
#endif

}  // namespace fosk
