/*
 * Keeps a running byte total and its high-water mark, updated by allocation hooks that a static
 * initializer installs; the public functions only read or reset these counters.
 */
#include "story/HeldBytes.h"

#include "support/AllocationHooks.h"

namespace {

constexpr std::ptrdiff_t kSizeWord = 8;

std::ptrdiff_t held = 0;
std::ptrdiff_t peak = 0;

std::ptrdiff_t Footprint(void* block) {
    return static_cast<std::ptrdiff_t>(TAVRO::Test::UsableSize(block)) + kSizeWord;
}

void NoteAllocated(void* block) {
    held += Footprint(block);
    if (held > peak) {
        peak = held;
    }
}

void NoteDeallocated(void* block) {
    // Deleting null is legal and must leave the total unchanged.
    if (block != nullptr) {
        held -= Footprint(block);
    }
}

const bool kHooksInstalled = [] {
    TAVRO::Test::AllocationHooks hooks;
    hooks.onAllocated = &NoteAllocated;
    hooks.onDeallocate = &NoteDeallocated;
    TAVRO::Test::InstallAllocationHooks(hooks);
    return true;
}();

} // namespace

namespace TAVRO::Bench {
std::ptrdiff_t HeldBytes() {
    return held;
}
std::ptrdiff_t PeakHeldBytes() {
    return peak;
}
void ResetPeak() {
    // The next peak starts from what is still held, not from zero.
    peak = held;
}
} // namespace TAVRO::Bench
