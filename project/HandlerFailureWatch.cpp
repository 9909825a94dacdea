#include "project/HandlerFailureWatch.h"

#include "platform/CurrentExceptionText.h"

#include <TAVRO/PLATFORM/Module.h>

#include <exception>

namespace TAVRO::APP::System {
namespace {

// The file stem of the module whose code the handler runs: its virtual table lies there even
// when the object was made on the heap.
std::string HandlerModule(const IMessageHandler* handler) {
    if (handler == nullptr) {
        return "";
    }
    const std::string path =
        Platform::ModulePathContaining(*reinterpret_cast<const void* const*>(handler));
    return path.empty() ? "" : Platform::FileStem(path);
}

} // namespace

void HandlerFailureWatch::OnHandlerException(MessageRecord* message,
                                             const MessageListener* listener) {
    (void)message;
    const std::string what = Platform::CurrentExceptionText();
    const std::string module = listener != nullptr ? HandlerModule(listener->handler) : "";
    const std::string name = listener != nullptr ? listener->name : "";
    failures_.push_back((module.empty() ? std::string("a plug-in") : module) +
                        ": the handler of listener \"" + name + "\" threw at " + messageName_ +
                        ": " + what);
}

void HandlerFailureWatch::AddTo(IError* error) const {
    if (error == nullptr || failures_.empty()) {
        return;
    }
    std::string text;
    error->GetError(text, nullptr);
    for (const std::string& failure : failures_) {
        text += text.empty() ? failure : "\n" + failure;
    }
    error->SetError(text, nullptr, false);
}

} // namespace TAVRO::APP::System
