/*
 * Puts the message bus into Python as the submodule "bus", with listeners that are Python
 * callables. Registering wraps the callable in a C++ handler: the bus gets a bare pointer to it,
 * while a map here keyed by listener id owns it. Each delivery takes the GIL if needed, lends the
 * callable a view of the bus's record, turns the answer into handled or not handled, and empties
 * the view before returning to the bus. Removal goes map first, then bus, then a retired list,
 * because a listener may remove itself while its own call is still running. The map, the retired
 * list, the call counter and the shared view have no lock of their own and rely on the GIL.
 */
#include "bindings/Bindings.h"
#include "bindings/Convert.h"
#include "bindings/FastCall.h"
#include "bridge/CallWatch.h"
#include "bridge/PythonErrors.h"

#include <TAVRO/APP/IMessage.h>
#include <TAVRO/PLATFORM/Channels.h>

#include <pybind11/stl.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace py = pybind11;
namespace App = TAVRO::APP::System;

namespace TAVRO::Python {
namespace {

App::IMessage* Bus() {
    return Need(Table().pMessage, "message bus (IMessage)");
}

// The message a listener receives, valid for the length of its call only; the listener's id
// stays readable after it.
struct MessageView {
    App::MessageRecord* record = nullptr;
    // The bus's copy of the receiving listener during the call (read only when asked: most
    // listeners never ask); after the call its id is in `listener`.
    const App::MessageListener* copy = nullptr;
    GUID listener{};

    // Every property except the listener's id goes through here, so a message kept past its
    // delivery raises an error instead of reading a dead record. The reference is not const
    // although the method is: the property setters write through it straight into the record the
    // bus handed over.
    App::MessageRecord& Record() const {
        if (record == nullptr) {
            throw ServiceFailure("the message is gone: a listener reads it during its call only");
        }
        return *record;
    }
    GUID Listener() const { return copy != nullptr ? copy->id : listener; }
};

// Builds a new list, so changing it in Python leaves the message's channels as they are.
py::list Channels(const std::vector<unsigned>& channels) {
    py::list out;
    for (unsigned c : channels) {
        out.append(c);
    }
    return out;
}

// Accepts one number or a sequence: 7 becomes {7}, and [7, 9] becomes {7, 9}. Python's bool is a
// subclass of int, so True counts as channel 1. Values that do not fit an unsigned, such as -1,
// make the cast throw.
std::vector<unsigned> ToChannels(const py::object& value) {
    if (py::isinstance<py::int_>(value)) {
        return {value.cast<unsigned>()};
    }
    return value.cast<std::vector<unsigned>>();
}

App::GuidSet ToGuidSet(const py::object& value) {
    App::GuidSet set;
    // The borrow does not check the type; an object that cannot be iterated raises Python's own
    // error when the loop starts. An empty tuple, the default of the callers below, gives an empty
    // set.
    for (const py::handle id : py::reinterpret_borrow<py::iterable>(value)) {
        set.insert(ToGuid(id));
    }
    return set;
}

// A Python callable on the bus. The object lives until its listener is off the bus and no call
// of it runs.
class PythonListener final : public App::IMessageHandler {
public:
    PythonListener(py::object handler, const PluginIdentity* owner)
        : handler_(std::move(handler)), owner_(owner) {}

    bool OnMessage(App::MessageRecord* message, const App::MessageListener* listener) override;

