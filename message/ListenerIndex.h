#pragma once

#include <TAVRO/APP/IMessage.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace TAVRO::APP::System {

// One listener copy as its channel keeps it. A dispatch reads only the slot for every copy, so
// the walk over a channel is a walk over one small flat array; the copy itself is read only for
// the filters a message or listener asks for.
struct ListenerSlot {
    // The copy's handler while the copy is live; null when it has none or has been removed.
    IMessageHandler* handler = nullptr;
    std::unique_ptr<MessageListener> copy;
    // The copy has a sender set, so the message's sender must be looked up in it.
    bool filtersSenders = false;
    // Unregistered: receives nothing more, destroyed when no walk is running.
    bool removed = false;
};

// The copies of one channel, ordered by level, then by id in GUID order: the delivery order.
struct ChannelListeners {
    unsigned channel = 0;
    std::vector<ListenerSlot> slots;
};

// The bus's listener index: for every channel, its listener copies in delivery order, plus the
// registered ids. While a walk runs (a dispatch, or the bus calling OnListenerRemoved), the
// arrays never change shape: removals only mark copies, additions wait, and both are applied
// when the outermost walk ends. So a walk may hold references into the index across calls into
// plug-in code, and a copy handed to plug-in code stays valid until then.
class ListenerIndex {
public:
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
    std::vector<const MessageListener*> Remove(const GUID& id);

    // Unregisters every listener; calls nothing.
    void RemoveAll();

    // The copies of `channel`, or null when it has none. Only valid inside a WalkScope.
    const ChannelListeners* Find(unsigned channel) const {
        auto it = std::lower_bound(channels_.begin(), channels_.end(), channel, ChannelBefore);
        return it == channels_.end() || it->channel != channel ? nullptr : &*it;
    }

    // Marks a walk for its lifetime; the outermost one applies the changes made meanwhile.
    class WalkScope {
    public:
        explicit WalkScope(ListenerIndex& index) : index_(index) { ++index_.walkDepth_; }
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
    struct Registration {
        unsigned level = 0;
        std::vector<unsigned> channels; // ascending, distinct
    };
    struct DeferredCopy {
        unsigned channel = 0;
        ListenerSlot slot;
    };

    static bool ChannelBefore(const ChannelListeners& entry, unsigned channel) {
        return entry.channel < channel;
    }
    static ListenerSlot MakeSlot(const MessageListener& listener);
    ChannelListeners* FindChannel(unsigned channel);
    ListenerSlot* FindSlot(unsigned channel, unsigned level, const GUID& id);
    ChannelListeners& ChannelFor(unsigned channel);
    void Insert(ChannelListeners& channel, ListenerSlot slot);
    bool HasDeferredChanges() const { return removedCount_ != 0 || !deferred_.empty(); }
    void ApplyDeferredChanges() noexcept;
    void DropRemovedCopies() noexcept;

    std::vector<ChannelListeners> channels_; // ascending channel
    std::map<GUID, Registration, TAVRO::Platform::GuidOrder> registered_;
    std::vector<DeferredCopy> deferred_;
    std::size_t removedCount_ = 0;
    unsigned walkDepth_ = 0;
};

} // namespace TAVRO::APP::System
