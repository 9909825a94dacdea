// Pictures of the scene: the off-screen render of a camera's view, the contact sheet of a run of
// frames, and PNG files that appear whole or not at all.
#include "host/picture/ContactSheet.h"
#include "host/picture/PictureRenderer.h"
#include "host/picture/PngFile.h"

#include "support/OgreFixture.h"
#include "support/ScratchDirectory.h"
#include "support/WholeFile.h"

#include <OGRE/Ogre.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>

namespace TAVRO::Test {
namespace {

namespace fs = std::filesystem;
using Host::ContactSheet;
using Host::RenderCameraPicture;
using Host::WritePngFile;

// Renders a known scene off-screen and checks single pixels, assembles plain coloured frames into
// contact sheets, and writes PNG files into a scratch folder to see what is left there. The
// expected colours are exact, so the scene is a red square that glows by itself before a pure blue
// background. Renders and writes that must fail are checked for an error text and for leaving the
// earlier picture, file or folder as it was.
const Ogre::ColourValue kBlue(0, 0, 1, 1);

// Adds the square and a scratch folder to the camera, scene manager and resource group that
// OgreTest supplies. The square is not made for every test: a test that renders it calls
// AddRedSquare first.
class PictureTest : public OgreTest {
protected:
    // A red square of side 2 facing the main camera, which looks at it from 10 units away.
    void AddRedSquare() {
        Ogre::MaterialPtr red =
            Ogre::MaterialManager::getSingleton().create("PictureTestRed", ogre().resourceGroup());
        red->getTechnique(0)->getPass(0)->setDiffuse(Ogre::ColourValue::Red);
        red->getTechnique(0)->getPass(0)->setAmbient(Ogre::ColourValue::Red);
        // Self-illumination is added whatever lights the scene has, so the square comes out fully
        // red and can be compared exactly.
        red->getTechnique(0)->getPass(0)->setSelfIllumination(Ogre::ColourValue::Red);
        // The name matters: SamplesSmoothTheEdges looks the square up by it in order to turn it.
        Ogre::ManualObject* square = sceneManager()->createManualObject("PictureTestSquare");
        square->begin("PictureTestRed", Ogre::RenderOperation::OT_TRIANGLE_LIST,
                      ogre().resourceGroup());
        // The corners run counter-clockwise as seen from +z. OGRE culls clockwise faces by
        // default, so the reverse order would make the square invisible from there.
        square->position(-1, -1, 0);
        square->position(1, -1, 0);
        square->position(1, 1, 0);
        square->position(-1, 1, 0);
        // Splits the square into the triangles 0, 1, 2 and 2, 3, 0.
        square->quad(0, 1, 2, 3);
        square->end();
        // A node of its own lets a test turn the square without moving the rest of the scene.
        sceneManager()->getRootSceneNode()->createChildSceneNode()->attachObject(square);
    }

    static Ogre::ColourValue At(const Ogre::Image& picture, unsigned x, unsigned y) {
        return picture.getColourAt(x, y, 0);
    }

