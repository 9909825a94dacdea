/*
 * Keeps one copy of a listener per channel it registers for, sorted by level and then id, so that
 * lookups can use binary search. While walkDepth_ is above zero the channel lists keep their
 * shape: additions wait in deferred_ and removals only flag the copy. ApplyDeferredChanges later
 * erases the flagged copies and then places the waiting ones. registered_ remembers the level and
 * channels of each id, which is how a removal finds its copies.
 */
#include "message/ListenerIndex.h"

#include <algorithm>

namespace TAVRO::APP::System {
namespace {

// Level decides first: a slot at level 2 precedes one at level 5 whatever their ids. Lookup and
// insertion must share this order, or the binary searches miss entries.
bool SlotBefore(const ListenerSlot& slot, unsigned level, const GUID& id) {
    if (slot.copy->level != level) {
        return slot.copy->level < level;
    }
    return TAVRO::Platform::GuidLess(slot.copy->id, id);
}

// Makes room for `extra` more elements with geometric growth, so that the insertions which
// follow cannot fail.
template <class T> void ReserveMore(std::vector<T>& v, std::size_t extra) {
    const std::size_t needed = v.size() + extra;
    if (needed > v.capacity()) {
        // With 8 elements, capacity 8 and one extra, needed is 9 and the capacity becomes 16.
        v.reserve(std::max(needed, v.capacity() * 2));
    }
}

std::vector<unsigned> DistinctAscending(std::vector<unsigned> channels) {
    std::sort(channels.begin(), channels.end());
    // std::unique drops only adjacent repeats, hence the sort: {7, 3, 7} becomes {3, 7}, so a
    // channel listed twice gets one copy.
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    return channels;
}

} // namespace

ListenerSlot ListenerIndex::MakeSlot(const MessageListener& listener) {
    ListenerSlot slot;
    // The handler is held in the slot as well as in the copy, so that a removal can clear the
    // slot's while the copy still shows the original.
    slot.handler = listener.handler;
    slot.filtersSenders = !listener.senders.empty();
    slot.copy = std::make_unique<MessageListener>(listener);
    return slot;
}

void ListenerIndex::Add(const MessageListener& listener) {
    Registration registration;
    registration.level = listener.level;
    registration.channels = DistinctAscending(listener.channels);

    std::vector<ListenerSlot> slots;
    slots.reserve(registration.channels.size());
    for (std::size_t i = 0; i < registration.channels.size(); ++i) {
        slots.push_back(MakeSlot(listener));
    }

    // Everything that can fail happens before the first change is visible.
    if (walkDepth_ > 0) {
        ReserveMore(deferred_, slots.size());
    } else {
        for (unsigned channel : registration.channels) {
            // Creating a channel can shift the entries of channels_, so no reference is kept; the
            // later loops look each channel up again.
            ChannelFor(channel);
        }
        for (unsigned channel : registration.channels) {
            ReserveMore(FindChannel(channel)->slots, 1);
        }
    }
    const std::vector<unsigned>& channels =
        registered_.emplace(listener.id, std::move(registration)).first->second.channels;

    for (std::size_t i = 0; i < channels.size(); ++i) {
        if (walkDepth_ > 0) {
            deferred_.push_back(DeferredCopy{channels[i], std::move(slots[i])});
        } else {
            Insert(*FindChannel(channels[i]), std::move(slots[i]));
        }
    }
}

std::vector<const MessageListener*> ListenerIndex::Remove(const GUID& id) {
    auto found = registered_.find(id);
    if (found == registered_.end()) {
        return {};
    }
    std::vector<const MessageListener*> removed;
    removed.reserve(found->second.channels.size());
    // Moved out first because the erase destroys the map entry, while the loop still needs its
    // level and channels.
    const Registration registration = std::move(found->second);
    registered_.erase(found);

    for (unsigned channel : registration.channels) {
        ListenerSlot* slot = FindSlot(channel, registration.level, id);
        if (slot == nullptr) {
            continue;
        }
        slot->handler = nullptr;
        slot->removed = true;
        ++removedCount_;
        if (slot->copy->handler != nullptr) {
            // The pointer refers to a copy its slot still owns, so it is valid only until that
            // slot is erased.
            removed.push_back(slot->copy.get());
        }
    }
    return removed;
}

void ListenerIndex::RemoveAll() {
    registered_.clear();
    if (walkDepth_ == 0) {
        channels_.clear();
        deferred_.clear();
        removedCount_ = 0;
        return;
    }
    // Copies may be in use further up the stack: mark them now, destroy them after the walk.
    for (ChannelListeners& channel : channels_) {
        for (ListenerSlot& slot : channel.slots) {
            if (!slot.removed) {
                slot.handler = nullptr;
                slot.removed = true;
                ++removedCount_;
            }
        }
    }
    for (DeferredCopy& deferred : deferred_) {
        if (!deferred.slot.removed) {
            deferred.slot.removed = true;
            ++removedCount_;
        }
    }
}

ChannelListeners* ListenerIndex::FindChannel(unsigned channel) {
    return const_cast<ChannelListeners*>(static_cast<const ListenerIndex*>(this)->Find(channel));
}

ListenerSlot* ListenerIndex::FindSlot(unsigned channel, unsigned level, const GUID& id) {
    if (ChannelListeners* entry = FindChannel(channel)) {
        auto it = std::lower_bound(entry->slots.begin(), entry->slots.end(), level,
                                   [&id](const ListenerSlot& slot, unsigned wantedLevel) {
                                       return SlotBefore(slot, wantedLevel, id);
                                   });
        // lower_bound yields the first slot not before the key, which may be another listener. A
        // flagged copy does not count either: an id removed and added again during one walk has
        // its live copy in deferred_.
        if (it != entry->slots.end() && it->copy->level == level && it->copy->id == id &&
            !it->removed) {
            return &*it;
        }
    }
    for (DeferredCopy& deferred : deferred_) {
        if (deferred.channel == channel && deferred.slot.copy->id == id && !deferred.slot.removed) {
            return &deferred.slot;
        }
    }
    return nullptr;
}

ChannelListeners& ListenerIndex::ChannelFor(unsigned channel) {
    auto it = std::lower_bound(channels_.begin(), channels_.end(), channel, ChannelBefore);
    if (it == channels_.end() || it->channel != channel) {
        ChannelListeners entry;
        entry.channel = channel;
        it = channels_.insert(it, std::move(entry));
    }
    return *it;
}

void ListenerIndex::Insert(ChannelListeners& channel, ListenerSlot slot) {
    const MessageListener& copy = *slot.copy;
    auto it = std::lower_bound(channel.slots.begin(), channel.slots.end(), copy.level,
                               [&copy](const ListenerSlot& existing, unsigned level) {
                                   return SlotBefore(existing, level, copy.id);
                               });
    channel.slots.insert(it, std::move(slot));
}

void ListenerIndex::ApplyDeferredChanges() noexcept {
    // Resets removedCount_, which also counts flagged copies in deferred_; the loop below skips
    // those by their own flag.
    DropRemovedCopies();
    std::size_t applied = 0;
    try {
        for (; applied < deferred_.size(); ++applied) {
            DeferredCopy& deferred = deferred_[applied];
            if (deferred.slot.removed) {
                continue;
            }
            // Room is made before the slot is moved, so running out of memory here leaves the copy
            // in deferred_. If entry 2 of 5 fails, entries 0 and 1 are cut and three remain; the
            // placed ones must go because their moved-from slots hold a null copy that FindSlot
            // would dereference.
            ReserveMore(ChannelFor(deferred.channel).slots, 1);
            Insert(*FindChannel(deferred.channel), std::move(deferred.slot));
        }
        deferred_.clear();
    } catch (...) {
        // Out of memory: the copies not yet placed wait for the end of the next walk.
        deferred_.erase(deferred_.begin(),
                        deferred_.begin() + static_cast<std::ptrdiff_t>(applied));
    }
}

void ListenerIndex::DropRemovedCopies() noexcept {
    if (removedCount_ == 0) {
        return;
    }
    for (ChannelListeners& channel : channels_) {
        channel.slots.erase(std::remove_if(channel.slots.begin(), channel.slots.end(),
                                           [](const ListenerSlot& slot) { return slot.removed; }),
                            channel.slots.end());
    }
    // Channels left without slots go too; ChannelFor creates them again when a listener needs
    // them.
    channels_.erase(
        std::remove_if(channels_.begin(), channels_.end(),
                       [](const ChannelListeners& channel) { return channel.slots.empty(); }),
        channels_.end());
    removedCount_ = 0;
}

} // namespace TAVRO::APP::System
