#pragma once

// The message bus: the synchronous publish-and-subscribe channel shared by plug-ins and the
// library's services. A listener subscribes to channels at a level; a message names channels, a
// delivery mode, optional target listeners and an optional observer. A dispatch calls the
// matching listeners one after the other inside the call: the message's channels in the
// message's order, then ascending levels, then listener ids in GUID order
// (TAVRO::Platform::GuidOrder). Nothing is queued.
//
// Changing listeners while a dispatch runs. A handler (or an observer) may dispatch further
// messages, register listeners and unregister listeners from inside a call of the bus; so may
// OnListenerRemoved. The rule, where "the outermost call" is the outermost Dispatch (or
// UnregisterListener, for changes made from OnListenerRemoved) running at the time:
//   - Unregistering takes effect at once. A listener unregistered during a dispatch receives
//     nothing further, in this dispatch or any other; OnListenerRemoved is called at once and the
//     id is free again. The copies stay valid memory until the outermost call returns, so a
//     handler or observer still holding one (AfterDelivery after the handler unregistered itself)
//     never reads freed memory.
//   - Registering takes effect when the outermost call returns. The id counts as registered at
//     once (registering it again clashes, unregistering it works), but the listener receives no
//     message dispatched before the outermost call has returned, nested dispatches included.
//   - Every listener that was registered before a dispatch began and is not unregistered during
//     it receives the message exactly once per matching channel, in the order above; changes
//     never make the bus skip or repeat one.
//
// Threads. The bus serves one thread at a time (the host's UI thread); it takes no lock and never
// waits. A call from a second thread while another thread is inside the bus (in any of its
// operations, handlers and observers included) is refused: it writes a debug text naming the
// operation, changes nothing, calls no handler, leaves `result` untouched and returns false
// (UnregisterListener, UnregisterAllListeners, RemovePendingMessages and SendCode too, which
// otherwise always return true). The thread inside may call the bus again from its handlers as
// usual. Once it has left, any thread may use the bus.

#include <TAVRO/APP/Forward.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace TAVRO::APP::System {

// Channel ids and levels below this value are invalid.
inline constexpr unsigned MIN_MESSAGE_ID = 0x60000000u;
// The level of a listener or message that does not choose one.
inline constexpr unsigned DEFAULT_MESSAGE_LEVEL = 0xAFFFFFFFu;
// The channel on which the library's own services publish.
inline constexpr unsigned APP_CHANNEL = 0x60000001u;

// Message codes the library sends on APP_CHANNEL (mode DELIVER_ALL). The project's four
// announcements carry their code alone: the record has its defaults otherwise (a fresh id and
// sender, no observer, no targets, tag 0, empty text, extra 0, null payload), so a listener reads
// the project itself through IProject; the answers are not read.
// Sent by LoadProject at its start, and at its end when it succeeded.
inline constexpr int32_t PROJECT_BEFORE_LOAD = 0x60000024;
inline constexpr int32_t PROJECT_AFTER_LOAD = 0x60000025;
// Sent by SaveProject at its start, and at its end when it succeeded.
inline constexpr int32_t PROJECT_BEFORE_SAVE = 0x60000026;
inline constexpr int32_t PROJECT_AFTER_SAVE = 0x60000027;
// Sent to the listener of a registered scene object whose texts matched a name the host asked
// about; the message targets that listener alone.
inline constexpr int32_t SCENE_OBJECT_MATCHED = 0x6000001F;

// Delivery modes (MessageRecord::mode).
// Every matching listener is called; the result is MSG_RESULT_OK.
inline constexpr int32_t DELIVER_ALL = 0;
// Only the first matching listener is called; the result is MSG_RESULT_NO_LISTENER when there
// was none, MSG_RESULT_OK when it handled the message, MSG_RESULT_FAILED when not.
inline constexpr int32_t DELIVER_FIRST = 1;
// Listeners are called until one handles the message; the result is MSG_RESULT_OK when the last
// one called handled it, MSG_RESULT_FAILED otherwise (also when none was called).
inline constexpr int32_t DELIVER_UNTIL_HANDLED = 2;
// Any other mode calls every matching listener and leaves MSG_RESULT_NONE, or MSG_RESULT_FAILED
// after a handler threw.

// Result codes written by IMessage::Dispatch.
inline constexpr int32_t MSG_RESULT_NONE = 0;
inline constexpr int32_t MSG_RESULT_OK = 1;
inline constexpr int32_t MSG_RESULT_NO_LISTENER = 2;
inline constexpr int32_t MSG_RESULT_FAILED = 4;

