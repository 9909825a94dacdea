#pragma once

// Reads the virtual-table index of a virtual member function from its member-function pointer.
// On the Itanium C++ ABI (GCC and Clang on Linux x86-64) such a pointer is two words; for a
// virtual function the first word holds 1 + the byte offset of its entry in the virtual table,
// i.e. 1 + 8 * index. A non-virtual function's first word is its (even) address.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace TAVRO::Test {

// The index of `member` in its class's virtual table, or -1 when it is not virtual. Overloads
// are picked with static_cast to the exact member-function type.
template <typename MemberFunction> long VtableIndex(MemberFunction member) {
    static_assert(std::is_member_function_pointer_v<MemberFunction>,
                  "VtableIndex takes a pointer to a member function");
    static_assert(sizeof(MemberFunction) == 2 * sizeof(std::uintptr_t),
                  "member-function pointers are two words on the Itanium ABI");
    std::uintptr_t words[2];
    std::memcpy(words, &member, sizeof words);
    if ((words[0] & 1u) == 0) {
        return -1;
    }
    return static_cast<long>((words[0] - 1) / sizeof(void*));
}

// The virtual-table index of slot `slot`. A virtual destructor (slot 0) takes two entries, the
// complete-object and the deleting destructor, so slot k >= 1 sits at index k + 1; without a
// destructor slot k is index k.
inline long SlotToIndex(int slot, bool hasVirtualDestructor) {
    return hasVirtualDestructor ? slot + 1 : slot;
}

// One row of a slot table: the operation's name and its virtual-table index.
struct SlotRow {
    std::string name;
    long index;

    bool operator==(const SlotRow& other) const {
        return name == other.name && index == other.index;
    }
};

inline void PrintTo(const SlotRow& row, std::ostream* os) {
    *os << row.name << "@" << row.index;
}

// One row of an expected table: the slot number the interface promises, and the operation's
// pointer as read back.
struct SlotCase {
    int slot;
    const char* name;
    long index;
};

// Splits the cases into the expected table (from the promised slots) and the actual one (from
// the pointers), for one whole-table comparison.
inline void SplitSlotTable(const std::vector<SlotCase>& cases, bool hasVirtualDestructor,
                           std::vector<SlotRow>& expected, std::vector<SlotRow>& actual) {
    expected.clear();
    actual.clear();
    for (const SlotCase& c : cases) {
        expected.push_back({c.name, SlotToIndex(c.slot, hasVirtualDestructor)});
        actual.push_back({c.name, c.index});
    }
}

// The index a virtual function added by a class derived from `Interface` receives: the number
// of entries in Interface's own virtual table. It shows that an interface declares nothing
// beyond its last listed slot.
template <typename Interface> struct VtableEndProbe : Interface { virtual void ProbeEnd() = 0; };

template <typename Interface> long VtableEntryCount() {
    return VtableIndex(&VtableEndProbe<Interface>::ProbeEnd);
}

} // namespace TAVRO::Test

// A slot-table row: the promised slot, the operation's name, its index read from the pointer.
#define TAVRO_SLOT(slot, Interface, name)                                                          \
    ::TAVRO::Test::SlotCase {                                                                      \
        slot, #name, ::TAVRO::Test::VtableIndex(&Interface::name)                                  \
    }

// As TAVRO_SLOT for an overloaded operation, named with the member-function type `Type` of the
// overload meant, e.g. bool (IDataStreamWrite::*)(unsigned int).
#define TAVRO_SLOT_OVERLOAD(slot, Interface, name, Type, label)                                    \
    ::TAVRO::Test::SlotCase {                                                                      \
        slot, label, ::TAVRO::Test::VtableIndex(static_cast<Type>(&Interface::name))               \
    }
