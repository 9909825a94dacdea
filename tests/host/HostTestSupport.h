#pragma once

// What the host suites share besides the test support's scratch directory and whole-file
// helpers: file modes, the umask and a file-size limit for one test, and a reference host bound
// to the manager for one test, which leaves the library's project and story empty again when it
// goes.

#include "host/program/ReferenceHost.h"
#include "project/ProjectImp.h"
#include "services/SingleInstance.h"
#include "story/StoryImp.h"
#include "support/ScratchDirectory.h"
#include "support/WholeFile.h"

#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/APP/IToolsFromAppSys.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

namespace TAVRO::Test {

using Bytes = std::vector<unsigned char>;

inline unsigned ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Sets the umask while it lives.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(umask(mask)) {}
    ~ScopedUmask() { umask(old_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

// While it lives, no file of the process can grow beyond `bytes`, the way a full disk stops a
// write: the write that would pass the limit fails instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldSignal_)(int) = SIG_DFL;
};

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
