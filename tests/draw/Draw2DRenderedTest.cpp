// What the 2D drawing service's elements look like: the view rendered with its overlays and read
// back pixel by pixel.

#include "Draw2DFixture.h"

namespace TAVRO::Test {
namespace {

using namespace TAVRO::Test;

const Rgba kBlack{0, 0, 0, 255};

// How many pixels of the element's box have about `colour`.
int CountNear(const RenderedPixels& pixels, const Ogre::OverlayElement& element, const Rgba& colour,
              int tolerance) {
    int count = 0;
    const int left = static_cast<int>(element.getLeft());
    const int top = static_cast<int>(element.getTop());
    for (int y = top; y < top + static_cast<int>(element.getHeight()); ++y) {
        for (int x = left; x < left + static_cast<int>(element.getWidth()); ++x) {
            if (NearColour(colour, pixels.at(x, y), tolerance)) {
                ++count;
            }
        }
    }
    return count;
}

class Draw2DRendered : public Draw2DTest, public ::testing::WithParamInterface<const char*> {};

// A label centred on the view: glyph pixels in the text colour near its anchor, the background
// colour at its edge, the view's own black outside it.
TEST_P(Draw2DRendered, TextLabelShowsGlyphsOverItsBackground) {
    GUID id{};
    const ScreenTextDesc desc = Text(GetParam(), 0.5, 0.5, 4, 32.0, {0, 0, 160, 255});
    ASSERT_TRUE(tools_->CreateTextElement(&desc, {255, 200, 0, 255}, &id));
    const Ogre::OverlayElement& element = *Element(id);
    const RenderedPixels pixels = RenderView();

    const Rgba text{255, 200, 0, 255};
    const Rgba background{0, 0, 160, 255};
    EXPECT_GE(CountNear(pixels, element, text, 12), 40);
    EXPECT_GE(CountNear(pixels, element, background, 12),
              element.getWidth() * element.getHeight() / 3);
    const int left = static_cast<int>(element.getLeft());
    const int top = static_cast<int>(element.getTop());
    EXPECT_TRUE(NearColour(background, pixels.at(left + 1, 128), 12));
    EXPECT_TRUE(NearColour(background, pixels.at(128, top + 1), 12));
    EXPECT_TRUE(NearColour(kBlack, pixels.at(left - 3, 128)));
    // Glyph pixels lie around the anchor, within a quarter of the label either way.
    int nearAnchor = 0;
    for (int y = 128 - 16; y < 128 + 16; ++y) {
        for (int x = 128 - static_cast<int>(element.getWidth() / 4);
             x < 128 + static_cast<int>(element.getWidth() / 4); ++x) {
            nearAnchor += NearColour(text, pixels.at(x, y), 12) ? 1 : 0;
        }
    }
    EXPECT_GE(nearAnchor, 10);
}

INSTANTIATE_TEST_SUITE_P(LatinAndChinese, Draw2DRendered, ::testing::Values("Hamburg", "汉字标签"));

// A 16 x 16 image, green in its top left quarter and red elsewhere, on the middle half of the
// view: the top row comes first and fills its place; at half opacity it shows half as bright.
TEST_F(Draw2DTest, ImageElementShowsItsPixelsInPlace) {
    std::vector<uint32_t> pixels = Plain(16, 16, 0xFFFF0000u);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            pixels[y * 16 + x] = 0xFF00FF00u;
        }
    }
    GUID id{};
    const ScreenImageDesc desc = Image(0.25, 0.25, 0.5, 0.5, 0, pixels, 16, 16);
    ASSERT_TRUE(tools_->CreateImageElementNoTransform(&desc, &id, 1.0));
    RenderedPixels view = RenderView();
    EXPECT_TRUE(NearColour({0, 255, 0, 255}, view.at(96, 96)));
    EXPECT_TRUE(NearColour({255, 0, 0, 255}, view.at(160, 96)));
    EXPECT_TRUE(NearColour({255, 0, 0, 255}, view.at(96, 160)));
    EXPECT_TRUE(NearColour({255, 0, 0, 255}, view.at(186, 186)));
    EXPECT_TRUE(NearColour(kBlack, view.at(60, 60)));
    EXPECT_TRUE(NearColour(kBlack, view.at(196, 128)));

    ASSERT_TRUE(tools_->DestroyElement(&id));
    ASSERT_TRUE(tools_->CreateImageElementNoTransform(&desc, &id, 0.5));
    view = RenderView();
    EXPECT_TRUE(NearColour({128, 0, 0, 255}, view.at(160, 160), 4));
}

// A checker of one-pixel black and white squares, `side` pixels a side.
std::vector<uint32_t> FineChecker(int side) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            pixels.push_back((x + y) % 2 == 0 ? 0xFFFFFFFFu : 0xFF000000u);
        }
    }
    return pixels;
}

