// The test plug-in built on the SDK's helper (PluginHelper.h), once per behaviour (see
// CMakeLists.txt). It appends its events to "calls.log" in its own directory, as test_plugin.cpp
// does: "<file stem> <EVENT>", with the events INIT, SYSTEM, ALLLOADED, UNLOAD, DESTROY (the logic
// object is deleted) and HEARD <code> (its bus listener received a message on TEST_CHANNEL).
//
// Behaviour switches (compile definitions):
// HELPER_PLUGIN_PLAIN_LISTENER: registers its listener with IMessage::RegisterListener when it
//   gets the table and unregisters it in OnUnload, as plug-ins without the registration handle do;
// HELPER_PLUGIN_HANDLE_LISTENER: registers it through a ListenerRegistration member instead;
// HELPER_PLUGIN_REFUSE_SYSTEM: answers false once the listener is registered;
// HELPER_PLUGIN_FORGET_UNREGISTER: OnUnload leaves the plain listener registered;
// HELPER_PLUGIN_INIT_REASON: OnInit reports "no licence" and answers false;
// HELPER_PLUGIN_SYSTEM_REASON: OnSystemReady reports "needs a story service" and answers false;
// HELPER_PLUGIN_THROW_SYSTEM, HELPER_PLUGIN_THROW_ALLLOADED, HELPER_PLUGIN_THROW_RUN:
//   OnSystemReady, OnAllLoaded or OnHostRun throws std::runtime_error("<moment> broke");
// HELPER_PLUGIN_THROW_BEFORE_SAVE: a listener on the library's channel throws
//   std::runtime_error("cannot store my item") at PROJECT_BEFORE_SAVE;
// HELPER_PLUGIN_REPORT_BEFORE_SAVE: that listener reports "my item was refused" instead.

#include <TAVRO/APP/IMessage.h>
#include <TAVRO/APP/PluginHelper.h>
#include <TAVRO/PLATFORM/Module.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

namespace App = TAVRO::APP::System;

const unsigned kTestChannel = 0x6A000001u;
// One id per module file, so that two differently named copies do not clash on the bus.
const GUID kBaseListenerId{
    0x7E57AB1E, 0x0001, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};

std::string OwnPath() {
    static const int anchor = 0;
    return TAVRO::Platform::ModulePathContaining(&anchor);
}

void Record(const std::string& event) {
    const std::string path = OwnPath();
    const std::string::size_type slash = path.rfind('/');
    const std::string log =
        (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/calls.log";
    std::ofstream out(log, std::ios::app);
    out << TAVRO::Platform::FileStem(path) << ' ' << event << '\n';
}

GUID OwnListenerId() {
    GUID id = kBaseListenerId;
    const std::string stem = TAVRO::Platform::FileStem(OwnPath());
    for (std::string::size_type i = 0; i < stem.size() && i < 8; ++i) {
        id.Data4[i] = static_cast<unsigned char>(stem[i]);
    }
    return id;
}

class HeardHandler final : public App::IMessageHandler {
public:
    bool OnMessage(App::MessageRecord* message, const App::MessageListener*) override {
        std::ostringstream text;
        text << "HEARD " << message->code;
        Record(text.str());
        return true;
    }
};

class CHelperTestPlugin;

// At PROJECT_BEFORE_SAVE: throws, or reports a problem through its plug-in.
class SaveHandler final : public App::IMessageHandler {
public:
    explicit SaveHandler(const CHelperTestPlugin& plugin) : plugin_(plugin) {}
    bool OnMessage(App::MessageRecord* message, const App::MessageListener*) override;

private:
    const CHelperTestPlugin& plugin_;
};

class CHelperTestPlugin final : public TAVRO::APP::CAppPluginLogic {
public:
    ~CHelperTestPlugin() override { Record("DESTROY"); }

    bool OnInit() override {
        Record("INIT");
#ifdef HELPER_PLUGIN_INIT_REASON
        ReportProblem("no licence");
        return false;
#else
        return true;
#endif
    }

#ifdef HELPER_PLUGIN_THROW_RUN
    void OnHostRun(const TAVRO::APP::AppHostRunInfo&) override {
        throw std::runtime_error("the run broke");
    }
#endif

    bool OnSystemReady() override {
        Record("SYSTEM");
#ifdef HELPER_PLUGIN_THROW_SYSTEM
        throw std::runtime_error("the table broke");
#endif
#ifdef HELPER_PLUGIN_SYSTEM_REASON
        ReportProblem("needs a story service");
        return false;
#endif
#if defined(HELPER_PLUGIN_THROW_BEFORE_SAVE) || defined(HELPER_PLUGIN_REPORT_BEFORE_SAVE)
        App::MessageListener saving;
        saving.name = "save listener";
        saving.channels.push_back(App::APP_CHANNEL);
        saving.handler = &saveHandler_;
        if (!saveRegistration_.Register(System().pMessage, saving)) {
            return false;
        }
#endif
        App::MessageListener listener;
        listener.id = OwnListenerId();
        listener.name = "helper test listener";
        listener.channels.push_back(kTestChannel);
        listener.handler = &handler_;
#if defined(HELPER_PLUGIN_HANDLE_LISTENER)
        if (!registration_.Register(System().pMessage, listener)) {
            return false;
        }
#elif defined(HELPER_PLUGIN_PLAIN_LISTENER)
        if (!System().pMessage->RegisterListener(&listener)) {
            return false;
        }
#endif
#ifdef HELPER_PLUGIN_REFUSE_SYSTEM
        return false;
#else
        return true;
#endif
    }

    void OnAllLoaded() override {
        Record("ALLLOADED");
#ifdef HELPER_PLUGIN_THROW_ALLLOADED
        throw std::runtime_error("the end of loading broke");
#endif
    }

    bool OnUnload() override {
        Record("UNLOAD");
#if defined(HELPER_PLUGIN_PLAIN_LISTENER) && !defined(HELPER_PLUGIN_FORGET_UNREGISTER)
        const GUID id = OwnListenerId();
        System().pMessage->UnregisterListener(&id);
#endif
        return true;
    }

private:
    HeardHandler handler_;
    TAVRO::APP::ListenerRegistration registration_;
    SaveHandler saveHandler_{*this};
    TAVRO::APP::ListenerRegistration saveRegistration_;
};

bool SaveHandler::OnMessage(App::MessageRecord* message, const App::MessageListener*) {
    if (message->code != App::PROJECT_BEFORE_SAVE) {
        return false;
    }
#ifdef HELPER_PLUGIN_THROW_BEFORE_SAVE
    throw std::runtime_error("cannot store my item");
#else
    plugin_.ReportProblem("my item was refused");
    return true;
#endif
}

} // namespace

TAVRO_APP_DEFINE_PLUGIN(CHelperTestPlugin, "helper test plug-in", "2.5",
                        "A plug-in for the loader's tests", "IMessage")
