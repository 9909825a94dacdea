/*
 * Keeps the largest size reported by the allocation hooks in one atomic value that can be set back
 * to zero and read.
 */
#include "LargestAllocation.h"

#include "support/AllocationHooks.h"

#include <atomic>

namespace {

std::atomic<std::size_t> gLargest{0};

void NoteSize(std::size_t size) {
    std::size_t seen = gLargest.load();
    // A failed exchange loads the current value into `seen`, so the loop ends once the size is
    // stored or an equal or larger one is there.
    while (size > seen && !gLargest.compare_exchange_weak(seen, size)) {
    }
}

// Initialising this constant installs the hooks when the program starts, without a call from any
// test.
const bool kHooksInstalled = [] {
    TAVRO::Test::InstallAllocationHooks({&NoteSize, nullptr});
    return true;
}();

} // namespace

namespace project_test {

void ResetLargestAllocation() {
    gLargest = 0;
}
std::size_t LargestAllocation() {
    return gLargest.load();
}

} // namespace project_test
