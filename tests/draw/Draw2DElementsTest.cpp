// Creating, placing, hiding and destroying the 2D drawing service's elements on the test OGRE
// through the reference host, read back from the overlay elements and their materials.

#include "Draw2DFixture.h"

#include <TAVRO/PLATFORM/Guid.h>

#include <cmath>
#include <limits>
#include <vector>

namespace TAVRO::Test {
namespace {

using namespace TAVRO::Test;

// Where the anchor lies on the element, as fractions of its width and height.
struct AnchorCase {
    // Kept as a plain number so that the table can also hold values outside the named anchors.
    int32_t anchor;
    double across;
    double down;
};
using namespace TAVRO::APP::System;
// The last two rows, 9 and -1, are no named anchor and are expected to place the element like the
// centre.
const AnchorCase kAnchors[] = {
    {kAnchorTopLeft, 0, 0},
    {kAnchorTopCentre, 0.5, 0},
    {kAnchorTopRight, 1, 0},
    {kAnchorMiddleLeft, 0, 0.5},
    {kAnchorCentre, 0.5, 0.5},
    {kAnchorMiddleRight, 1, 0.5},
    {kAnchorBottomLeft, 0, 1},
    {kAnchorBottomCentre, 0.5, 1},
    {kAnchorBottomRight, 1, 1},
    {9, 0.5, 0.5},
    {-1, 0.5, 0.5},
};

// The view is 256 pixels wide and high, so the point (0.5, 0.25) is pixel (128, 64). The element's
// corner lies back from there by the anchor's share of its size: for the top right anchor, left is
// 128 - width and top is 64.
TEST_F(Draw2DTest, TextElementsArePlacedInPixelsByTheirAnchor) {
    for (const AnchorCase& c : kAnchors) {
        SCOPED_TRACE(c.anchor);
        GUID id{};
        const ScreenTextDesc desc = Text("Ag", 0.5, 0.25, c.anchor);
        ASSERT_TRUE(tools_->CreateTextElement(&desc, {255, 255, 255, 255}, &id));
        Ogre::OverlayElement* element = Element(id);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->getMetricsMode(), Ogre::GMM_PIXELS);
        // The size follows from the laid-out text, so the test reads it from the element and works
        // out the expected corner from it.
        const float width = element->getWidth();
        const float height = element->getHeight();
        EXPECT_GT(width, 10);
        EXPECT_GT(height, 10);
        EXPECT_FLOAT_EQ(element->getLeft(), 128 - c.across * width);
        EXPECT_FLOAT_EQ(element->getTop(), 64 - c.down * height);

        // Moved to a new anchor point, keeping its size.
        const ScreenTextDesc moved = Text("ignored", 0.25, 0.75, c.anchor);
        // Only the place is taken from the new description; the unchanged width shows that its
        // text is not laid out. The point (0.25, 0.75) is pixel (64, 192).
        ASSERT_TRUE(tools_->SetTextElementPosition(&id, &moved, 0));
        EXPECT_FLOAT_EQ(element->getWidth(), width);
        EXPECT_FLOAT_EQ(element->getLeft(), 64 - c.across * width);
        EXPECT_FLOAT_EQ(element->getTop(), 192 - c.down * height);
    }
}

// Images keep their place and size as fractions of the view, so no pixel size enters the sums. For
// the centre anchor, left is 0.5 - 0.5 * 0.2 = 0.4 and top is 0.5 - 0.5 * 0.1 = 0.45.
TEST_F(Draw2DTest, ImageElementsArePlacedInFractionsByTheirAnchor) {
    for (const AnchorCase& c : kAnchors) {
        SCOPED_TRACE(c.anchor);
        GUID id{};
        const ScreenImageDesc desc = Image(0.5, 0.5, 0.2, 0.1, c.anchor);
        ASSERT_TRUE(tools_->CreateImageElementNoTransform(&desc, &id, 1.0));
        Ogre::OverlayElement* element = Element(id);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->getMetricsMode(), Ogre::GMM_RELATIVE);
        EXPECT_FLOAT_EQ(element->getWidth(), 0.2f);
        EXPECT_FLOAT_EQ(element->getHeight(), 0.1f);
        EXPECT_FLOAT_EQ(element->getLeft(), static_cast<float>(0.5 - c.across * 0.2));
        EXPECT_FLOAT_EQ(element->getTop(), static_cast<float>(0.5 - c.down * 0.1));

        const ScreenImageDesc moved = Image(0.25, 0.75, 0.4, 0.3, c.anchor);
        // Unlike moving a text, this sets the size as well, and the anchor offset uses the new
        // size: centred, left is 0.25 - 0.2 = 0.05 and top is 0.75 - 0.15 = 0.6.
        ASSERT_TRUE(tools_->SetImageElementGeometryNoTransform(&id, &moved));
        EXPECT_FLOAT_EQ(element->getWidth(), 0.4f);
        EXPECT_FLOAT_EQ(element->getHeight(), 0.3f);
        EXPECT_FLOAT_EQ(element->getLeft(), static_cast<float>(0.25 - c.across * 0.4));
        EXPECT_FLOAT_EQ(element->getTop(), static_cast<float>(0.75 - c.down * 0.3));
    }
}

