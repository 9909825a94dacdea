/*
 * Keeps copies of message listeners per channel, sorted for delivery. Each listener is copied once
 * per distinct channel, and registered_ records by id where those copies lie. An addition goes to
 * the channel's waiting list, or to its held list during a walk; Find merges the waiting ones into
 * the sorted array. Remove only marks slots in the array, and ApplyDeferredChanges later passes
 * held additions on, compacts arrays with enough marked slots and destroys the copies parked in
 * graveyard_. That step moves and frees what a walk reads, so it must not run during one.
 */
#include "message/ListenerIndex.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace TAVRO::APP::System {
namespace {

// Compares a slot with a bare level and id, so the binary searches need no slot built for the key.
// The id decides only between equal levels.
bool SlotBefore(const ListenerSlot& slot, unsigned level, const GUID& id) {
    if (slot.copy->level != level) {
        return slot.copy->level < level;
    }
    return TAVRO::Platform::GuidLess(slot.copy->id, id);
}

// Delivery order: level, then id in GUID order.
bool DeliveredBefore(const ListenerSlot& a, const ListenerSlot& b) {
    return SlotBefore(a, b.copy->level, b.copy->id);
}

// Makes room for `extra` more elements with geometric growth, so that the insertions which
// follow cannot fail.
template <class T> void ReserveMore(std::vector<T>& v, std::size_t extra) {
    const std::size_t needed = v.size() + extra;
    if (needed > v.capacity()) {
        // Doubling matters when elements come one at a time: at size and capacity 100, one extra
        // reserves 200 rather than 101, so the next 99 additions do not reallocate.
        v.reserve(std::max(needed, v.capacity() * 2));
    }
}

// A listener's channels, each once, in ascending order; kept inline for the usual few.
using ChannelIds = boost::container::small_vector<unsigned, 4>;

// A channel listed twice must not yield two copies: {7, 3, 7} becomes {3, 7}. Add's rollback and
// NextTargetedSlot both rely on one copy per channel.
ChannelIds DistinctAscending(const std::vector<unsigned>& listed) {
    ChannelIds channels(listed.begin(), listed.end());
    std::sort(channels.begin(), channels.end());
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    return channels;
}

} // namespace

std::size_t ListenerIndex::GuidHash::operator()(const GUID& id) const {
    uint64_t words[2];
    static_assert(sizeof(GUID) == sizeof(words));
    std::memcpy(words, &id, sizeof(words));
    // The multiplication keeps the halves from cancelling out: with a plain XOR, every GUID whose
    // two halves are equal would hash alike.
    return std::hash<uint64_t>()(words[0] ^ (words[1] * 0x9E3779B97F4A7C15ull));
}

// `direct` is set only for a listener that has a handler and no sender filter. The copy lives on
// the heap, so its address stays the same when slots move between lists; CopyPlace identifies a
// copy by that address.
ListenerSlot ListenerIndex::MakeSlot(const MessageListener& listener) {
    ListenerSlot slot;
    slot.filtersSenders = !listener.senders.empty();
    slot.direct = slot.filtersSenders ? nullptr : listener.handler;
    slot.copy = std::make_unique<MessageListener>(listener);
    return slot;
}

// The entry stores its own channel number because ApplyDeferredChanges has only a Channel pointer
// when it erases an empty entry. Entries must keep their address in the map, since CopyPlace and
// changed_ point to them.
ListenerIndex::Channel& ListenerIndex::ChannelFor(unsigned channel) {
    auto it = channels_.try_emplace(channel).first;
    it->second.listeners.channel = channel;
    return it->second;
}

// Reserves array room for additions not yet merged, so that the later merge normally needs no
// memory.
void ListenerIndex::KeepRoomForAdditions(Channel& channel) {
    ReserveMore(channel.listeners.slots, channel.waiting.size() + channel.held.size());
}

// The flag puts a channel into changed_ at most once. Callers reserve room in changed_ first, so
// the push_back here cannot fail halfway through a change.
void ListenerIndex::NoteChange(Channel& channel) {
    if (!channel.changedInWalk) {
        channel.changedInWalk = true;
        changed_.push_back(&channel);
    }
}

// Returns null for a channel without an entry. The pointer leads into channels_ and ends with the
// entry, which RemoveAll or ApplyDeferredChanges may erase.
const ChannelListeners* ListenerIndex::Find(unsigned channel) const {
    auto it = channels_.find(channel);
    if (it == channels_.end()) {
        return nullptr;
    }
    // Merging changes no delivery a caller can see, only where the copies lie.
    Channel& entry = const_cast<Channel&>(it->second);
    // A merge shifts slots and may reallocate the array, so an array under a walk is left as it is
    // and its additions stay in `waiting`.
    if (!ArrayUnderWalk(entry)) {
        const_cast<ListenerIndex*>(this)->MergeWaiting(entry);
        entry.foundInWalk = walkNumber_;
    }
    return &entry.listeners;
}

