/*
 * Routes the global allocation operators through one pair of functions over malloc and free,
 * calling the installed hooks on the way. The throwing forms go through Allocate, which adds only
 * the std::bad_alloc to AllocateNoThrow; the delete forms end in Deallocate. The hooks sit in one
 * plain global without a lock, so install them before other threads allocate.
 */
#include "support/AllocationHooks.h"

#include <cstdlib>
#include <new>

#include <malloc.h>

namespace TAVRO::Test {
namespace {

// Constant-initialised with null hooks, so allocations made by earlier static initialisers already
// work.
AllocationHooks gHooks;

void* AllocateNoThrow(std::size_t size) noexcept {
    if (gHooks.onAllocate != nullptr) {
        // A hook that itself uses operator new comes back here.
        gHooks.onAllocate(size);
    }
    if (gHooks.refuse != nullptr && gHooks.refuse(size)) {
        return nullptr;
    }
    // malloc(0) may return null, which Allocate would take for a failure and throw, so an empty
    // request asks for one byte.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block != nullptr && gHooks.onAllocated != nullptr) {
        gHooks.onAllocated(block);
    }
    return block;
}

void* Allocate(std::size_t size) {
    if (void* block = AllocateNoThrow(size)) {
        return block;
    }
    throw std::bad_alloc();
}

void Deallocate(void* block) noexcept {
    if (gHooks.onDeallocate != nullptr) {
        gHooks.onDeallocate(block);
    }
    std::free(block);
}

} // namespace

void InstallAllocationHooks(const AllocationHooks& hooks) {
    gHooks = hooks;
}

std::size_t UsableSize(void* block) {
    return block == nullptr ? 0 : malloc_usable_size(block);
}

} // namespace TAVRO::Test

using TAVRO::Test::Allocate;
using TAVRO::Test::AllocateNoThrow;
using TAVRO::Test::Deallocate;

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateNoThrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateNoThrow(size);
}
void operator delete(void* block) noexcept {
    Deallocate(block);
}
void operator delete[](void* block) noexcept {
    Deallocate(block);
}
void operator delete(void* block, std::size_t) noexcept {
    Deallocate(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    Deallocate(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    Deallocate(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    Deallocate(block);
}
