#pragma once

#include <TAVRO/PLATFORM/Guid.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace TAVRO::APP::System {

// A map from GUID to a non-owning object pointer, for the store's indices. Lookups, insertions
// and removals cost one probe sequence of an open-addressing table (linear probing, at most half
// full, removal by backward shift), so a store of a million points stays cheap to fill and to
// empty. Walking the index goes through InOrder, which hands out the objects in GUID order
// (TAVRO::Platform::GuidOrder), the order that every walk of the store follows.
//
// The hash is keyed by a random seed of each index, so that ids read from a file cannot be picked
// to pile up in one probe run. Null objects are never stored (they mark the empty slots).
template <class T> class GuidIndex {
public:
    static constexpr size_t kNotFound = static_cast<size_t>(-1);

    GuidIndex() {
        const GUID seed = TAVRO::Platform::NewGuid();
        std::memcpy(&seedLow_, &seed, sizeof(seedLow_));
        std::memcpy(&seedHigh_, reinterpret_cast<const char*>(&seed) + 8, sizeof(seedHigh_));
    }
    GuidIndex(const GuidIndex&) = delete;
    GuidIndex& operator=(const GuidIndex&) = delete;

    size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

    // Stores `object` under `id`. False, nothing stored, when `id` is present already or
    // `object` is null. Throws std::bad_alloc when the table cannot grow; the index is unchanged.
    bool Insert(const GUID& id, T* object) {
        if (object == nullptr) {
            return false;
        }
        if ((size_ + 1) * 2 > slots_.size()) {
            if (Locate(id) != kNotFound) {
                return false;
            }
            Grow();
        }
        size_t pos = Home(id);
        while (slots_[pos].object != nullptr) {
            if (slots_[pos].id == id) {
                return false;
            }
            pos = (pos + 1) & mask_;
        }
        slots_[pos] = Slot{id, object};
        ++size_;
        return true;
    }

    // The position of `id` for At and EraseAt, or kNotFound.
    size_t Locate(const GUID& id) const {
        if (size_ == 0) {
            return kNotFound;
        }
        for (size_t pos = Home(id);; pos = (pos + 1) & mask_) {
            const Slot& slot = slots_[pos];
            if (slot.object == nullptr) {
                return kNotFound;
            }
            if (slot.id == id) {
                return pos;
            }
        }
    }

    T* At(size_t pos) const { return slots_[pos].object; }

    // The object stored under `id`, or null.
    T* Find(const GUID& id) const {
        const size_t pos = Locate(id);
        return pos == kNotFound ? nullptr : slots_[pos].object;
    }
    bool Contains(const GUID& id) const { return Locate(id) != kNotFound; }

    // Removes the entry at a position that Locate gave and that nothing changed since.
    void EraseAt(size_t pos) {
        // Backward shift: pull later members of the probe run into the hole, so that no lookup
        // meets an empty slot before its entry.
        size_t hole = pos;
        for (size_t next = (hole + 1) & mask_; slots_[next].object != nullptr;
             next = (next + 1) & mask_) {
            const size_t home = Home(slots_[next].id);
            const bool fillsHole = ((next - home) & mask_) >= ((next - hole) & mask_);
            if (fillsHole) {
                slots_[hole] = slots_[next];
                hole = next;
            }
        }
        slots_[hole] = Slot{};
        --size_;
    }

    // Removes the entry of `id`; false if there is none.
    bool Erase(const GUID& id) {
        const size_t pos = Locate(id);
        if (pos == kNotFound) {
            return false;
        }
        EraseAt(pos);
        return true;
    }

    // Every stored object, in GUID order of the ids they are stored under.
    std::vector<T*> InOrder() const {
        std::vector<Slot> taken;
        taken.reserve(size_);
        for (const Slot& slot : slots_) {
            if (slot.object != nullptr) {
                taken.push_back(slot);
            }
        }
        std::sort(taken.begin(), taken.end(), [](const Slot& a, const Slot& b) {
            return TAVRO::Platform::GuidLess(a.id, b.id);
        });
        std::vector<T*> objects;
        objects.reserve(taken.size());
        for (const Slot& slot : taken) {
            objects.push_back(slot.object);
        }
        return objects;
    }

    // Forgets every entry (the objects are not touched) and releases the table.
    void Clear() {
        std::vector<Slot>().swap(slots_);
        mask_ = 0;
        size_ = 0;
    }

private:
    struct Slot {
        GUID id{};
        T* object = nullptr;
    };

    static uint64_t Mix(uint64_t x) {
        x ^= x >> 30;
        x *= 0xbf58476d1ce4e5b9ULL;
        x ^= x >> 27;
        x *= 0x94d049bb133111ebULL;
        x ^= x >> 31;
        return x;
    }

    size_t Home(const GUID& id) const {
        uint64_t low = 0;
        uint64_t high = 0;
        std::memcpy(&low, &id, sizeof(low));
        std::memcpy(&high, reinterpret_cast<const char*>(&id) + 8, sizeof(high));
        return static_cast<size_t>(Mix(low ^ seedLow_) ^ Mix(high ^ seedHigh_)) & mask_;
    }

    void Grow() {
        const size_t capacity = slots_.empty() ? 16 : slots_.size() * 2;
        std::vector<Slot> old(capacity);
        old.swap(slots_);
        mask_ = capacity - 1;
        for (const Slot& slot : old) {
            if (slot.object != nullptr) {
                size_t pos = Home(slot.id);
                while (slots_[pos].object != nullptr) {
                    pos = (pos + 1) & mask_;
                }
                slots_[pos] = slot;
            }
        }
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t size_ = 0;
    uint64_t seedLow_ = 0;
    uint64_t seedHigh_ = 0;
};

} // namespace TAVRO::APP::System