// Returns the index of this copy in the array, or slots.size() when it lies before `from` or is
// not in the array.
std::size_t ListenerIndex::ArrayPosition(const std::vector<ListenerSlot>& slots, unsigned level,
                                         const CopyPlace& place, std::size_t from) {
    const std::size_t hint = place.arrayHint;
    // The hint may be stale after a merge or compaction, so it counts only if the slot there still
    // holds this very copy. Otherwise the binary search below finds the place and renews the hint.
    if (hint < slots.size() && slots[hint].copy.get() == place.copy) {
        return hint >= from ? hint : slots.size();
    }
    const GUID& id = place.copy->id;
    auto it = std::lower_bound(slots.begin(), slots.end(), level,
                               [&id](const ListenerSlot& slot, unsigned wantedLevel) {
                                   return SlotBefore(slot, wantedLevel, id);
                               });
    // Copies of one id in one channel are the live one and earlier, removed ones.
    for (; it != slots.end() && it->copy->level == level && it->copy->id == id; ++it) {
        if (it->copy.get() == place.copy) {
            place.arrayHint = static_cast<std::size_t>(it - slots.begin());
            return place.arrayHint >= from ? place.arrayHint : slots.size();
        }
    }
    return slots.size(); // waiting to be merged
}

// Finds the lowest index at or after `from` that holds a copy of a targeted listener, or
// slots.size() if there is none. With copies at 2 and 7 and `from` 3, the first yields
// slots.size() and the second 7, so the result is 7. Targets that are not registered are skipped.
std::size_t ListenerIndex::NextTargetedSlot(const ChannelListeners& listeners,
                                            const GuidSet& targets, std::size_t from) const {
    const std::vector<ListenerSlot>& slots = listeners.slots;
    std::size_t next = slots.size();
    for (const GUID& id : targets) {
        auto found = registered_.find(id);
        if (found == registered_.end()) {
            continue;
        }
        for (const CopyPlace& place : found->second.copies) {
            if (&place.channel->listeners == &listeners) {
                next = std::min(next, ArrayPosition(slots, found->second.level, place, from));
                break;
            }
        }
    }
    return next;
}

// Leaves each CopyPlace untouched: it still says Waiting with its old index, which Remove detects
// by comparing the copy's address.
void ListenerIndex::MergeWaiting(Channel& channel) noexcept {
    std::vector<ListenerSlot>& waiting = channel.waiting;
    if (waiting.empty()) {
        return;
    }
    std::vector<ListenerSlot>& slots = channel.listeners.slots;
    try {
        ReserveMore(slots, waiting.size());
    } catch (...) {
        // Out of memory: the additions wait for a later dispatch.
        return;
    }
    std::sort(waiting.begin(), waiting.end(), DeliveredBefore);
    // Merged from the back, into the room at the end of the array.
    std::size_t kept = slots.size();
    // The room reserved above keeps this from reallocating.
    slots.resize(kept + waiting.size());
    std::size_t next = slots.size();
    for (std::size_t w = waiting.size(); w-- > 0;) {
        // With levels 1 and 3 in the array and 2 waiting, 3 moves to the last place and 2 goes in
        // before it, while 1 already stands right. On a tie the array's slot stays in front.
        while (kept > 0 && DeliveredBefore(waiting[w], slots[kept - 1])) {
            slots[--next] = std::move(slots[--kept]);
        }
        // RemoveAll marks waiting slots without counting them, so they are counted here as they
        // enter the array.
        channel.removedSlots += waiting[w].removed ? 1 : 0;
        slots[--next] = std::move(waiting[w]);
    }
    waiting.clear();
}

// Records the new list and index of a moved copy in its registration. Matching by address keeps a
// later registration of the same id from being altered.
void ListenerIndex::MovedTo(const ListenerSlot& slot, Place place, std::size_t index) noexcept {
    if (slot.removed) {
        return;
    }
    auto found = registered_.find(slot.copy->id);
    if (found == registered_.end()) {
        return;
    }
    for (CopyPlace& copy : found->second.copies) {
        if (copy.copy == slot.copy.get()) {
            copy.place = place;
            copy.index = index;
        }
    }
}