// Mask bits of IMessage::RemovePendingMessages: a stored message is removed when it equals the
// pattern in every selected field. A mask of 0 selects every stored message.
inline constexpr unsigned MATCH_ID = 0x1;        // id
inline constexpr unsigned MATCH_SENDER = 0x2;    // sender
inline constexpr unsigned MATCH_OBSERVER = 0x4;  // observer pointer
inline constexpr unsigned MATCH_TAG = 0x8;       // tag
inline constexpr unsigned MATCH_TEXT = 0x10;     // text, letter case counting
inline constexpr unsigned MATCH_CODE = 0x20;     // code
inline constexpr unsigned MATCH_CHANNEL = 0x40;  // its channel is among the pattern's channels
inline constexpr unsigned MATCH_EXTRA = 0x80;    // extra
inline constexpr unsigned MATCH_LEVEL = 0x100;   // its level equals the pattern's level
inline constexpr unsigned MATCH_PAYLOAD = 0x200; // payload pointer

using GuidSet = std::set<GUID, TAVRO::Platform::GuidOrder>;

// A listener as a plug-in fills it and registers it. The bus keeps its own copies (one per
// channel) and never the caller's record.
struct MessageListener {
    // Identity of the listener, unique on the bus. A new random GUID unless set.
    GUID id = TAVRO::Platform::NewGuid();
    // For the owner; the bus does not read it.
    std::string name;
    // The channels listened to: at least one, each at least MIN_MESSAGE_ID. A channel listed
    // twice counts once.
    std::vector<unsigned> channels;
    // Carried along; the bus does not read them.
    std::set<unsigned> keys;
    // Called for each delivery; a listener without handler receives nothing. Not owned.
    IMessageHandler* handler = nullptr;
    // Order within a channel, smaller first; at least MIN_MESSAGE_ID.
    unsigned level = DEFAULT_MESSAGE_LEVEL;
    // When not empty, only messages whose sender is in this set are delivered.
    GuidSet senders;
    // Carried along; the bus does not read it.
    int32_t userValue = 0;
};

// A message as its sender builds it and passes it to IMessage::Dispatch. The bus never keeps or
// owns it; handlers receive the sender's record and may change its free fields.
struct MessageRecord {
    // Identity of the message; a new random GUID unless set.
    GUID id = TAVRO::Platform::NewGuid();
    // Who sends it, matched against listeners' sender sets. A new random GUID unless set, so a
    // listener with a sender set only receives messages whose sender was set to an agreed id.
    GUID sender = TAVRO::Platform::NewGuid();
    // Told about each delivery when not null. Not owned.
    IMessageObserver* observer = nullptr;
    // Free for sender and handlers.
    int32_t tag = 0;
    // Free for sender and handlers.
    std::string text;
    // DELIVER_ALL, DELIVER_FIRST or DELIVER_UNTIL_HANDLED.
    int32_t mode = DELIVER_ALL;
    // What the message means, for the handlers.
    int32_t code = 0;
    // The channels to deliver on, in this order: at least one, each at least MIN_MESSAGE_ID.
    std::vector<unsigned> channels;
    // Free for sender and handlers.
    int32_t extra = 0;
    // Must be at least MIN_MESSAGE_ID; otherwise read only by RemovePendingMessages.
    unsigned level = DEFAULT_MESSAGE_LEVEL;
    // When not empty, only listeners whose id is in this set receive the message.
    GuidSet targets;
    // Free for sender and handlers; never owned by the bus.
    void* payload = nullptr;
};

// Implemented by plug-ins to receive messages. The order of the virtual operations is part of
// the binary interface; the destructor is never called by the bus.
class IMessageHandler {
public:
    virtual ~IMessageHandler() = default;

    // One delivery of `message` to `listener`, the bus's own copy of the registered listener
    // for the channel being delivered on. Return true when the message was handled. An exception
    // thrown here is caught by the bus (see IMessage::Dispatch).
    virtual bool OnMessage(MessageRecord* message, const MessageListener* listener) = 0;

    // Called by IMessage::UnregisterListener for each copy of the listener it removes. The copy
    // stays valid until this call returns (and, inside a dispatch, until the outermost dispatch
    // returns). An exception thrown here is caught and ignored.
    virtual void OnListenerRemoved(const MessageListener* listener) { (void)listener; }
};

