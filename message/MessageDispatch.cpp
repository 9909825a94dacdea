#include "message/MessageImp.h"
#include "message/MessageValidity.h"

namespace TAVRO::APP::System {
namespace {

struct Delivery {
    int32_t mode = DELIVER_ALL;
    bool handled = false;
    bool reached = false;
};

// Marks the branches off the common path (no observer, no targets, no sender set), so that the
// compiler keeps the walk of plain deliveries a tight loop.
inline bool Rarely(bool condition) {
    return __builtin_expect(condition, 0);
}

// Where a mode ends the walk. Fixed per instantiation, so that the walk of DELIVER_ALL carries
// no stop checks.
enum class StopRule { Never, AfterFirst, WhenHandled };

// Whether the message's targets or the copy's senders pass this copy over.
bool FilteredBySets(const ListenerSlot& slot, const MessageRecord& message) {
    if (!message.targets.empty() && message.targets.count(slot.copy->id) == 0) {
        return true;
    }
    return slot.filtersSenders && slot.copy->senders.count(message.sender) == 0;
}

// The sets are looked at only when the message has targets or the copy has senders.
inline bool FilteredOut(const ListenerSlot& slot, const MessageRecord& message) {
    // One test for both: `|` keeps it a single branch.
    const bool hasTargets = !message.targets.empty();
    if (Rarely(slot.filtersSenders | hasTargets)) {
        return FilteredBySets(slot, message);
    }
    return false;
}

// A handler threw: the delivery counts as failed and not handled.
void ReportHandlerException(MessageRecord* message, const MessageListener* copy, int32_t* result) {
    *result = MSG_RESULT_FAILED;
    if (message->observer != nullptr) {
        message->observer->OnHandlerException(message, copy);
    }
}

// Calls the handler, containing its exception. Returns its answer (false after a throw).
inline bool CallHandler(IMessageHandler* handler, MessageRecord* message,
                        const MessageListener* copy, int32_t* result) {
    bool handled = false;
    bool threw = false;
    try {
        handled = handler->OnMessage(message, copy);
    } catch (...) {
        threw = true;
    }
    if (threw) {
        ReportHandlerException(message, copy, result);
        return false;
    }
    return handled;
}

// One delivery to a copy when the message has an observer: BeforeDelivery, the handler (unless
// BeforeDelivery unregistered the listener), AfterDelivery.
bool DeliverObserved(const ListenerSlot& slot, IMessageObserver* observer, MessageRecord* message,
                     int32_t* result) {
    const MessageListener* copy = slot.copy.get();
    observer->BeforeDelivery(message, copy);
    bool handled = false;
    if (IMessageHandler* handler = slot.handler) {
        handled = CallHandler(handler, message, copy, result);
    }
    if (message->observer != nullptr) {
        message->observer->AfterDelivery(message, copy, handled);
    }
    return handled;
}

// Walks the channels of the message in its order and each channel's copies in delivery order,
// until the walk is done or the rule stops it. Handlers may change the message, so its fields
// are read where they are used; the index keeps its arrays in place while a walk runs.
template <StopRule rule>
void DeliverToChannels(const ListenerIndex& index, MessageRecord* message, int32_t* result,
                       Delivery& delivery) {
    bool handled = false;
    for (std::size_t c = 0; c < message->channels.size(); ++c) {
        const ChannelListeners* channel = index.Find(message->channels[c]);
        if (channel == nullptr) {
            continue;
        }
        const ListenerSlot* slot = channel->slots.data();
        const ListenerSlot* const end = slot + channel->slots.size();
        for (; slot != end; ++slot) {
            IMessageHandler* handler = slot->handler;
            if (handler == nullptr || FilteredOut(*slot, *message)) {
                continue;
            }
            if constexpr (rule == StopRule::AfterFirst) {
                delivery.reached = true;
            }
            if (Rarely(message->observer != nullptr)) {
                handled = DeliverObserved(*slot, message->observer, message, result);
            } else {
                const MessageListener* copy = slot->copy.get();
                handled = CallHandler(handler, message, copy, result);
                // The handler may have given the message an observer.
                if (Rarely(message->observer != nullptr)) {
                    message->observer->AfterDelivery(message, copy, handled);
                }
            }
            if constexpr (rule == StopRule::WhenHandled) {
                if (handled) {
                    delivery.handled = true;
                    return;
                }
            }
            if constexpr (rule == StopRule::AfterFirst) {
                delivery.handled = handled;
                return;
            }
        }
    }
    delivery.handled = handled;
}

void DeliverByMode(const ListenerIndex& index, MessageRecord* message, int32_t* result,
                   Delivery& delivery) {
    switch (delivery.mode) {
    case DELIVER_FIRST:
        DeliverToChannels<StopRule::AfterFirst>(index, message, result, delivery);
        break;
    case DELIVER_UNTIL_HANDLED:
        DeliverToChannels<StopRule::WhenHandled>(index, message, result, delivery);
        break;
    default:
        DeliverToChannels<StopRule::Never>(index, message, result, delivery);
        break;
    }
}

void WriteResult(const Delivery& delivery, int32_t* result) {
    switch (delivery.mode) {
    case DELIVER_ALL:
        *result = MSG_RESULT_OK;
        break;
    case DELIVER_FIRST:
        if (!delivery.reached) {
            *result = MSG_RESULT_NO_LISTENER;
        } else {
            *result = delivery.handled ? MSG_RESULT_OK : MSG_RESULT_FAILED;
        }
        break;
    case DELIVER_UNTIL_HANDLED:
        *result = delivery.handled ? MSG_RESULT_OK : MSG_RESULT_FAILED;
        break;
    default:
        // Other modes keep MSG_RESULT_NONE, or MSG_RESULT_FAILED after a handler threw.
        break;
    }
}

} // namespace

bool CMessageImp::Dispatch(MessageRecord* message, int32_t* result) {
    if (message == nullptr || result == nullptr || !IsValidMessage(*message)) {
        return false;
    }
    *result = MSG_RESULT_NONE;
    Delivery delivery;
    delivery.mode = message->mode;
    {
        ListenerIndex::WalkScope walk(listeners_);
        DeliverByMode(listeners_, message, result, delivery);
    }
    WriteResult(delivery, result);
    return true;
}

} // namespace TAVRO::APP::System
