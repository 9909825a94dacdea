/*
 * Delivers messages synchronously to the handlers in listeners_. Dispatch fixes the channel list
 * once, then for each channel takes a sorted copy of the matching listeners and calls them one by
 * one, so handlers may register, unregister or dispatch again from inside a call. depth_ counts
 * the nested dispatches: above zero, new listeners wait in joining_, and the outermost dispatch
 * moves them over at its end. No lock protects this state.
 */
#include "support/ListenerBus.h"

#include <algorithm>
#include <set>

namespace TAVRO::Test {
namespace {

using APP::System::MessageListener;
using APP::System::MessageRecord;

bool ListensOn(const MessageListener& listener, unsigned channel) {
    return std::find(listener.channels.begin(), listener.channels.end(), channel) !=
           listener.channels.end();
}

bool Targeted(const MessageRecord& message, const MessageListener& listener) {
    return message.targets.empty() || message.targets.count(listener.id) != 0;
}

// The listeners of `channel` that `message` reaches, in delivery order.
std::vector<MessageListener> Reached(const std::vector<MessageListener>& listeners,
                                     const MessageRecord& message, unsigned channel) {
    // Copies, not pointers: a handler may change listeners_ during delivery and invalidate
    // references into it.
    std::vector<MessageListener> reached;
    for (const MessageListener& listener : listeners) {
        if (listener.handler != nullptr && ListensOn(listener, channel) &&
            Targeted(message, listener)) {
            reached.push_back(listener);
        }
    }
    std::sort(reached.begin(), reached.end(), [](const auto& a, const auto& b) {
        if (a.level != b.level) {
            return a.level < b.level;
        }
        // Ids are unique across the bus, so the GUID settles every tie and the result does not
        // depend on registration order.
        return TAVRO::Platform::GuidOrder()(a.id, b.id);
    });
    return reached;
}

} // namespace

bool ListenerBus::Registered(const GUID& id) const {
    const auto same = [&](const MessageListener& known) { return known.id == id; };
    // joining_ counts too, or one id registered twice inside a dispatch would end up in listeners_
    // twice.
    return std::any_of(listeners_.begin(), listeners_.end(), same) ||
           std::any_of(joining_.begin(), joining_.end(), same);
}

bool ListenerBus::Dispatch(MessageRecord* message, int32_t* result) {
    if (message == nullptr || result == nullptr) {
        return false;
    }
    ++depth_;
    std::vector<unsigned> channels;
    for (unsigned channel : message->channels) {
        // Keeps the first place of a repeated channel: {2, 1, 2} delivers on 2, then on 1.
        if (std::find(channels.begin(), channels.end(), channel) == channels.end()) {
            channels.push_back(channel);
        }
    }
    for (unsigned channel : channels) {
        for (const MessageListener& listener : Reached(listeners_, *message, channel)) {
            // One unregistered meanwhile receives nothing further.
            if (std::none_of(
                    listeners_.begin(), listeners_.end(),
                    [&](const MessageListener& known) { return known.id == listener.id; })) {
                continue;
            }
            // Read once per delivery, so the calls around the handler go to the same observer even
            // if the handler changes the message.
            APP::System::IMessageObserver* observer = message->observer;
            if (observer != nullptr) {
                observer->BeforeDelivery(message, &listener);
            }
            bool handled = false;
            try {
                handled = listener.handler->OnMessage(message, &listener);
            } catch (...) {
                if (observer != nullptr) {
                    observer->OnHandlerException(message, &listener);
                }
            }
            if (observer != nullptr) {
                observer->AfterDelivery(message, &listener, handled);
            }
        }
    }
    // A nested dispatch only steps depth_ from 2 to 1 and leaves joining_ alone.
    if (--depth_ == 0) {
        listeners_.insert(listeners_.end(), joining_.begin(), joining_.end());
        joining_.clear();
    }
    *result = APP::System::MSG_RESULT_OK;
    return true;
}

bool ListenerBus::SendCode(int32_t code, unsigned channel, int32_t mode, int32_t* result) {
    MessageRecord message;
    message.code = code;
    message.channels = {channel};
    message.mode = mode;
    // Dispatch refuses a null result, so a caller that wants none gets a local one.
    int32_t ignored = APP::System::MSG_RESULT_NONE;
    Dispatch(&message, result != nullptr ? result : &ignored);
    return true;
}

bool ListenerBus::RegisterListener(const MessageListener* listener) {
    if (listener == nullptr || Registered(listener->id)) {
        return false;
    }
    (depth_ > 0 ? joining_ : listeners_).push_back(*listener);
    return true;
}

bool ListenerBus::UnregisterListener(const GUID* id) {
    if (id == nullptr) {
        return true;
    }
    for (auto* list : {&listeners_, &joining_}) {
        const auto found =
            std::find_if(list->begin(), list->end(),
                         [&](const MessageListener& known) { return known.id == *id; });
        if (found == list->end()) {
            continue;
        }
        // Copied before the erase, which destroys the element; the handler is told after the entry
        // has left the list.
        const MessageListener removed = *found;
        list->erase(found);
        if (removed.handler != nullptr) {
            // The set drops repeats: channels {3, 3, 5} give two calls.
            const std::set<unsigned> channels(removed.channels.begin(), removed.channels.end());
            for (std::size_t i = 0; i < channels.size(); ++i) {
                removed.handler->OnListenerRemoved(&removed);
            }
        }
    }
    return true;
}

bool ListenerBus::UnregisterAllListeners() {
    // Handlers get no OnListenerRemoved here; a dispatch in progress skips the rest of its copies
    // because their ids are gone.
    listeners_.clear();
    joining_.clear();
    return true;
}

bool ListenerBus::RemovePendingMessages(const MessageRecord*, unsigned, int32_t) {
    return true;
}

} // namespace TAVRO::Test
