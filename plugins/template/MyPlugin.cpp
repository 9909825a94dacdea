// A plug-in template: the protocol is PluginHelper.h's, what remains is the plug-in's own logic.
// Rename the class, keep TAVRO_APP_DEFINE_PLUGIN (with your plug-in's name, version, description
// and the services it needs), and fill in the moments you need.

#include <TAVRO/APP/IMessage.h>
#include <TAVRO/APP/ITools.h>
#include <TAVRO/APP/PluginHelper.h>

#include <cstdio>

namespace {

namespace App = TAVRO::APP::System;

// Hears the library's project announcements.
class CProjectListener final : public App::IMessageHandler {
public:
    bool OnMessage(App::MessageRecord* message, const App::MessageListener*) override {
        if (message->code == App::PROJECT_BEFORE_SAVE) {
            std::printf("my_plugin: the project is about to be saved\n");
        }
        // Others on the channel hear the announcement too.
        return false;
    }
};

class CMyPlugin final : public TAVRO::APP::CAppPluginLogic {
public:
    // The service table is here: check the services the plug-in cannot do without, and register
    // the listeners.
    bool OnSystemReady() override {
        if (System().pTools == nullptr || System().pMessage == nullptr) {
            return false;
        }
        App::MessageListener listener;
        listener.name = "my_plugin";
        listener.channels.push_back(App::APP_CHANNEL);
        listener.handler = &projectListener_;
        return registration_.Register(System().pMessage, listener);
    }

    // Every plug-in of the list is loaded.
    void OnAllLoaded() override {
        std::printf("my_plugin: loaded, the library's services are ready\n");
    }

    // The reference host (appsys-host run) says: now do the work.
    void OnHostRun(const TAVRO::APP::AppHostRunInfo& info) override {
        int width = 0;
        int height = 0;
        if (System().pTools->GetViewportSize(&width, &height)) {
            std::printf("my_plugin: the view is %d x %d pixels%s\n", width, height,
                        info.projectLoaded ? ", and a project was loaded" : "");
        }
    }

    // Returning false keeps the module in memory; true lets the host unload it.
    bool OnUnload() override { return true; }

private:
    CProjectListener projectListener_;
    // Declared after the handler, so the listener leaves the bus before its handler goes: also
    // when loading is refused after the registration, or the plug-in is unloaded.
    TAVRO::APP::ListenerRegistration registration_;
};

} // namespace

TAVRO_APP_DEFINE_PLUGIN(CMyPlugin, "my_plugin", "0.1",
                        "Prints the size of the view and hears saves", "ITools IMessage")
