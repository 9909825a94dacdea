// The host's pictures of a run: the frame times of a flythrough, and a flythrough rendered along
// a story's camera path, with the camera read back as each frame is drawn.
#include "host/program/SceneOutputs.h"
#include "host/picture/FrameFolder.h"

#include "host/HostTestSupport.h"
#include "host/reference/ReferenceHost.h"
#include "support/OgreFixture.h"
#include "support/TestHostScene.h"

#include <TAVRO/APP/AppSystemTable.h>
#include <TAVRO/APP/IStory.h>
#include <TAVRO/APP/ITVXAppManager.h>

#include <Ogre.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace TAVRO::Test {

// The names in `directory`, sorted; none when it does not exist.
inline std::vector<std::string> DirectoryNames(const std::string& directory) {
    // A folder that does not exist gives an empty list, so callers cannot tell it from an empty
    // folder.
    std::vector<std::string> names;
    std::error_code missing;
    // The error_code overload yields an end iterator where the folder cannot be opened, so the
    // loop is skipped; the overload without it would throw and end the test.
    for (const auto& entry : std::filesystem::directory_iterator(directory, missing)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order; sorting lets tests compare against a literal list.
    // The order is by character code, so '.' comes before '0' and "frame-00007.png.txt" before
    // "frame-000070.png".
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace TAVRO::Test

namespace {

using TAVRO::Host::FlythroughTimes;
using TAVRO::Host::kMaxFlythroughFrames;
namespace App = TAVRO::APP::System;
using Story = App::IStory;

// The end time is always hit, even off the step grid: 1.05 s at 2 fps gives 0, 0.5 and 1.0 and
// then 1.05. A zero or negative duration, or a zero rate, gives the single time 0 rather than
// nothing.
TEST(FlythroughTimes, StartAtZeroStepByTheRateAndEndAtTheDuration) {
    const struct {
        double duration, fps;
        std::vector<double> times;
    } cases[] = {
        {2.0, 2.0, {0.0, 0.5, 1.0, 1.5, 2.0}},
        {1.05, 2.0, {0.0, 0.5, 1.0, 1.05}},
        {0.0, 10.0, {0.0}},
        {-3.0, 10.0, {0.0}},
        {5.0, 0.0, {0.0}},
    };
    for (const auto& c : cases) {
        const std::vector<double> times = FlythroughTimes(c.duration, c.fps);
        // Stops the test on a length mismatch, because the loop below indexes both lists by the
        // same i.
        ASSERT_EQ(c.times.size(), times.size()) << c.duration << " s at " << c.fps;
        for (std::size_t i = 0; i < times.size(); ++i) {
            EXPECT_DOUBLE_EQ(c.times[i], times[i]) << c.duration << " s at " << c.fps;
        }
    }
    // At 1 fps a duration of N seconds needs N + 1 times, as both ends count. So
    // kMaxFlythroughFrames seconds is one frame over the limit and gives an empty list, while one
    // second less gives exactly the limit.
    EXPECT_TRUE(FlythroughTimes(double(kMaxFlythroughFrames), 1.0).empty()) << "too many";
    EXPECT_EQ(kMaxFlythroughFrames, FlythroughTimes(double(kMaxFlythroughFrames - 1), 1.0).size());
}

// Records where the camera stands each time it draws a frame.
class CameraPositions final : public Ogre::Camera::Listener {
public:
    void cameraPreRenderScene(Ogre::Camera* camera) override {
        // The derived position includes the transforms of parent nodes, so it is where the camera
        // stands in the world. One entry is added per drawing, which makes the size of the list
        // the number of frames rendered.
        seen.push_back(camera->getDerivedPosition());
    }
    std::vector<Ogre::Vector3> seen;
};

// Puts a host on the test's Ogre scene and registers it with the global app manager, so that a
// test can build a story in store_, hand its id to the flythrough as an option and render it
// through host_.
class FlythroughTest : public TAVRO::Test::OgreTest {
protected:
    void SetUp() override {
        OgreTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the lines below would go on with an Ogre that did not start.
        if (HasFatalFailure()) {
            return;
        }
        host_ = std::make_unique<TAVRO::Host::CReferenceHost>(TAVRO::Host::HostSettings{},
                                                              TAVRO::Test::TestHostScene(ogre()));
        TAVRO::APP::GetAppManager()->SetHost(host_.get());
        store_ = TAVRO::APP::GetAppManager()->GetSystem()->pStory;
    }
    void TearDown() override {
        // TearDown runs even when SetUp gave up early, and store_ is then still null. Stories live
        // in a store reached through the global manager, so they are deleted here lest they reach
        // the next test.
        if (store_ != nullptr) {
            store_->DeleteAll();
        }
        // The manager holds a plain pointer to the host, so it is cleared before the host is
        // destroyed. The base TearDown comes last because the host was built on the scene of that
        // Ogre.
        TAVRO::APP::GetAppManager()->SetHost(nullptr);
        host_.reset();
        OgreTest::TearDown();
    }

    // A story with one camera channel placing one path from `from` (time 0) to `to` (time 2).
    GUID StoryFlying(const App::Point3& from, const App::Point3& to) {
        Story::IDataStory* story = store_->CreateStory();
        Story::IDataChannel* channel = store_->CreateChannel();
        Story::IDataTimeWindow* window = store_->CreateTimeWindow();
        Story::IDataCameraPath* path = store_->CreateCameraPath();
        channel->SetKind(TAVRO::APP::System::kCameraChannelKind);
        double time = 0.0;
        // The first point gets time 0 and the second time 2, so each flythrough in these tests
        // lasts two seconds.
        for (const App::Point3& where : {from, to}) {
            Story::IDataCameraPathPoint* point = store_->CreateCameraPathPoint();
            App::CameraState state;
            state.Position = where;
            // The target stays 10 units ahead along x at both points, so the view direction does
            // not change on the way.
            state.Target = {where.x + 10, where.y, where.z};
            point->SetTime(time);
            point->SetCamera(state);
            // Inserting at the current count appends, which keeps the points in time order.
            path->InsertPoint(static_cast<uint32_t>(path->GetPointCount()), point);
            time += 2.0;
        }
        // The window names its path by id, not by pointer; the path itself is never inserted into
        // the story.
        window->SetTargetID(path->GetID());
        channel->InsertTimeWindow(0, window);
        story->InsertChannel(0, channel);
        return story->GetID();
    }

    // A flythrough from (1, 2, 3) to (21, 2, 3) into `frames`, at `fps` frames of w x h.
    TAVRO::Host::HostOptions FlyingOptions(const std::string& frames, double fps, unsigned width,
                                           unsigned height) {
        // Each call creates another story in the store, so it needs the fixture's SetUp to have
        // run. The story travels as GUID text, the form the option holds.
        TAVRO::Host::HostOptions options;
        options.hasFlythroughStory = true;
        options.flythroughStory = TAVRO::Platform::GuidToString(StoryFlying({1, 2, 3}, {21, 2, 3}));
        options.framesDirectory = frames;
        options.framesPerSecond = fps;
        options.pictureWidth = width;
        options.pictureHeight = height;
        return options;
    }

    std::unique_ptr<TAVRO::Host::CReferenceHost> host_;
    Story* store_ = nullptr;
};

TEST_F(FlythroughTest, WritesOneFramePerStepFromTheFirstToTheLastPointAndASheet) {
    TAVRO::Test::ScratchDirectory dir;
    // Two seconds at 2 fps are the times 0, 0.5, 1, 1.5 and 2: five frames, and the sheet makes
    // six files.
    const TAVRO::Host::HostOptions options = FlyingOptions(dir.File("frames"), 2.0, 64, 48);
    std::string error;
    ASSERT_TRUE(TAVRO::Host::CheckSceneOutputs(options, error)) << error;
    CameraPositions positions;
    camera()->addListener(&positions);

    const bool written = TAVRO::Host::WriteSceneOutputs(options, *host_);
    // The listener is a local object, so it is taken off the camera before any assertion can leave
    // the test; otherwise the camera would keep a pointer to a dead object.
    camera()->removeListener(&positions);

    ASSERT_TRUE(written);
    EXPECT_EQ((std::vector<std::string>{"contact-sheet.png", "frame-00000.png", "frame-00001.png",
                                        "frame-00002.png", "frame-00003.png", "frame-00004.png"}),
              TAVRO::Test::DirectoryNames(options.framesDirectory));
    // Five drawings for five frames: the contact sheet is put together without drawing the scene
    // through this camera again.
    ASSERT_EQ(5u, positions.seen.size());
    EXPECT_TRUE(positions.seen.front().positionEquals(Ogre::Vector3(1, 2, 3), 1e-3f))
        << positions.seen.front();
    EXPECT_TRUE(positions.seen.back().positionEquals(Ogre::Vector3(21, 2, 3), 1e-3f))
        << positions.seen.back();
}

// The contact sheet of a long flythrough has at most ContactSheet::kMaxCells cells, each no
// larger than a frame: 601 frames of 8 x 6 give a 10 x 10 grid of 8 x 6 cells.
TEST_F(FlythroughTest, TheSheetOfALongFlythroughIsBounded) {
    TAVRO::Test::ScratchDirectory dir;
    // Two seconds at 300 fps are 600 steps, hence 601 frames, far more than the sheet has cells.
    const TAVRO::Host::HostOptions options = FlyingOptions(dir.File("frames"), 300.0, 8, 6);
    std::string error;
    ASSERT_TRUE(TAVRO::Host::CheckSceneOutputs(options, error)) << error;

    ASSERT_TRUE(TAVRO::Host::WriteSceneOutputs(options, *host_));

    EXPECT_EQ(602u, TAVRO::Test::DirectoryNames(options.framesDirectory).size())
        << "601 frames and the sheet";
    const std::string bytes = TAVRO::Test::ReadWholeFileText(dir.File("frames/contact-sheet.png"));
    // The stream reads the string's memory in place and does not free it, so `bytes` has to
    // outlive the load. The cast is needed because the constructor takes a non-const pointer.
    Ogre::DataStreamPtr stream(
        OGRE_NEW Ogre::MemoryDataStream(const_cast<char*>(bytes.data()), bytes.size()));
    Ogre::Image sheet;
    sheet.load(stream, "png");
    // Each cell is followed by 2 pixels, with 2 more before the first: 2 + 10 * 10 = 102 wide and
    // 2 + 10 * 8 = 82 high.
    EXPECT_EQ(2u + 10 * (8 + 2), sheet.getWidth());
    EXPECT_EQ(2u + 10 * (6 + 2), sheet.getHeight());
}

// Frames of an earlier, longer flythrough into the same folder go; other files stay.
TEST_F(FlythroughTest, AReusedFolderKeepsNoEarlierFrames) {
    TAVRO::Test::ScratchDirectory dir;
    // Two seconds at 1 fps write frames 0 to 2, so an old frame 7 would be left over if nothing
    // removed it. The other planted names differ from a frame name by an extra ending or by the
    // number of digits.
    const TAVRO::Host::HostOptions options = FlyingOptions(dir.File("frames"), 1.0, 8, 6);
    std::filesystem::create_directories(options.framesDirectory);
    for (const char* name : {"frame-00007.png", "frame-00007.png.txt", "frame-7.png",
                             "frame-000070.png", "notes.png"}) {
        std::ofstream(dir.File("frames/") + name) << "x";
    }
    // A folder with a frame's name is neither removed nor an obstacle here, since number 9 lies
    // beyond the last frame written.
    std::filesystem::create_directory(dir.File("frames/frame-00009.png"));
    std::string error;
    ASSERT_TRUE(TAVRO::Host::CheckSceneOutputs(options, error)) << error;

    ASSERT_TRUE(TAVRO::Host::WriteSceneOutputs(options, *host_));

    EXPECT_EQ(
        (std::vector<std::string>{"contact-sheet.png", "frame-00000.png", "frame-00001.png",
                                  "frame-00002.png", "frame-00007.png.txt", "frame-000070.png",
                                  "frame-00009.png", "frame-7.png", "notes.png"}),
        TAVRO::Test::DirectoryNames(options.framesDirectory));
}

// A frame name the flythrough cannot write (a symbolic link, even a dangling one, or a folder)
// stops it before the first frame is rendered; nothing is written, through the link or beside it.
TEST_F(FlythroughTest, ALinkOrAFolderAtAFrameNameStopsItBeforeTheFirstFrame) {
    for (const char* planted : {"link", "folder"}) {
        SCOPED_TRACE(planted);
        TAVRO::Test::ScratchDirectory dir;
        // Five frames, 0 to 4, will be written, so the names planted below, 2 and 3, are both ones
        // this flythrough needs.
        const TAVRO::Host::HostOptions options = FlyingOptions(dir.File("frames"), 2.0, 16, 12);
        std::filesystem::create_directories(options.framesDirectory);
        std::filesystem::create_directory(dir.File("outside"));
        if (std::string(planted) == "link") {
            std::filesystem::create_symlink(dir.File("outside/stolen.png"),
                                            dir.File("frames/frame-00002.png"));
        } else {
            std::filesystem::create_directory(dir.File("frames/frame-00003.png"));
        }
        std::string error;
        // The early check accepts these options; the refusal has to come from WriteSceneOutputs
        // itself.
        ASSERT_TRUE(TAVRO::Host::CheckSceneOutputs(options, error)) << error;
        CameraPositions positions;
        camera()->addListener(&positions);

        const bool written = TAVRO::Host::WriteSceneOutputs(options, *host_);
        camera()->removeListener(&positions);

        EXPECT_FALSE(written);
        EXPECT_TRUE(positions.seen.empty()) << "no frame was rendered";
        // The single entry is the planted one, as a dangling link is listed too; neither a frame
        // nor a sheet has joined it.
        EXPECT_EQ(TAVRO::Test::DirectoryNames(options.framesDirectory).size(), 1u);
        EXPECT_TRUE(TAVRO::Test::DirectoryNames(dir.File("outside")).empty());
    }
}

// A link planted at a frame's name after the check is replaced, never written through.
TEST_F(FlythroughTest, AFrameIsNeverWrittenThroughALink) {
    TAVRO::Test::ScratchDirectory dir;
    // Works on the folder object directly, so that WriteFrame meets the link without any earlier
    // check of the names.
    const TAVRO::Host::FrameFolder folder(dir.Path());
    std::filesystem::create_symlink(dir.File("stolen.png"), dir.File("frame-00001.png"));
    Ogre::Image frame(Ogre::PF_BYTE_RGBA, 4, 4);
    std::string error;
    EXPECT_FALSE(folder.WriteFrame(1, frame, error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    // exists() follows links, so this asks about the target: it was not created through the link.
    EXPECT_FALSE(std::filesystem::exists(dir.File("stolen.png")));
    // The refusal concerns the one name; another frame can still be written to the same folder.
    EXPECT_TRUE(folder.WriteFrame(0, frame, error)) << error;
}

TEST_F(FlythroughTest, AnUnknownStoryWritesNothing) {
    TAVRO::Test::ScratchDirectory dir;
    TAVRO::Host::HostOptions options;
    options.hasFlythroughStory = true;
    options.flythroughStory = TAVRO::Platform::GuidToString(TAVRO::Platform::NewGuid());
    options.framesDirectory = dir.File("frames");
    std::string error;
    // The check passes with an id that no story has; the story is looked up only when the outputs
    // are written.
    ASSERT_TRUE(TAVRO::Host::CheckSceneOutputs(options, error)) << error;

    EXPECT_FALSE(TAVRO::Host::WriteSceneOutputs(options, *host_));
    EXPECT_TRUE(TAVRO::Test::DirectoryNames(options.framesDirectory).empty());
}

TEST(SceneOutputsCheck, RefusesUnwritablePlacesBeforeAnyWork) {
    TAVRO::Test::ScratchDirectory dir;
    std::filesystem::create_directory(dir.File("taken.png"));
    std::ofstream(dir.File("file")) << "x";
    // In turn: a picture in a folder that does not exist, a picture path taken by a folder, and a
    // frames folder below a regular file.
    const struct {
        std::string picture, frames;
    } cases[] = {
        {dir.File("missing/picture.png"), ""},
        {dir.File("taken.png"), ""},
        {"", dir.File("file/frames")},
    };
    for (const auto& c : cases) {
        TAVRO::Host::HostOptions options;
        options.picturePath = c.picture;
        options.hasFlythroughStory = !c.frames.empty();
        options.framesDirectory = c.frames;
        std::string error;
        EXPECT_FALSE(TAVRO::Host::CheckSceneOutputs(options, error)) << c.picture << c.frames;
        EXPECT_FALSE(error.empty());
    }
}

} // namespace

namespace TAVRO::Test {
namespace {

// The flythrough asks for the room of all its frames before the first: the file system's free
// space counts together with the earlier frames that are removed first.
TEST(FrameFolder, RefusesAFlythroughTheFileSystemHasNoRoomFor) {
    constexpr std::uint64_t kMiB = 1u << 20;
    TAVRO::Test::ScratchDirectory dir;
    const TAVRO::Host::FrameFolder folder(dir.Path());
    std::uint64_t free = 0;
    // The query captures `free` by reference, so each assignment below changes what the next check
    // is told without touching the real disk.
    const TAVRO::Host::FreeSpaceQuery query = [&](const std::string& at, std::uint64_t& bytes) {
        EXPECT_EQ(at, dir.Path());
        bytes = free;
        return true;
    };
    std::string error;
    // Exactly enough room is accepted, and one byte less is refused.
    free = 3 * kMiB;
    EXPECT_TRUE(folder.CheckBeforeFirstFrame(10, 3 * kMiB, error, query)) << error;
    free = 3 * kMiB - 1;
    EXPECT_FALSE(folder.CheckBeforeFirstFrame(10, 3 * kMiB, error, query));
    EXPECT_NE(error.find("need up to 3 MiB"), std::string::npos) << error;
    { std::ofstream earlier(dir.File("frame-00004.png")); }
    // The stream's block has ended, so the file is closed before it is resized. Its 1 MiB counts
    // as room: 3 MiB - 1 byte free plus 1 MiB covers the 3 MiB that was refused just before.
    std::filesystem::resize_file(dir.File("frame-00004.png"), kMiB);
    EXPECT_TRUE(folder.CheckBeforeFirstFrame(10, 3 * kMiB, error, query)) << error;

    // The estimate holds a frame that does not compress at all.
    EXPECT_GE(TAVRO::Host::LargestPngBytes(1280, 720), 1280u * 720u * 4u);
    std::uint64_t real = 0;
    EXPECT_TRUE(TAVRO::Host::FreeSpaceOf(dir.Path(), real));
    // Without a query argument the real free space is used. The 64 MiB on top keep the result
    // stable if other programs free some space between the two measurements.
    EXPECT_FALSE(folder.CheckBeforeFirstFrame(1, real + 64 * kMiB, error));
}

// Removing the earlier frames also removes the new files a killed writer left beside its frame
// names, and nothing that only looks like them.
TEST(FrameFolder, RemovesTheUnfinishedFilesOfAKilledWriter) {
    TAVRO::Test::ScratchDirectory dir;
    // An unfinished file is recognised by a leading dot, the full final name, and then a dot with
    // six letters or digits.
    const std::vector<std::string> removed = {"frame-00001.png", ".frame-00002.png.a1B2c3",
                                              ".contact-sheet.png.Zz0099"};
    // Each name misses one part of the pattern: no ending, an ending of three characters, a frame
    // number without its five digits, a name that is not an output, and a plain picture.
    const std::vector<std::string> kept = {".frame-00002.png", ".frame-00002.png.abc",
                                           ".frame-2.png.a1B2c3", ".notes.txt.a1B2c3", "keep.png"};
    for (const auto& names : {removed, kept}) {
        for (const std::string& name : names) {
            std::ofstream(dir.File(name)) << "x";
        }
    }
    std::string error;
    ASSERT_TRUE(TAVRO::Host::FrameFolder(dir.Path()).RemoveEarlierFrames(error)) << error;
    for (const std::string& name : removed) {
        EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_TRUE(std::filesystem::exists(dir.File(name))) << name;
    }
}

} // namespace
} // namespace TAVRO::Test
