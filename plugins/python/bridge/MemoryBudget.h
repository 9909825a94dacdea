#pragma once

// The memory budget of the bridge's own interpreter: what Python allocates (its raw allocator
// and the arenas of its object allocator, through which every object and buffer of its own
// goes) is counted, and an allocation past the budget fails, so that a script allocating
// without bound gets a MemoryError instead of taking the host's memory. NumPy's array data is
// allocated by NumPy itself and is not counted.

#include <cstdint>
#include <string>

namespace TAVRO::Python {

// Wraps Python's allocators with the budget from TAVRO_PYTHON_MEMORY_LIMIT (MiB; 0 or "none":
// no budget; default 4096). Called before the interpreter is initialized; does nothing when
// PYTHONMALLOC or PYTHONDEVMODE give Python allocators of their own, or when installed already.
void InstallMemoryBudget();

// How many allocations the budget refused so far.
uint64_t MemoryRefusals();

// "needed more memory than the N MiB Python may use".
std::string MemoryBudgetText();

} // namespace TAVRO::Python
