#pragma once

#include <TAVRO/APP/IError.h>
#include <TAVRO/APP/IMessage.h>

#include <string>
#include <vector>

namespace TAVRO::APP::System {

// Watches the dispatches it observes for handlers that throw. The bus contains such an exception
// (the delivery counts as failed and the next listener is called); the watch keeps one line per
// exception for the sender that must not go on as if nothing happened:
// "<plug-in file>: the handler of listener "<name>" threw at <message name>: <text>", the plug-in
// found by where the handler's code lies.
class HandlerFailureWatch final : public IMessageObserver {
public:
    explicit HandlerFailureWatch(std::string messageName) : messageName_(std::move(messageName)) {}

    void OnHandlerException(MessageRecord* message, const MessageListener* listener) override;

    const std::vector<std::string>& Failures() const { return failures_; }

    // Adds the failures, one line each, to the text of `error` (kept lines first), as a plug-in's
    // reported problem is added. Nothing without failures or without an error object.
    void AddTo(IError* error) const;

private:
    std::string messageName_;
    std::vector<std::string> failures_;
};

} // namespace TAVRO::APP::System
