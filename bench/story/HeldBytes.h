#pragma once

#include <cstddef>

// The program's operator new and delete, replaced to count the bytes held: each allocation is
// counted as its requested size plus a 16-byte header (about what the C allocator adds itself).
namespace TAVRO::Bench {

// Bytes held now, and the most held since the last ResetPeak.
std::size_t HeldBytes();
std::size_t PeakHeldBytes();
void ResetPeak();

} // namespace TAVRO::Bench
