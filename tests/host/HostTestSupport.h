#pragma once

// What the host suites share besides the test support's files, modes and limits: a reference host
// bound to the manager for one test, which leaves the library's project and story empty again
// when it goes.

#include "host/reference/ReferenceHost.h"
#include "project/ProjectImp.h"
#include "services/SingleInstance.h"
#include "story/StoryImp.h"
#include "support/FileModes.h"
#include "support/FileSizeLimit.h"
#include "support/ScratchDirectory.h"
#include "support/WholeFile.h"

#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/APP/IToolsFromAppSys.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace TAVRO::Test {

using Bytes = std::vector<unsigned char>;

// A reference host without OGRE, bound to the manager while the object lives. On the way out it
// clears the project data, deletes the member projects, empties the story and unbinds.
class BoundHost {
public:
    explicit BoundHost(bool multiProject = false, GUID activeProject = TAVRO::Platform::NewGuid()) {
        TAVRO::Host::HostSettings settings;
        settings.workingDirectory = std::filesystem::current_path().string();
        settings.multiProject = multiProject;
        settings.activeProjectId = activeProject;
        host_ = std::make_unique<TAVRO::Host::CReferenceHost>(settings, TAVRO::Host::HostScene{});
        TAVRO::APP::GetAppManager()->SetHost(host_.get());
    }
    ~BoundHost() {
        Tools().ClearProjectData();
        TAVRO::APP::SingleInstance<TAVRO::APP::System::CProjectImp>::Get()
            ->Multi()
            .DeleteAllMembers();
        TAVRO::APP::SingleInstance<TAVRO::APP::System::CStoryImp>::Get()->DeleteAll();
        TAVRO::APP::GetAppManager()->SetHost(nullptr);
    }
    BoundHost(const BoundHost&) = delete;
    BoundHost& operator=(const BoundHost&) = delete;

    TAVRO::Host::CReferenceHost& Host() { return *host_; }
    static TAVRO::APP::IToolsFromAppSys& Tools() {
        return *TAVRO::APP::GetAppManager()->GetToolsFromAppSys();
    }

private:
    std::unique_ptr<TAVRO::Host::CReferenceHost> host_;
};

} // namespace TAVRO::Test
