#include "support/ListenerBus.h"

#include <algorithm>

namespace TAVRO::Test {
namespace {

bool Reaches(const APP::System::MessageRecord& message,
             const APP::System::MessageListener& listener) {
    const bool channel =
        std::any_of(message.channels.begin(), message.channels.end(), [&](unsigned c) {
            return std::find(listener.channels.begin(), listener.channels.end(), c) !=
                   listener.channels.end();
        });
    return channel && listener.handler != nullptr &&
           (message.targets.empty() || message.targets.count(listener.id) != 0);
}

} // namespace

bool ListenerBus::Dispatch(MessageRecord* message, int32_t* result) {
    if (message == nullptr || result == nullptr) {
        return false;
    }
    // A handler may register or unregister listeners while it is called.
    const std::vector<MessageListener> listeners = listeners_;
    for (const MessageListener& listener : listeners) {
        if (!Reaches(*message, listener)) {
            continue;
        }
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
    *result = APP::System::MSG_RESULT_OK;
    return true;
}

bool ListenerBus::SendCode(int32_t code, unsigned channel, int32_t mode, int32_t* result) {
    MessageRecord message;
    message.code = code;
    message.channels = {channel};
    message.mode = mode;
    int32_t ignored = APP::System::MSG_RESULT_NONE;
    Dispatch(&message, result != nullptr ? result : &ignored);
    return true;
}

bool ListenerBus::RegisterListener(const MessageListener* listener) {
    if (listener == nullptr ||
        std::any_of(listeners_.begin(), listeners_.end(),
                    [&](const MessageListener& known) { return known.id == listener->id; })) {
        return false;
    }
    listeners_.push_back(*listener);
    return true;
}

bool ListenerBus::UnregisterListener(const GUID* id) {
    if (id != nullptr) {
        listeners_.erase(
            std::remove_if(listeners_.begin(), listeners_.end(),
                           [&](const MessageListener& known) { return known.id == *id; }),
            listeners_.end());
    }
    return true;
}

bool ListenerBus::UnregisterAllListeners() {
    listeners_.clear();
    return true;
}

bool ListenerBus::RemovePendingMessages(const MessageRecord*, unsigned, int32_t) {
    return true;
}

} // namespace TAVRO::Test
