#pragma once

#include <TAVRO/APP/IMessage.h>

#include "message/BusThreadGuard.h"
#include "message/ListenerIndex.h"
#include "message/PendingMessages.h"
#include "message/SpareMessageRecords.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace TAVRO::APP::System {

// The message bus (SingleInstance<CMessageImp>): the pending store, the listener index with the
// registered ids, and the records SendCode reuses. See IMessage.h for the behaviour and for what
// may change while a dispatch runs.
class CMessageImp : public IMessage {
public:
    CMessageImp() = default;
    // Unregisters every listener without telling any handler.
    ~CMessageImp() override;
    CMessageImp(const CMessageImp&) = delete;
    CMessageImp& operator=(const CMessageImp&) = delete;

    bool Dispatch(MessageRecord* message, int32_t* result) override;
    bool SendCode(int32_t code, unsigned channel, int32_t mode, int32_t* result) override;
    bool RegisterListener(const MessageListener* listener) override;
    bool UnregisterListener(const GUID* id) override;
    bool UnregisterAllListeners() override;
    bool RemovePendingMessages(const MessageRecord* pattern, unsigned mask,
                               int32_t context) override;

    // Unregisters, through UnregisterListener, every listener whose handler `owned` claims, and
    // returns their ids and names. For the plug-in loader, before it frees a module.
    std::vector<std::pair<GUID, std::string>>
    UnregisterListenersWhere(const std::function<bool(const IMessageHandler*)>& owned);

    // Whether the bus is calling out into handlers or observers: a dispatch runs, or handlers
    // are told of a removed listener.
    bool CallingOut() const { return listeners_.Walking(); }

    // Runs `hook` once, when the outermost call-out ends without an exception, and forgets it;
    // replaces a hook set earlier (null forgets it). For the plug-in loader, which must not free
    // a module while one of its handlers may be running.
    void WhenCallsEnd(std::function<void()> hook) { callsEnded_ = std::move(hook); }

private:
    // Runs the hook of WhenCallsEnd unless a call-out still runs.
    void CallsEnded();
    // Whether another dispatch may start inside the running ones; writes a debug text for the
    // first refusal within the outermost dispatch.
    bool MayNestDispatch();

    BusThreadGuard guard_;
    PendingMessages pending_;
    ListenerIndex listeners_;
    SpareMessageRecords spareRecords_;
    std::function<void()> callsEnded_;
    unsigned dispatchDepth_ = 0;
    bool nestingRefused_ = false;
};

// How many dispatches may run inside one another: a handler that dispatches again from every
// delivery is refused there instead of overflowing the stack.
inline constexpr unsigned kMaxNestedDispatches = 256;

} // namespace TAVRO::APP::System
