/*
 * Keeps atomic counters that two callbacks raise, both installed during static initialisation so
 * that tests need no setup call.
 */
#include "message/AllocationCounter.h"

#include "support/AllocationHooks.h"

#include <atomic>

namespace TAVRO::Test {
namespace {

std::atomic<std::size_t> gAllocations{0};
std::atomic<const void*> gWatched{nullptr};
std::atomic<std::size_t> gWatchedDeallocations{0};

void CountAllocation(std::size_t) {
    ++gAllocations;
}

void CountWatchedDeallocation(void* block) {
    // The watched pointer starts as null, so without the null check deleting a null pointer would
    // count.
    if (block != nullptr && block == gWatched.load()) {
        ++gWatchedDeallocations;
    }
}

const bool kHooksInstalled = [] {
    TAVRO::Test::InstallAllocationHooks({&CountAllocation, &CountWatchedDeallocation});
    return true;
}();

} // namespace

std::size_t AllocationCount() {
    return gAllocations.load();
}

void WatchDeallocation(const void* block) {
    gWatched = block;
    // Each watch starts again from zero.
    gWatchedDeallocations = 0;
}

std::size_t WatchedDeallocations() {
    return gWatchedDeallocations.load();
}

} // namespace TAVRO::Test
