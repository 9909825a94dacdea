/*
 * Routes message boxes, debug text and plugin reports to handlers that can be replaced while the
 * process runs. Each sender copies its handler under one shared mutex, releases the mutex and then
 * calls the copy; without a handler, boxes and debug text go to stderr. A ChannelCapture puts
 * recording handlers in all three places while it lives and then restores the earlier ones, so
 * captures that overlap must end in reverse order of their creation.
 */
#include <TAVRO/PLATFORM/Channels.h>

#include <cstdio>
#include <mutex>

namespace TAVRO::Platform {
namespace {

// Guards the three handlers below. It is not recursive, so calling a handler while holding it
// would deadlock as soon as that handler used a channel.
std::mutex channelMutex;
MessageBoxHandler boxHandler;
DebugHandler debugHandler;
PluginReportHandler reportHandler;

MessageBoxAnswer DefaultMessageBox(const MessageBoxRequest& request) {
    // The line is built whole and written by one call, so that output from other threads cannot
    // land inside it.
    std::string line = "[message box] " + request.caption + ": " + request.text + "\n";
    std::fputs(line.c_str(), stderr);
    return MessageBoxAnswer::Ok;
}

void DefaultDebug(const std::string& text) {
    std::string line = "[debug] " + text + "\n";
    std::fputs(line.c_str(), stderr);
}

} // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> guard(channelMutex);
    // An empty handler is accepted and brings the default behaviour back.
    boxHandler = std::move(handler);
}

MessageBoxAnswer ShowMessageBox(const MessageBoxRequest& request) {
    MessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> guard(channelMutex);
        // The copy keeps the callable alive for the whole call, even if another thread replaces
        // the handler meanwhile.
        handler = boxHandler;
    }
    // Called outside the lock: a handler may show another box or install a handler itself.
    return handler ? handler(request) : DefaultMessageBox(request);
}

void SetDebugHandler(DebugHandler handler) {
    std::lock_guard<std::mutex> guard(channelMutex);
    debugHandler = std::move(handler);
}

void WriteDebugText(const std::string& text) {
    DebugHandler handler;
    {
        std::lock_guard<std::mutex> guard(channelMutex);
        handler = debugHandler;
    }
    if (handler) {
        handler(text);
    } else {
        DefaultDebug(text);
    }
}

const char* PluginStateName(PluginState state) {
    switch (state) {
    case PluginState::Loaded:
        return "loaded";
    case PluginState::Missing:
        return "missing";
    case PluginState::InvalidLine:
        return "invalid line";
    case PluginState::AlreadyListed:
        return "already listed";
    case PluginState::LoadFailed:
        return "load failed";
    case PluginState::NoEntryPoint:
        return "no entry point";
    case PluginState::VersionRefused:
        return "version refused";
    case PluginState::VersionDiffers:
        return "version differs";
    case PluginState::InitRefused:
        return "init refused";
    case PluginState::SystemRefused:
        return "system table refused";
    case PluginState::Threw:
        return "threw";
    case PluginState::ListUnreadable:
        return "list unreadable";
    case PluginState::Unloaded:
        return "unloaded";
    case PluginState::UnloadRefused:
        return "unload refused";
    case PluginState::StayedLoaded:
        return "stayed loaded";
    case PluginState::ListTooLong:
        return "list too long";
    }
    // Reached only by a value outside the cases above. Without a default label, compilers can warn
    // when a new enumerator has no case.
    return "unknown";
}

void SetPluginReportHandler(PluginReportHandler handler) {
    std::lock_guard<std::mutex> guard(channelMutex);
    reportHandler = std::move(handler);
}

void WritePluginReport(const PluginReport& report) {
    PluginReportHandler handler;
    {
        std::lock_guard<std::mutex> guard(channelMutex);
        handler = reportHandler;
    }
    // This channel has no default output: a report with no handler installed is dropped.
    if (handler) {
        handler(report);
    }
}

ChannelCapture::ChannelCapture() {
    std::lock_guard<std::mutex> guard(channelMutex);
    // A moved-from handler is left in an unspecified state, so all three are assigned anew before
    // the lock is released.
    previousBox_ = std::move(boxHandler);
    previousDebug_ = std::move(debugHandler);
    previousReport_ = std::move(reportHandler);
    // The recording handlers hold `this`, so the capture must stay at its address until the
    // destructor takes them out.
    reportHandler = [this](const PluginReport& report) { pluginReports_.push_back(report); };
    boxHandler = [this](const MessageBoxRequest& request) {
        boxes_.push_back(request);
        return MessageBoxAnswer::Ok;
    };
    debugHandler = [this](const std::string& text) { debugLines_.push_back(text); };
}

ChannelCapture::~ChannelCapture() {
    std::lock_guard<std::mutex> guard(channelMutex);
    boxHandler = std::move(previousBox_);
    debugHandler = std::move(previousDebug_);
    reportHandler = std::move(previousReport_);
}

void ChannelCapture::Clear() {
    boxes_.clear();
    debugLines_.clear();
    pluginReports_.clear();
}

} // namespace TAVRO::Platform
