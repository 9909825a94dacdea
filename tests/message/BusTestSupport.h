#pragma once

#include "message/MessageImp.h"

#include <TAVRO/APP/IMessage.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace TAVRO::Test {

using namespace TAVRO::APP::System;

inline constexpr unsigned kChannelA = 0x60000010;
inline constexpr unsigned kChannelB = 0x60000020;

// A GUID that differs from the others of a test only where the test says.
inline GUID MakeGuid(uint32_t data1, uint16_t data2 = 0, uint16_t data3 = 0,
                     std::initializer_list<uint8_t> data4 = {}) {
    GUID g{data1, data2, data3, {0, 0, 0, 0, 0, 0, 0, 0}};
    int i = 0;
    for (uint8_t byte : data4) {
        g.Data4[i++] = byte;
    }
    return g;
}

// Writes "<listener name>" to a shared log for every delivery and "removed <name>" for every
// removed copy; answers with `answer`, or throws when `throws` is set.
class LoggingHandler : public IMessageHandler {
public:
    explicit LoggingHandler(std::vector<std::string>& log, bool answer = false, bool throws = false)
        : log_(log), answer_(answer), throws_(throws) {}

    bool OnMessage(MessageRecord*, const MessageListener* listener) override {
        log_.push_back(listener->name);
        if (throws_) {
            throw std::runtime_error("handler failure");
        }
        return answer_;
    }
    void OnListenerRemoved(const MessageListener* listener) override {
        log_.push_back("removed " + listener->name);
    }

private:
    std::vector<std::string>& log_;
    bool answer_;
    bool throws_;
};

// Writes "before <name>", "after <name> true|false" and "exception <name>" to a shared log.
class RecordingObserver : public IMessageObserver {
public:
    explicit RecordingObserver(std::vector<std::string>& log) : log_(log) {}
    void BeforeDelivery(MessageRecord*, const MessageListener* l) override {
        log_.push_back("before " + l->name);
    }
    void AfterDelivery(MessageRecord*, const MessageListener* l, bool handled) override {
        log_.push_back("after " + l->name + (handled ? " true" : " false"));
    }
    void OnHandlerException(MessageRecord*, const MessageListener* l) override {
        log_.push_back("exception " + l->name);
    }

private:
    std::vector<std::string>& log_;
};

inline MessageListener MakeListener(const std::string& name, IMessageHandler* handler,
                                    std::vector<unsigned> channels,
                                    unsigned level = DEFAULT_MESSAGE_LEVEL) {
    MessageListener listener;
    listener.name = name;
    listener.handler = handler;
    listener.channels = std::move(channels);
    listener.level = level;
    return listener;
}

inline MessageRecord MakeMessage(std::vector<unsigned> channels, int32_t mode = DELIVER_ALL) {
    MessageRecord message;
    message.channels = std::move(channels);
    message.mode = mode;
    return message;
}

} // namespace TAVRO::Test