    const PluginIdentity* Owner() const { return owner_; }
    // Drops the callable but leaves the handler object standing, so a late call from the bus finds
    // a null handler and returns false. It also means that deleting a retired handler has no
    // Python reference left to release.
    void Forget() {
        py::gil_scoped_acquire gil;
        handler_ = py::object();
    }

private:
    py::object handler_;
    // Not owned. It is null for a listener registered while no plug-in was current, and
    // ReleaseListenersOf compares it to find a plug-in's listeners.
    const PluginIdentity* owner_;
};

struct Registered {
    std::unique_ptr<PythonListener> handler;
    std::string name;
};

// Allocated once and never deleted, so no destructor releases Python objects at program exit, when
// the interpreter may already be gone. The same holds for the list of retired handlers.
std::map<GUID, Registered, Platform::GuidOrder>& Listeners() {
    static auto* listeners = new std::map<GUID, Registered, Platform::GuidOrder>();
    return *listeners;
}

// Handlers taken off the bus while one of their calls may still run; freed once no call runs.
std::vector<std::unique_ptr<PythonListener>>& Retired() {
    static auto* retired = new std::vector<std::unique_ptr<PythonListener>>();
    return *retired;
}
// Counts calls across all threads and nesting levels, since the GIL can change hands in the middle
// of a listener. A plain int is enough because OnMessage holds the GIL whenever it changes.
int gCallDepth = 0;

// Called at the end of Unregister only. A handler that retires during a dispatch therefore stays
// in the list until a later Unregister runs with no call active.
void FreeRetired() {
    if (gCallDepth == 0) {
        Retired().clear();
    }
}

// One message view reused from delivery to delivery while nobody else holds it.
class ReusedView {
public:
    // The view for a delivery of `message` to `listener`, a new reference; `view` is the C++
    // record inside the Python object.
    PyObject* Lend(App::MessageRecord* message, const App::MessageListener* listener,
                   MessageView*& view) {
        // The old pointer is dropped without a decref, because the object belonged to an
        // interpreter that no longer exists.
        if (generation_ != ModuleGeneration()) {
            // The interpreter that held the last one is gone.
            object_ = nullptr;
            generation_ = ModuleGeneration();
        }
        // Between deliveries the only reference is the one held here, so a count of 1 means the
        // view is free. Any other count means a listener stored it or an outer delivery is still
        // using it, and overwriting it would change the message under that holder.
        if (object_ == nullptr || Py_REFCNT(object_) != 1) {
            Renew();
        }
        view_->record = message;
        view_->copy = listener;
        // Clears the id an earlier delivery may have left; during the call the id is read through
        // the copy.
        view_->listener = GUID{};
        view = view_;
        Py_INCREF(object_);
        return object_;
    }

    // Ends the delivery: the record is gone, and a view the listener kept keeps the listener's
    // id. Lets go of the reference Lend gave.
    void Return(PyObject* object, MessageView* view) {
        // Works out how many references exist if the listener kept none. Normally that is 2, one
        // held here and one lent. If a nested dispatch found the view in use, Renew has already
        // given up the reference held here and object_ is another view, so only the lent one
        // remains and the count is 1. Anything above that number means the view was kept, and only
        // then is the id copied.
        const Py_ssize_t lent = object == object_ ? 2 : 1;
        if (Py_REFCNT(object) > lent && view->copy != nullptr) {
            view->listener = view->copy->id;
        }
        // Both pointers must be cleared before the decref, which may free the object that contains
        // the view.
        view->record = nullptr;
        view->copy = nullptr;
        Py_DECREF(object);
    }

private:
    // A listener kept the last view (or a delivery further up the stack uses it): it keeps it,
    // and deliveries go on with a new one.
    [[gnu::noinline]] void Renew() {
        // Gives up only the reference held here; whoever else holds the old view keeps it alive.
        Py_XDECREF(object_);
        py::object made = py::cast(MessageView{});
        // Points into the Python object, so it is valid only as long as object_ is.
        view_ = made.cast<MessageView*>();
        object_ = made.release().ptr();
    }