// A new element is a shown, non-transparent panel named "2D屏幕元素_<id>" in the current
// overlay, announced to the host; a null id is replaced by the new one, a used id is refused.
TEST_F(Draw2DTest, NewElementIsANamedPanelInTheCurrentOverlay) {
    // A layer just created becomes the current one, which is why the element made below, without
    // naming a layer, ends up in "Marks".
    ASSERT_TRUE(tools_->CreateLayer("Marks", true, 0));
    GUID id{};
    const ScreenImageDesc desc = Image(0.1, 0.1, 0.2, 0.2);
    ASSERT_TRUE(tools_->CreateImageElementNoTransform(&desc, &id, 1.0));
    ASSERT_FALSE(TAVRO::Platform::IsNullGuid(id));
    const std::string name = "2D屏幕元素_" + TAVRO::Platform::GuidToString(id);
    ASSERT_TRUE(Ogre::OverlayManager::getSingleton().hasOverlayElement(name));
    auto* panel = dynamic_cast<Ogre::PanelOverlayElement*>(
        Ogre::OverlayManager::getSingleton().getOverlayElement(name));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Element(id), panel);
    EXPECT_FALSE(panel->isTransparent());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(Overlay("Marks")->getChild(name), panel);
    EXPECT_EQ(host_->ScreenElementsAnnounced(), 1);
    EXPECT_EQ(host_->LastScreenElementName(), name);
    EXPECT_TRUE(Ogre::MaterialManager::getSingleton().resourceExists(panel->getMaterialName()));

    // Comparing the managers' state before and after shows that a refused call leaves no half-made
    // element, material or texture behind.
    const ManagerState before = ManagerState::Now();
    // A copy is passed because the id is an in and out parameter; the original stays as it was for
    // the check.
    GUID again = id;
    EXPECT_FALSE(tools_->CreateImageElementNoTransform(&desc, &again, 1.0));
    EXPECT_EQ(ManagerState::Now(), before);

    // An id that is neither null nor in use is kept as the caller gave it.
    GUID chosen = TAVRO::Platform::NewGuid();
    const GUID asked = chosen;
    ASSERT_TRUE(tools_->CreateImageElementNoTransform(&desc, &chosen, 1.0));
    EXPECT_EQ(chosen, asked);
    EXPECT_NE(Element(asked), nullptr);
}

