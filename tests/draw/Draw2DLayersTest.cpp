// Layers of the 2D drawing service as OGRE overlays: z-orders, the current layer, "DefaultLayer",
// hiding and destroying.

#include "Draw2DFixture.h"

namespace TAVRO::Test {
namespace {

using namespace TAVRO::Test;

TEST_F(Draw2DTest, LayerZOrderIsTwoHundredAboveTheValueAsked) {
    // The second argument says whether the new layer becomes current, the third is the z-order
    // before the 200 is added: 0 gives 200, and 255 gives 455 below.
    ASSERT_TRUE(tools_->CreateLayer("Marks", false, 0));
    EXPECT_EQ(Overlay("Marks")->getZOrder(), 200);
    ASSERT_TRUE(tools_->SetLayerZOrder("Marks", 255));
    EXPECT_EQ(Overlay("Marks")->getZOrder(), 455);
    EXPECT_FALSE(tools_->SetLayerZOrder("Unknown", 3));
    EXPECT_TRUE(Overlay("Marks")->isVisible());
}

TEST_F(Draw2DTest, CreatingAnExistingLayerChangesNothing) {
    ASSERT_TRUE(tools_->CreateLayer("First", true, 5));
    ASSERT_TRUE(tools_->CreateLayer("Second", false, 7));
    Ogre::Overlay* second = Overlay("Second");
    // A known name returns true but the other arguments are ignored: "Second" stays at 200 + 7 and
    // does not become current, though this call asks for both changes.
    EXPECT_TRUE(tools_->CreateLayer("Second", true, 9));
    EXPECT_EQ(Overlay("Second"), second);
    EXPECT_EQ(second->getZOrder(), 207);
    std::string current;
    ASSERT_TRUE(tools_->GetCurrentLayer(&current));
    EXPECT_EQ(current, "First");
    EXPECT_FALSE(tools_->CreateLayer("", true, 0));
}

TEST_F(Draw2DTest, FirstCurrentLayerIsAFreshDefaultLayer) {
    // Must come before GetCurrentLayer, which creates the layer when no current one has been set.
    EXPECT_FALSE(tools_->HasLayer("DefaultLayer"));
    std::string current;
    ASSERT_TRUE(tools_->GetCurrentLayer(&current));
    EXPECT_EQ(current, "DefaultLayer");
    ASSERT_TRUE(tools_->HasLayer("DefaultLayer"));
    Ogre::Overlay* overlay = Ogre::OverlayManager::getSingleton().getByName("DefaultLayer");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(Overlay("DefaultLayer"), overlay);
    EXPECT_EQ(overlay->getZOrder(), 200);
    Ogre::Overlay* currentOverlay = nullptr;
    ASSERT_TRUE(tools_->GetCurrentOverlay(&currentOverlay));
    EXPECT_EQ(currentOverlay, overlay);
}

TEST_F(Draw2DTest, DestroyingDefaultLayerEmptiesItButKeepsItsOverlay) {
    GUID id{};
    const ScreenImageDesc image = Image(0.1, 0.1, 0.2, 0.2);
    // No layer was made, so the element goes to "DefaultLayer", which this call creates.
    ASSERT_TRUE(tools_->CreateImageElementNoTransform(&image, &id, 1.0));
    Ogre::Overlay* overlay = Overlay("DefaultLayer");
    ASSERT_NE(overlay, nullptr);
    // Read the name now: once the layer is destroyed, Element returns null, and OGRE can be asked
    // for the element by name only.
    const std::string elementName = Element(id)->getName();

    EXPECT_TRUE(tools_->DestroyLayer("DefaultLayer"));
    EXPECT_EQ(Element(id), nullptr);
    EXPECT_FALSE(Ogre::OverlayManager::getSingleton().hasOverlayElement(elementName));
    EXPECT_TRUE(tools_->HasLayer("DefaultLayer"));
    // The overlay must be the same object, so that pointers to it taken before stay usable.
    EXPECT_EQ(Ogre::OverlayManager::getSingleton().getByName("DefaultLayer"), overlay);
    EXPECT_TRUE(overlay->get2DElements().empty());
}

TEST_F(Draw2DTest, DestroyingTheCurrentLayerMakesDefaultLayerCurrent) {
    ASSERT_TRUE(tools_->CreateLayer("Notes", true, 1));
    GUID id{};
    const ScreenImageDesc image = Image(0.1, 0.1, 0.2, 0.2);
    ASSERT_TRUE(tools_->CreateImageElementNoTransform(&image, &id, 1.0));
    EXPECT_TRUE(tools_->DestroyLayer("Notes"));
    EXPECT_FALSE(tools_->HasLayer("Notes"));
    EXPECT_EQ(Ogre::OverlayManager::getSingleton().getByName("Notes"), nullptr);
    std::string current;
    ASSERT_TRUE(tools_->GetCurrentLayer(&current));
    EXPECT_EQ(current, "DefaultLayer");
    // Unlike "DefaultLayer", this layer is really gone, so a second call finds no such name and
    // fails.
    EXPECT_FALSE(tools_->DestroyLayer("Notes"));
}

TEST_F(Draw2DTest, CurrentLayerTakesOnlyKnownNames) {
    ASSERT_TRUE(tools_->CreateLayer("A", false, 0));
    EXPECT_FALSE(tools_->SetCurrentLayer("B"));
    ASSERT_TRUE(tools_->SetCurrentLayer("A"));
    GUID id{};
    const ScreenImageDesc image = Image(0.1, 0.1, 0.2, 0.2);
    ASSERT_TRUE(tools_->CreateImageElementNoTransform(&image, &id, 1.0));
    const auto& children = Overlay("A")->get2DElements();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children.front(), Element(id));
    // The current layer was set before anything asked for it, so the default one was not needed.
    EXPECT_FALSE(tools_->HasLayer("DefaultLayer"));