    // A folder of this test's own, removed when the test ends.
    fs::path Scratch() const { return scratch_.Path(); }

private:
    ScratchDirectory scratch_;
};

TEST_F(PictureTest, ShowsTheSceneInTheMiddleAndTheBackgroundAtTheCorners) {
    AddRedSquare();
    // Taken before the render, which needs the picture's own 160:90 shape for the camera, to
    // compare with afterwards.
    const Ogre::Real aspectBefore = camera()->getAspectRatio();

    Ogre::Image picture;
    std::string error;
    ASSERT_TRUE(RenderCameraPicture(camera(), 160, 90, kBlue, picture, error)) << error;

    ASSERT_EQ(160u, picture.getWidth());
    ASSERT_EQ(90u, picture.getHeight());
    EXPECT_EQ(Ogre::ColourValue::Red, At(picture, 80, 45));
    // Pixel coordinates start at 0, so 159 and 89 are the last column and row. Only the first
    // element has to spell out std::pair, as the type of the whole list is deduced from it.
    for (auto [x, y] : {std::pair{0u, 0u}, {159u, 0u}, {0u, 89u}, {159u, 89u}}) {
        EXPECT_EQ(kBlue, At(picture, x, y)) << x << "," << y;
    }
    EXPECT_EQ(aspectBefore, camera()->getAspectRatio()) << "the camera is put back";
}

// Pixels whose colour lies between the square's red and the background's blue.
int MixedPixels(const Ogre::Image& picture) {
    int mixed = 0;
    for (unsigned y = 0; y < picture.getHeight(); ++y) {
        for (unsigned x = 0; x < picture.getWidth(); ++x) {
            const Ogre::ColourValue c = picture.getColourAt(x, y, 0);
            // Both channels have to be well inside their range. Pure red has no blue and pure blue
            // no red, so neither counts, while a half-covered pixel of about 0.5 red and 0.5 blue
            // does.
            mixed += c.r > 0.1f && c.r < 0.9f && c.b > 0.1f && c.b < 0.9f ? 1 : 0;
        }
    }
    return mixed;
}

// The square turned on its corner: its slanted edges cross pixels, which with several samples
// take a mix of both colours and without them one or the other.
TEST_F(PictureTest, SamplesSmoothTheEdges) {
    AddRedSquare();
    // A roll turns the square about its own centre in the picture plane, so the middle pixel stays
    // red while the edges no longer run along pixel rows and columns.
    sceneManager()
        ->getManualObject("PictureTestSquare")
        ->getParentSceneNode()
        ->roll(Ogre::Degree(30));
    Ogre::Image plain;
    Ogre::Image smooth;
    std::string error;
    ASSERT_TRUE(RenderCameraPicture(camera(), 160, 90, kBlue, plain, error)) << error;
    // The last argument asks for 4 samples a pixel; the plain render above leaves it out and is
    // expected to have no mixed pixels at all.
    ASSERT_TRUE(RenderCameraPicture(camera(), 160, 90, kBlue, smooth, error, 4)) << error;

    EXPECT_EQ(0, MixedPixels(plain));
    // A loose lower bound, since which pixels are partly covered depends on where the samples lie.
    EXPECT_GT(MixedPixels(smooth), 20) << "the edges are some 60 pixels long";
    // Pixels wholly inside or outside the square must keep their pure colour, however many samples
    // are taken.
    EXPECT_EQ(Ogre::ColourValue::Red, At(smooth, 80, 45));
    EXPECT_EQ(kBlue, At(smooth, 0, 0));
}

// A big picture takes fewer samples: never more samples in all than the largest picture's pixels.
TEST(PictureSamples, AreBoundedPerPixelAndPerPicture) {
    // The reduced rows fit a total of 2^26 samples, which is 8192 x 8192. A 4096 x 4096 picture
    // has 2^24 pixels, so 16 becomes 4; 8192 x 4096 has 2^25, so 4 becomes 2; 8192 x 8192 leaves
    // one a pixel, which is given as 0, just as a request for 1 is. 99 is cut to 16 by the limit
    // per pixel.
    const struct {
        unsigned width, height, requested, expected;
    } cases[] = {
        {1280, 720, 4, 4},   {1280, 720, 0, 0},  {1280, 720, 1, 0},
        {1280, 720, 99, 16}, {4096, 4096, 4, 4}, {4096, 4096, 16, 4},
        {8192, 8192, 4, 0},  {8192, 4096, 4, 2}, {1920, 1080, 16, 16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, Host::PictureSamples(c.width, c.height, c.requested))
            << c.width << "x" << c.height << " asking " << c.requested;
    }
}

TEST_F(PictureTest, RefusesMissingCameraAndImpossibleSizes) {
    // The odd size 3 x 3 is a marker: the last check finds it again only if no refused call
    // replaced the picture.
    Ogre::Image picture(Ogre::PF_BYTE_RGBA, 3, 3);
    std::string error;
    EXPECT_FALSE(RenderCameraPicture(nullptr, 10, 10, kBlue, picture, error));
    EXPECT_FALSE(error.empty());
    for (auto [w, h] : {std::pair{0u, 10u}, {10u, 0u}, {Host::kMaxPictureSide + 1, 10u}}) {
        // Cleared each time, so that a text left by the previous refusal cannot pass for this
        // one's.
        error.clear();
        EXPECT_FALSE(RenderCameraPicture(camera(), w, h, kBlue, picture, error)) << w << "x" << h;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(3u, picture.getWidth()) << "a refused render leaves the picture alone";
}

TEST_F(PictureTest, ContactSheetPlacesFramesRowByRow) {
    // Five frames go into 3 columns and 2 rows, which leaves the sixth cell without a frame.
    ContactSheet sheet(5, 4, 3);
    EXPECT_EQ(3u, sheet.Columns());
    EXPECT_EQ(2u, sheet.Rows());
    const Ogre::ColourValue colours[] = {Ogre::ColourValue::Red, Ogre::ColourValue::Green,
                                         Ogre::ColourValue::Blue, Ogre::ColourValue::White,
                                         Ogre::ColourValue(1, 1, 0, 1)};
    for (const Ogre::ColourValue& colour : colours) {
        // 16 x 12 has the same shape as a 4 x 3 cell, and a frame of one colour keeps that colour
        // when it is scaled down.
        Ogre::Image frame(Ogre::PF_BYTE_RGBA, 16, 12);
        frame.setTo(colour);
        sheet.Add(frame);
    }
    const Ogre::Image& picture = sheet.Picture();
    // Border 2, cells 4 x 3: cell (column c, row r) starts at (2 + 6c, 2 + 5r).
    EXPECT_EQ(2u + 3 * 6, picture.getWidth());
    EXPECT_EQ(2u + 2 * 5, picture.getHeight());
    for (unsigned i = 0; i < 5; ++i) {
        // Looks one pixel in from the cell's corner. Frame 4 is in column 1, row 1, so it is
        // checked at x = 2 + 6 + 1 = 9 and y = 2 + 5 + 1 = 8.
        const unsigned x = 2 + 6 * (i % 3) + 1;
        const unsigned y = 2 + 5 * (i / 3) + 1;
        EXPECT_EQ(colours[i], At(picture, x, y)) << "frame " << i;
    }
    EXPECT_NE(Ogre::ColourValue::Red, At(picture, 0, 0)) << "the border stays dark";
}

// A long run: the sheet shows frames chosen evenly, the first and the last among them, in cells
// of a bounded size, so that its picture stays small however many frames there are.
TEST_F(PictureTest, ContactSheetOfALongRunStaysSmall) {
    constexpr unsigned kFrames = 1000;
    ContactSheet sheet(kFrames, 1000, 800);
    ASSERT_EQ(ContactSheet::kMaxCells, sheet.Cells());
    EXPECT_EQ(0u, sheet.FrameOfCell(0));
    EXPECT_EQ(kFrames - 1, sheet.FrameOfCell(sheet.Cells() - 1));
    // Strictly rising frame numbers mean that no frame is shown twice and that the run stays in
    // order.
    for (unsigned cell = 1; cell < sheet.Cells(); ++cell) {
        EXPECT_LT(sheet.FrameOfCell(cell - 1), sheet.FrameOfCell(cell)) << "cell " << cell;
    }
    // 49 x 999 / 99 is about 494.5, and the expected frame is 494.
    EXPECT_EQ(494u, sheet.FrameOfCell(49)) << "49 of 99 steps over 999 frames";
    for (unsigned i = 0; i < kFrames; ++i) {
        Ogre::Image frame(Ogre::PF_BYTE_RGBA, 16, 12);
        // Only three frames have a colour of their own, so a cell that picked a neighbouring frame
        // would show green.
        frame.setTo(i == 0             ? Ogre::ColourValue::Red
                    : i == kFrames - 1 ? Ogre::ColourValue::Blue
                    : i == 494         ? Ogre::ColourValue::White
                                       : Ogre::ColourValue::Green);
        sheet.Add(frame);
    }
    const Ogre::Image& picture = sheet.Picture();
    // The step from one cell to the next: the cell's side and the 2 pixels of border after it.
    const unsigned side = ContactSheet::kMaxCellSide + 2;
    EXPECT_EQ(10u, sheet.Columns());
    EXPECT_EQ(10u, sheet.Rows());
    EXPECT_EQ(2u + 10 * side, picture.getWidth()) << "cells are at most kMaxCellSide wide";
    EXPECT_EQ(2u + 10 * side, picture.getHeight()) << "cells are at most kMaxCellSide high";
    EXPECT_EQ(Ogre::ColourValue::Red, At(picture, 3, 3)) << "the first cell is the first frame";
    // With ten columns, cell 49 is in column 9 of row 4, both counted from 0.
    EXPECT_EQ(Ogre::ColourValue::White, At(picture, 2 + 9 * side + 1, 2 + 4 * side + 1))
        << "cell 49";
    EXPECT_EQ(Ogre::ColourValue::Green, At(picture, 2 + 1 * side + 1, 3)) << "cell 1";
    EXPECT_EQ(Ogre::ColourValue::Blue, At(picture, 2 + 9 * side + 1, 2 + 9 * side + 1))
        << "the last cell is the last frame";
}

TEST_F(PictureTest, PngFileReadsBackAsWritten) {
    const fs::path path = Scratch() / "picture.png";
    Ogre::Image picture(Ogre::PF_BYTE_RGBA, 2, 2);
    picture.setTo(Ogre::ColourValue::Green);
    // Only the pixel at x = 1, y = 0 is red. Reading it and the one at x = 0, y = 1 afterwards
    // would show swapped axes or rows written upside down.
    picture.setColourAt(Ogre::ColourValue::Red, 1, 0, 0);
    std::string error;
    ASSERT_TRUE(WritePngFile(picture, path.string(), error)) << error;

    std::string bytes = ReadWholeFileText(path.string());
    // The stream reads straight from the string's buffer and does not own it, so the string has to
    // outlive the stream.
    Ogre::DataStreamPtr stream(OGRE_NEW Ogre::MemoryDataStream(bytes.data(), bytes.size()));
    Ogre::Image back;
    back.load(stream, "png");
    EXPECT_EQ(Ogre::ColourValue::Red, At(back, 1, 0));
    EXPECT_EQ(Ogre::ColourValue::Green, At(back, 0, 1));
    EXPECT_EQ(1u, std::distance(fs::directory_iterator(path.parent_path()), {}))
        << "nothing but the picture is left in its folder";
}

TEST_F(PictureTest, FailedPngWriteLeavesNoFileAndKeepsTheOldOne) {
    const fs::path dir = Scratch();
    Ogre::Image picture(Ogre::PF_BYTE_RGBA, 2, 2);
    std::string error;

    // The folder "missing" does not exist, so there is nowhere to create the file.
    EXPECT_FALSE(WritePngFile(picture, (dir / "missing" / "picture.png").string(), error));
    EXPECT_FALSE(error.empty());

    // A folder already has the target's name, and the write must neither succeed nor remove it.
    fs::create_directory(dir / "taken.png");
    error.clear();
    EXPECT_FALSE(WritePngFile(picture, (dir / "taken.png").string(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(dir / "taken.png"));

    // An image without pixels fails at the encoding, which must not cost the file already at the
    // target.
    Ogre::Image empty;
    ASSERT_TRUE(WriteWholeFileText((dir / "old.png").string(), "old"));
    error.clear();
    EXPECT_FALSE(WritePngFile(empty, (dir / "old.png").string(), error)) << "nothing to encode";
    EXPECT_EQ("old", ReadWholeFileText((dir / "old.png").string()));
    // The two entries are taken.png and old.png, so the failed writes left no temporary file and
    // did not create "missing" either.
    EXPECT_EQ(2u, std::distance(fs::directory_iterator(dir), {})) << "no half-written file";
}

} // namespace
} // namespace TAVRO::Test