TEST_F(Draw2DTest, BadInputCreatesNothing) {
    std::string current;
    // Called before the snapshot, so anything this call may set up is already counted in it.
    ASSERT_TRUE(tools_->GetCurrentLayer(&current));
    const ManagerState before = ManagerState::Now();
    GUID id{};
    const ScreenTextDesc empty = Text("", 0.5, 0.5);
    EXPECT_FALSE(tools_->CreateTextElement(&empty, {255, 255, 255, 255}, &id));
    ScreenTextDesc huge = Text("x", 0.5, 0.5);
    // Finite as a double but far above the largest float, about 3.4e38, so it cannot be handed on
    // in single precision.
    huge.textSize = 1e300;
    EXPECT_FALSE(tools_->CreateTextElement(&huge, {255, 255, 255, 255}, &id));
    // NaN compares false with every number, so a check of the form "larger than the limit" would
    // let it through.
    huge.textSize = std::nan("");
    EXPECT_FALSE(tools_->CreateTextElement(&huge, {255, 255, 255, 255}, &id));
    EXPECT_FALSE(tools_->CreateTextElement(nullptr, {255, 255, 255, 255}, &id));

    // Each row breaks the match between pixels and size differently: no pixels at all; 16 pixels
    // for 4 x 3 = 12; two negative sides whose product is 16 again; and 65536 x 65536 = 2^32,
    // which wraps to 0 in 32-bit arithmetic.
    const struct {
        std::vector<uint32_t> pixels;
        int32_t width;
        int32_t height;
    } images[] = {
        {{}, 0, 0},
        {Plain(4, 4, 0xFF000000u), 4, 3},
        {Plain(4, 4, 0xFF000000u), -4, -4},
        {Plain(4, 4, 0xFF000000u), 65536, 65536},
    };
    for (const auto& image : images) {
        const ScreenImageDesc desc =
            Image(0.1, 0.1, 0.2, 0.2, 0, image.pixels, image.width, image.height);
        EXPECT_FALSE(tools_->CreateImageElementNoTransform(&desc, &id, 1.0));
        // The opacity below 1 takes the path that needs a second texture, so a refusal there must
        // not leave that one behind either.
        EXPECT_FALSE(tools_->CreateImageElement(&desc, kIdentity, &id, 0.5));
    }
    const ScreenImageDesc good = Image(0.1, 0.1, 0.2, 0.2);
    // The variant with a transform requires one; a caller that has none uses the NoTransform call.
    EXPECT_FALSE(tools_->CreateImageElement(&good, nullptr, &id, 1.0));
    EXPECT_FALSE(tools_->CreateImageElementNoTransform(&good, nullptr, 1.0));
    EXPECT_FALSE(tools_->CreateImageElementNoTransform(nullptr, &id, 1.0));
    EXPECT_FALSE(tools_->CreateCameraElement(CameraState{}, nullptr, kIdentity, &id, 1.0));
    // One comparison covers all the refusals above: a single leftover object from any of them
    // would make it fail.
    EXPECT_EQ(ManagerState::Now(), before);
    EXPECT_EQ(host_->ScreenElementsAnnounced(), 0);
}

// A place or size that is not a finite number in single precision: creating fails and leaves
// nothing, moving and resizing fail and leave the element where it was.
// -2 x -2 multiplies out to the four pixels given, and is refused all the same.
TEST_F(Draw2DTest, ImagesOfNegativeSizeAreRefused) {
    const ScreenImageDesc desc = Image(0.1, 0.1, 0.2, 0.2, 0, Plain(2, 2, 0xFFFF0000u), -2, -2);
    GUID id{};
    EXPECT_FALSE(tools_->CreateImageElementNoTransform(&desc, &id, 1.0));
    // The refused call has made no element under this id.
    EXPECT_EQ(Element(id), nullptr);
}

