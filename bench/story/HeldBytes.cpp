#include "story/CountingAllocator.h"

#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kHeader = 16; // keeps the 16-byte alignment of the C allocator

std::size_t held = 0;
std::size_t peak = 0;

void* Allocate(std::size_t size) {
    auto* raw = static_cast<char*>(std::malloc(size + kHeader));
    if (raw == nullptr) {
        return nullptr;
    }
    *reinterpret_cast<std::size_t*>(raw) = size;
    held += size + kHeader;
    if (held > peak) {
        peak = held;
    }
    return raw + kHeader;
}

void Release(void* pointer) {
    if (pointer == nullptr) {
        return;
    }
    char* raw = static_cast<char*>(pointer) - kHeader;
    held -= *reinterpret_cast<std::size_t*>(raw) + kHeader;
    std::free(raw);
}

} // namespace

namespace TAVRO::Bench {
std::size_t HeldBytes() {
    return held;
}
std::size_t PeakHeldBytes() {
    return peak;
}
void ResetPeak() {
    peak = held;
}
} // namespace TAVRO::Bench

void* operator new(std::size_t size) {
    void* p = Allocate(size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
