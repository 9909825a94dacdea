#pragma once

#include <TAVRO/APP/IMessage.h>

#include <cstdint>
#include <map>
#include <memory>

namespace TAVRO::APP::System {

// The bus's store of pending messages: channel -> level -> message id -> owned copy of the
// message. Nothing in the library enters messages into it; RemoveMatching is what
// IMessage::RemovePendingMessages runs.
class PendingMessages {
public:
    // Stores a copy of `message` under each of its channels at its level and id, replacing a
    // message stored under the same keys.
    void Add(const MessageRecord& message);

    // Removes every stored message that equals `pattern` in all fields selected by `mask`
    // (MATCH_* bits; 0 selects all), in channel, level and id order. Each removed message's
    // observer, if any, is told OnPendingRemoved(message, context); an exception from it is
    // caught and ignored. The messages are taken out of the store before any observer is called,
    // so an observer may use the store again.
    void RemoveMatching(const MessageRecord& pattern, unsigned mask, int32_t context);

    bool Empty() const { return byChannel_.empty(); }

private:
    using ById = std::map<GUID, std::unique_ptr<MessageRecord>, TAVRO::Platform::GuidOrder>;
    using ByLevel = std::map<unsigned, ById>;
    std::map<unsigned, ByLevel> byChannel_;
};

} // namespace TAVRO::APP::System
