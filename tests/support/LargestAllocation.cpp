/*
 * Tracks the largest request and counts down to a refusal, through hooks called from operator new.
 * The counters are atomic because any thread may allocate.
 */
#include "support/LargestAllocation.h"

#include "support/AllocationHooks.h"

#include <atomic>

namespace TAVRO::Test {
namespace {

std::atomic<std::size_t> gLargest{0};
std::atomic<long> gUntilRefusal{-1};
std::atomic<bool> gRefused{false};

void NoteSize(std::size_t size) {
    std::size_t seen = gLargest.load();
    // A failed exchange reloads seen, so a larger size from another thread is kept.
    while (size > seen && !gLargest.compare_exchange_weak(seen, size)) {
    }
}

bool RefuseChosen(std::size_t) {
    const long left = gUntilRefusal.load();
    if (left < 0) {
        return false;
    }
    // After RefuseAllocation(2) the calls see 2, 1 and 0; the third is refused and leaves -1,
    // which disarms the countdown.
    gUntilRefusal = left - 1;
    if (left > 0) {
        return false;
    }
    gRefused = true;
    return true;
}

const bool kHooksInstalled = [] {
    TAVRO::Test::InstallAllocationHooks({&NoteSize, nullptr, &RefuseChosen});
    return true;
}();

} // namespace

void ResetLargestAllocation() {
    gLargest = 0;
}
std::size_t LargestAllocation() {
    return gLargest.load();
}

void RefuseAllocation(long n) {
    gRefused = false;
    gUntilRefusal = n;
}
bool AllocationRefused() {
    return gRefused.load();
}

} // namespace TAVRO::Test
