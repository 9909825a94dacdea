#pragma once

#include <cstddef>

// The bytes this program holds through the global operator new, counted by the test support's
// allocation hooks: each block as what the C allocator gives it plus the allocator's 8-byte size
// word in front of it.
namespace TAVRO::Bench {

// Bytes held now, and the most held since the last ResetPeak. Blocks made before the hooks were
// installed are not counted, so only the difference of two readings means something.
std::ptrdiff_t HeldBytes();
std::ptrdiff_t PeakHeldBytes();
void ResetPeak();

} // namespace TAVRO::Bench