    // A made-up non-null address, never dereferenced: it shows that a failed GetOverlay writes
    // null to the output instead of leaving it as it was.
    Ogre::Overlay* overlay = reinterpret_cast<Ogre::Overlay*>(1);
    EXPECT_FALSE(tools_->GetOverlay("B", &overlay));
    EXPECT_EQ(overlay, nullptr);
}

TEST_F(Draw2DTest, HidingLayersHidesTheirOverlays) {
    ASSERT_TRUE(tools_->CreateLayer("A", false, 0));
    ASSERT_TRUE(tools_->CreateLayer("B", false, 0));
    EXPECT_TRUE(tools_->HideLayer("A", true));
    EXPECT_FALSE(Overlay("A")->isVisible());
    EXPECT_TRUE(Overlay("B")->isVisible());
    EXPECT_FALSE(tools_->HideLayer("C", true));
    EXPECT_TRUE(tools_->HideAllLayers(true));
    EXPECT_FALSE(Overlay("B")->isVisible());
    // Showing all layers also brings back "A", which was hidden on its own earlier; single hides
    // are not remembered.
    EXPECT_TRUE(tools_->HideAllLayers(false));
    EXPECT_TRUE(Overlay("A")->isVisible());
    EXPECT_TRUE(Overlay("B")->isVisible());
}

// Every kind of element in three layers; destroying all layers leaves OGRE's managers as they
// were once "DefaultLayer" existed (which keeps its overlay).
TEST_F(Draw2DTest, DestroyAllLayersPutsOgreBackAsItWas) {
    std::string current;
    ASSERT_TRUE(tools_->GetCurrentLayer(&current));
    // Taken after GetCurrentLayer has made "DefaultLayer", since that overlay outlives
    // DestroyAllLayers; a snapshot taken earlier would lack it and the final comparison would
    // fail.
    const ManagerState before = ManagerState::Now();

    std::vector<std::string> names;
    // An ASSERT that fails in here returns from the lambda only, so the test itself checks
    // HasFatalFailure after the three calls. Elements go to whichever layer is current at the time
    // of the call.
    auto addElements = [&] {
        GUID text{};
        GUID image{};
        GUID translucent{};
        GUID view{};
        const ScreenTextDesc label = Text("Label 标签", 0.5, 0.5, 4);
        ASSERT_TRUE(tools_->CreateTextElement(&label, {255, 255, 255, 128}, &text));
        const ScreenImageDesc picture = Image(0.1, 0.1, 0.2, 0.2);
        ASSERT_TRUE(tools_->CreateImageElement(&picture, kIdentity, &image, 1.0));
        ASSERT_TRUE(tools_->CreateImageElementNoTransform(&picture, &translucent, 0.25));
        ASSERT_TRUE(tools_->CreateCameraElement(Looking(0, 0, 10, 0, 0, 0), &picture, kIdentity,
                                                &view, 0.5));
        for (const GUID& id : {text, image, translucent, view}) {
            names.push_back(Element(id)->getName());
        }
    };
    addElements();
    ASSERT_TRUE(tools_->CreateLayer("Upper", true, 30));
    addElements();
    ASSERT_TRUE(tools_->CreateLayer("Lower", true, 3));
    addElements();
    ASSERT_FALSE(HasFatalFailure());
    // Shows that the elements did add to the managers, so that the equality after destroying means
    // something.
    EXPECT_NE(ManagerState::Now(), before);

    EXPECT_TRUE(tools_->DestroyAllLayers());
    EXPECT_EQ(ManagerState::Now(), before);
    // ManagerState holds overlays, materials and textures but no overlay elements, so the 12
    // element names, four from each of three calls, are looked up one by one.
    for (const std::string& name : names) {
        EXPECT_FALSE(Ogre::OverlayManager::getSingleton().hasOverlayElement(name)) << name;
    }
    EXPECT_TRUE(tools_->HasLayer("DefaultLayer"));
    EXPECT_FALSE(tools_->HasLayer("Upper"));
    ASSERT_TRUE(tools_->GetCurrentLayer(&current));
    EXPECT_EQ(current, "DefaultLayer");
}

} // namespace
} // namespace TAVRO::Test
