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
//     TAVRO_APP_DEFINE_PLUGIN(CHelloPlugin)
//
// The helper answers APPMSG_VERSION with APP_SYSTEM_VERSION, makes one object of the class on
// APPMSG_INIT (default-constructed), copies the service table on APPMSG_SETSYSTEM, and deletes the
// object on APPMSG_UNLOAD once OnUnload agreed. When loading is refused (OnInit or OnSystemReady
// answered false, or the table is missing) the object is deleted before the answer, because the
// manager then frees the module without a further message.
//
// An exception thrown by the class never reaches the manager: the helper writes its text to
// stderr, prefixed by the plug-in's name, and answers false for that message.

#include <TAVRO/APP/AppPlugin.h>
#include <TAVRO/APP/AppSystemTable.h>
#include <TAVRO/APP/IError.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <type_traits>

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

// Base class of a plug-in's logic. Every handler runs on the host's thread; the default of each
// does nothing and agrees.
class CAppPluginLogic {
public:
    virtual ~CAppPluginLogic() = default;

    // The name used in the helper's error texts; the class may override it.
    virtual const char* PluginName() const { return "plug-in"; }

    // APPMSG_INIT: the object was just made. False refuses loading (the object is deleted).
    virtual bool OnInit() { return true; }

    // APPMSG_SETSYSTEM: System() now holds the service table. False refuses loading (the object
    // is deleted). Entries of services that the library does not provide are null.
    virtual bool OnSystemReady() { return true; }

    // APPMSG_ALLLOADED: every plug-in of this list is loaded. The answer is ignored by the
    // manager, so there is none.
    virtual void OnAllLoaded() {}

    // APPHOST_RUN from the reference host.
    virtual void OnHostRun(const AppHostRunInfo& info) { (void)info; }

    // Any other code, as a host passes it with SendPluginMessage. The answer goes back to the
    // host; the default knows no further code and answers false.
    virtual bool OnMessage(AppPluginMessage& message) {
        (void)message;
        return false;
    }

    // APPMSG_UNLOAD: true lets the manager free the module (the object is deleted first);
    // false keeps the module in memory, unlisted, and the object alive.
    virtual bool OnUnload() { return true; }

    // The service table copied at APPMSG_SETSYSTEM; all entries null before.
    const AppSystemTable& System() const { return system_; }

    // Puts `text` into the shared error object (IError), where the host and other plug-ins can
    // read it. Does nothing when the table has no error object.
    void ReportProblem(const std::string& text) const {
        if (system_.pError != nullptr) {
            system_.pError->SetError(text, nullptr, false);
        }
    }

private:
    template <class Logic> friend class AppPluginRunner;
    AppSystemTable system_{};
};

// Speaks the protocol for one logic class: one instance per plug-in module.
// TAVRO_APP_DEFINE_PLUGIN makes the entry point that calls Handle.
template <class Logic> class AppPluginRunner {
public:
    static bool Handle(AppPluginMessage* message) noexcept {
        if (message == nullptr) {
            return false;
        }
        try {
            return Dispatch(*message);
        } catch (const std::exception& e) {
            Complain(e.what());
        } catch (...) {
            Complain("an exception that is not a std::exception");
        }
        return false;
    }

private:
    static CAppPluginLogic*& Instance() {
        static CAppPluginLogic* instance = nullptr;
        return instance;
    }

    static void Forget() {
        CAppPluginLogic* doomed = Instance();
        Instance() = nullptr;
        delete doomed;
    }

    static void Complain(const char* what) {
        const char* name = Instance() != nullptr ? Instance()->PluginName() : "plug-in";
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
            return Instance() != nullptr && Instance()->OnMessage(message);
        }
    }

    static bool Init() {
        // A second APPMSG_INIT without an unload between starts afresh.
        Forget();
        Instance() = new Logic();
        bool accepted = false;
        try {
            accepted = Instance()->OnInit();
        } catch (...) {
            Forget();
            throw;
        }
        if (!accepted) {
            Forget();
        }
        return accepted;
    }

    static bool TakeSystem(const AppPluginMessage& message) {
        CAppPluginLogic* logic = Instance();
        if (logic == nullptr) {
            return false;
        }
        bool accepted = false;
        try {
            accepted = CopyAppSystemTable(&message, logic->system_) && logic->OnSystemReady();
        } catch (...) {
            Forget();
            throw;
        }
        if (!accepted) {
            Forget();
        }
        return accepted;
    }

    static bool Unload() {
        if (Instance() == nullptr) {
            return true;
        }
        if (!Instance()->OnUnload()) {
            return false;
        }
        Forget();
        return true;
    }
};

} // namespace TAVRO::APP

// Defines the plug-in's entry point "TAVROAPPEntryPoint" for the logic class `LogicClass`, which
// derives from TAVRO::APP::CAppPluginLogic and has a default constructor. Use it once per module,
// outside any namespace.
#define TAVRO_APP_DEFINE_PLUGIN(LogicClass)                                                        \
    static_assert(std::is_base_of_v<::TAVRO::APP::CAppPluginLogic, LogicClass>,                    \
                  "the plug-in class must derive from TAVRO::APP::CAppPluginLogic");               \
    TAVRO_APP_PLUGIN_ENTRY_POINT(message) {                                                        \
        return ::TAVRO::APP::AppPluginRunner<LogicClass>::Handle(message);                         \
    }
