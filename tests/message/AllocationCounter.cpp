#include "message/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> gAllocations{0};
std::atomic<const void*> gWatched{nullptr};
std::atomic<std::size_t> gWatchedDeallocations{0};

void* Allocate(std::size_t size) {
    ++gAllocations;
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

void* AllocateNoThrow(std::size_t size) noexcept {
    ++gAllocations;
    return std::malloc(size == 0 ? 1 : size);
}

void Deallocate(void* block) noexcept {
    if (block != nullptr && block == gWatched.load()) {
        ++gWatchedDeallocations;
    }
    std::free(block);
}

} // namespace

namespace bus_test {

std::size_t AllocationCount() {
    return gAllocations.load();
}

void WatchDeallocation(const void* block) {
    gWatched = block;
    gWatchedDeallocations = 0;
}

std::size_t WatchedDeallocations() {
    return gWatchedDeallocations.load();
}

} // namespace bus_test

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
