#pragma once

#include "abi/VtableIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

namespace TAVRO::Test {

// Checks the whole slot table of `Interface` at once: every listed operation sits at the index
// of its promised slot, slot 0 is a virtual destructor (unless the interface promises none), and
// nothing follows the last listed slot.
template <typename Interface>
void ExpectSlotTable(const std::vector<SlotCase>& cases, bool hasVirtualDestructor = true) {
    EXPECT_EQ(std::has_virtual_destructor_v<Interface>, hasVirtualDestructor);

    std::vector<SlotRow> expected;
    std::vector<SlotRow> actual;
    SplitSlotTable(cases, hasVirtualDestructor, expected, actual);
    // The whole table at once, listing every operation out of place.
    std::string misplaced;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (!(actual[i] == expected[i])) {
            misplaced += "\n  " + actual[i].name + " (slot " + std::to_string(cases[i].slot) +
                         ") is at vtable index " + std::to_string(actual[i].index) + ", expected " +
                         std::to_string(expected[i].index);
        }
    }
    EXPECT_TRUE(misplaced.empty()) << "operations out of place:" << misplaced;

    int lastSlot = 0;
    for (const SlotCase& c : cases) {
        lastSlot = std::max(lastSlot, c.slot);
    }
    EXPECT_EQ(VtableEntryCount<Interface>(), SlotToIndex(lastSlot, hasVirtualDestructor) + 1)
        << "entries beyond the last listed slot";
}

} // namespace TAVRO::Test
