// `appsys-host run --picture --size WxH` as a user runs it: the view the plug-ins lay out on is the
// picture's size, so a label anchored in the view's bottom right corner lies in the bottom right
// corner of the written PNG at every size.

#include "host/HostTestSupport.h"

#include "platform/ChildProcess.h"
#include "support/OgreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace TAVRO::Test {
namespace {

struct Box {
    unsigned left = ~0u, top = ~0u, right = 0, bottom = 0;
    bool Empty() const { return right < left; }
};

// Where the label's pure red background lies in the picture.
Box RedBox(const Ogre::Image& picture) {
    Box box;
    for (unsigned y = 0; y < picture.getHeight(); ++y) {
        for (unsigned x = 0; x < picture.getWidth(); ++x) {
            const Ogre::ColourValue c = picture.getColourAt(x, y, 0);
            if (c.r > 0.9f && c.g < 0.1f && c.b < 0.1f) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

Ogre::Image LoadPng(const std::string& path) {
    const std::string bytes = ReadWholeFileText(path);
    Ogre::DataStreamPtr stream(
        OGRE_NEW Ogre::MemoryDataStream(const_cast<char*>(bytes.data()), bytes.size()));
    Ogre::Image picture;
    picture.load(stream, "png");
    return picture;
}

// OGRE here only reads the PNG files back.
class PictureSizeTest : public OgreTest {};

TEST_F(PictureSizeTest, ALabelAnchoredBottomRightLiesInThePicturesCorner) {
    ScratchDirectory dir;
    const std::string plugins = dir.File("plugins");
    std::filesystem::create_directory(plugins);
    std::filesystem::copy_file(std::string(TAVRO_TEST_PLUGIN_DIR) + "/test_plugin_corner_label.so",
                               plugins + "/corner_label.so");
    WriteWholeFileText(plugins + "/TAVRO.APP", "corner_label.so\n");
    const struct { unsigned width, height; } sizes[] = {{320, 240}, {1280, 720}, {1920, 1080}};
    for (const auto& size : sizes) {
        const std::string text = std::to_string(size.width) + "x" + std::to_string(size.height);
        const std::string picture = dir.File("corner-" + text + ".png");
        ASSERT_EQ(0, RunProgram({TAVRO_WITH_DISPLAY, TAVRO_HOST_PROGRAM, "run", "--plugins",
                                 plugins, "--picture", picture, "--size", text}))
            << text;
        const Ogre::Image image = LoadPng(picture);
        ASSERT_EQ(size.width, image.getWidth());
        ASSERT_EQ(size.height, image.getHeight());
        const Box box = RedBox(image);
        ASSERT_FALSE(box.Empty()) << text << ": no label in the picture";
        EXPECT_GE(box.right + 2, size.width) << text << ": the label ends short of the right edge";
        EXPECT_GE(box.bottom + 2, size.height) << text << ": the label ends short of the bottom";
        EXPECT_GT(box.left, size.width / 2) << text;
        EXPECT_GT(box.top, size.height / 2) << text;
    }
}

} // namespace
} // namespace TAVRO::Test
