#pragma once

#include <cstddef>

// A program that links tavro_test_allocation_hooks (a test or a benchmark) replaces every form of
// the global operator new and delete. The replacements go through malloc and free, so the
// sanitizers still see every block, and tell the hooks installed here about each call.
namespace TAVRO::Test {

struct AllocationHooks {
    void (*onAllocate)(std::size_t size) = nullptr; // every operator new, before the block is made
    void (*onDeallocate)(void* block) = nullptr;    // every operator delete, before the block goes
    // Asked after onAllocate: true makes this allocation fail (std::bad_alloc, or null from the
    // nothrow forms).
    bool (*refuse)(std::size_t size) = nullptr;
    // Every block that operator new made, just before it is returned.
    void (*onAllocated)(void* block) = nullptr;
};

// Installs the hooks of this program; call it once, from a static initialiser.
void InstallAllocationHooks(const AllocationHooks& hooks);

// The bytes the C allocator gives `block` (at least what was asked for); 0 for null.
std::size_t UsableSize(void* block);

} // namespace TAVRO::Test
