// A plug-in template: the protocol is PluginHelper.h's, what remains is the plug-in's own logic.
// Rename the class, keep TAVRO_APP_DEFINE_PLUGIN (with your plug-in's name, version, description
// and the services it needs), and fill in the moments you need.

#include <TAVRO/APP/ITools.h>
#include <TAVRO/APP/PluginHelper.h>

#include <cstdio>

namespace {

class CMyPlugin final : public TAVRO::APP::CAppPluginLogic {
public:
    // The service table is here: check the services the plug-in cannot do without.
    bool OnSystemReady() override { return System().pTools != nullptr; }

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
};

} // namespace

TAVRO_APP_DEFINE_PLUGIN(CMyPlugin, "my_plugin", "0.1", "Prints the size of the view", "ITools")
