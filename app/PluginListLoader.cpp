#include "app/PluginListLoader.h"

#include "app/AppSysLibApp.h"
#include "app/LoaderTexts.h"

#include <TAVRO/APP/IAppHost.h>
#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/PLATFORM/Channels.h>
#include <TAVRO/PLATFORM/Environment.h>
#include <TAVRO/PLATFORM/Files.h>

#include <utility>

namespace TAVRO::APP {
namespace {

void ShowLoaderBox(const std::string& text) {
    Platform::MessageBoxRequest request;
    request.text = text;
    request.caption = CTAVROAppSysLibApp::Instance().ApplicationName();
    request.style = Platform::MessageBoxStyle::Ok;
    Platform::ShowMessageBox(request);
}

std::string HostErrorText(ITVXAppManager& manager) {
    IAppHost* host = manager.GetHost();
    return host != nullptr ? host->GetLastErrorText() : std::string();
}

// A name with a NUL byte in it names no file. The file system would see only the text before
// the NUL, so the module loaded would not be the one the line names: it counts as missing.
bool ModuleFileExists(const std::string& path) {
    return path.find('\0') == std::string::npos && Platform::FileExists(path);
}

bool Send(AppPluginEntryPoint entry, int32_t code, void* data) {
    AppPluginMessage message{code, data};
    return entry(&message);
}

// Runs the three steps a module must pass before it is listed. On false the module has been
// freed again and the reason written to the debug channel.
bool NegotiateWithModule(const std::string& path, Platform::ModuleHandle module,
                         AppSystemTable& table, AppPluginEntryPoint& entryOut) {
    auto entry = reinterpret_cast<AppPluginEntryPoint>(
        Platform::FindModuleSymbol(module, kAppPluginEntryPointName));
    if (entry == nullptr) {
        Platform::WriteDebugText(LoaderTexts::InvalidFormat(path));
        Platform::FreeModule(module);
        return false;
    }
    // An exception from the plug-in leaves with the module still loaded: the exception object
    // may live in the module's code, so the module must outlive the caller's handler.
    int32_t version = APP_SYSTEM_VERSION;
    if (!Send(entry, APPMSG_VERSION, &version)) {
        Platform::WriteDebugText(LoaderTexts::VersionQueryFailed(path, version));
        Platform::FreeModule(module);
        return false;
    }
    if (version != APP_SYSTEM_VERSION) {
        Platform::WriteDebugText(LoaderTexts::VersionMismatch(path, version));
        Platform::FreeModule(module);
        return false;
    }
    if (!Send(entry, APPMSG_INIT, nullptr) || !Send(entry, APPMSG_SETSYSTEM, &table)) {
        Platform::WriteDebugText(LoaderTexts::InitFailed(path));
        Platform::FreeModule(module);
        return false;
    }
    entryOut = entry;
    return true;
}

} // namespace

bool LoadListedPlugins(ListFileReader& reader, const PluginListSource& source,
                       AppSystemTable& table, ITVXAppManager& manager, PluginList& list) {
    bool result = true;
    std::string name;
    while (reader.NextModuleName(name)) {
        const std::string path = Platform::JoinPath(source.moduleDirectory, name);
        if (source.traceToDebug) {
            Platform::WriteDebugText(LoaderTexts::ModuleFile(path));
        }
        if (!ModuleFileExists(path)) {
            ShowLoaderBox(LoaderTexts::MissingFile(path));
            continue;
        }
        Platform::ModuleHandle module = Platform::LoadModule(path);
        if (module == nullptr) {
            const std::string text = LoaderTexts::LoadFailed(path, HostErrorText(manager));
            result = false;
            if (source.traceToDebug) {
                Platform::WriteDebugText(text);
            }
            ShowLoaderBox(text);
            continue;
        }
        AppPluginEntryPoint entry = nullptr;
        if (!NegotiateWithModule(path, module, table, entry)) {
            result = false;
            continue;
        }
        list.push_back(PluginRecord{module, path, entry});
    }
    return result;
}

void AnnounceAllLoaded(const PluginList& list) {
    // By index, because a plug-in may unload the list from inside its answer.
    for (PluginList::size_type i = 0; i < list.size(); ++i) {
        AppPluginEntryPoint entry = list[i].entry;
        try {
            Send(entry, APPMSG_ALLLOADED, nullptr);
        } catch (...) {
        }
    }
}

bool UnloadPluginList(PluginList& list) {
    PluginList taken;
    taken.swap(list);
    bool result = true;
    for (const PluginRecord& record : taken) {
        if (!Send(record.entry, APPMSG_UNLOAD, nullptr)) {
            Platform::WriteDebugText(LoaderTexts::UnloadRefused(record.path));
            result = false;
            continue;
        }
        if (!Platform::FreeModule(record.module)) {
            Platform::WriteDebugText(LoaderTexts::FreeFailed(record.path));
            result = false;
        }
    }
    return result;
}

} // namespace TAVRO::APP
