#include "app/TVXAppManagerImp.h"

#include "app/ListFileReader.h"
#include "app/LoaderTexts.h"
#include "app/PluginListLoader.h"
#include "app/ToolsFromAppSysImp.h"
#include "draw/2DDrawToolsImp.h"
#include "message/ErrorImp.h"
#include "message/MessageImp.h"
#include "project/CameraImp.h"
#include "project/PathImp.h"
#include "project/ProjectImp.h"
#include "project/SceneImp.h"
#include "services/SingleInstance.h"
#include "story/StoryImp.h"
#include "tools/ToolsImp.h"
#include "tools/WaitingResourceManager.h"

#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/PLATFORM/Channels.h>
#include <TAVRO/PLATFORM/Environment.h>

namespace TAVRO::APP {
namespace {

const char* const kListFileName = "TAVRO.APP";
const char* const kConfigDirVariable = "ConfigDir";
const char* const kAppPluginFolder = "plugin";

std::string AsciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

} // namespace

CTVXAppManagerImp::CTVXAppManagerImp() {
    struct ConstructionMark {
        explicit ConstructionMark(CTVXAppManagerImp* manager) { underConstruction_ = manager; }
        ~ConstructionMark() { underConstruction_ = nullptr; }
    } mark(this);
    GetSystem();
    tools_ = SingleInstance<CToolsFromAppSysImp>::Get();
}

AppSystemTable* CTVXAppManagerImp::GetSystem() {
    if (systemFilled_) {
        return &system_;
    }
    // Creation order matters: a service's constructor may use the services made before it. After
    // a failed creation the next call runs the list again; services already made are kept.
    // Services still to come leave their entry null: one marked line each.
    system_.pMessage = SingleInstance<System::CMessageImp>::Get();
    system_.pCamera = SingleInstance<System::CCameraImp>::Get();
    system_.pError = SingleInstance<System::CErrorImp>::Get();
    system_.pScene = SingleInstance<System::CSceneImp>::Get();
    system_.pStory = SingleInstance<System::CStoryImp>::Get();
    system_.pProject = SingleInstance<System::CProjectImp>::Get();
    system_.p2DDrawTools = SingleInstance<System::C2DDrawToolsImp>::Get();
    // [missing service] C3DDrawToolsImp -> system_.p3DDrawTools (index 5)
    system_.pTools = SingleInstance<System::CToolsImp>::Get();
    system_.pWaitingResourceManager = SingleInstance<System::CWaitingResourceManager>::Get();
    system_.pPath = SingleInstance<System::CPathImp>::Get();
    systemFilled_ = true;
    return &system_;
}

void CTVXAppManagerImp::SetHost(IAppHost* host) {
    host_ = host;
}

IAppHost* CTVXAppManagerImp::GetHost() {
    return host_;
}

IToolsFromAppSys* CTVXAppManagerImp::GetToolsFromAppSys() {
    return tools_;
}

bool CTVXAppManagerImp::LoadProgramPlugins() {
    if (host_ == nullptr || !UnloadProgramPlugins()) {
        return false;
    }
    // The host is read again: a plug-in may have changed it while it was unloaded.
    IAppHost* host = host_;
    std::string base;
    if (host == nullptr || !host->GetAppDirectory(base)) {
        return false;
    }
    ListFileReader reader;
    if (!reader.Open(Platform::JoinPath(base, kListFileName))) {
        return false;
    }
    AppSystemTable table = *GetSystem();
    Platform::SetProcessErrorMode(0);
    PluginListSource source;
    source.moduleDirectory = base;
    const bool result = LoadListedPlugins(reader, source, table, *this, programPlugins_);
    AnnounceAllLoaded(programPlugins_);
    return result;
}

bool CTVXAppManagerImp::UnloadProgramPlugins() {
    return UnloadPluginList(programPlugins_);
}

bool CTVXAppManagerImp::LoadAppPlugins() {
    if (host_ == nullptr || !UnloadAppPlugins()) {
        return false;
    }
    // An empty value names no directory; joined as it stands it would send the loader to the
    // file-system root ("/TAVRO.APP", "/plugin/").
    std::string configDir;
    if (!Platform::GetEnvironmentValue(kConfigDirVariable, configDir) || configDir.empty()) {
        return true;
    }
    ListFileReader reader;
    if (!reader.Open(Platform::JoinPath(configDir, kListFileName))) {
        return false;
    }
    IAppHost* host = host_;
    std::string hostDirectory;
    if (host == nullptr || !host->GetAppDirectory(hostDirectory)) {
        return false;
    }
    const std::string pluginDirectory = Platform::JoinPath(configDir, kAppPluginFolder);
    Platform::SetModuleSearchDirectory(hostDirectory);
    if (!Platform::SetModuleSearchDirectory(pluginDirectory + Platform::kPathSeparator)) {
        Platform::WriteDebugText(LoaderTexts::kSearchDirectoryFailed);
    }
    AppSystemTable table = *GetSystem();
    Platform::SetProcessErrorMode(0);
    PluginListSource source;
    source.moduleDirectory = pluginDirectory;
    source.traceToDebug = true;
    const bool result = LoadListedPlugins(reader, source, table, *this, appPlugins_);
    AnnounceAllLoaded(appPlugins_);
    return result;
}

bool CTVXAppManagerImp::UnloadAppPlugins() {
    return UnloadPluginList(appPlugins_);
}

bool CTVXAppManagerImp::SendPluginMessage(std::string path, AppPluginMessage* message) {
    IAppHost* host = host_;
    if (host == nullptr) {
        return false;
    }
    const std::string wanted = AsciiLower(host->NormalizePath(path));
    // By index: the host's NormalizePath runs outside our control.
    for (PluginList::size_type i = 0; i < programPlugins_.size(); ++i) {
        const PluginRecord record = programPlugins_[i];
        if (AsciiLower(host->NormalizePath(record.path)) == wanted) {
            return record.entry(message);
        }
    }
    return false;
}

} // namespace TAVRO::APP