    // Owns one reference between deliveries, which is what the count in Lend relies on.
    PyObject* object_ = nullptr;
    MessageView* view_ = nullptr;
    unsigned generation_ = 0;
};

ReusedView gView;

// Holds the GIL for one delivery: a dispatch from Python keeps it, one from C++ takes it.
class GilForDelivery {
public:
    // Remembers whether the thread had the GIL on entry, so that the destructor releases only what
    // this object took. A nested dispatch from Python thus leaves the GIL with its caller.
    GilForDelivery() : held_(ThisThreadHoldsGil()) {
        if (!held_) {
            state_ = PyGILState_Ensure();
        }
    }
    ~GilForDelivery() {
        if (!held_) {
            PyGILState_Release(state_);
        }
    }
    GilForDelivery(const GilForDelivery&) = delete;
    GilForDelivery& operator=(const GilForDelivery&) = delete;

private:
    bool held_;
    PyGILState_STATE state_{};
};

// Counts the listener calls running, for FreeRetired.
class CallDepthScope {
public:
    CallDepthScope() { ++gCallDepth; }
    ~CallDepthScope() { --gCallDepth; }
    CallDepthScope(const CallDepthScope&) = delete;
    CallDepthScope& operator=(const CallDepthScope&) = delete;
};

// Reports the listener's Python error with its traceback and throws it, as a C++ handler's
// exception: the bus counts the delivery as failed.
// A listener that ran past the time limit (and caught the interrupt, or not) fails the same way.
[[noreturn]] [[gnu::cold]] [[gnu::noinline]] void ThrowListenerError(const PluginIdentity* owner,
                                                                     WatchedCall& watched) {
    // A late listener may have returned normally, leaving no Python error, and error_already_set
    // may be built only when one is pending. Building it also takes the error out of the
    // interpreter, so none is left behind when the C++ exception goes up to the bus.
    const bool raised = PyErr_Occurred() != nullptr;
    const bool late = watched.Finish();
    std::string failure = late ? "a bus listener " + TimeLimitText() : "a bus listener raised";
    if (raised) {
        py::error_already_set error;
        failure += (late ? " and was stopped:\n" : ":\n") + DescribePythonError(error);
    }
    ReportProblemAs(owner != nullptr ? owner->Name() : "python", failure);
    throw std::runtime_error(failure);
}

bool PythonListener::OnMessage(App::MessageRecord* message, const App::MessageListener* listener) {
    // Declared first so that it is destroyed last: the call counter and all Python references
    // below are touched under the GIL, also when ThrowListenerError unwinds.
    const GilForDelivery gil;
    PyObject* handler = handler_.ptr();
    // Forget has run: the listener was taken off while this delivery was on its way, so it counts
    // as not handled.
    if (handler == nullptr) {
        return false;
    }
    const CallDepthScope depth;
    const CurrentPluginScope current(owner_);
    WatchedCall watched;
    MessageView* view = nullptr;
    PyObject* viewObject = gView.Lend(message, listener, view);
    // Held for the call: the listener may take itself off the bus, which lets go of handler_.
    Py_INCREF(handler);
    PyObject* answer = CallWithOne(handler, viewObject);
    // Comes before the answer is judged, so the view is emptied on the failure path too.
    gView.Return(viewObject, view);
    Py_DECREF(handler);
    // A call that raised gives no answer and becomes -1, joining the case where testing the
    // answer's truth fails. A listener that returns None is simply not handled.
    const int handled = answer != nullptr ? Truth(answer) : -1;
    Py_XDECREF(answer);
    if (handled < 0 || watched.Finish()) {
        ThrowListenerError(owner_, watched);
    }
    return handled == 1;
}

// Takes a listener registered here off the bus; an unknown id does nothing, so removing twice is
// harmless. The id must not be a reference to the map's own key, because it is still used after
// the entry is erased.
void Unregister(const GUID& id) {
    auto it = Listeners().find(id);
    if (it == Listeners().end()) {
        return;
    }
    // Ownership moves out before the erase; otherwise the erase would delete a handler the bus
    // still points to.
    std::unique_ptr<PythonListener> handler = std::move(it->second.handler);
    Listeners().erase(it);
    if (Table().pMessage != nullptr) {
        // Lets other threads take the GIL during the bus call, so a delivery there that needs it
        // can go on. Map iterators must not be kept across this point, as other Python code may
        // change the map meanwhile.
        py::gil_scoped_release unlocked;
        Table().pMessage->UnregisterListener(&id);
    }
    handler->Forget();
    // Retired rather than deleted, because this may be running inside the handler's own OnMessage.
    // In that case the depth is at least 1 and FreeRetired leaves it alone.
    Retired().push_back(std::move(handler));
    FreeRetired();
}

// What Python holds after listen: only the id and the name, not the handler. Dropping it does not
// take the listener off the bus.
struct ListenerHandle {
    GUID id{};
    std::string name;
};

} // namespace

void ReleaseListenersOf(const PluginIdentity* plugin) {
    // The ids are collected first because Unregister erases from the map that the loop walks.
    std::vector<GUID> left;
    for (const auto& [id, registered] : Listeners()) {
        if (registered.handler->Owner() == plugin) {
            left.push_back(id);
        }
    }
    for (const GUID& id : left) {
        Platform::WriteDebugText("python: " + (plugin != nullptr ? plugin->File() : "?") +
                                 " unloads with its bus listener \"" + Listeners()[id].name +
                                 "\" " + Platform::GuidToString(id) +
                                 " still registered; it is taken off the bus");
        Unregister(id);
    }
}

void BindBus(py::module_& tavro) {
    py::module_ m = tavro.def_submodule(
        "bus", "The message bus (IMessage): listeners are Python callables that receive a "
               "tavro.bus.Message and return True when they handled it. A dispatch calls the "
               "listeners one after the other inside the call.");
    m.attr("APP_CHANNEL") = App::APP_CHANNEL;
    m.attr("MIN_MESSAGE_ID") = App::MIN_MESSAGE_ID;
    m.attr("DEFAULT_LEVEL") = App::DEFAULT_MESSAGE_LEVEL;
    m.attr("DELIVER_ALL") = App::DELIVER_ALL;
    m.attr("DELIVER_FIRST") = App::DELIVER_FIRST;
    m.attr("DELIVER_UNTIL_HANDLED") = App::DELIVER_UNTIL_HANDLED;
    m.attr("RESULT_NONE") = App::MSG_RESULT_NONE;
    m.attr("RESULT_OK") = App::MSG_RESULT_OK;
    m.attr("RESULT_NO_LISTENER") = App::MSG_RESULT_NO_LISTENER;
    m.attr("RESULT_FAILED") = App::MSG_RESULT_FAILED;
    m.attr("PROJECT_BEFORE_LOAD") = App::PROJECT_BEFORE_LOAD;
    m.attr("PROJECT_AFTER_LOAD") = App::PROJECT_AFTER_LOAD;
    m.attr("PROJECT_BEFORE_SAVE") = App::PROJECT_BEFORE_SAVE;
    m.attr("PROJECT_AFTER_SAVE") = App::PROJECT_AFTER_SAVE;
    m.attr("SCENE_OBJECT_MATCHED") = App::SCENE_OBJECT_MATCHED;

    py::class_<MessageView>(m, "Message",
                            "A message during one delivery; code, tag, text, extra and mode may "
                            "be changed by the listener.")
        .def_property_readonly(
            "id", [](const MessageView& v) { return ToUuid(v.Record().id); }, "The message's id.")
        .def_property_readonly(
            "sender", [](const MessageView& v) { return ToUuid(v.Record().sender); },
            "Who sent it.")
        .def_property_readonly(
            "listener", [](const MessageView& v) { return ToUuid(v.Listener()); },
            "The id of the listener receiving it.")
        .def_property(
            "code", [](const MessageView& v) { return v.Record().code; },
            [](MessageView& v, int32_t c) { v.Record().code = c; }, "What the message means.")
        .def_property(
            "tag", [](const MessageView& v) { return v.Record().tag; },
            [](MessageView& v, int32_t t) { v.Record().tag = t; }, "Free for sender and listeners.")
        .def_property(
            "text", [](const MessageView& v) { return v.Record().text; },
            [](MessageView& v, std::string t) { v.Record().text = std::move(t); },
            "Free for sender and listeners.")
        .def_property(
            "extra", [](const MessageView& v) { return v.Record().extra; },
            [](MessageView& v, int32_t e) { v.Record().extra = e; },
            "Free for sender and listeners.")
        .def_property(
            "mode", [](const MessageView& v) { return v.Record().mode; },
            [](MessageView& v, int32_t mode) { v.Record().mode = mode; }, "The delivery mode.")
        .def_property_readonly(
            "channels", [](const MessageView& v) { return Channels(v.Record().channels); },
            "The channels it is delivered on.");

    // The registered property looks the id up in the map each time, so it turns true again if a
    // new listener is registered under the same id.
    py::class_<ListenerHandle>(m, "Listener", "A listener on the bus; remove() takes it off.")
        .def_property_readonly(
            "id", [](const ListenerHandle& l) { return ToUuid(l.id); }, "The listener's id.")
        .def_readonly("name", &ListenerHandle::name, "The listener's name.")
        .def_property_readonly(
            "registered", [](const ListenerHandle& l) { return Listeners().count(l.id) == 1; },
            "True while it is on the bus.")
        .def(
            "remove",
            [](const ListenerHandle& l) {
                // Unregister passes silently over a missing bus, so the bus is asked for here
                // first.
                Bus();
                Unregister(l.id);
            },
            "Takes the listener off the bus (at once, also inside a dispatch).");

    m.def(
        "listen",
        [](py::object channels, py::object handler, unsigned level, std::string name,
           py::object senders, py::object id) {
            if (!PyCallable_Check(handler.ptr())) {
                throw py::type_error("a listener is a callable taking the message");
            }
            App::MessageListener listener;
            if (!id.is_none()) {
                listener.id = ToGuid(id);
            }
            listener.name = name;
            listener.channels = ToChannels(channels);
            listener.level = level;
            listener.senders = ToGuidSet(senders);
            // Records the plug-in current at this moment as owner, which decides whose unload
            // removes the listener.
            auto object = std::make_unique<PythonListener>(handler, CurrentPlugin());
            listener.handler = object.get();
            // Checked before the bus is asked, because storing a second entry under the same id
            // would delete the first handler while the bus still points to it.
            if (Listeners().count(listener.id) != 0) {
                throw ServiceFailure("the listener id " + Platform::GuidToString(listener.id) +
                                     " is registered already");
            }
            Require(Bus()->RegisterListener(&listener),
                    "registering the listener \"" + name +
                        "\" (channels and level must be at "
                        "least MIN_MESSAGE_ID, the id not registered yet)");
            // The map takes ownership only after the registration, so a failure before this line
            // frees the handler with its unique_ptr. The id is read from the record again here,
            // after the bus has had access to it.
            Listeners()[listener.id] = Registered{std::move(object), name};
            return ListenerHandle{listener.id, name};
        },
        py::arg("channels"), py::arg("handler"), py::arg("level") = App::DEFAULT_MESSAGE_LEVEL,
        py::arg("name") = "", py::arg("senders") = py::tuple(), py::arg("id") = py::none(),
        "listen(channels, handler, level=DEFAULT_LEVEL, name='', senders=(), id=None) -> "
        "Listener\n\nRegisters handler(message) -> bool on the channels (one number or a "
        "list). A listener still registered when its plug-in unloads is taken off the bus, "
        "with a debug text.");
    m.def(
        "dispatch",
        [](int32_t code, py::object channels, int32_t mode, int32_t tag, std::string text,
           int32_t extra, py::object targets, py::object sender, unsigned level) {
            App::MessageRecord record;
            record.code = code;
            record.channels = ToChannels(channels);
            record.mode = mode;
            record.tag = tag;
            record.text = std::move(text);
            record.extra = extra;
            record.targets = ToGuidSet(targets);
            if (!sender.is_none()) {
                record.sender = ToGuid(sender);
            }
            record.level = level;
            int32_t result = App::MSG_RESULT_NONE;
            // The GIL stays: the listeners are mostly Python, and this is a Python call.
            Require(Bus()->Dispatch(&record, &result),
                    "dispatching the message (channels and level must be at least "
                    "MIN_MESSAGE_ID)");
            // Only the result code goes back; changes listeners make to the message's fields are
            // not returned to the caller.
            return result;
        },
        py::arg("code"), py::arg("channels") = App::APP_CHANNEL, py::arg("mode") = App::DELIVER_ALL,
        py::arg("tag") = 0, py::arg("text") = "", py::arg("extra") = 0,
        py::arg("targets") = py::tuple(), py::arg("sender") = py::none(),
        py::arg("level") = App::DEFAULT_MESSAGE_LEVEL,
        "Delivers a message to the matching listeners and returns the result code (RESULT_*). "
        "Raises tavro.Error for an invalid message.");
    m.def(
        "send",
        [](int32_t code, unsigned channel, int32_t mode) {
            int32_t result = App::MSG_RESULT_NONE;
            Require(Bus()->SendCode(code, channel, mode, &result), "sending the code");
            return result;
        },
        py::arg("code"), py::arg("channel") = App::APP_CHANNEL, py::arg("mode") = App::DELIVER_ALL,
        "Dispatches a message with only code, mode and one channel; the result code.");
    m.def(
        "unregister",
        [](py::object id) {
            Bus();
            const GUID g = ToGuid(id);
            // A listener from this map must go through Unregister so that its handler is retired
            // as well. Any other id belongs to a listener whose handler is not owned here, and the
            // bus alone is told.
            if (Listeners().count(g) != 0) {
                Unregister(g);
                return;
            }
            Bus()->UnregisterListener(&g);
        },
        py::arg("id"), "Takes the listener with that id off the bus (any listener's id).");
}

} // namespace TAVRO::Python
