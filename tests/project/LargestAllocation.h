#pragma once

#include <cstddef>

// This test program replaces the global allocation functions to remember the largest single
// request. Every block still comes from malloc, so the sanitizers see it.
namespace project_test {

// Forgets the largest request seen so far.
void ResetLargestAllocation();
// The largest size passed to any form of the global operator new since the last reset.
std::size_t LargestAllocation();

} // namespace project_test
