#pragma once

#include <TAVRO/APP/IMessage.h>

#include <boost/container/small_vector.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace TAVRO::APP::System {

// One listener copy as its channel keeps it. A dispatch reads only the slot for every copy, so
// the walk over a channel is a walk over one small flat array; the copy itself is read only for
// the filters a message or listener asks for.
struct ListenerSlot {
    // The handler a delivery may call without reading the copy: the copy's handler while the
    // copy is live and has no sender set; null otherwise (see Handler()).
    IMessageHandler* direct = nullptr;
    std::unique_ptr<MessageListener> copy;
    // The copy has a sender set, so the message's sender must be looked up in it.
    bool filtersSenders = false;
    // Unregistered: receives nothing more, destroyed when no walk is running.
    bool removed = false;

    // The copy's handler while the copy is live; null when it has none or has been removed.
    IMessageHandler* Handler() const { return removed ? nullptr : copy->handler; }
};

// The copies of one channel that a dispatch walks, ordered by level, then by id in GUID order:
// the delivery order.
struct ChannelListeners {
    unsigned channel = 0;
    std::vector<ListenerSlot> slots;
};

// The bus's listener index: for every channel, its listener copies in delivery order, plus the
// registered ids.
//
// Registering and unregistering cost O(log n) amortised and touch only the listener's own
// channels: a new copy waits in its channel's list of additions, and the first dispatch that
// reaches the channel sorts the additions and merges them into the flat array in one pass (into
// room kept at registration, so a dispatch allocates nothing). Outside a walk, a list of
// additions that grows to a quarter of its array (and at least kEagerMergeAdditions) is merged
// at once, so that the first dispatch after a mass registration sorts only the last few. A
// removed addition leaves its list at once, a removed copy in the array is only marked, and a
// channel's array is compacted once at least half of it is marked.
//
// While a walk runs (a dispatch, or the bus calling OnListenerRemoved), an array that a walk may
// be reading never changes shape, removals only mark copies, and additions wait until the
// outermost walk ends. So a walk may hold references into the index across calls into plug-in
// code, and a copy handed to plug-in code stays valid until then.
class ListenerIndex {
public:
    // The copies Remove takes out that have a handler; most listeners have one channel.
    using RemovedCopies = boost::container::small_vector<const MessageListener*, 2>;

    ListenerIndex() = default;
    ListenerIndex(const ListenerIndex&) = delete;
    ListenerIndex& operator=(const ListenerIndex&) = delete;

    // Whether `id` is registered (including an addition still waiting for the walk to end).
    bool Contains(const GUID& id) const { return registered_.count(id) != 0; }

    // Adds one copy of `listener` per distinct channel. The caller has checked that the listener
    // is valid and its id not registered. Inside a walk the copies wait for the walk to end; the
    // id is registered at once. On an allocation failure nothing has changed.
    void Add(const MessageListener& listener);

    // Unregisters `id`: its copies receive nothing more and the id is free again. Returns the
    // removed copies that have a handler, in ascending channel order; they stay valid until the
    // outermost walk ends (the caller wraps its use of them in a WalkScope). Empty when `id` was
    // not registered.
    RemovedCopies Remove(const GUID& id);

    // Unregisters every listener; calls nothing.
    void RemoveAll();

    // Calls `visit(id, name, handler)` once for every registered listener that has a handler,
    // without changing the index.
    template <class Visit> void VisitHandlers(Visit visit) const {
        for (const auto& entry : registered_) {
            const MessageListener* copy =
                entry.second.copies.empty() ? nullptr : entry.second.copies.front().copy;
            if (copy != nullptr && copy->handler != nullptr) {
                visit(entry.first, copy->name, copy->handler);
            }
        }
    }

    // The copies of `channel` in delivery order, or null when it has none. Only valid inside a
    // WalkScope. Merges the channel's waiting additions first unless a walk may be reading its
    // array, which changes nothing a caller can see.
    const ChannelListeners* Find(unsigned channel) const;

    // The position in `listeners` (found by Find) of the first copy at or after `from` whose id
    // is among `targets`, or the array's size when there is none. Costs O(|targets| log n): a
    // walk that skips to it passes over only copies that the targets would filter out.
    std::size_t NextTargetedSlot(const ChannelListeners& listeners, const GuidSet& targets,
                                 std::size_t from) const;

