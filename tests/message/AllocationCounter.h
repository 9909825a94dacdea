#pragma once

#include <cstddef>

// This test program replaces the global allocation and deallocation functions to count their
// calls. Everything goes through malloc and free, so the sanitizers still see every block.
namespace TAVRO::Test {

// Calls of any form of the global operator new so far.
std::size_t AllocationCount();

// Starts counting how often `block` is passed to any form of the global operator delete.
void WatchDeallocation(const void* block);
std::size_t WatchedDeallocations();

} // namespace TAVRO::Test
