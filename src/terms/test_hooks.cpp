/*
 * Holds the test hooks' shared state, with starting values that leave a run undisturbed.
 */
#include "terms/test_hooks.hpp"

namespace fosk {

#ifdef FOSK_TEST_HOOKS
std::uint64_t rewrite_budget = UINT64_MAX;
std::uint64_t allocations_before_failure = 0;
bool allocations_failing = false;
void (*at_program_end)(int status) = nullptr;
#endif

}  // namespace fosk