    // Whether a walk runs.
    bool Walking() const { return walkDepth_ > 0; }

    // Marks a walk for its lifetime; the outermost one applies the changes made meanwhile.
    class WalkScope {
    public:
        explicit WalkScope(ListenerIndex& index) : index_(index) {
            if (index_.walkDepth_++ == 0) {
                ++index_.walkNumber_;
            }
        }
        ~WalkScope() {
            if (--index_.walkDepth_ == 0 && index_.HasDeferredChanges()) {
                index_.ApplyDeferredChanges();
            }
        }
        WalkScope(const WalkScope&) = delete;
        WalkScope& operator=(const WalkScope&) = delete;

    private:
        ListenerIndex& index_;
    };

private:
    // A channel's copies: the array a dispatch walks, and the additions not yet merged into it.
    struct Channel {
        ChannelListeners listeners;
        // Additions that the next dispatch reaching the channel merges into the array, unsorted.
        std::vector<ListenerSlot> waiting;
        // Additions made while a walk runs: they join `waiting` when the outermost walk ends.
        std::vector<ListenerSlot> held;
        std::size_t removedSlots = 0; // marked copies in the array
        // The walk during which a dispatch last found this channel: while that walk runs, its
        // array may be under a walk and keeps its shape.
        uint64_t foundInWalk = 0;
        bool changedInWalk = false;
    };
    enum class Place : uint8_t { Array, Waiting, Held };
    // Where one copy of a registered listener lies. `index` is its position in `waiting` or
    // `held`; a copy merged into the array keeps a stale place, which the copy pointer exposes.
    struct CopyPlace {
        Channel* channel = nullptr;
        const MessageListener* copy = nullptr;
        Place place = Place::Array;
        std::size_t index = 0;
        // Where a targeted walk last found the copy in the array: right while the slot there
        // still holds this copy, which is checked before use.
        mutable std::size_t arrayHint = 0;
    };
    struct Registration {
        unsigned level = 0;
        // One per distinct channel, in ascending channel order.
        boost::container::small_vector<CopyPlace, 1> copies;
    };
    struct GuidHash {
        std::size_t operator()(const GUID& id) const;
    };

    // The fewest waiting additions that a registration merges into the array itself.
    static constexpr std::size_t kEagerMergeAdditions = 16384;
    // The array position of `place`'s copy at or after `from` in `slots`, or slots.size().
    static std::size_t ArrayPosition(const std::vector<ListenerSlot>& slots, unsigned level,
                                     const CopyPlace& place, std::size_t from);

    static ListenerSlot MakeSlot(const MessageListener& listener);
    Channel& ChannelFor(unsigned channel);
    bool ArrayUnderWalk(const Channel& channel) const {
        return walkDepth_ > 0 && channel.foundInWalk == walkNumber_;
    }
    static void KeepRoomForAdditions(Channel& channel);
    void MergeWaiting(Channel& channel) noexcept;
    void NoteChange(Channel& channel);
    void MovedTo(const ListenerSlot& slot, Place place, std::size_t index) noexcept;
    void TakeAddition(std::vector<ListenerSlot>& additions, Place place, std::size_t index);
    void MarkInArray(Channel& channel, unsigned level, const MessageListener* copy);
    static void Compact(Channel& channel) noexcept;
    void DropRemovedAdditions(Channel& channel) noexcept;
    bool HasDeferredChanges() const {
        return !changed_.empty() || !graveyard_.empty() || removeAllInWalk_;
    }
    void ApplyDeferredChanges() noexcept;

    std::map<unsigned, Channel> channels_;
    std::unordered_map<GUID, Registration, GuidHash> registered_;
    // Made during the current outermost walk, applied when it ends: channels with held
    // additions or marked copies, and the copies of removed additions, alive until then.
    std::vector<Channel*> changed_;
    std::vector<std::unique_ptr<MessageListener>> graveyard_;
    bool removeAllInWalk_ = false;
    uint64_t walkNumber_ = 0;
    unsigned walkDepth_ = 0;
};

} // namespace TAVRO::APP::System
