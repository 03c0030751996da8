#pragma once

#include <cstdint>

namespace fosk {

// Hooks that only the test build compiles in (FOSK_TEST_HOOKS): a budget of
// root rewrites, so that generated rule sets that never end can be compared,
// and a countdown that makes one allocation fail.
#ifdef FOSK_TEST_HOOKS
struct RewriteBudgetExhausted {};

extern std::uint64_t rewrite_budget;

inline void note_root_rewrite() {
  if (rewrite_budget == 0) throw RewriteBudgetExhausted{};
  --rewrite_budget;
}
#else
inline void note_root_rewrite() {}
#endif

}  // namespace fosk
