#pragma once

#include <cstddef>

// A program that links tavro_test_largest_allocation (with tavro_test_allocation_hooks) watches
// its global allocation functions: it remembers the largest single request and can make a chosen
// one fail. Every block still comes from malloc, so the sanitizers see it.
namespace TAVRO::Test {

// Forgets the largest request seen so far.
void ResetLargestAllocation();
// The largest size passed to any form of the global operator new since the last reset.
std::size_t LargestAllocation();

// Makes the allocation `n` places from now fail once (0: the next one); -1 makes none fail.
void RefuseAllocation(long n);
// Whether the allocation chosen by the last RefuseAllocation has been refused.
bool AllocationRefused();

} // namespace TAVRO::Test
