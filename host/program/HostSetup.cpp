/*
 * Brings up a command's session and takes it down again. StartHostSession settles paths and
 * environment first, then a display if one is needed, then OGRE, then the host built on OGRE's
 * scene, and finally binds that host to the manager and registers its bump materials. A failure
 * returns early and leaves what was already made in the session, for the destructor to release.
 * The destructor unbinds first and then frees the host before OGRE.
 */
#include "host/program/HostSetup.h"

#include "host/materials/BumpMaterialRegistration.h"

#include "host/program/HostConsole.h"
#include "host/reference/PathNormalisation.h"

#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/PLATFORM/Environment.h>
#include <TAVRO/PLATFORM/Files.h>
#include <TAVRO/PLATFORM/Module.h>

#include <cstdio>

namespace TAVRO::Host {

namespace {

// The file holding the library's code, beside which its outside modules lie.
std::string LibraryFile() {
    // The address of a function in the library's code tells which module file holds that code.
    return Platform::ModulePathContaining(reinterpret_cast<const void*>(&APP::GetAppManager));
}

} // namespace

HostSession::~HostSession() {
    // The manager may by now hold another host; only this session's own is unbound.
    if (host != nullptr && APP::GetAppManager()->GetHost() == host.get()) {
        APP::GetAppManager()->SetHost(nullptr);
    }
    if (host != nullptr) {
        // Withdraws the provider registered at the start while the host that supplied it still
        // exists.
        RegisterBumpMaterialProvider(nullptr, LibraryFile());
    }
    // The host was built on OGRE's scene, so it goes first; the display follows when the members
    // are destroyed.
    host.reset();
    ogre.reset();
}

bool StartHostSession(const HostOptions& options, HostSession& session, std::string& error) {
    HostSettings settings;
    settings.workingDirectory = Platform::CurrentDirectory();
    settings.appDirectory =
        NormalisePathLexically(options.pluginDirectory, settings.workingDirectory);
    if (!options.configDirectory.empty()) {
        settings.configDirectory =
            NormalisePathLexically(options.configDirectory, settings.workingDirectory);
        if (!Platform::SetEnvironmentValue("ConfigDir", settings.configDirectory)) {
            error = "cannot set ConfigDir";
            return false;
        }
    } else {
        // The manager reads "ConfigDir" as it stands; the lists shown must name the same paths.
        Platform::GetEnvironmentValue("ConfigDir", settings.configDirectory);
    }
    // Read by the Python bridge when it starts its interpreter.
    if (!options.pythonTimeLimit.empty() &&
        !Platform::SetEnvironmentValue("TAVRO_PYTHON_TIME_LIMIT", options.pythonTimeLimit)) {
        error = "cannot set TAVRO_PYTHON_TIME_LIMIT";
        return false;
    }
    if (!options.pythonMemoryLimit.empty() &&
        !Platform::SetEnvironmentValue("TAVRO_PYTHON_MEMORY_LIMIT", options.pythonMemoryLimit)) {
        error = "cannot set TAVRO_PYTHON_MEMORY_LIMIT";
        return false;
    }
    if (!settings.configDirectory.empty()) {
        session.applicationList = Platform::JoinPath(settings.configDirectory, "TAVRO.APP");
        session.applicationFolder = Platform::JoinPath(settings.configDirectory, "plugin");
    }
    session.programList = Platform::JoinPath(settings.appDirectory, "TAVRO.APP");
    settings.multiProject = options.multiProject;
    // A run without a given project id gets a newly made one.
    settings.activeProjectId = options.hasProjectId ? options.projectId : Platform::NewGuid();

    // A view without a display goes straight on to OGRE, whose failure, if any, is reported below.
    if (!HasDisplay() && options.command != HostOptions::Command::View) {
        session.display = PrivateDisplay::Start(error);
        if (session.display == nullptr) {
            error = "no DISPLAY is set, and no private virtual display could be started: " + error;
            return false;
        }
        const std::string notice = "no DISPLAY is set: running on a private virtual display " +
                                   session.display->Name() + " (Xvfb, process " +
                                   std::to_string(session.display->ServerProcess()) +
                                   "), stopped at the end";
        // JSON on standard output stays JSON.
        if (options.json) {
            std::fprintf(stderr, "appsys-host: %s\n", notice.c_str());
        } else {
            HostSays(notice);
        }
    }
    session.ogre = OgreRuntime::Start(options.pictureWidth, options.pictureHeight, error);
    if (session.ogre == nullptr) {
        error = "OGRE did not start: " + error;
        return false;
    }
    session.host = std::make_unique<CReferenceHost>(settings, session.ogre->Scene());
    // From here on the destructor has a host to unbind; on the failure returns above, session.host
    // is not yet set and the manager is left alone.
    APP::GetAppManager()->SetHost(session.host.get());
    // Without the event-tools module kind-3 materials are made as kind 2: not a reason to stop.
    RegisterBumpMaterialProvider(session.host->BumpMaterials(), LibraryFile());
    return true;
}

} // namespace TAVRO::Host