TEST_F(Draw2DTest, PlacesOgreCannotHoldAreRefused) {
    // 1e39 is an ordinary double, but it becomes infinity as a float, so testing the double for
    // being finite is not enough.
    const double unplaceable[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(), 1e39};
    GUID text{};
    const ScreenTextDesc label = Text("label", 0.5, 0.5);
    ASSERT_TRUE(tools_->CreateTextElement(&label, {255, 255, 255, 255}, &text));
    GUID image{};
    const ScreenImageDesc picture = Image(0.1, 0.1, 0.2, 0.2);
    ASSERT_TRUE(tools_->CreateImageElementNoTransform(&picture, &image, 1.0));
    GUID camera{};
    ASSERT_TRUE(
        tools_->CreateCameraElement(Looking(0, 0, 10, 0, 0, 0), &picture, kIdentity, &camera, 1.0));
    // Reads the place and size that OGRE holds, not what the service was asked for, so a partly
    // applied move would show up.
    auto where = [this](const GUID& id) {
        Ogre::OverlayElement* element = Element(id);
        return std::vector<float>{element->getLeft(), element->getTop(), element->getWidth(),
                                  element->getHeight()};
    };
    const auto textWas = where(text);
    const auto imageWas = where(image);
    const auto cameraWas = where(camera);
    // Taken with the three good elements in place, so they belong to the state that each refusal
    // must preserve.
    const ManagerState before = ManagerState::Now();
    for (const double bad : unplaceable) {
        SCOPED_TRACE(bad);
        GUID id{};
        ScreenTextDesc badText = label;
        // A bad y alone must be enough to refuse both a new text and the move of an existing one.
        badText.y = bad;
        EXPECT_FALSE(tools_->CreateTextElement(&badText, {255, 255, 255, 255}, &id));
        EXPECT_FALSE(tools_->SetTextElementPosition(&text, &badText, 0));
        // Steps through pointers to members, so that exactly one of the four fields is bad at a
        // time and a check missing for one field cannot hide behind another.
        for (double ScreenImageDesc::*field : {&ScreenImageDesc::x, &ScreenImageDesc::y,
                                               &ScreenImageDesc::width, &ScreenImageDesc::height}) {
            ScreenImageDesc badImage = picture;
            badImage.*field = bad;
            EXPECT_FALSE(tools_->CreateImageElementNoTransform(&badImage, &id, 1.0));
            EXPECT_FALSE(tools_->CreateCameraElement(Looking(0, 0, 10, 0, 0, 0), &badImage,
                                                     kIdentity, &id, 1.0));
            EXPECT_FALSE(tools_->SetImageElementGeometryNoTransform(&image, &badImage));
            // A failing update of the camera element is expected for a bad x or y only; nothing is
            // asserted here for a bad width or height.
            if (field == &ScreenImageDesc::x || field == &ScreenImageDesc::y) {
                EXPECT_FALSE(tools_->UpdateCameraElement(&camera, Looking(0, 0, 10, 0, 0, 0),
                                                         &badImage, kIdentity));
            }
        }
        EXPECT_EQ(ManagerState::Now(), before);
    }
    // Exact equality is right here, since a refused call must not write to the element at all, not
    // even a rounded value.
    EXPECT_EQ(where(text), textWas);
    EXPECT_EQ(where(image), imageWas);
    EXPECT_EQ(where(camera), cameraWas);
    // Draws the view with the three elements still in it, after all the refused calls.
    RenderView();
}

// Opacity exactly 1 makes the main texture and the material only, and destroying the element
// removes exactly those; any other opacity adds an opacity texture in a second texture unit,
// removed with the element too.
TEST_F(Draw2DTest, OpacityTextureOnlyBelowFullOpacity) {
    std::string current;
    ASSERT_TRUE(tools_->GetCurrentLayer(&current));
    // The counts below are differences from this snapshot, so objects the fixture made beforehand
    // do not matter.
    const ManagerState before = ManagerState::Now();
    const ScreenImageDesc desc = Image(0.1, 0.1, 0.2, 0.2);

    GUID opaque{};
    ASSERT_TRUE(tools_->CreateImageElement(&desc, kIdentity, &opaque, 1.0));
    const ManagerState withOpaque = ManagerState::Now();
    EXPECT_EQ(withOpaque.textures.size(), before.textures.size() + 1);
    EXPECT_EQ(withOpaque.materials.size(), before.materials.size() + 1);
    const Ogre::MaterialPtr material =
        Ogre::MaterialManager::getSingleton().getByName(Element(opaque)->getMaterialName());
    ASSERT_TRUE(material);
    EXPECT_EQ(material->getTechnique(0)->getPass(0)->getNumTextureUnitStates(), 1u);

    EXPECT_TRUE(tools_->DestroyElement(&opaque));
    // Equality with the first snapshot means that the element, its material and its texture are
    // all gone, not just hidden.
    EXPECT_EQ(ManagerState::Now(), before);
    // The id is forgotten with the element, so destroying it a second time fails.
    EXPECT_FALSE(tools_->DestroyElement(&opaque));
    EXPECT_FALSE(tools_->DestroyElement(nullptr));

    GUID translucent{};
    // Just below 1 on purpose: the choice depends on being exactly 1, with no rounding, so 0.999
    // already gives two textures and two texture units.
    ASSERT_TRUE(tools_->CreateImageElement(&desc, kIdentity, &translucent, 0.999));
    const ManagerState withTranslucent = ManagerState::Now();
    EXPECT_EQ(withTranslucent.textures.size(), before.textures.size() + 2);
    const Ogre::MaterialPtr blended =
        Ogre::MaterialManager::getSingleton().getByName(Element(translucent)->getMaterialName());
    ASSERT_TRUE(blended);
    EXPECT_EQ(blended->getTechnique(0)->getPass(0)->getNumTextureUnitStates(), 2u);
    EXPECT_TRUE(tools_->DestroyElement(&translucent));
    EXPECT_EQ(ManagerState::Now(), before);
}

