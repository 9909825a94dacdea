#include "message/MessageImp.h"
#include "message/MessageValidity.h"

#include <TAVRO/PLATFORM/Channels.h>

#include <string>

namespace TAVRO::APP::System {
namespace {

struct Delivery {
    // The mode as last read from the message.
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

StopRule RuleOf(int32_t mode) {
    switch (mode) {
    case DELIVER_FIRST:
        return StopRule::AfterFirst;
    case DELIVER_UNTIL_HANDLED:
        return StopRule::WhenHandled;
    default:
        return StopRule::Never;
    }
}

// How a walk under one rule ended: all copies walked, stopped by the mode, or the mode changed
// by a handler to one of another rule, the walk to go on under that rule.
enum class WalkEnd { Walked, Stopped, RuleChanged };

// What the walk does after one copy: go on to the next, stop, or go on under another rule.
enum class Step { Next, Stopped, RuleChanged };

// Where a walk stands: the message's channel, that channel's copies (null before the first copy
// of the channel is looked up) and the next copy among them.
struct WalkPosition {
    std::size_t channel = 0;
    const ChannelListeners* listeners = nullptr;
    std::size_t slot = 0;
};

// Whether the message's targets or the copy's senders pass this copy over.
bool FilteredBySets(const ListenerSlot& slot, const MessageRecord& message) {
    if (!message.targets.empty() && message.targets.count(slot.copy->id) == 0) {
        return true;
    }
    return slot.filtersSenders && slot.copy->senders.count(message.sender) == 0;
}

// The sets are looked at only when the message has targets or the copy has senders.
inline bool FilteredOut(const ListenerSlot& slot, const MessageRecord& message) {
    if (Rarely(slot.filtersSenders || !message.targets.empty())) {
        return FilteredBySets(slot, message);
    }
    return false;
}

// Whether a walk over `copies` copies does better to skip from target to target: each skip
// looks every target up, so it pays only while the targets are few against the copies.
inline bool SkipsToTargets(const MessageRecord& message, std::size_t copies) {
    const std::size_t targets = message.targets.size();
    return targets != 0 && targets <= 4096 && targets * targets * 64 <= copies;
}

// The first copy at or after `slot` that the message's targets name (or the end). Kept out of
// line, away from the plain walk's loops.
[[gnu::noinline, gnu::cold]] const ListenerSlot* NextTargeted(const ListenerIndex& index,
                                                              const ChannelListeners& listeners,
                                                              const MessageRecord& message,
                                                              const ListenerSlot* slot) {
    const ListenerSlot* const begin = listeners.slots.data();
    return begin + index.NextTargetedSlot(listeners, message.targets,
                                          static_cast<std::size_t>(slot - begin));
}

// Whether the message, as the last handler left it, can be delivered plainly: no observer, no
// targets, and still the mode the walk follows. Computed without branches, so that the plain
// walk tests it with one.
inline bool IsPlain(const MessageRecord& message, int32_t mode) {
    const uintptr_t unusual = reinterpret_cast<uintptr_t>(message.observer) |
                              static_cast<uintptr_t>(message.targets.size()) |
                              static_cast<uint32_t>(message.mode ^ mode);
    return unusual == 0;
}

// A handler threw: the delivery counts as failed and not handled.
void ReportHandlerException(MessageRecord* message, const MessageListener* copy, int32_t* result) {
    *result = MSG_RESULT_FAILED;
    if (message->observer != nullptr) {
        message->observer->OnHandlerException(message, copy);
    }
}

// Calls the handler, containing its exception. Returns its answer (false after a throw). The
// observer hears of the exception while it is still being handled, so that it can read it.
inline bool CallHandler(IMessageHandler* handler, MessageRecord* message,
                        const MessageListener* copy, int32_t* result) {
    try {
        return handler->OnMessage(message, copy);
    } catch (...) {
        ReportHandlerException(message, copy, result);
    }
    return false;
}

// One delivery to a copy when the message has an observer: BeforeDelivery, the handler (unless
// BeforeDelivery unregistered the listener), AfterDelivery.
bool DeliverObserved(const ListenerSlot& slot, IMessageObserver* observer, MessageRecord* message,
                     int32_t* result) {
    const MessageListener* copy = slot.copy.get();
    observer->BeforeDelivery(message, copy);
    bool handled = false;
    if (IMessageHandler* handler = slot.Handler()) {
        handled = CallHandler(handler, message, copy, result);
    }
    if (message->observer != nullptr) {
        message->observer->AfterDelivery(message, copy, handled);
    }
    return handled;
}

// After a delivery: notes its answer and follows the mode as the handler left it (read here,
// after the delivery, which is when it may have changed).
template <StopRule rule>
Step FollowMode(const MessageRecord& message, bool handled, Delivery& delivery) {
    delivery.handled = handled;
    if constexpr (rule == StopRule::AfterFirst) {
        return Step::Stopped; // this copy was the first reached
    }
    const int32_t mode = message.mode;
    if (Rarely(mode != delivery.mode)) {
        delivery.mode = mode;
        const StopRule now = RuleOf(mode);
        if (now == StopRule::WhenHandled && handled) {
            return Step::Stopped;
        }
        if (now != rule) {
            return Step::RuleChanged;
        }
    }
    if constexpr (rule == StopRule::WhenHandled) {
        if (handled) {
            return Step::Stopped;
        }
    }
    return Step::Next;
}

// One copy, whatever the message and the copy hold: filters, observer and mode.
template <StopRule rule>
Step DeliverToSlot(const ListenerSlot& slot, MessageRecord* message, int32_t* result,
                   Delivery& delivery) {
    IMessageHandler* handler = slot.Handler();
    if (handler == nullptr || FilteredOut(slot, *message)) {
        return Step::Next;
    }
    if constexpr (rule == StopRule::AfterFirst) {
        delivery.reached = true;
    }
    bool handled = false;
    if (message->observer != nullptr) {
        handled = DeliverObserved(slot, message->observer, message, result);
    } else {
        const MessageListener* copy = slot.copy.get();
        handled = CallHandler(handler, message, copy, result);
        // The handler may have given the message an observer.
        if (message->observer != nullptr) {
            message->observer->AfterDelivery(message, copy, handled);
        }
    }
    return FollowMode<rule>(*message, handled, delivery);
}

// Delivers a plain message (see IsPlain) to the copies from `slot` on, as long as the next copy
// has a direct handler and the message stays plain. Returns the next copy to look at; `step`
// says whether the walk goes on. This is the walk of nearly every message, so it tests once
// before and once after each handler.
template <StopRule rule>
const ListenerSlot* DeliverPlainly(const ListenerSlot* slot, const ListenerSlot* end,
                                   MessageRecord* message, int32_t* result, Delivery& delivery,
                                   Step& step) {
    for (; slot != end; ++slot) {
        IMessageHandler* handler = slot->direct;
        if (Rarely(handler == nullptr)) {
            break;
        }
        if constexpr (rule == StopRule::AfterFirst) {
            delivery.reached = true;
        }
        const MessageListener* copy = slot->copy.get();
        const bool handled = CallHandler(handler, message, copy, result);
        if (Rarely(!IsPlain(*message, delivery.mode))) {
            if (message->observer != nullptr) {
                message->observer->AfterDelivery(message, copy, handled);
            }
            step = FollowMode<rule>(*message, handled, delivery);
            return slot + 1;
        }
        delivery.handled = handled;
        if constexpr (rule == StopRule::AfterFirst) {
            step = Step::Stopped;
            return slot + 1;
        }
        if constexpr (rule == StopRule::WhenHandled) {
            if (handled) {
                step = Step::Stopped;
                return slot + 1;
            }
        }
    }
    return slot;
}

// Walks the channels of the message in its order and each channel's copies in delivery order,
// from `at`, until the walk is done or the rule stops it. Handlers may change the message, so
// its fields are read where they are used. The index keeps its arrays in place while a walk
// runs.
template <StopRule rule>
WalkEnd DeliverToChannels(const ListenerIndex& index, MessageRecord* message, int32_t* result,
                          Delivery& delivery, WalkPosition& at) {
    for (; at.channel < message->channels.size(); ++at.channel, at.listeners = nullptr) {
        if (at.listeners == nullptr) {
            at.listeners = index.Find(message->channels[at.channel]);
            at.slot = 0;
            if (at.listeners == nullptr) {
                continue;
            }
        }
        const ListenerSlot* const begin = at.listeners->slots.data();
        const ListenerSlot* const end = begin + at.listeners->slots.size();
        const ListenerSlot* slot = begin + at.slot;
        while (slot != end) {
            Step step = Step::Next;
            if (IsPlain(*message, delivery.mode)) {
                slot = DeliverPlainly<rule>(slot, end, message, result, delivery, step);
            } else if (Rarely(SkipsToTargets(*message, at.listeners->slots.size()))) {
                // Targets are read again before each copy: a handler may have changed them.
                slot = NextTargeted(index, *at.listeners, *message, slot);
                if (slot == end) {
                    break;
                }
            }
            // The copy the plain walk could not take, or the one after a delivery that left
            // the message no longer plain.
            if (step == Step::Next && slot != end) {
                step = DeliverToSlot<rule>(*slot, message, result, delivery);
                ++slot;
            }
            if (Rarely(step != Step::Next)) {
                if (step == Step::Stopped) {
                    return WalkEnd::Stopped;
                }
                at.slot = static_cast<std::size_t>(slot - begin);
                return WalkEnd::RuleChanged;
            }
        }
    }
    return WalkEnd::Walked;
}

void DeliverByMode(const ListenerIndex& index, MessageRecord* message, int32_t* result,
                   Delivery& delivery) {
    WalkPosition at;
    WalkEnd end = WalkEnd::RuleChanged;
    while (end == WalkEnd::RuleChanged) {
        switch (RuleOf(delivery.mode)) {
        case StopRule::AfterFirst:
            end = DeliverToChannels<StopRule::AfterFirst>(index, message, result, delivery, at);
            break;
        case StopRule::WhenHandled:
            end = DeliverToChannels<StopRule::WhenHandled>(index, message, result, delivery, at);
            break;
        case StopRule::Never:
            end = DeliverToChannels<StopRule::Never>(index, message, result, delivery, at);
            break;
        }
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

bool CMessageImp::MayNestDispatch() {
    if (dispatchDepth_ < kMaxNestedDispatches) {
        return true;
    }
    if (!nestingRefused_) {
        nestingRefused_ = true;
        try {
            TAVRO::Platform::WriteDebugText(
                "Message bus: Dispatch refused: " + std::to_string(kMaxNestedDispatches) +
                " dispatches run inside one another (does a handler dispatch again from every "
                "delivery?)");
        } catch (...) {
            // The refusal stands without its text.
        }
    }
    return false;
}

bool CMessageImp::Dispatch(MessageRecord* message, int32_t* result) {
    BusEntry entry(guard_, "Dispatch");
    if (!entry || message == nullptr || result == nullptr || !IsValidMessage(*message) ||
        !MayNestDispatch()) {
        return false;
    }
    struct Nesting {
        CMessageImp& bus;
        explicit Nesting(CMessageImp& b) : bus(b) { ++bus.dispatchDepth_; }
        ~Nesting() {
            if (--bus.dispatchDepth_ == 0) {
                bus.nestingRefused_ = false;
            }
        }
    } nesting(*this);
    *result = MSG_RESULT_NONE;
    Delivery delivery;
    delivery.mode = message->mode; // for the first copy; read again after each delivery
    {
        ListenerIndex::WalkScope walk(listeners_);
        DeliverByMode(listeners_, message, result, delivery);
    }
    // The result follows the mode as the walk leaves it.
    delivery.mode = message->mode;
    WriteResult(delivery, result);
    CallsEnded();
    return true;
}

} // namespace TAVRO::APP::System