// An image shown smaller than its pixels, here a 256 x 256 checker on 28 x 28 pixels of the
// view, shows its average grey: the texture's mip levels, not a texel here and there. Shown at
// its own size, the same kind of image keeps every pixel as it was.
TEST_F(Draw2DTest, ImageElementsShownSmallShowTheirAverage) {
    GUID id{};
    // Not a whole ratio (9.14 texels a pixel), so that no pixel samples exactly between texels.
    const double shrunkSide = 28.0 / kViewSize;
    const ScreenImageDesc shrunk =
        Image(0.25, 0.25, shrunkSide, shrunkSide, 0, FineChecker(256), 256, 256);
    ASSERT_TRUE(tools_->CreateImageElementNoTransform(&shrunk, &id, 1.0));
    RenderedPixels view = RenderView();
    for (unsigned y = 65; y < 91; ++y) {
        for (unsigned x = 65; x < 91; ++x) {
            ASSERT_TRUE(NearColour({128, 128, 128, 255}, view.at(x, y), 24))
                << "at column " << x << ", row " << y;
        }
    }
    ASSERT_TRUE(tools_->DestroyElement(&id));

    const double side = 32.0 / kViewSize;
    const ScreenImageDesc sharp = Image(0.25, 0.25, side, side, 0, FineChecker(32), 32, 32);
    ASSERT_TRUE(tools_->CreateImageElementNoTransform(&sharp, &id, 1.0));
    view = RenderView();
    for (unsigned y = 64; y < 96; ++y) {
        for (unsigned x = 64; x < 96; ++x) {
            const uint8_t white = (x + y) % 2 == 0 ? 255 : 0;
            ASSERT_TRUE(NearColour({white, white, white, 255}, view.at(x, y), 2))
                << "at column " << x << ", row " << y;
        }
    }
}

// Elements of one layer stack in the order they were made, also after others left it: each new
// one covers the older ones, and a renumbering of the layer keeps the order.
TEST_F(Draw2DTest, NewerElementsOfALayerCoverOlderOnes) {
    ASSERT_TRUE(tools_->CreateLayer("Stack", true, 3));
    const auto plainImage = [](uint32_t argb) {
        return Image(0.25, 0.25, 0.5, 0.5, 0, Plain(4, 4, argb), 4, 4);
    };
    const ScreenImageDesc red = plainImage(0xFFFF0000u);
    const ScreenImageDesc green = plainImage(0xFF00FF00u);
    const ScreenImageDesc blue = plainImage(0xFF0000FFu);
    GUID first{};
    GUID second{};
    GUID third{};
    ASSERT_TRUE(tools_->CreateImageElementNoTransform(&red, &first, 1.0));
    ASSERT_TRUE(tools_->CreateImageElementNoTransform(&green, &second, 1.0));
    EXPECT_EQ(Element(first)->getZOrder(), 20300);
    EXPECT_EQ(Element(second)->getZOrder(), 20301);
    EXPECT_TRUE(NearColour({0, 255, 0, 255}, RenderView().at(128, 128)));
    ASSERT_TRUE(tools_->DestroyElement(&first));
    ASSERT_TRUE(tools_->CreateImageElementNoTransform(&blue, &third, 1.0));
    ASSERT_TRUE(tools_->CreateImageElementNoTransform(&red, &first, 1.0));
    EXPECT_TRUE(NearColour({255, 0, 0, 255}, RenderView().at(128, 128)));

    const auto& stack = Overlay("Stack")->get2DElements();
    const std::vector<Ogre::OverlayContainer*> expected{
        static_cast<Ogre::OverlayContainer*>(Element(second)),
        static_cast<Ogre::OverlayContainer*>(Element(third)),
        static_cast<Ogre::OverlayContainer*>(Element(first))};
    EXPECT_EQ(std::vector<Ogre::OverlayContainer*>(stack.begin(), stack.end()), expected);
    EXPECT_LT(Element(second)->getZOrder(), Element(third)->getZOrder());
    EXPECT_LT(Element(third)->getZOrder(), Element(first)->getZOrder());

    ASSERT_TRUE(tools_->DestroyElement(&first));
    EXPECT_TRUE(NearColour({0, 0, 255, 255}, RenderView().at(128, 128)));
    ASSERT_TRUE(tools_->SetLayerZOrder("Stack", 4));
    EXPECT_EQ(Element(second)->getZOrder(), 20400);
    EXPECT_EQ(Element(third)->getZOrder(), 20401);
    EXPECT_TRUE(NearColour({0, 0, 255, 255}, RenderView().at(128, 128)));
    ASSERT_TRUE(tools_->DestroyLayer("Stack"));
    EXPECT_TRUE(NearColour(kBlack, RenderView().at(128, 128)));
}

// The scene holds one magenta square far to the side, out of the view camera's sight. A camera
// element made from a camera looking at it shows the square, while the view itself stays on the
// empty scene.
TEST_F(Draw2DTest, CameraElementShowsTheSceneFromItsCamera) {
    Ogre::ManualObject* square = sceneManager()->createManualObject("Draw2DSquare");
    square->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    const float corners[4][2] = {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}};
    for (const auto& corner : corners) {
        square->position(1000 + corner[0], corner[1], 0);
        square->colour(1, 0, 1);
    }
    square->quad(0, 1, 2, 3);
    square->end();
    sceneManager()->getRootSceneNode()->createChildSceneNode()->attachObject(square);

    RenderedPixels view = RenderView();
    ASSERT_TRUE(NearColour(kBlack, view.at(128, 128)));

    GUID id{};
    const ScreenImageDesc placement = Image(0.0, 0.0, 0.5, 0.5);
    ASSERT_TRUE(tools_->CreateCameraElement(Looking(1000, 0, 30, 1000, 0, 0), &placement, kIdentity,
                                            &id, 1.0));
    view = RenderView();
    EXPECT_TRUE(NearColour({255, 0, 255, 255}, view.at(64, 64)));
    EXPECT_TRUE(NearColour(kBlack, view.at(192, 192)));
    EXPECT_TRUE(NearColour(kBlack, view.at(160, 64)));
}

} // namespace
} // namespace TAVRO::Test
