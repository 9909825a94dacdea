/*
 * Files each message as separate copies in nested maps and later sweeps out those that fit a
 * pattern. The sweep visits every stored copy, asks Matches about it and moves the hits into a
 * local list. Observers are told only after the walk, when no map iterator is in use.
 */
#include "message/PendingMessages.h"

#include <algorithm>
#include <vector>

namespace TAVRO::APP::System {
namespace {

// Each mask bit adds one condition, and the first mismatch rejects. channel and level are the map
// keys the copy was found under.
bool Matches(const MessageRecord& stored, unsigned channel, unsigned level,
             const MessageRecord& pattern, unsigned mask) {
    if ((mask & MATCH_ID) && stored.id != pattern.id) {
        return false;
    }
    if ((mask & MATCH_SENDER) && stored.sender != pattern.sender) {
        return false;
    }
    if ((mask & MATCH_OBSERVER) && stored.observer != pattern.observer) {
        return false;
    }
    if ((mask & MATCH_TAG) && stored.tag != pattern.tag) {
        return false;
    }
    if ((mask & MATCH_TEXT) && stored.text != pattern.text) {
        return false;
    }
    if ((mask & MATCH_CODE) && stored.code != pattern.code) {
        return false;
    }
    // Tests membership, not equality: with pattern channels {5, 7}, a copy filed under 7 fits and
    // one under 9 does not.
    if ((mask & MATCH_CHANNEL) && std::find(pattern.channels.begin(), pattern.channels.end(),
                                            channel) == pattern.channels.end()) {
        return false;
    }
    if ((mask & MATCH_EXTRA) && stored.extra != pattern.extra) {
        return false;
    }
    if ((mask & MATCH_LEVEL) && level != pattern.level) {
        return false;
    }
    if ((mask & MATCH_PAYLOAD) && stored.payload != pattern.payload) {
        return false;
    }
    return true;
}

} // namespace

void PendingMessages::Add(const MessageRecord& message) {
    // A message on channels 5 and 7 is stored twice, so its observer can be told twice.
    for (unsigned channel : message.channels) {
        byChannel_[channel][message.level][message.id] = std::make_unique<MessageRecord>(message);
    }
}

void PendingMessages::RemoveMatching(const MessageRecord& pattern, unsigned mask, int32_t context) {
    std::vector<std::unique_ptr<MessageRecord>> removed;
    for (auto channel = byChannel_.begin(); channel != byChannel_.end();) {
        ByLevel& levels = channel->second;
        for (auto level = levels.begin(); level != levels.end();) {
            ById& messages = level->second;
            for (auto message = messages.begin(); message != messages.end();) {
                if (Matches(*message->second, channel->first, level->first, pattern, mask)) {
                    // Ownership must move out before erase destroys the map node.
                    removed.push_back(std::move(message->second));
                    message = messages.erase(message);
                } else {
                    ++message;
                }
            }
            // Emptied levels, and then emptied channels, are dropped because Empty() looks only at
            // the outer map.
            level = messages.empty() ? levels.erase(level) : std::next(level);
        }
        channel = levels.empty() ? byChannel_.erase(channel) : std::next(channel);
    }

    // The list owns the records, so an observer's message pointer dies when this function returns.
    for (std::unique_ptr<MessageRecord>& message : removed) {
        if (message->observer != nullptr) {
            try {
                message->observer->OnPendingRemoved(message.get(), context);
            } catch (...) {
                // A misbehaving observer does not keep the other messages from being removed.
            }
        }
    }
}

} // namespace TAVRO::APP::System