// The id must not be registered yet: the rollback below takes back every copy in the entry and
// erases the entry itself. If anything throws, no copy of the listener stays behind.
void ListenerIndex::Add(const MessageListener& listener) {
    const ChannelIds channels = DistinctAscending(listener.channels);
    const bool inWalk = walkDepth_ > 0;
    if (inWalk) {
        // Reserved before anything is registered, because NoteChange runs after the try block,
        // where a failure would no longer be rolled back.
        ReserveMore(changed_, channels.size());
    }
    auto registration = registered_.try_emplace(listener.id).first;
    Registration& entry = registration->second;
    entry.level = listener.level;
    const Place place = inWalk ? Place::Held : Place::Waiting;
    try {
        // A channel entry made here and left without copies by a failure is harmless.
        for (unsigned id : channels) {
            Channel& channel = ChannelFor(id);
            std::vector<ListenerSlot>& additions = inWalk ? channel.held : channel.waiting;
            // Room in both vectors comes first, so neither push_back below can fail and leave a
            // copy recorded but not stored.
            entry.copies.reserve(entry.copies.size() + 1);
            ReserveMore(additions, 1);
            if (inWalk) {
                // ApplyDeferredChanges is noexcept and moves held slots into `waiting`, so their
                // room must exist by then.
                ReserveMore(channel.waiting, channel.held.size() + 1);
            }
            ListenerSlot slot = MakeSlot(listener);
            entry.copies.push_back(CopyPlace{&channel, slot.copy.get(), place, additions.size()});
            additions.push_back(std::move(slot));
            if (!ArrayUnderWalk(channel)) {
                KeepRoomForAdditions(channel);
            }
        }
        if (!inWalk) {
            for (const CopyPlace& copy : entry.copies) {
                Channel& channel = *copy.channel;
                // Waiting for a quarter of the array's size spreads the cost of a merge: 400 slots
                // are merged at 100 additions, provided that reaches kEagerMergeAdditions.
                if (channel.waiting.size() >= kEagerMergeAdditions &&
                    channel.waiting.size() * 4 >= channel.listeners.slots.size()) {
                    MergeWaiting(channel);
                }
            }
        }
    } catch (...) {
        // In each recorded channel this listener's slot is the last one, as channels are distinct
        // and merging starts only after everything that can throw.
        for (const CopyPlace& copy : entry.copies) {
            (inWalk ? copy.channel->held : copy.channel->waiting).pop_back();
        }
        registered_.erase(registration);
        throw;
    }
    if (inWalk) {
        for (const CopyPlace& copy : entry.copies) {
            NoteChange(*copy.channel);
        }
    }
}

// Fills the gap with the last addition, as order does not matter before the merge: taking index 0
// from A, B, C leaves C, B, and C's recorded index becomes 0. The copy moves to graveyard_ because
// Remove may return a pointer to it.
void ListenerIndex::TakeAddition(std::vector<ListenerSlot>& additions, Place place,
                                 std::size_t index) {
    graveyard_.push_back(std::move(additions[index].copy));
    if (index + 1 != additions.size()) {
        additions[index] = std::move(additions.back());
        MovedTo(additions[index], place, index);
    }
    additions.pop_back();
}

// The slot and its copy stay in place, so indexes held by a walk remain valid. Slots with the same
// level and id can be earlier, already removed copies, hence the comparison by address.
void ListenerIndex::MarkInArray(Channel& channel, unsigned level, const MessageListener* copy) {
    std::vector<ListenerSlot>& slots = channel.listeners.slots;
    const GUID& id = copy->id;
    auto it = std::lower_bound(slots.begin(), slots.end(), level,
                               [&id](const ListenerSlot& slot, unsigned wantedLevel) {
                                   return SlotBefore(slot, wantedLevel, id);
                               });
    for (; it != slots.end() && it->copy->level == level && it->copy->id == id; ++it) {
        if (it->copy.get() == copy && !it->removed) {
            it->direct = nullptr;
            it->removed = true;
            ++channel.removedSlots;
            return;
        }
    }
}

