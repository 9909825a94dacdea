/*
 * Implements the application manager: it creates the services, fills the table handed to plug-ins,
 * and loads, unloads and messages the two plug-in sets. Construction registers the service
 * providers, then creates the services, then obtains the tools object. A host must be set before
 * loading or messaging, since each of these answers false without one. Loading first unloads the
 * same set, then opens its list file, runs the loader over it and announces the end of loading.
 * The loading, unloading and messaging paths hold an Operation, so that modules waiting to be
 * freed are dealt with on the way out.
 */
#include "app/TVXAppManagerImp.h"

#include "app/ListFileReader.h"
#include "app/LoaderTexts.h"
#include "app/PluginListLoader.h"
#include "app/ServiceProviders.h"
#include "app/ToolsFromAppSysImp.h"
#include "draw/2DDrawToolsImp.h"
#include "draw/3DDrawToolsImp.h"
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

#include <exception>

namespace TAVRO::APP {
namespace {

const char* const kListFileName = "TAVRO.APP";
const char* const kConfigDirVariable = "ConfigDir";
const char* const kAppPluginFolder = "plugin";

// Changes only the bytes A to Z, independent of the locale, so "Plugin/A.SO" becomes "plugin/a.so"
// while the bytes of a multi-byte character stay as they are.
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
    // A local object rather than two plain assignments, so that the static pointer is cleared even
    // when a service's constructor throws out of this one.
    struct ConstructionMark {
        explicit ConstructionMark(CTVXAppManagerImp* manager) { underConstruction_ = manager; }
        ~ConstructionMark() { underConstruction_ = nullptr; }
    } mark(this);
    // Comes before GetSystem because the services created there may already use the service
    // accessors in their constructors.
    ProvideServices();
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
    system_.p3DDrawTools = SingleInstance<System::C3DDrawToolsImp>::Get();
    system_.pTools = SingleInstance<System::CToolsImp>::Get();
    system_.pWaitingResourceManager = SingleInstance<System::CWaitingResourceManager>::Get();
    system_.pPath = SingleInstance<System::CPathImp>::Get();
    // Set last: an exception from any creation above skips this line, so a half-filled table is
    // not taken for a complete one.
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

CTVXAppManagerImp::Operation::~Operation() {
    // While an exception passes, its object may live in a module that waits to be freed.
    if (std::uncaught_exceptions() == 0) {
        // Operations nest: LoadProgramPlugins holds one while UnloadSet makes and ends another, so
        // this call is also reached at the end of an inner operation.
        loader_.FreeWaitingModules();
    }
}

namespace {

// A list file that cannot be read is reported as line 0 of that list.
void ReportUnreadableList(Platform::PluginListKind kind, const std::string& listPath) {
    Platform::PluginReport report;
    report.list = kind;
    report.listPath = listPath;
    report.path = listPath;
    report.state = Platform::PluginState::ListUnreadable;
    Platform::WritePluginReport(report);
}

} // namespace

bool CTVXAppManagerImp::LoadProgramPlugins() {
    Operation operation(loader_);
    // The order of the tests matters: without a host the loaded set is left alone, and a failed
    // unload stops the new load. Once past this line the old set is gone, even if the list then
    // proves unreadable.
    if (host_ == nullptr || !UnloadProgramPlugins()) {
        return false;
    }
    // The host is read again: a plug-in may have changed it while it was unloaded.
    IAppHost* host = host_;
    std::string base;
    if (host == nullptr || !host->GetAppDirectory(base)) {
        return false;
    }
    PluginListSource source;
    source.kind = Platform::PluginListKind::Program;
    source.listPath = Platform::JoinPath(base, kListFileName);
    source.moduleDirectory = base;
    ListFileReader reader;
    if (!reader.Open(source.listPath)) {
        ReportUnreadableList(source.kind, source.listPath);
        return false;
    }
    // The loader gets a copy, so a write to that table leaves system_ unchanged. The copied
    // pointers still lead to the same services.
    AppSystemTable table = *GetSystem();
    Platform::SetProcessErrorMode(0);
    // The result is kept until after the announcement, which is made for the set even when
    // LoadList answered false.
    const bool result = loader_.LoadList(reader, source, table, programPlugins_);
    loader_.AnnounceAllLoaded(programPlugins_);
    return result;
}

bool CTVXAppManagerImp::UnloadSet(PluginSet& set) {
    Operation operation(loader_);
    return loader_.UnloadList(set);
}

bool CTVXAppManagerImp::UnloadProgramPlugins() {
    return UnloadSet(programPlugins_);
}

bool CTVXAppManagerImp::LoadAppPlugins() {
    Operation operation(loader_);
    if (host_ == nullptr || !UnloadAppPlugins()) {
        return false;
    }
    // An empty value names no directory; joined as it stands it would send the loader to the
    // file-system root ("/TAVRO.APP", "/plugin/").
    std::string configDir;
    // Having no configuration directory counts as success with no application plug-ins, whereas a
    // named directory whose list cannot be opened counts as failure.
    if (!Platform::GetEnvironmentValue(kConfigDirVariable, configDir) || configDir.empty()) {
        return true;
    }
    PluginListSource source;
    source.kind = Platform::PluginListKind::Application;
    source.listPath = Platform::JoinPath(configDir, kListFileName);
    ListFileReader reader;
    if (!reader.Open(source.listPath)) {
        ReportUnreadableList(source.kind, source.listPath);
        return false;
    }
    IAppHost* host = host_;
    std::string hostDirectory;
    if (host == nullptr || !host->GetAppDirectory(hostDirectory)) {
        return false;
    }
    // The list and its modules lie in different places: with ConfigDir "/cfg" the list is
    // "/cfg/TAVRO.APP" and the modules are looked for in "/cfg/plugin". For program plug-ins both
    // are in the host's directory.
    const std::string pluginDirectory = Platform::JoinPath(configDir, kAppPluginFolder);
    Platform::SetModuleSearchDirectory(hostDirectory);
    // A failure here is only written as debug text; loading still goes on with moduleDirectory
    // from the source.
    if (!Platform::SetModuleSearchDirectory(pluginDirectory + Platform::kPathSeparator)) {
        Platform::WriteDebugText(LoaderTexts::kSearchDirectoryFailed);
    }
    AppSystemTable table = *GetSystem();
    Platform::SetProcessErrorMode(0);
    source.moduleDirectory = pluginDirectory;
    source.traceToDebug = true;
    const bool result = loader_.LoadList(reader, source, table, appPlugins_);
    loader_.AnnounceAllLoaded(appPlugins_);
    return result;
}

bool CTVXAppManagerImp::UnloadAppPlugins() {
    return UnloadSet(appPlugins_);
}

// Looks only through the program plug-ins, so the path of an application plug-in gives false. The
// first match decides and its answer is returned, so false can mean either no match or a plug-in
// that refused.
bool CTVXAppManagerImp::SendPluginMessage(std::string path, AppPluginMessage* message) {
    IAppHost* host = host_;
    if (host == nullptr) {
        return false;
    }
    Operation operation(loader_);
    // Both sides pass through the host's NormalizePath and the lowering, so paths that differ only
    // in ASCII case, such as "Foo.so" and "foo.SO", can match.
    const std::string wanted = AsciiLower(host->NormalizePath(path));
    // By index: the host's NormalizePath runs outside our control.
    for (PluginList::size_type i = 0; i < programPlugins_.records.size(); ++i) {
        // Copied, not referenced: if the host or the plug-in changes the list during the calls
        // below, a reference into it could dangle.
        const PluginRecord record = programPlugins_.records[i];
        if (AsciiLower(host->NormalizePath(record.path)) == wanted) {
            return loader_.Forward(record, message);
        }
    }
    return false;
}

} // namespace TAVRO::APP
