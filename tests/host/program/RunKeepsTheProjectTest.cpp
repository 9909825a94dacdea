// `appsys-host run --load X --save X` as a user runs it: a project file whose story cannot be read
// stops the run before anything is saved, so X stays byte for byte as it was; an intact one is
// loaded and saved back.

#include "host/HostTestSupport.h"

#include "host/program/ProjectSession.h"
#include "platform/ChildProcess.h"

#include <TAVRO/APP/IStory.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace TAVRO::Test {
namespace {

int RunHost(const std::string& plugins, const std::string& project) {
    return TAVRO::Test::RunProgram({TAVRO_WITH_DISPLAY, TAVRO_HOST_PROGRAM, "run", "--plugins",
                                    plugins, "--load", project, "--save", project});
}

TEST(RunCommand, AProjectThatLosesItsStoryOnLoadIsNotSavedOver) {
    TAVRO::Test::ScratchDirectory dir;
    const std::string plugins = dir.File("plugins");
    std::filesystem::create_directory(plugins);
    TAVRO::Test::WriteWholeFile(plugins + "/TAVRO.APP", {});
    const std::string project = dir.File("p.tvxp");
    {
        BoundHost bound;
        TAVRO::APP::System::IStory::IDataStory* story = BoundHost::Tools().NewStory();
        ASSERT_NE(story, nullptr);
        story->SetName("tour");
        TAVRO::APP::SingleInstance<TAVRO::APP::System::CStoryImp>::Get()
            ->GetStoryBook()
            ->InsertStory(0, story);
        ASSERT_TRUE(TAVRO::Host::SaveProjectFromHost(project, bound.Host(), BoundHost::Tools()).ok);
    }
    const Bytes intact = TAVRO::Test::ReadWholeFile(project);
    // The story stream inside the story item starts with the item's own id again.
    const auto* id = reinterpret_cast<const unsigned char*>(&TAVRO::Host::kStoryItemId);
    auto item = std::search(intact.begin(), intact.end(), id, id + 16);
    ASSERT_NE(item, intact.end());
    auto stream = std::search(item + 16, intact.end(), id, id + 16);
    ASSERT_NE(stream, intact.end());
    Bytes damaged = intact;
    damaged[static_cast<size_t>(stream - intact.begin()) + 3] ^= 0x5A;

    TAVRO::Test::WriteWholeFile(project, damaged);
    EXPECT_EQ(RunHost(plugins, project), 1);
    EXPECT_EQ(TAVRO::Test::ReadWholeFile(project), damaged) << "the file is left as it was";

    TAVRO::Test::WriteWholeFile(project, intact);
    EXPECT_EQ(RunHost(plugins, project), 0);
    BoundHost bound;
    GUID loadedId{};
    EXPECT_TRUE(TAVRO::Host::LoadProjectIntoHost(project, nullptr, bound.Host(), BoundHost::Tools(),
                                                 loadedId)
                    .ok);
    EXPECT_EQ(TAVRO::APP::SingleInstance<TAVRO::APP::System::CStoryImp>::Get()
                  ->GetStoryBook()
                  ->GetStoryCount(),
              1);
}

} // namespace
} // namespace TAVRO::Test

namespace TAVRO::Test {
namespace {

// `run --new-story NAME --save X`: the story the host made through its entry point is in the
// book of the saved project, under its name; two runs on X keep both stories.
TEST(RunCommand, ANewStoryIsSavedWithTheProject) {
    TAVRO::Test::ScratchDirectory dir;
    const std::string plugins = dir.File("plugins");
    std::filesystem::create_directory(plugins);
    TAVRO::Test::WriteWholeFile(plugins + "/TAVRO.APP", {});
    const std::string project = dir.File("p.tvxp");
    ASSERT_EQ(TAVRO::Test::RunProgram({TAVRO_WITH_DISPLAY, TAVRO_HOST_PROGRAM, "run", "--plugins",
                                       plugins, "--new-story", "Plan A", "--save", project}),
              0);
    ASSERT_EQ(TAVRO::Test::RunProgram({TAVRO_WITH_DISPLAY, TAVRO_HOST_PROGRAM, "run", "--plugins",
                                       plugins, "--load", project, "--new-story", "Plan B",
                                       "--save", project}),
              0);
    EXPECT_NE(TAVRO::Test::RunProgram(
                  {TAVRO_HOST_PROGRAM, "run", "--plugins", plugins, "--new-story", ""}),
              0)
        << "an empty name is refused";

    BoundHost bound;
    GUID loadedId{};
    ASSERT_TRUE(TAVRO::Host::LoadProjectIntoHost(project, nullptr, bound.Host(), BoundHost::Tools(),
                                                 loadedId)
                    .ok);
    auto* book = TAVRO::APP::SingleInstance<TAVRO::APP::System::CStoryImp>::Get()->GetStoryBook();
    ASSERT_EQ(book->GetStoryCount(), 2);
    TAVRO::APP::System::IStory::IDataStory* story = nullptr;
    ASSERT_TRUE(book->GetStory(0, &story));
    EXPECT_EQ(story->GetName(), "Plan A");
    ASSERT_TRUE(book->GetStory(1, &story));
    EXPECT_EQ(story->GetName(), "Plan B");
}

} // namespace
} // namespace TAVRO::Test
