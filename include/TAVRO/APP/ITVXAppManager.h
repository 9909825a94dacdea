#pragma once

#include <TAVRO/APP/Forward.h>

#include <string>

namespace TAVRO::APP {

// The one application manager of the library. The host binds its application object with
// SetHost, loads and unloads the plug-ins named in the "TAVRO.APP" list files, and hands out the
// service table that every plug-in receives.
//
// The order of the virtual operations is part of the binary interface with hosts and plug-ins.
// The manager belongs to the library and is never deleted by its callers: its destructor is
// protected and not virtual, so it takes no slot. All calls must come from one thread at a time
// (the host's UI thread).
class ITVXAppManager {
public:
    // Loads the program plug-ins: the modules named in "<app directory>/TAVRO.APP", where the app
    // directory is the host's GetAppDirectory. Unloads the program plug-ins loaded before, so a
    // second call reloads them. Each module is loaded, asked for its interface version
    // (APPMSG_VERSION, APP_SYSTEM_VERSION), initialised (APPMSG_INIT) and handed a copy of the
    // service table (APPMSG_SETSYSTEM); only modules that accept all three stay loaded. After the
    // whole list, each loaded plug-in gets APPMSG_ALLLOADED, in load order.
    // Returns false when no host is set, the earlier set could not be unloaded, the host has no
    // app directory, the list file cannot be opened, or any listed module failed to load or was
    // refused. A listed file that does not exist is reported in a message box but does not make
    // the result false. An exception that a plug-in throws during version, init or table
    // hand-over leaves through this call; plug-ins entered before stay loaded.
    virtual bool LoadProgramPlugins() = 0;

    // Sends APPMSG_UNLOAD to each program plug-in, in load order, and frees the modules that
    // answered true. The list is empty afterwards in every case; a plug-in that answered false
    // stays in memory but receives nothing more. Returns false when any plug-in refused or a
    // module could not be freed.
    virtual bool UnloadProgramPlugins() = 0;

    // Passes `message` to the first program plug-in whose path equals `path` after both were
    // normalised with the host's NormalizePath and put in lower case, and returns its answer.
    // Application plug-ins are never reached. Returns false when no host is set or no program
    // plug-in matches.
    virtual bool SendPluginMessage(std::string path, AppPluginMessage* message) = 0;

    // The service table held inside the manager; the pointer stays valid for the life of the
    // library and every call returns the same one. The first call creates the services. Entries
    // of services that this build does not provide are null.
    virtual AppSystemTable* GetSystem() = 0;

    // Stores the host's application object, replacing any earlier one; null is accepted and
    // means "no host". Nothing is called on the host here, and the library never deletes it.
    virtual void SetHost(IAppHost* host) = 0;

    // The host set by the last SetHost, or null before the first SetHost.
    virtual IAppHost* GetHost() = 0;

    // The host's direct entry points into the services. Never null; the same object on every
    // call, also before SetHost.
    virtual IToolsFromAppSys* GetToolsFromAppSys() = 0;

    // Loads the application plug-ins: the modules named in "$ConfigDir/TAVRO.APP", each loaded
    // from "$ConfigDir/plugin/<name>", by the same protocol as LoadProgramPlugins. Unloads the
    // application plug-ins loaded before. With the environment variable "ConfigDir" unset (or
    // set to the empty text) it returns true after that unloading and loads nothing. Returns false
    // when no host is set, the earlier set could not be unloaded, the list file cannot be opened,
    // the host has no app directory, or any listed module failed to load or was refused.
    virtual bool LoadAppPlugins() = 0;

    // As UnloadProgramPlugins, for the application plug-ins.
    virtual bool UnloadAppPlugins() = 0;

protected:
    ~ITVXAppManager() = default;
};

// The library's only export. The first call constructs the manager and, with it, every service
// of the table; every call returns the same manager. An allocation failure during that
// construction propagates as std::bad_alloc, and the next call tries again.
__attribute__((visibility("default"))) ITVXAppManager* GetAppManager();

} // namespace TAVRO::APP
