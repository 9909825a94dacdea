#pragma once

#include <TAVRO/APP/IMessage.h>

#include <vector>

namespace TAVRO::Test {

// A message bus that only delivers, for a suite that links a layer without the message layer: a
// message reaches each registered listener with a handler that listens on one of its channels
// and, when the message names targets, is one of them; once each, in the order of registration,
// whatever the mode. The message's observer is told before and after each delivery, and of a
// handler's exception (from inside the catch), which counts as not handled. Levels, senders and
// threads are not looked at. The listeners a dispatch reaches are those registered when it
// starts. The result is MSG_RESULT_OK.
class ListenerBus : public APP::System::IMessage {
public:
    using MessageRecord = APP::System::MessageRecord;
    using MessageListener = APP::System::MessageListener;

    bool Dispatch(MessageRecord* message, int32_t* result) override;
    bool SendCode(int32_t code, unsigned channel, int32_t mode, int32_t* result) override;
    // False when the id is registered already or the listener is null.
    bool RegisterListener(const MessageListener* listener) override;
    bool UnregisterListener(const GUID* id) override;
    bool UnregisterAllListeners() override;
    // Nothing is stored, so nothing is removed.
    bool RemovePendingMessages(const MessageRecord* pattern, unsigned mask,
                               int32_t context) override;

private:
    std::vector<MessageListener> listeners_;
};

} // namespace TAVRO::Test