// Returns one pointer per channel copy that has a handler, and nothing for an unknown id. The
// index still owns these copies; they can be destroyed by the next ApplyDeferredChanges, or by
// RemoveAll outside a walk.
ListenerIndex::RemovedCopies ListenerIndex::Remove(const GUID& id) {
    auto found = registered_.find(id);
    if (found == registered_.end()) {
        return {};
    }
    const Registration registration = std::move(found->second);
    RemovedCopies removed;
    removed.reserve(registration.copies.size());
    ReserveMore(graveyard_, registration.copies.size());
    ReserveMore(changed_, registration.copies.size());
    registered_.erase(found);

    for (const CopyPlace& place : registration.copies) {
        Channel& channel = *place.channel;
        // A recorded place goes stale once the copy is merged, and the index may then hold another
        // listener. Only a matching address proves the copy is still in that list; otherwise it is
        // looked up in the array.
        auto holds = [&place](const std::vector<ListenerSlot>& additions) {
            return place.index < additions.size() &&
                   additions[place.index].copy.get() == place.copy;
        };
        if (place.place == Place::Waiting && holds(channel.waiting)) {
            TakeAddition(channel.waiting, Place::Waiting, place.index);
        } else if (place.place == Place::Held && holds(channel.held)) {
            TakeAddition(channel.held, Place::Held, place.index);
        } else {
            MarkInArray(channel, registration.level, place.copy);
        }
        NoteChange(channel);
        if (place.copy->handler != nullptr) {
            removed.push_back(place.copy);
        }
    }
    return removed;
}

// Outside a walk this destroys every copy at once, including those in graveyard_. Listeners added
// later in the same walk are not marked and survive the clean-up.
void ListenerIndex::RemoveAll() {
    registered_.clear();
    if (walkDepth_ == 0) {
        channels_.clear();
        changed_.clear();
        graveyard_.clear();
        return;
    }
    // Copies may be in use further up the stack: mark them now, destroy them after the walk.
    auto mark = [](ListenerSlot& slot) {
        slot.direct = nullptr;
        slot.removed = true;
    };
    for (auto& entry : channels_) {
        Channel& channel = entry.second;
        for (ListenerSlot& slot : channel.listeners.slots) {
            if (!slot.removed) {
                mark(slot);
                ++channel.removedSlots;
            }
        }
        std::for_each(channel.waiting.begin(), channel.waiting.end(), mark);
        std::for_each(channel.held.begin(), channel.held.end(), mark);
    }
    removeAllInWalk_ = true;
}

void ListenerIndex::Compact(Channel& channel) noexcept {
    std::vector<ListenerSlot>& slots = channel.listeners.slots;
    slots.erase(std::remove_if(slots.begin(), slots.end(),
                               [](const ListenerSlot& slot) { return slot.removed; }),
                slots.end());
    channel.removedSlots = 0;
}

// Erasing shifts the remaining additions forward, so their recorded indexes are rewritten;
// otherwise Remove would miss them in `waiting`.
void ListenerIndex::DropRemovedAdditions(Channel& channel) noexcept {
    std::vector<ListenerSlot>& waiting = channel.waiting;
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [](const ListenerSlot& slot) { return slot.removed; }),
                  waiting.end());
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        MovedTo(waiting[i], Place::Waiting, i);
    }
}

void ListenerIndex::ApplyDeferredChanges() noexcept {
    for (Channel* channel : changed_) {
        channel->changedInWalk = false;
        // Room in `waiting` was kept when each held addition was made.
        for (ListenerSlot& slot : channel->held) {
            if (!slot.removed) {
                channel->waiting.push_back(std::move(slot));
                MovedTo(channel->waiting.back(), Place::Waiting, channel->waiting.size() - 1);
            }
        }
        channel->held.clear();
        try {
            KeepRoomForAdditions(*channel);
        } catch (...) {
            // Out of memory: the dispatch that merges the additions tries again.
        }
        // Compacting once half the array is marked leaves each removal a constant share.
        if (channel->removedSlots * 2 >= channel->listeners.slots.size()) {
            // With 10 slots, four marked ones stay and the fifth triggers this. A fully marked
            // array always qualifies, so the emptiness test further down sees it as empty.
            Compact(*channel);
        }
    }
    graveyard_.clear();
    if (removeAllInWalk_) {
        removeAllInWalk_ = false;
        // RemoveAll marks slots in all channels without entering them in changed_, so the whole
        // map is visited, whatever share of an array is marked.
        for (auto it = channels_.begin(); it != channels_.end();) {
            Channel& channel = it->second;
            Compact(channel);
            DropRemovedAdditions(channel);
            const bool empty = channel.listeners.slots.empty() && channel.waiting.empty();
            it = empty ? channels_.erase(it) : std::next(it);
        }
    } else {
        // Erasing waits until the first loop is done with the Channel pointers. No live
        // registration points to a channel with neither slots nor waiting additions.
        for (Channel* channel : changed_) {
            if (channel->listeners.slots.empty() && channel->waiting.empty()) {
                channels_.erase(channel->listeners.channel);
            }
        }
    }
    changed_.clear();
}

} // namespace TAVRO::APP::System
