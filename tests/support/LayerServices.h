#pragma once

#include "services/Services.h"

#include <TAVRO/APP/ICamera.h>
#include <TAVRO/APP/IError.h>
#include <TAVRO/APP/IMessage.h>
#include <TAVRO/APP/IProject.h>
#include <TAVRO/APP/IScene.h>
#include <TAVRO/APP/ITools.h>

#include <functional>

namespace TAVRO::Test {

// What a suite that links a layer without the manager provides behind services/Services.h: the
// host it binds and, for each service that the tested code reaches at run time, the object or
// function answering for it (a stand-in for a layer beside or above; the real one of the tested
// layer or a layer below). A service left null is provided by nobody, as in a library whose manager
// never started: asking for it throws std::logic_error.
struct LayerServices {
    static inline APP::IAppHost* host = nullptr;
    static inline APP::System::IMessage* message = nullptr;
    static inline APP::System::ICamera* camera = nullptr;
    static inline APP::System::IScene* scene = nullptr;
    static inline APP::System::ITools* tools = nullptr;
    static inline APP::System::IError* error = nullptr;
    static inline APP::System::IProject* project = nullptr;
    static inline bool (*saveStoryToProject)() = nullptr;
    static inline bool (*loadStoryFromProject)() = nullptr;
    static inline bool (*lendProjectItem)(
        const GUID& id, const std::function<bool(APP::System::ExtensionItem&)>& use,
        bool& answer) = nullptr;

    // Registers providers answering the objects above as they are at each call.
    static void Provide() {
        APP::Services::Providers providers;
        providers.currentHost = [] { return host; };
        if (message != nullptr) {
            providers.message = [] { return message; };
        }
        if (camera != nullptr) {
            providers.camera = [] { return camera; };
        }
        if (scene != nullptr) {
            providers.scene = [] { return scene; };
        }
        if (tools != nullptr) {
            providers.tools = [] { return tools; };
        }
        if (error != nullptr) {
            providers.error = [] { return error; };
        }
        if (project != nullptr) {
            providers.project = [] { return project; };
        }
        providers.saveStoryToProject = saveStoryToProject;
        providers.loadStoryFromProject = loadStoryFromProject;
        providers.lendProjectItem = lendProjectItem;
        APP::Services::Provide(providers);
    }

    // Forgets every object and provider.
    static void Forget() {
        host = nullptr;
        message = nullptr;
        camera = nullptr;
        scene = nullptr;
        tools = nullptr;
        error = nullptr;
        project = nullptr;
        saveStoryToProject = nullptr;
        loadStoryFromProject = nullptr;
        lendProjectItem = nullptr;
        APP::Services::Provide({});
    }
};

} // namespace TAVRO::Test
