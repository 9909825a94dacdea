#pragma once

#include <TAVRO/PLATFORM/Export.h>

#include <cstdint>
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

// The plug-in report channel: what became of every line of a plug-in list file, and of every
// plug-in at unload, as records a host reads without parsing texts. Default: nothing is done.
enum class PluginListKind { Program, Application };
enum class PluginState {
    Loaded,         // version, initialisation and table accepted: the plug-in is listed
    Missing,        // no file at the path
    InvalidLine,    // the line is longer than a path can be; it was not read whole
    AlreadyListed,  // the same module is already listed by an earlier line of this list
    LoadFailed,     // the system could not load the file (detail: its reason)
    NoEntryPoint,   // the module exports no "TAVROAPPEntryPoint"
    VersionRefused, // APPMSG_VERSION answered false (version: the integer afterwards)
    VersionDiffers, // APPMSG_VERSION answered another version (version: that number)
    InitRefused,    // APPMSG_INIT answered false (detail: the plug-in's reason, if it gave one)
    SystemRefused,  // APPMSG_SETSYSTEM answered false (detail: as for InitRefused)
    Threw,          // the plug-in threw (detail: the exception's text); the module stays loaded
                    // when the exception left it, and is freed when the plug-in kept it inside
    ListUnreadable, // the list file itself cannot be read (line 0)
    Unloaded,       // APPMSG_UNLOAD answered true and the module was freed
    UnloadRefused,  // APPMSG_UNLOAD answered false: the module stays in memory, unlisted
    StayedLoaded,   // freed, but the system keeps the module in memory (detail: why, if known)
    ListTooLong,    // the list goes on past what is read of a list (line: the first not read;
                    // detail: how it is too long)
};
// The plain-words name of a state: "loaded", "missing", "version refused", ...
TAVRO_PLATFORM_API const char* PluginStateName(PluginState state);

struct PluginReport {
    PluginListKind list = PluginListKind::Program;
    std::string listPath; // the "TAVRO.APP" read
    int line = 0;         // 1-based line of the list; 0 for the list file itself
    std::string name;     // the line, trimmed (empty for InvalidLine and ListUnreadable)
    std::string path;     // the full path tried
    PluginState state = PluginState::Loaded;
    int32_t version = 0; // the version the plug-in answered, once it was asked; else 0
    std::string text;    // the loader's own text for this outcome (box or debug text), or ""
    std::string detail;  // the system's reason or the exception's text, or ""
};
using PluginReportHandler = std::function<void(const PluginReport&)>;
TAVRO_PLATFORM_API void SetPluginReportHandler(PluginReportHandler handler); // empty = default
TAVRO_PLATFORM_API void WritePluginReport(const PluginReport& report);

// Captures the three channels for its lifetime (for tests and tools): every box is recorded and
// answered OK, every debug line and plug-in report recorded; nothing reaches the handlers
// installed before. The previous handlers come back when the capture ends. Captures nest; end
// them in the reverse order of their start (as scopes do).
class TAVRO_PLATFORM_API ChannelCapture {
public:
    ChannelCapture();
    ~ChannelCapture();
    ChannelCapture(const ChannelCapture&) = delete;
    ChannelCapture& operator=(const ChannelCapture&) = delete;

    const std::vector<MessageBoxRequest>& Boxes() const { return boxes_; }
    const std::vector<std::string>& DebugLines() const { return debugLines_; }
    const std::vector<PluginReport>& PluginReports() const { return pluginReports_; }
    void Clear();

private:
    std::vector<MessageBoxRequest> boxes_;
    std::vector<std::string> debugLines_;
    std::vector<PluginReport> pluginReports_;
    MessageBoxHandler previousBox_;
    DebugHandler previousDebug_;
    PluginReportHandler previousReport_;
};

} // namespace TAVRO::Platform
