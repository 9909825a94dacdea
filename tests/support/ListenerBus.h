#pragma once

#include <TAVRO/APP/IMessage.h>

#include <vector>

namespace TAVRO::Test {

// A message bus that only delivers, for a suite that links a layer without the message layer. It
// keeps the delivery rules of IMessage.h: a message reaches each listener with a handler that
// listens on one of its channels (and, when the message names targets, is one of them) once per
// such channel, in the message's channel order, then ascending levels, then GUID order; the
// message's observer is told before and after each delivery and of a handler's exception (from
// inside the catch), which counts as not handled; unregistering takes effect at once and tells
// the handler OnListenerRemoved once per channel; registering from inside a dispatch takes effect
// when the outermost dispatch returns. Modes (every matching listener is called), senders,
// validity checks and threads are not looked at; the result is MSG_RESULT_OK.
class ListenerBus : public APP::System::IMessage {
public:
    using MessageRecord = APP::System::MessageRecord;
    using MessageListener = APP::System::MessageListener;

    bool Dispatch(MessageRecord* message, int32_t* result) override;
    bool SendCode(int32_t code, unsigned channel, int32_t mode, int32_t* result) override;
    // False when the id is registered already (no box is shown) or the listener is null.
    bool RegisterListener(const MessageListener* listener) override;
    bool UnregisterListener(const GUID* id) override;
    bool UnregisterAllListeners() override;
    // Nothing is stored, so nothing is removed.
    bool RemovePendingMessages(const MessageRecord* pattern, unsigned mask,
                               int32_t context) override;

private:
    bool Registered(const GUID& id) const;

    std::vector<MessageListener> listeners_;
    // Registered from inside a dispatch; they join when the outermost one returns.
    std::vector<MessageListener> joining_;
    int depth_ = 0;
};

} // namespace TAVRO::Test
