#pragma once

#include <TAVRO/APP/IMessage.h>

#include <algorithm>
#include <vector>

namespace TAVRO::APP::System {

// A level or channel id the bus accepts.
inline bool IsValidMessageId(unsigned value) {
    return value >= MIN_MESSAGE_ID;
}

// At least one channel, and every channel valid.
inline bool AreValidChannels(const std::vector<unsigned>& channels) {
    return !channels.empty() && std::all_of(channels.begin(), channels.end(), IsValidMessageId);
}

inline bool IsValidMessage(const MessageRecord& message) {
    return IsValidMessageId(message.level) && AreValidChannels(message.channels);
}

inline bool IsValidListener(const MessageListener& listener) {
    return IsValidMessageId(listener.level) && AreValidChannels(listener.channels);
}

} // namespace TAVRO::APP::System
