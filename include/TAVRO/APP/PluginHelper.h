#pragma once

// The entry-point protocol written once, so that a plug-in holds only its own logic. Derive a
// class from CAppPluginLogic, override the moments you care about, and name the class once:
//
//     #include <TAVRO/APP/PluginHelper.h>
//
//     class CHelloPlugin : public TAVRO::APP::CAppPluginLogic {
//     public:
//         void OnAllLoaded() override {
//             if (System().pTools != nullptr) { /* use the services */ }
//         }
//     };
//
//     TAVRO_APP_DEFINE_PLUGIN(CHelloPlugin, "hello", "1.0", "Says hello", "ITools")
//
// The helper answers APPMSG_VERSION with APP_SYSTEM_VERSION, makes one object of the class on
// APPMSG_INIT (default-constructed), copies the service table on APPMSG_SETSYSTEM, and calls
// OnUnload on APPMSG_UNLOAD. When loading is refused (OnInit or OnSystemReady answered false, or
// the table is missing) or OnUnload agreed, the object is retired: it hears nothing more and is
// deleted when the module goes (see AppPluginRunner).
//
// Listeners: register them through a ListenerRegistration kept in the object, so that they leave
// the bus with the object. (The library also takes off the bus every listener whose handler lives
// in a module it frees, and says so on the debug channel; that is a safety net, not a way to
// unregister.)
//
// An exception thrown by the class never reaches the manager: the helper writes its text to
// stderr, prefixed by the plug-in's name, and answers false for that message. The module also
// exports TAVROAPPLastFailure (see AppPlugin.h), through which the manager and the host learn,
// after a false answer, that the plug-in threw and the exception's text, or the reason it gave
// with ReportProblem while refusing: the load report and the host's output show them.

#include <TAVRO/APP/AppPlugin.h>
#include <TAVRO/APP/AppSystemTable.h>
#include <TAVRO/APP/IError.h>
#include <TAVRO/APP/IMessage.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <type_traits>
#include <vector>

namespace TAVRO::APP {

// The code that the reference host (appsys-host) sends, through SendPluginMessage, to every
// program plug-in of its list once the plug-ins are loaded and the project file, if one was
// given, is loaded too: the moment to do the plug-in's work. `data` points to an AppHostRunInfo.
// Other hosts may never send it.
inline constexpr int32_t APPHOST_RUN = 0x41480001;

// What the reference host tells with APPHOST_RUN.
struct AppHostRunInfo {
    // True when the host loaded a project file before this message: the project and the story
    // already hold what was saved.
    bool projectLoaded = false;
};

// Unregisters a bus listener when the handle goes. A plug-in that keeps its handler objects as
// members of its logic class keeps one of these beside them, declared after them (members are
// destroyed in reverse order, so the listener leaves the bus before its handler goes):
//
//     ProjectListener listener_;               // the IMessageHandler
//     TAVRO::APP::ListenerRegistration registration_;
//     ...
//     bool OnSystemReady() override { return registration_.Register(System().pMessage, l); }
//
// Then no message can reach a handler that is gone: not when loading is refused after the
// registration, not when the plug-in is unloaded, not when OnUnload forgets to unregister. (The
// helper also unregisters every registration of the module the moment the object is retired.)
class ListenerRegistration {
public:
    ListenerRegistration() = default;
    ~ListenerRegistration() { Unregister(); }

    // Every registration of this module that holds a listener.
    static std::vector<ListenerRegistration*>& Holding() {
        static std::vector<ListenerRegistration*> holding;
        return holding;
    }
    // Unregisters every registration of this module.
    static void UnregisterAll() {
        const std::vector<ListenerRegistration*> all = Holding();
        for (ListenerRegistration* registration : all) {
            registration->Unregister();
        }
    }
    ListenerRegistration(const ListenerRegistration&) = delete;
    ListenerRegistration& operator=(const ListenerRegistration&) = delete;

    // Registers `listener` on `bus`, first unregistering what this handle held. False, and
    // nothing held, when there is no bus or the bus refuses the listener (invalid, or its id is
    // registered already).
    bool Register(System::IMessage* bus, const System::MessageListener& listener) {
        Unregister();
        if (bus == nullptr || !bus->RegisterListener(&listener)) {
            return false;
        }
        bus_ = bus;
        id_ = listener.id;
        Holding().push_back(this);
        return true;
    }

