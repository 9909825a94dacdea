#pragma once

#include "app/PluginListLoader.h"
#include "app/PluginRecord.h"

#include <TAVRO/APP/AppSystemTable.h>
#include <TAVRO/APP/ITVXAppManager.h>

#include <string>

namespace TAVRO::APP {

// The application manager: the service table, the host pointer, the tools object and the two
// plug-in lists. Made once, through SingleInstance, by GetAppManager.
class CTVXAppManagerImp final : public ITVXAppManager {
public:
    // Creates every service (GetSystem) and obtains the tools object.
    CTVXAppManagerImp();
    // Drops both plug-in lists without telling the plug-ins and without freeing their modules.
    ~CTVXAppManagerImp() = default;

    CTVXAppManagerImp(const CTVXAppManagerImp&) = delete;
    CTVXAppManagerImp& operator=(const CTVXAppManagerImp&) = delete;

    bool LoadProgramPlugins() override;
    bool UnloadProgramPlugins() override;
    bool SendPluginMessage(std::string path, AppPluginMessage* message) override;
    AppSystemTable* GetSystem() override;
    void SetHost(IAppHost* host) override;
    IAppHost* GetHost() override;
    IToolsFromAppSys* GetToolsFromAppSys() override;
    bool LoadAppPlugins() override;
    bool UnloadAppPlugins() override;

    // The manager while its constructor runs, so that a service reaching GetAppManager from its
    // own constructor gets this (hostless) manager instead of starting a second one; else null.
    static CTVXAppManagerImp* UnderConstruction() { return underConstruction_; }

private:
    // Marks one operation that may call plug-ins; the outermost one frees, on its way out, the
    // modules whose freeing waited for the plug-in calls on the stack.
    class Operation {
    public:
        explicit Operation(PluginLoader& loader) : loader_(loader) {}
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

    private:
        PluginLoader& loader_;
    };

    bool UnloadSet(PluginSet& set);

    PluginSet programPlugins_;
    AppSystemTable system_{};
    IAppHost* host_ = nullptr;
    IToolsFromAppSys* tools_ = nullptr;
    PluginSet appPlugins_;
    bool systemFilled_ = false;
    PluginLoader loader_{*this, programPlugins_, appPlugins_};

    static inline CTVXAppManagerImp* underConstruction_ = nullptr;
};

} // namespace TAVRO::APP