// Setting the transform the element already has does not touch its material again: a change
// made to the texture unit meanwhile survives it.
TEST_F(Draw2DTest, SameTransformTwiceReachesTheMaterialOnce) {
    // Rows come one after the other: a scale sits at indexes 0 and 5, a shift at 3 and 7.
    // Ogre::Matrix4 takes its values in the same order, so the expected matrices can be written
    // alike.
    const double doubled[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double shifted[16] = {1, 0, 0, 0.25, 0, 1, 0, 0.5, 0, 0, 1, 0, 0, 0, 0, 1};
    GUID id{};
    const ScreenImageDesc desc = Image(0.1, 0.1, 0.2, 0.2);
    ASSERT_TRUE(tools_->CreateImageElement(&desc, doubled, &id, 1.0));
    // The unit is looked up once and used to the end, so each check below sees what the calls did
    // to this same material.
    Ogre::TextureUnitState* unit = Ogre::MaterialManager::getSingleton()
                                       .getByName(Element(id)->getMaterialName())
                                       ->getTechnique(0)
                                       ->getPass(0)
                                       ->getTextureUnitState(0);
    const Ogre::Matrix4 expectedDoubled(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    EXPECT_EQ(unit->getTextureTransform(), expectedDoubled);

    ASSERT_TRUE(tools_->SetImageElementGeometry(&id, &desc, shifted));
    const Ogre::Matrix4 expectedShifted(1, 0, 0, 0.25f, 0, 1, 0, 0.5f, 0, 0, 1, 0, 0, 0, 0, 1);
    EXPECT_EQ(unit->getTextureTransform(), expectedShifted);

    // A marker set behind the service's back. If the next call applied the shift again, the unit
    // would show the shift instead of the identity.
    unit->setTextureTransform(Ogre::Matrix4::IDENTITY);
    ASSERT_TRUE(tools_->SetImageElementGeometry(&id, &desc, shifted));
    EXPECT_EQ(unit->getTextureTransform(), Ogre::Matrix4::IDENTITY);

    // A transform that differs from the last one set does reach the unit again and replaces the
    // marker.
    ASSERT_TRUE(tools_->SetImageElementGeometry(&id, &desc, doubled));
    EXPECT_EQ(unit->getTextureTransform(), expectedDoubled);
    // Without a transform the element goes back to the identity; the doubling set just before
    // makes that change visible.
    ASSERT_TRUE(tools_->SetImageElementGeometryNoTransform(&id, &desc));
    EXPECT_EQ(unit->getTextureTransform(), Ogre::Matrix4::IDENTITY);
}

TEST_F(Draw2DTest, HidingAnElementHidesItsPanel) {
    GUID id{};
    const ScreenImageDesc desc = Image(0.1, 0.1, 0.2, 0.2);
    ASSERT_TRUE(tools_->CreateImageElementNoTransform(&desc, &id, 1.0));
    EXPECT_TRUE(tools_->HideElement(&id, true));
    EXPECT_FALSE(Element(id)->isVisible());
    // Hiding keeps the element, so the same call with false shows it again under the same id.
    EXPECT_TRUE(tools_->HideElement(&id, false));
    EXPECT_TRUE(Element(id)->isVisible());
    const GUID unknown = TAVRO::Platform::NewGuid();
    EXPECT_FALSE(tools_->HideElement(&unknown, true));
    EXPECT_FALSE(tools_->HideElement(nullptr, true));
    EXPECT_FALSE(tools_->SetTextElementPosition(&unknown, nullptr, 0));
    // The description is good here, so the unknown id alone causes the refusal.
    EXPECT_FALSE(tools_->SetImageElementGeometryNoTransform(&unknown, &desc));
}

TEST_F(Draw2DTest, DestroyElementsTriesEveryIdAndTellsWhetherAllWent) {
    const ScreenImageDesc desc = Image(0.1, 0.1, 0.2, 0.2);
    GUID first{};
    GUID second{};
    ASSERT_TRUE(tools_->CreateImageElementNoTransform(&desc, &first, 1.0));
    ASSERT_TRUE(tools_->CreateImageElementNoTransform(&desc, &second, 1.0));
    const GUID unknown = TAVRO::Platform::NewGuid();
    // The unknown id stands in the middle: the second element can only be gone if the loop went on
    // after the failure, while the result still reports it.
    EXPECT_FALSE(tools_->DestroyElements({first, unknown, second}));
    EXPECT_EQ(Element(first), nullptr);
    EXPECT_EQ(Element(second), nullptr);
    // With no ids nothing can fail, so an empty list counts as success.
    EXPECT_TRUE(tools_->DestroyElements({}));
}

// World point to viewport pixels and back through the host's camera: the point straight ahead
// lands in the middle at its distance; the host's answer for an unknown direction is false and
// leaves the caller's values.
TEST_F(Draw2DTest, MapPointGoesThroughTheViewCamera) {
    // The expected depth of 50 for z = -40 puts the camera at z = 10, looking down the negative z
    // axis. The third value of a pixel is this distance from the camera.
    const TAVRO::APP::System::Point3 ahead{0, 0, -40};
    // Starts with values far from the expected ones, so the check cannot pass on an untouched
    // result.
    TAVRO::APP::System::Point3 pixel{7, 8, 9};
    ASSERT_TRUE(tools_->MapPoint(&ahead, &pixel, 0));
    EXPECT_NEAR(pixel.x, 128, 1e-3);
    EXPECT_NEAR(pixel.y, 128, 1e-3);
    EXPECT_NEAR(pixel.z, 50, 1e-3);

    // Left of and above the middle pixel (128, 128), at distance 25.
    const TAVRO::APP::System::Point3 corner{64, 32, 25};
    TAVRO::APP::System::Point3 world{};
    ASSERT_TRUE(tools_->MapPoint(&corner, &world, 1));
    TAVRO::APP::System::Point3 back{};
    ASSERT_TRUE(tools_->MapPoint(&world, &back, 0));
    EXPECT_NEAR(back.x, 64, 1e-2);
    EXPECT_NEAR(back.y, 32, 1e-2);
    EXPECT_NEAR(back.z, 25, 1e-3);
    // A mirrored axis would cancel out in the round trip, so the signs are checked on their own.
    // Pixel y runs downwards while world y runs upwards, so a point above the middle has a
    // positive y.
    EXPECT_LT(world.x, 0);
    EXPECT_GT(world.y, 0);

    // At z = 20 this point lies behind the camera at z = 10, so it has no pixel and the mapping
    // fails.
    const TAVRO::APP::System::Point3 behind{0, 0, 20};
    TAVRO::APP::System::Point3 kept{7, 8, 9};
    EXPECT_FALSE(tools_->MapPoint(&behind, &kept, 0));
    // Directions 0 and 1 are the two used above; 2 is unknown and refused even though the point
    // itself is a good one.
    EXPECT_FALSE(tools_->MapPoint(&ahead, &kept, 2));
    EXPECT_EQ(kept.x, 7);
    EXPECT_EQ(kept.z, 9);
}

TEST_F(Draw2DTest, WithoutAHostNothingIsCreated) {
    // Takes away the host that the fixture had bound; the inputs below are otherwise valid, so the
    // refusals come from its absence.
    BindDrawHost(nullptr);
    GUID id{};
    const ScreenImageDesc desc = Image(0.1, 0.1, 0.2, 0.2);
    const ScreenTextDesc text = Text("x", 0.5, 0.5);
    EXPECT_FALSE(tools_->CreateImageElementNoTransform(&desc, &id, 1.0));
    EXPECT_FALSE(tools_->CreateTextElement(&text, {1, 2, 3, 255}, &id));
    EXPECT_FALSE(tools_->CreateCameraElement(CameraState{}, &desc, kIdentity, &id, 1.0));
    const TAVRO::APP::System::Point3 a{};
    TAVRO::APP::System::Point3 b{};
    // Mapping needs the host's camera, so it fails without a host as well.
    EXPECT_FALSE(tools_->MapPoint(&a, &b, 0));
    // Layers need OGRE only.
    EXPECT_TRUE(tools_->CreateLayer("Plain", true, 0));
}

} // namespace
} // namespace TAVRO::Test
