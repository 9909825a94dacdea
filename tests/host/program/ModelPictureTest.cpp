// `appsys-host run --picture` on a textured model file, in two processes at once as the child
// hosts of `run --jobs` render: both pictures are the same bytes, and the far ground shows the
// texture's average colour (its small mip levels) while the near ground keeps its texels.

#include "host/HostTestSupport.h"

#include "platform/ChildProcess.h"
#include "support/OgreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace TAVRO::Test {
namespace {

constexpr unsigned kWidth = 320;
constexpr unsigned kHeight = 240;

// A ground 400 units wide and long in z = 0 ahead of the origin, its 64 x 64 checker of black and
// white squares four texels a side repeated 100 times along each side: 16 texels a unit.
const char* const kGroundObj = "mtllib ground.mtl\n"
                               "v -200 0 0\nv 200 0 0\nv 200 400 0\nv -200 400 0\n"
                               "vt 0 0\nvt 100 0\nvt 100 100\nvt 0 100\nvn 0 0 1\n"
                               "usemtl checker\nf 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n";
const char* const kGroundMtl = "newmtl checker\nKa 1 1 1\nKd 1 1 1\nmap_Kd checker.png\n";

void WriteChecker(const std::string& path) {
    std::vector<unsigned char> grey(64 * 64);
    for (unsigned y = 0; y < 64; ++y) {
        for (unsigned x = 0; x < 64; ++x) {
            grey[y * 64 + x] = (x / 4 + y / 4) % 2 == 0 ? 255 : 0;
        }
    }
    Ogre::Image image(Ogre::PF_L8, 64, 64, 1, grey.data(), false);
    image.save(path);
}

Ogre::Image LoadPng(const std::string& bytes) {
    Ogre::DataStreamPtr stream(
        OGRE_NEW Ogre::MemoryDataStream(const_cast<char*>(bytes.data()), bytes.size()));
    Ogre::Image picture;
    picture.load(stream, "png");
    return picture;
}

// OGRE here only writes the model's texture and reads the pictures back.
class ModelPictureTest : public OgreTest {};

TEST_F(ModelPictureTest, TwoHostsRenderATexturedModelToTheSameBytes) {
    ScratchDirectory dir;
    const std::string plugins = dir.File("plugins");
    std::filesystem::create_directories(plugins + "/models");
    std::filesystem::copy_file(std::string(TAVRO_TEST_PLUGIN_DIR) +
                                   "/test_plugin_textured_model.so",
                               plugins + "/textured_model.so");
    ASSERT_TRUE(WriteWholeFileText(plugins + "/TAVRO.APP", "textured_model.so\n"));
    ASSERT_TRUE(WriteWholeFileText(plugins + "/models/ground.obj", kGroundObj));
    ASSERT_TRUE(WriteWholeFileText(plugins + "/models/ground.mtl", kGroundMtl));
    WriteChecker(plugins + "/models/checker.png");

    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    std::vector<std::string> pictures;
    ChildProcess hosts[2];
    for (ChildProcess& host : hosts) {
        pictures.push_back(dir.File("ground-" + std::to_string(pictures.size()) + ".png"));
        ASSERT_TRUE(host.Start({TAVRO_WITH_DISPLAY, TAVRO_HOST_PROGRAM, "run", "--plugins", plugins,
                                "--picture", pictures.back(), "--size", size}));
    }
    for (ChildProcess& host : hosts) {
        ASSERT_EQ(host.Wait(), 0);
    }
    const std::string first = ReadWholeFileText(pictures[0]);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == ReadWholeFileText(pictures[1])) << "the two pictures differ";

    // The camera stands one unit above the ground and looks at the ground 20 units ahead, in
    // the picture's middle; the horizon lies a few rows above it. From a little below the
    // horizon to the middle a pixel covers dozens to hundreds of texels.
    const Ogre::Image picture = LoadPng(first);
    ASSERT_EQ(picture.getWidth(), kWidth);
    ASSERT_EQ(picture.getHeight(), kHeight);
    auto grey = [&picture](unsigned x, unsigned y) { return picture.getColourAt(x, y, 0).g; };
    unsigned horizon = 0;
    while (horizon < kHeight &&
           picture.getColourAt(kWidth / 2, horizon, 0) == picture.getColourAt(kWidth / 2, 0, 0)) {
        ++horizon;
    }
    ASSERT_GT(horizon, kHeight / 4) << "the sky is missing above the ground";
    ASSERT_LT(horizon, kHeight / 2) << "the ground is missing";
    for (unsigned y = horizon + 2; y <= kHeight / 2; ++y) {
        for (unsigned x = 0; x < kWidth; ++x) {
            ASSERT_NEAR(grey(x, y), 0.5f, 0.125f) << "at column " << x << ", row " << y;
        }
    }
    float darkest = 1.0f;
    float brightest = 0.0f;
    for (unsigned x = 0; x < kWidth; ++x) {
        darkest = std::min(darkest, grey(x, kHeight - 2));
        brightest = std::max(brightest, grey(x, kHeight - 2));
    }
    EXPECT_LT(darkest, 0.25f);
    EXPECT_GT(brightest, 0.75f);
}

} // namespace
} // namespace TAVRO::Test
