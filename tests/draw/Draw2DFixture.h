#pragma once

// The 2D drawing service on the test OGRE, driven through the real reference host: a 256 x 256
// render texture stands for the host's view (its viewport on the main camera), a host over the
// test scene is bound to the manager, and each test has a service object of its own.

#include "draw/2DDrawToolsImp.h"
#include "host/reference/ReferenceHost.h"
#include "support/OgreFixture.h"
#include "support/RenderedPixels.h"

#include "draw/DrawHostBinding.h"

#include <Ogre.h>
#include <OgreOverlay.h>
#include <OgreOverlayManager.h>
#include <OgrePanelOverlayElement.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace TAVRO::Test {

using TAVRO::APP::System::C2DDrawToolsImp;
using TAVRO::APP::System::CameraState;
using TAVRO::APP::System::ColourBytes;
using TAVRO::APP::System::ScreenImageDesc;
using TAVRO::APP::System::ScreenTextDesc;

constexpr unsigned kViewSize = 256;

// The names OGRE's overlay, material and texture managers hold, to compare before and after.
struct ManagerState {
    std::set<std::string> overlays;
    std::set<std::string> materials;
    std::set<std::string> textures;

    static ManagerState Now() {
        ManagerState state;
        auto overlays = Ogre::OverlayManager::getSingleton().getOverlayIterator();
        while (overlays.hasMoreElements()) {
            state.overlays.insert(overlays.getNext()->getName());
        }
        for (const auto& entry : Ogre::MaterialManager::getSingleton().getResourceIterator()) {
            state.materials.insert(entry.second->getName());
        }
        for (const auto& entry : Ogre::TextureManager::getSingleton().getResourceIterator()) {
            state.textures.insert(entry.second->getName());
        }
        return state;
    }
    bool operator==(const ManagerState& other) const {
        return overlays == other.overlays && materials == other.materials &&
               textures == other.textures;
    }
    bool operator!=(const ManagerState& other) const { return !(*this == other); }
};

inline std::ostream& operator<<(std::ostream& out, const ManagerState& state) {
    out << state.overlays.size() << " overlays, " << state.materials.size() << " materials, "
        << state.textures.size() << " textures";
    return out;
}

// A 0xAARRGGBB pixel list of `width` x `height` in one colour.
inline std::vector<uint32_t> Plain(int width, int height, uint32_t colour) {
    return std::vector<uint32_t>(static_cast<std::size_t>(width) * height, colour);
}

inline ScreenImageDesc Image(double x, double y, double width, double height, int32_t anchor = 0,
                             std::vector<uint32_t> pixels = Plain(4, 4, 0xFFFF0000u),
                             int32_t pixelWidth = 4, int32_t pixelHeight = 4) {
    ScreenImageDesc desc;
    desc.pixels = std::move(pixels);
    desc.pixelWidth = pixelWidth;
    desc.pixelHeight = pixelHeight;
    desc.x = x;
    desc.y = y;
    desc.width = width;
    desc.height = height;
    desc.anchor = anchor;
    return desc;
}

inline ScreenTextDesc Text(const std::string& text, double x, double y, int32_t anchor = 0,
                           double size = 24.0, ColourBytes background = {0, 0, 0, 255}) {
    ScreenTextDesc desc;
    desc.text = text;
    desc.x = x;
    desc.y = y;
    desc.textSize = size;
    desc.textAspect = 1.0;
    desc.background = background;
    desc.anchor = anchor;
    return desc;
}

// A camera record looking from `position` at `target`.
inline CameraState Looking(double px, double py, double pz, double tx, double ty, double tz) {
    CameraState state;
    state.Position = {px, py, pz};
    state.Target = {tx, ty, tz};
    return state;
}

constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class Draw2DTest : public TAVRO::Test::OgreTest {
protected:
    void SetUp() override {
        OgreTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        view_ = Ogre::TextureManager::getSingleton().createManual(
            "Draw2DTestView", ogre().resourceGroup(), Ogre::TEX_TYPE_2D, kViewSize, kViewSize, 0,
            Ogre::PF_BYTE_RGBA, Ogre::TU_RENDERTARGET);
        Ogre::RenderTarget* target = view_->getBuffer()->getRenderTarget();
        target->setAutoUpdated(false);
        scene_.sceneManager = sceneManager();
        scene_.camera = camera();
        scene_.cameraNode = camera()->getParentSceneNode();
        scene_.viewport = target->addViewport(camera());
        scene_.viewport->setBackgroundColour(Ogre::ColourValue::Black);
        scene_.window = ogre().window();
        host_ = std::make_unique<TAVRO::Host::CReferenceHost>(TAVRO::Host::HostSettings{}, scene_);
        BindDrawHost(host_.get());
        tools_ = std::make_unique<C2DDrawToolsImp>();
    }
    void TearDown() override {
        if (tools_) {
            tools_->DestroyAllLayers();
        }
        tools_.reset();
        BindDrawHost(nullptr);
        otherHost_.reset();
        host_.reset();
        view_.reset();
        OgreTest::TearDown();
    }

    // A second host over the same scene but without a viewport: it can move the camera but
    // cannot render the view or tell the view's size.
    TAVRO::Host::CReferenceHost& HostWithoutViewport() {
        TAVRO::Host::HostScene scene = scene_;
        scene.viewport = nullptr;
        otherHost_ =
            std::make_unique<TAVRO::Host::CReferenceHost>(TAVRO::Host::HostSettings{}, scene);
        return *otherHost_;
    }

    // The view with its overlays, as the host's viewport shows it.
    TAVRO::Test::RenderedPixels RenderView() {
        return TAVRO::Test::RenderedPixels::Render(camera(), kViewSize, kViewSize,
                                                   Ogre::ColourValue::Black);
    }

    Ogre::OverlayElement* Element(const GUID& id) {
        Ogre::OverlayElement* element = nullptr;
        tools_->GetElement(&id, &element);
        return element;
    }

    Ogre::Overlay* Overlay(const std::string& name) {
        Ogre::Overlay* overlay = nullptr;
        tools_->GetOverlay(name, &overlay);
        return overlay;
    }

    Ogre::TexturePtr view_;
    TAVRO::Host::HostScene scene_;
    std::unique_ptr<TAVRO::Host::CReferenceHost> host_;
    std::unique_ptr<TAVRO::Host::CReferenceHost> otherHost_;
    std::unique_ptr<C2DDrawToolsImp> tools_;
};

} // namespace TAVRO::Test