// Implemented by senders that want to follow the deliveries of their message. The order of the
// virtual operations is part of the binary interface; the destructor and Reserved are never
// called by the bus. Each operation does nothing unless overridden.
class IMessageObserver {
public:
    virtual ~IMessageObserver() = default;

    // Before `listener`'s handler is called with `message`.
    virtual void BeforeDelivery(MessageRecord* message, const MessageListener* listener) {
        (void)message;
        (void)listener;
    }
    // After the handler returned (or threw), with its answer (false after a throw).
    virtual void AfterDelivery(MessageRecord* message, const MessageListener* listener,
                               bool handled) {
        (void)message;
        (void)listener;
        (void)handled;
    }
    // Not called by the bus; free for the observer's own use.
    virtual void Reserved() {}
    // A stored message is removed by RemovePendingMessages, with the context value passed to
    // it. An exception thrown here is caught and ignored.
    virtual void OnPendingRemoved(MessageRecord* message, int32_t context) {
        (void)message;
        (void)context;
    }
    // `listener`'s handler threw while handling `message`; AfterDelivery follows. Called while
    // the exception is being handled: `throw;` inside a try block here reads it.
    virtual void OnHandlerException(MessageRecord* message, const MessageListener* listener) {
        (void)message;
        (void)listener;
    }
};

// The message bus, entry 6 of the service table. Exceptions thrown by BeforeDelivery,
// AfterDelivery or OnHandlerException leave Dispatch (and SendCode) through their caller; nothing
// else leaves the bus by exception.
class IMessage {
public:
    virtual ~IMessage() = default;

    // Delivers `message` to the matching listeners (see the order above) and writes the result
    // code of its mode to `result`: MSG_RESULT_NONE when the walk starts, MSG_RESULT_FAILED when
    // a handler throws, the mode's code when the walk ends (see the modes). For each delivery the
    // observer, if any, is told BeforeDelivery, the handler is called (its exception is caught,
    // the delivery counts as not handled and OnHandlerException follows), then AfterDelivery.
    // A listener is passed over when it has no handler, when the message has targets that do not
    // list it, or when it has senders that do not list the message's sender.
    // Handlers may change the message; its mode is read where each step uses it: before each
    // delivery for the first-listener rule, after it for the stop, and at the end for the result.
    // Returns false and leaves `result` untouched when the message is invalid (level or a
    // channel below MIN_MESSAGE_ID, no channel), either pointer is null, the call is refused
    // to a second thread, or 256 dispatches already run inside one another (a handler that
    // dispatches again from every delivery ends there, with a debug text, instead of overflowing
    // the stack); true otherwise.
    virtual bool Dispatch(MessageRecord* message, int32_t* result) = 0;

    // Dispatches a message with default fields (new id, new sender), the given code and mode and
    // the one channel, writing its result code to `result` as Dispatch does. Returns true,
    // whatever the dispatch gave (false only when refused to a second thread, see Threads).
    virtual bool SendCode(int32_t code, unsigned channel, int32_t mode, int32_t* result) = 0;

    // Registers a copy of `listener` for each of its channels. Returns false when the id is
    // already registered (after showing the user a warning box naming the id; the first
    // registration is kept), when the level or a channel is below MIN_MESSAGE_ID, when there is
    // no channel, when `listener` is null, or when memory runs out. Inside a dispatch the
    // listener starts receiving once the outermost call has returned (see above).
    virtual bool RegisterListener(const MessageListener* listener) = 0;

    // Removes every copy of the listener with id `*id`, calling its handler's OnListenerRemoved
    // for each copy (in ascending channel order); the id may then be registered again. Returns
    // true, also when the id was not registered or is null (false only when refused to a second
    // thread).
    virtual bool UnregisterListener(const GUID* id) = 0;

    // Removes every listener without telling any handler. Returns true (false only when refused
    // to a second thread).
    virtual bool UnregisterAllListeners() = 0;

    // Removes the stored pending messages that equal `pattern` in all fields selected by `mask`
    // (MATCH_* bits), telling each removed message's observer OnPendingRemoved with `context`.
    // The library stores no pending messages, so through this bus nothing is found. Returns true,
    // also when `pattern` is null (nothing is removed then); false only when refused to a second
    // thread.
    virtual bool RemovePendingMessages(const MessageRecord* pattern, unsigned mask,
                                       int32_t context) = 0;
};

} // namespace TAVRO::APP::System
