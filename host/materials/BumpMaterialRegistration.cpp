/*
 * Finds the event-tools service inside a module loaded from disk and sets or removes one named
 * answer in it. Each registration call repeats the search from the given library path, and a
 * failed search ends the call before the provider is looked at, so withdrawing needs the module as
 * much as registering does.
 */
#include "host/materials/BumpMaterialRegistration.h"

#include <TAVRO/APP/IEventTools.h>
#include <TAVRO/PLATFORM/Module.h>

#include <exception>

namespace TAVRO::Host {

namespace {

APP::IEventTools* EventTools(const std::string& libraryFile) {
    const std::string::size_type slash = libraryFile.rfind('/');
    if (slash == std::string::npos) {
        return nullptr;
    }
    const std::string directory = libraryFile.substr(0, slash);
    // For "/opt/app/bin/x.so" the directory is "/opt/app/bin", and the second candidate lies in
    // "/opt/app/bin/../lib".
    for (const std::string& candidate : {directory + "/" + APP::kMultiSysModuleFile,
                                         directory + "/../lib/" + APP::kMultiSysModuleFile}) {
        // Kept loaded for the rest of the process: the service lives in the module.
        Platform::ModuleHandle module = Platform::LoadModule(candidate);
        if (module == nullptr) {
            continue;
        }
        auto entry = reinterpret_cast<APP::MultiSysServiceEntry>(
            Platform::FindModuleSymbol(module, APP::kMultiSysEntryName));
        if (entry == nullptr) {
            continue;
        }
        // An exception from the entry ends the search with null, unlike a missing module or
        // symbol, which moves on to the next candidate.
        try {
            return static_cast<APP::IEventTools*>(entry(&APP::IID_EventTools));
        } catch (...) {
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace

bool RegisterBumpMaterialProvider(APP::System::IBumpMaterialProvider* provider,
                                  const std::string& libraryFile) {
    APP::IEventTools* events = EventTools(libraryFile);
    if (events == nullptr) {
        return false;
    }
    if (provider == nullptr) {
        events->RemoveNamedAnswer(APP::System::kQueryBumpMaterialInterface);
        return true;
    }
    return events->SetNamedAnswer(APP::System::kQueryBumpMaterialInterface, provider);
}

} // namespace TAVRO::Host