    // Unregisters the listener held, if any.
    void Unregister() {
        System::IMessage* bus = bus_;
        bus_ = nullptr;
        if (bus == nullptr) {
            return;
        }
        std::vector<ListenerRegistration*>& holding = Holding();
        for (std::size_t i = 0; i < holding.size(); ++i) {
            if (holding[i] == this) {
                holding.erase(holding.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        bus->UnregisterListener(&id_);
    }

    bool Registered() const { return bus_ != nullptr; }

private:
    System::IMessage* bus_ = nullptr;
    GUID id_{};
};

// What TAVRO_APP_DEFINE_PLUGIN records about a plug-in class; the name is null when the plug-in
// was defined without its information.
template <class Logic> struct AppPluginInfo { static constexpr const char* kName = nullptr; };

// Base class of a plug-in's logic. Every handler runs on the host's thread; the default of each
// does nothing and agrees.
class CAppPluginLogic {
public:
    virtual ~CAppPluginLogic() = default;

    // The name used in the helper's error texts and in ReportProblem: the name given to
    // TAVRO_APP_DEFINE_PLUGIN, else "plug-in". The class may override it.
    virtual const char* PluginName() const { return definedName_; }

    // APPMSG_INIT: the object was just made. False refuses loading.
    virtual bool OnInit() { return true; }

    // APPMSG_SETSYSTEM: System() now holds the service table. False refuses loading. Entries of
    // services that the library does not provide are null.
    virtual bool OnSystemReady() { return true; }

    // APPMSG_ALLLOADED: every plug-in of this list is loaded. The answer is ignored by the
    // manager, so there is none.
    virtual void OnAllLoaded() {}

    // APPHOST_RUN from the reference host. Throwing fails the run (the host names the plug-in and
    // the exception's text).
    virtual void OnHostRun(const AppHostRunInfo& info) { (void)info; }

    // Any other code, as a host passes it with SendPluginMessage. The answer goes back to the
    // host; the default knows no further code and answers false. (Named apart from
    // IMessageHandler::OnMessage, so that one class may be both.)
    virtual bool OnPluginMessage(AppPluginMessage& message) {
        (void)message;
        return false;
    }

    // APPMSG_UNLOAD: true lets the manager free the module; false keeps the module in memory,
    // unlisted, and the object alive.
    virtual bool OnUnload() { return true; }

    // The service table copied at APPMSG_SETSYSTEM; all entries null before.
    const AppSystemTable& System() const { return system_; }

    // Adds "<PluginName()>: <text>" to the shared error object (IError), where the host and other
    // plug-ins can read it. Earlier problems are kept: each report is one more line of the error
    // text. Reported while refusing to load (OnInit or OnSystemReady answering false, also before
    // the table is there), the text is also the reason the load report gives for the refusal.
    void ReportProblem(const std::string& text) const {
        if (reasons_ != nullptr) {
            *reasons_ += reasons_->empty() ? text : "\n" + text;
        }
        if (system_.pError == nullptr) {
            return;
        }
        std::string all;
        system_.pError->GetError(all, nullptr);
        const std::string line = std::string(PluginName()) + ": " + text;
        system_.pError->SetError(all.empty() ? line : all + "\n" + line, nullptr, false);
    }

private:
    template <class Logic> friend class AppPluginRunner;
    AppSystemTable system_{};
    const char* definedName_ = "plug-in";
    std::string* reasons_ = nullptr; // what ReportProblem said during the current message
};

// Speaks the protocol for one logic class: one instance per plug-in module.
// TAVRO_APP_DEFINE_PLUGIN makes the entry point that calls Handle.
//
// The object's life. APPMSG_INIT makes it; while it lives, a further APPMSG_INIT (a host that
// lists the module twice) keeps it and counts one more listing, and each APPMSG_UNLOAD but the
// last only counts one down: the object hears OnUnload once, for the last listing. An object is
// never deleted without its unload. An object whose loading was refused, or that agreed to
// unload, is not deleted at once but when the module goes (its static objects are destroyed):
// until then its memory stays valid, so a listener it left on the bus can still be found and
// taken off by the library before it frees the module.
template <class Logic> class AppPluginRunner {
public:
    static bool Handle(AppPluginMessage* message) noexcept {
        if (message == nullptr) {
            return false;
        }
        State& state = TheState();
        state.failureCode = message->code;
        state.failed = false;
        state.reasons.clear();
        try {
            if (Dispatch(*message)) {
                return true;
            }
            if (!state.reasons.empty()) {
                state.Fail(false, state.reasons.c_str());
            }
        } catch (const std::exception& e) {
            Complain(e.what());
            state.Fail(true, e.what());
        } catch (...) {
            const char* what = "an exception that is not a std::exception";
            Complain(what);
            state.Fail(true, what);
        }
        return false;
    }

    // TAVROAPPLastFailure: why the last answer to `code` was false, or null.
    static const char* LastFailure(int32_t code, bool* threw) noexcept {
        const State& state = TheState();
        if (!state.failed || state.failureCode != code || threw == nullptr) {
            return nullptr;
        }
        *threw = state.failureThrew;
        return state.failureText.c_str();
    }

    // Deletes the objects retired so far. Runs when the module goes; a test of the helper, which
    // has no module to free, calls it itself.
    static void DeleteRetired() { TheState().DeleteRetired(); }

private:
    struct State {
        CAppPluginLogic* live = nullptr;
        int listings = 0;
        bool ready = false;
        std::vector<CAppPluginLogic*> retired;
        std::string reasons; // what ReportProblem said during the current message
        int32_t failureCode = 0;
        bool failed = false;
        bool failureThrew = false;
        std::string failureText;

        void Fail(bool threw, const char* text) noexcept {
            try {
                failureText = text;
                failureThrew = threw;
                failed = true;
            } catch (...) {
                failed = false; // without memory for the text, there is only the answer
            }
        }

        void Retire() {
            ListenerRegistration::UnregisterAll();
            CAppPluginLogic* object = live;
            live = nullptr;
            listings = 0;
            ready = false;
            if (object != nullptr) {
                retired.push_back(object);
            }
        }
        void DeleteRetired() {
            std::vector<CAppPluginLogic*> doomed;
            doomed.swap(retired);
            for (CAppPluginLogic* object : doomed) {
                delete object;
            }
        }
        ~State() { DeleteRetired(); }
    };

    static State& TheState() {
        static State state;
        return state;
    }

    static CAppPluginLogic* Instance() { return TheState().live; }

    static void Complain(const char* what) {
        const char* name = Instance() != nullptr ? Instance()->PluginName()
                                                 : (AppPluginInfo<Logic>::kName != nullptr
                                                        ? AppPluginInfo<Logic>::kName
                                                        : "plug-in");
        std::fprintf(stderr, "%s: %s\n", name, what);
    }

    static bool Dispatch(AppPluginMessage& message) {
        switch (message.code) {
        case APPMSG_VERSION:
            return AnswerAppPluginVersion(&message);
        case APPMSG_INIT:
            return Init();
        case APPMSG_SETSYSTEM:
            return TakeSystem(message);
        case APPMSG_ALLLOADED:
            if (Instance() != nullptr) {
                Instance()->OnAllLoaded();
            }
            return true;
        case APPMSG_UNLOAD:
            return Unload();
        case APPHOST_RUN:
            if (Instance() == nullptr || message.data == nullptr) {
                return false;
            }
            Instance()->OnHostRun(*static_cast<const AppHostRunInfo*>(message.data));
            return true;
        default:
            return Instance() != nullptr && Instance()->OnPluginMessage(message);
        }
    }

    static bool Init() {
        State& state = TheState();
        if (state.live != nullptr) {
            ++state.listings;
            return true;
        }
        state.live = new Logic();
        state.listings = 1;
        state.live->reasons_ = &state.reasons;
        if (AppPluginInfo<Logic>::kName != nullptr) {
            state.live->definedName_ = AppPluginInfo<Logic>::kName;
        }
        bool accepted = false;
        try {
            accepted = state.live->OnInit();
        } catch (...) {
            state.Retire();
            throw;
        }
        if (!accepted) {
            state.Retire();
        }
        return accepted;
    }

    static bool TakeSystem(const AppPluginMessage& message) {
        State& state = TheState();
        if (state.live == nullptr) {
            return false;
        }
        if (state.ready) {
            return message.data != nullptr;
        }
        bool accepted = false;
        try {
            accepted =
                CopyAppSystemTable(&message, state.live->system_) && state.live->OnSystemReady();
        } catch (...) {
            state.Retire();
            throw;
        }
        if (!accepted) {
            state.Retire();
            return false;
        }
        state.ready = true;
        return true;
    }

    static bool Unload() {
        State& state = TheState();
        if (state.live == nullptr) {
            return true;
        }
        if (state.listings > 1) {
            --state.listings;
            return true;
        }
        if (!state.live->OnUnload()) {
            return false;
        }
        state.Retire();
        return true;
    }
};

} // namespace TAVRO::APP

// The section of a plug-in module that holds what TAVRO_APP_DEFINE_PLUGIN records about it, as
// text: the line "TAVRO-PLUGIN-INFO 1", then the lines "name=...", "version=...",
// "description=..." and "services=..." (the services it needs, names of the table's interfaces
// separated by blanks). A host reads it from the file without loading the module
// (`appsys-host plugins --inspect DIR`).
#define TAVRO_APP_PLUGIN_INFO_SECTION "tavro_plugin_info"

// Defines the plug-in's entry point "TAVROAPPEntryPoint" for the logic class `LogicClass`, which
// derives from TAVRO::APP::CAppPluginLogic and has a default constructor. Use it once per module,
// outside any namespace, in one of two forms:
//
//     TAVRO_APP_DEFINE_PLUGIN(CMyPlugin)
//     TAVRO_APP_DEFINE_PLUGIN(CMyPlugin, "my_plugin", "1.0", "Prints the view size", "ITools")
//
// The second also records the plug-in's name, version, one-line description and the services it
// needs (string literals) in the module's TAVRO_APP_PLUGIN_INFO_SECTION, and makes the name the
// default PluginName().
#define TAVRO_APP_DEFINE_PLUGIN(...)                                                               \
    TAVRO_APP_PLUGIN_PICK_FORM(__VA_ARGS__, TAVRO_APP_DEFINE_PLUGIN_WITH_INFO,                     \
                               TAVRO_APP_DEFINE_PLUGIN_TAKES_1_OR_5_ARGUMENTS,                     \
                               TAVRO_APP_DEFINE_PLUGIN_TAKES_1_OR_5_ARGUMENTS,                     \
                               TAVRO_APP_DEFINE_PLUGIN_TAKES_1_OR_5_ARGUMENTS,                     \
                               TAVRO_APP_DEFINE_PLUGIN_ENTRY)                                      \
    (__VA_ARGS__)

#define TAVRO_APP_PLUGIN_PICK_FORM(a1, a2, a3, a4, a5, form, ...) form

#define TAVRO_APP_DEFINE_PLUGIN_ENTRY(LogicClass)                                                  \
    static_assert(std::is_base_of_v<::TAVRO::APP::CAppPluginLogic, LogicClass>,                    \
                  "the plug-in class must derive from TAVRO::APP::CAppPluginLogic");               \
    extern "C" __attribute__((visibility("default"))) const char* TAVROAPPLastFailure(             \
        int32_t code, bool* threw) {                                                               \
        static_assert(                                                                             \
            std::is_same_v<decltype(&TAVROAPPLastFailure), ::TAVRO::APP::AppPluginFailureQuery>,   \
            "TAVROAPPLastFailure must have the type AppPluginFailureQuery");                       \
        return ::TAVRO::APP::AppPluginRunner<LogicClass>::LastFailure(code, threw);                \
    }                                                                                              \
    TAVRO_APP_PLUGIN_ENTRY_POINT(message) {                                                        \
        return ::TAVRO::APP::AppPluginRunner<LogicClass>::Handle(message);                         \
    }

#define TAVRO_APP_DEFINE_PLUGIN_WITH_INFO(LogicClass, name, version, description, services)        \
    template <> struct TAVRO::APP::AppPluginInfo<LogicClass> {                                     \
        static constexpr const char* kName = name;                                                 \
    };                                                                                             \
    __attribute__((                                                                                \
        used, section(TAVRO_APP_PLUGIN_INFO_SECTION))) static const char tavroAppPluginInfo[] =    \
        "TAVRO-PLUGIN-INFO 1\nname=" name "\nversion=" version "\ndescription=" description        \
        "\nservices=" services "\n";                                                               \
    TAVRO_APP_DEFINE_PLUGIN_ENTRY(LogicClass)
