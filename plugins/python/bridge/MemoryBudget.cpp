#include "bridge/MemoryBudget.h"

#include <TAVRO/PLATFORM/Channels.h>
#include <TAVRO/PLATFORM/Environment.h>

#include <Python.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include <malloc.h>

namespace TAVRO::Python {
namespace {

constexpr int64_t kDefaultBudgetMiB = 4096;
constexpr int64_t kMiB = 1024 * 1024;

// Bytes held now; memory allocated before the budget was installed and freed after makes it
// smaller than the truth by that much, which is a few MiB of the interpreter's start at most.
std::atomic<int64_t> gUsed{0};
std::atomic<uint64_t> gRefused{0};
int64_t gBudget = kDefaultBudgetMiB * kMiB; // 0: none
bool gInstalled = false;
PyMemAllocatorEx gRaw{};
PyObjectArenaAllocator gArena{};

bool Take(int64_t bytes) {
    const int64_t before = gUsed.fetch_add(bytes, std::memory_order_relaxed);
    if (gBudget > 0 && before + bytes > gBudget) {
        gUsed.fetch_sub(bytes, std::memory_order_relaxed);
        gRefused.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    return true;
}

void Give(int64_t bytes) {
    gUsed.fetch_sub(bytes, std::memory_order_relaxed);
}

// The raw allocator under the budget is malloc's (the only one without PYTHONMALLOC), so the
// size of a block is malloc's own record of it.
int64_t SizeOf(void* block) {
    return block == nullptr ? 0 : static_cast<int64_t>(malloc_usable_size(block));
}

void* RawMalloc(void*, size_t size) {
    void* block = gRaw.malloc(gRaw.ctx, size);
    if (block != nullptr && !Take(SizeOf(block))) {
        gRaw.free(gRaw.ctx, block);
        return nullptr;
    }
    return block;
}

void* RawCalloc(void*, size_t count, size_t size) {
    if (size != 0 && count > static_cast<size_t>(gBudget > 0 ? gBudget : INT64_MAX) / size) {
        gRefused.fetch_add(1, std::memory_order_relaxed);
        return nullptr;
    }
    void* block = gRaw.calloc(gRaw.ctx, count, size);
    if (block != nullptr && !Take(SizeOf(block))) {
        gRaw.free(gRaw.ctx, block);
        return nullptr;
    }
    return block;
}

void* RawRealloc(void*, void* old, size_t size) {
    const int64_t before = SizeOf(old);
    const int64_t growth = static_cast<int64_t>(size) - before;
    // Asked first, so that a block that would break the budget is never made.
    if (growth > 0 && !Take(growth)) {
        return nullptr;
    }
    void* block = gRaw.realloc(gRaw.ctx, old, size);
    if (block == nullptr) {
        if (growth > 0) {
            Give(growth);
        }
        return nullptr;
    }
    // The block as it is now, in place of what was asked for.
    const int64_t after = SizeOf(block);
    gUsed.fetch_add(after - before - (growth > 0 ? growth : 0), std::memory_order_relaxed);
    return block;
}

void RawFree(void*, void* block) {
    Give(SizeOf(block));
    gRaw.free(gRaw.ctx, block);
}

void* ArenaAlloc(void*, size_t size) {
    if (!Take(static_cast<int64_t>(size))) {
        return nullptr;
    }
    void* arena = gArena.alloc(gArena.ctx, size);
    if (arena == nullptr) {
        Give(static_cast<int64_t>(size));
    }
    return arena;
}

void ArenaFree(void*, void* arena, size_t size) {
    gArena.free(gArena.ctx, arena, size);
    Give(static_cast<int64_t>(size));
}

int64_t ReadBudget() {
    std::string text;
    if (!Platform::GetEnvironmentValue("TAVRO_PYTHON_MEMORY_LIMIT", text) || text.empty()) {
        return kDefaultBudgetMiB * kMiB;
    }
    if (text == "none") {
        return 0;
    }
    char* end = nullptr;
    errno = 0;
    const long long mib = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno != 0 || mib < 0 || mib > INT64_MAX / kMiB) {
        return kDefaultBudgetMiB * kMiB;
    }
    return mib * kMiB;
}

} // namespace

void InstallMemoryBudget() {
    if (gInstalled) {
        return;
    }
    std::string setting;
    if ((Platform::GetEnvironmentValue("PYTHONMALLOC", setting) && !setting.empty()) ||
        (Platform::GetEnvironmentValue("PYTHONDEVMODE", setting) && !setting.empty())) {
        Platform::WriteDebugText("python: no memory budget: PYTHONMALLOC or PYTHONDEVMODE chose "
                                 "the interpreter's allocators");
        return;
    }
    gBudget = ReadBudget();
    PyMem_GetAllocator(PYMEM_DOMAIN_RAW, &gRaw);
    PyMemAllocatorEx raw{nullptr, RawMalloc, RawCalloc, RawRealloc, RawFree};
    PyMem_SetAllocator(PYMEM_DOMAIN_RAW, &raw);
    PyObject_GetArenaAllocator(&gArena);
    PyObjectArenaAllocator arena{nullptr, ArenaAlloc, ArenaFree};
    PyObject_SetArenaAllocator(&arena);
    gInstalled = true;
}

uint64_t MemoryRefusals() {
    return gRefused.load(std::memory_order_relaxed);
}

std::string MemoryBudgetText() {
    return "needed more memory than the " + std::to_string(gBudget / kMiB) + " MiB Python may use";
}

} // namespace TAVRO::Python
