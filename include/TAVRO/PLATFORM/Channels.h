#pragma once

#include <TAVRO/PLATFORM/Export.h>

#include <functional>
#include <string>
#include <vector>

namespace TAVRO::Platform {

// Style of a message box: an OK button alone, or an OK button with the warning icon.
enum class MessageBoxStyle { Ok, OkWarning };

// What the user answered. The library only shows boxes with an OK button.
enum class MessageBoxAnswer { Ok };

// One message box as the library asks for it. The owner is the host's window handle, or null.
struct MessageBoxRequest {
    void* owner = nullptr;
    std::string text;
    std::string caption;
    MessageBoxStyle style = MessageBoxStyle::Ok;
};

// The synchronous message-box channel. A host installs its handler to show the box in its own
// user interface; the call returns once the user answered. With no handler installed, the box is
// written to stderr as "[message box] <caption>: <text>" and answered OK.
using MessageBoxHandler = std::function<MessageBoxAnswer(const MessageBoxRequest&)>;
TAVRO_PLATFORM_API void SetMessageBoxHandler(MessageBoxHandler handler); // empty = default
TAVRO_PLATFORM_API MessageBoxAnswer ShowMessageBox(const MessageBoxRequest& request);

// The debug channel: one line of text for a developer. Default: "[debug] <text>" to stderr.
using DebugHandler = std::function<void(const std::string&)>;
TAVRO_PLATFORM_API void SetDebugHandler(DebugHandler handler); // empty = default
TAVRO_PLATFORM_API void WriteDebugText(const std::string& text);

// Captures both channels for its lifetime (for tests and tools): every box is recorded and
// answered OK, every debug line recorded; nothing reaches the handlers installed before. The
// previous handlers come back when the capture ends. Captures nest; end them in the reverse order
// of their start (as scopes do).
class TAVRO_PLATFORM_API ChannelCapture {
public:
    ChannelCapture();
    ~ChannelCapture();
    ChannelCapture(const ChannelCapture&) = delete;
    ChannelCapture& operator=(const ChannelCapture&) = delete;

    const std::vector<MessageBoxRequest>& Boxes() const { return boxes_; }
    const std::vector<std::string>& DebugLines() const { return debugLines_; }
    void Clear();

private:
    std::vector<MessageBoxRequest> boxes_;
    std::vector<std::string> debugLines_;
    MessageBoxHandler previousBox_;
    DebugHandler previousDebug_;
};

} // namespace TAVRO::Platform
