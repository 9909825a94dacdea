#pragma once

#include <TAVRO/PLATFORM/Guid.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace TAVRO::APP::System {

// A map from GUID to a non-owning object pointer, for the store's indices. Lookups, insertions
// and removals cost one probe sequence of an open-addressing table (linear probing, at most half
// full, removal by backward shift), so a store of a million points stays cheap to fill and to
// empty. Walking the index goes through InOrder, which hands out the objects in GUID order
// (TAVRO::Platform::GuidOrder), the order that every walk of the store follows.
//
// The entries (id and object) lie packed in insertion order. A slot of the table is a tag byte
// (zero when the slot is free, else seven bits of the id's hash) and, in an array of its own, the
// place of its entry. A probe reads tag bytes, and a place and its entry only where the tag
// matches. Filling the index thus writes its entries one after another and touches, per entry,
// one tag and one place at random: ten megabytes for a million entries, where slots holding the
// entries themselves would spread over forty-eight and wait on memory at every insertion.
//
// The hash is keyed by a random seed of each index, so that ids read from a file cannot be picked
// to pile up in one probe run. Null objects are never stored.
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

    size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

    // Stores `object` under `id`. False, nothing stored, when `id` is present already or
    // `object` is null. Throws std::bad_alloc when the index cannot grow; it is then unchanged.
    bool Insert(const GUID& id, T* object) {
        if (object == nullptr) {
            return false;
        }
        if ((Size() + 1) * 2 > tags_.size()) {
            if (Locate(id) != kNotFound) {
                return false;
            }
            Grow();
        }
        const uint64_t hash = Hash(id);
        const uint8_t tag = TagOf(hash);
        size_t pos = hash & mask_;
        for (; tags_[pos] != kFree; pos = (pos + 1) & mask_) {
            if (tags_[pos] == tag && entries_[places_[pos]].id == id) {
                return false;
            }
        }
        entries_.push_back(Entry{id, object});
        tags_[pos] = tag;
        places_[pos] = static_cast<uint32_t>(entries_.size() - 1);
        return true;
    }

    // The position of `id` for At and EraseAt, or kNotFound.
    size_t Locate(const GUID& id) const {
        if (entries_.empty()) {
            return kNotFound;
        }
        const uint64_t hash = Hash(id);
        const uint8_t tag = TagOf(hash);
        for (size_t pos = hash & mask_; tags_[pos] != kFree; pos = (pos + 1) & mask_) {
            if (tags_[pos] == tag && entries_[places_[pos]].id == id) {
                return pos;
            }
        }
        return kNotFound;
    }

    T* At(size_t pos) const { return entries_[places_[pos]].object; }

    // The object stored under `id`, or null.
    T* Find(const GUID& id) const {
        const size_t pos = Locate(id);
        return pos == kNotFound ? nullptr : At(pos);
    }
    bool Contains(const GUID& id) const { return Locate(id) != kNotFound; }

    // Removes the entry at a position that Locate gave and that nothing changed since.
    void EraseAt(size_t pos) {
        const uint32_t place = places_[pos];
        FreeSlot(pos);
        // The last entry moves into the freed place; its slot follows it.
        const uint32_t last = static_cast<uint32_t>(entries_.size() - 1);
        if (place != last) {
            entries_[place] = entries_[last];
            places_[SlotOfPlace(entries_[place].id, last)] = place;
        }
        entries_.pop_back();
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

    // Removes every entry whose object `keep(object)` refuses, in one pass over the entries and
    // one over the table. `keep` must not change the index.
    template <class Keep> void RetainIf(Keep keep) {
        size_t kept = 0;
        for (const Entry& entry : entries_) {
            if (keep(entry.object)) {
                entries_[kept++] = entry;
            }
        }
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
        std::fill(tags_.begin(), tags_.end(), kFree);
        PlaceEntries(tags_.data(), places_.get(), mask_);
    }

    // Every stored object, in GUID order of the ids they are stored under.
    std::vector<T*> InOrder() const {
        std::vector<Entry> taken(entries_);
        std::sort(taken.begin(), taken.end(), [](const Entry& a, const Entry& b) {
            return TAVRO::Platform::GuidLess(a.id, b.id);
        });
        std::vector<T*> objects;
        objects.reserve(taken.size());
        for (const Entry& entry : taken) {
            objects.push_back(entry.object);
        }
        return objects;
    }

    // Forgets every entry (the objects are not touched). The index keeps its memory, so filling
    // it again as far as before allocates nothing.
    void Clear() {
        std::fill(tags_.begin(), tags_.end(), kFree);
        entries_.clear();
    }

private:
    struct Entry {
        GUID id;
        T* object;
    };
    static constexpr uint8_t kFree = 0;

    static uint64_t Mix(uint64_t x) {
        x ^= x >> 30;
        x *= 0xbf58476d1ce4e5b9ULL;
        x ^= x >> 27;
        x *= 0x94d049bb133111ebULL;
        x ^= x >> 31;
        return x;
    }

    uint64_t Hash(const GUID& id) const {
        uint64_t low = 0;
        uint64_t high = 0;
        std::memcpy(&low, &id, sizeof(low));
        std::memcpy(&high, reinterpret_cast<const char*>(&id) + 8, sizeof(high));
        return Mix(low ^ seedLow_) ^ Mix(high ^ seedHigh_);
    }

    // The top seven bits, which no slot position uses, with the high bit set so that no tag
    // reads as free.
    static uint8_t TagOf(uint64_t hash) { return static_cast<uint8_t>(0x80U | (hash >> 57)); }

    // The slot that holds the entry at `place`, whose id is `id`.
    size_t SlotOfPlace(const GUID& id, uint32_t place) const {
        size_t pos = Hash(id) & mask_;
        while (tags_[pos] == kFree || places_[pos] != place) {
            pos = (pos + 1) & mask_;
        }
        return pos;
    }

    // Frees a slot by backward shift: later members of its probe run move into the hole, so that
    // no lookup meets a free slot before its entry.
    void FreeSlot(size_t pos) {
        size_t hole = pos;
        for (size_t next = (hole + 1) & mask_; tags_[next] != kFree; next = (next + 1) & mask_) {
            const size_t home = Hash(entries_[places_[next]].id) & mask_;
            const bool fillsHole = ((next - home) & mask_) >= ((next - hole) & mask_);
            if (fillsHole) {
                tags_[hole] = tags_[next];
                places_[hole] = places_[next];
                hole = next;
            }
        }
        tags_[hole] = kFree;
    }

    // Gives every entry a slot in free tables of mask + 1 slots.
    void PlaceEntries(uint8_t* tags, uint32_t* places, size_t mask) const {
        for (size_t place = 0; place < entries_.size(); ++place) {
            const uint64_t hash = Hash(entries_[place].id);
            size_t pos = hash & mask;
            while (tags[pos] != kFree) {
                pos = (pos + 1) & mask;
            }
            tags[pos] = TagOf(hash);
            places[pos] = static_cast<uint32_t>(place);
        }
    }

    void Grow() {
        const size_t capacity = tags_.empty() ? 16 : tags_.size() * 2;
        // Places are 32-bit: the table never needs more than 2^32 slots.
        if (capacity > (size_t{1} << 32)) {
            throw std::bad_alloc();
        }
        entries_.reserve(capacity / 2);
        std::vector<uint8_t> tags(capacity, kFree);
        std::unique_ptr<uint32_t[]> places(new uint32_t[capacity]);
        PlaceEntries(tags.data(), places.get(), capacity - 1);
        tags_.swap(tags);
        places_ = std::move(places);
        mask_ = capacity - 1;
    }

    std::vector<uint8_t> tags_;
    std::unique_ptr<uint32_t[]> places_; // of each slot's entry; a free slot's is never read
    std::vector<Entry> entries_;         // in insertion order, but for removals
    size_t mask_ = 0;
    uint64_t seedLow_ = 0;
    uint64_t seedHigh_ = 0;
};

} // namespace TAVRO::APP::System
