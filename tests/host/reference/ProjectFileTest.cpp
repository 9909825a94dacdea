// Project files of the reference host on their own: a project that would pass the format's size
// is refused with its own reason, and the host's ids are the library's. The program's project
// session writes and reads the host's project files (tests/host/program/ProjectSessionTest.cpp).

#include "host/HostTestSupport.h"

#include "host/reference/ProjectFile.h"

#include "project/ProjectConstants.h"
#include "story/StoryPersistence.h"

#include <TAVRO/APP/IStory.h>
#include <TAVRO/TOOLS/CDataFile.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TAVRO::Test {
namespace {

using TAVRO::Host::ProjectFileResult;

// A project service that finds, before writing, that the project would not fit the format.
class TooLargeProject : public TAVRO::APP::IToolsFromAppSys {
public:
    bool SaveStoryData() override { return true; }
    bool LoadStoryData() override { return true; }
    TAVRO::APP::System::IStory::IDataStory* NewStory() override { return nullptr; }
    bool SaveProjectData(const GUID*, TAVRO::Tools::CDataFile* file) override {
        return file->FitsBelowMaxLength(uint64_t{5} << 30);
    }
    bool LoadProjectData(const GUID*, TAVRO::Tools::CDataFile*, uint32_t, bool) override {
        return false;
    }
    bool ClearProjectData() override { return true; }
    bool NotifySceneObjectsByName(std::string, bool, bool*, bool*) override { return true; }
    bool ClearSceneObjects() override { return true; }
    bool DestroyAll2DLayers() override { return true; }
    bool ClearAll3DDrawings() override { return true; }
};

// The format's 32-bit sizes: a project that would pass 4 GiB is named as such, not as a write
// that failed, and the file stays as it was; a full disk (EFBIG from the system) still reads
// as "file too large".
TEST(ProjectFile, AProjectPastFourGigabytesIsNamedAsTooLargeForTheFormat) {
    ScratchDirectory dir;
    const std::string path = dir.File("p.tvxp");
    TAVRO::Test::WriteWholeFile(path, {1, 2, 3});
    TooLargeProject tools;
    const ProjectFileResult failed =
        TAVRO::Host::SaveProjectFile(path, TAVRO::Platform::NewGuid(), tools);
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.error.find("would exceed the 4 GiB"), std::string::npos) << failed.error;
    EXPECT_EQ(failed.error.find("could not be written"), std::string::npos) << failed.error;
    EXPECT_EQ(TAVRO::Test::ReadWholeFile(path), (Bytes{1, 2, 3}));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"p.tvxp"}));
}

TEST(ProjectFile, TheHostsIdsAreTheLibrarysOwn) {
    EXPECT_EQ(TAVRO::Host::kReservedProjectId, TAVRO::APP::System::kTempDataFileId);
    EXPECT_EQ(TAVRO::Host::kStoryItemId, TAVRO::APP::System::StoryTypeId());
}

} // namespace
} // namespace TAVRO::Test
