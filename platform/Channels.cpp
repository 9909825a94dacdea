/*
 * Routes message boxes and debug text to process-wide handlers, or to stderr when none is
 * installed. The two handlers are read and replaced under channelMutex, but a handler is copied
 * first and runs after the lock is released. A ChannelCapture puts recording handlers in their
 * place and restores the former ones when it is destroyed.
 */
#include <TAVRO/PLATFORM/Channels.h>

#include <cstdio>
#include <mutex>

namespace TAVRO::Platform {
namespace {

std::mutex channelMutex;
MessageBoxHandler boxHandler;
DebugHandler debugHandler;

MessageBoxAnswer DefaultMessageBox(const MessageBoxRequest& request) {
    // Joined into one string so that the line goes out in a single fputs call.
    std::string line = "[message box] " + request.caption + ": " + request.text + "\n";
    std::fputs(line.c_str(), stderr);
    return MessageBoxAnswer::Ok;
}

void DefaultDebug(const std::string& text) {
    std::string line = "[debug] " + text + "\n";
    std::fputs(line.c_str(), stderr);
}

} // namespace

// An empty handler brings the stderr default back.
void SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> guard(channelMutex);
    boxHandler = std::move(handler);
}

MessageBoxAnswer ShowMessageBox(const MessageBoxRequest& request) {
    MessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> guard(channelMutex);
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

// The installed handlers hold `this`, so the capture must stay at its address while active. Nested
// captures must end in reverse order, or the handler of a destroyed capture is put back.
ChannelCapture::ChannelCapture() {
    std::lock_guard<std::mutex> guard(channelMutex);
    previousBox_ = std::move(boxHandler);
    previousDebug_ = std::move(debugHandler);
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
}

void ChannelCapture::Clear() {
    boxes_.clear();
    debugLines_.clear();
}

} // namespace TAVRO::Platform
