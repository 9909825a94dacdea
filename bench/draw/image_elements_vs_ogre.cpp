// Creating and destroying 1,000 16 x 16 image elements through the 2D drawing service (with the
// reference host making their textures and materials), against the anchor: the same OGRE work
// done directly (a texture filled from the pixels, an overlay material using it, a panel added to
// an overlay, and the removal of all three). Rounds of each side alternate in one process; the
// fastest round of each is compared.

#include "RatioReport.h"

#include "draw/2DDrawToolsImp.h"
#include "host/program/OgreRuntime.h"
#include "host/reference/ReferenceHost.h"

#include <TAVRO/APP/ITVXAppManager.h>

#include <OGRE/Ogre.h>
#include <OGRE/Overlay/OgreOverlay.h>
#include <OGRE/Overlay/OgreOverlayManager.h>
#include <OGRE/Overlay/OgrePanelOverlayElement.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using TAVRO::APP::System::C2DDrawToolsImp;
using TAVRO::APP::System::ScreenImageDesc;
using TAVRO::Bench::Fail;
using TAVRO::Bench::SecondsOf;

// Each element accounts for one texture and one material, so a round of 1,000 must raise
// ResourceCount by exactly 2,000 and bring it back again.
constexpr int kElements = 1000;
constexpr int kSide = 16;
constexpr int kRounds = 7;
const char* const kRatioName = "draw2d_image1k_vs_ogre";

// Walks the material and texture managers entry by entry and counts across all groups. The rounds
// use only the difference between two calls, so whatever OGRE had registered beforehand does not
// matter.
std::size_t ResourceCount() {
    std::size_t count = 0;
    for (auto* manager : std::initializer_list<Ogre::ResourceManager*>{
             Ogre::MaterialManager::getSingletonPtr(), Ogre::TextureManager::getSingletonPtr()}) {
        for (const auto& entry : manager->getResourceIterator()) {
            (void)entry;
            ++count;
        }
    }
    return count;
}

// Creates all the elements first and destroys them in one call, which keeps 1,000 alive at once as
// AnchorRound does. The ids filled in by the creating loop are what DestroyElements works from.
double ServiceRound(C2DDrawToolsImp& tools, const ScreenImageDesc& desc) {
    std::vector<GUID> ids(kElements);
    const std::size_t before = ResourceCount();
    const double seconds = SecondsOf([&] {
        for (GUID& id : ids) {
            id = GUID{};
            if (!tools.CreateImageElementNoTransform(&desc, &id, 1.0)) {
                Fail("the service could not create an image element");
            }
        }
        // This count runs inside the timed part. AnchorRound has the same check in the same place,
        // so both sides pay for a walk over the managers.
        if (ResourceCount() != before + 2 * kElements) {
            Fail("the service made the wrong number of textures and materials");
        }
        if (!tools.DestroyElements(ids)) {
            Fail("the service could not destroy its image elements");
        }
    });
    if (ResourceCount() != before) {
        Fail("the service left textures or materials behind");
    }
    return seconds;
}

// Uses the same element names in each round. A round therefore has to remove its textures,
// materials and panels completely, because OGRE refuses to create a second resource under a name
// already taken in the group.
double AnchorRound(Ogre::Overlay* overlay, const std::vector<uint32_t>& pixels) {
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    const std::string& group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
    std::vector<Ogre::OverlayContainer*> panels(kElements);
    const std::size_t before = ResourceCount();
    const double seconds = SecondsOf([&] {
        for (int i = 0; i < kElements; ++i) {
            const std::string name = "BenchAnchor_" + std::to_string(i);
            Ogre::TexturePtr texture = textures.createManual(name, group, Ogre::TEX_TYPE_2D, kSide,
                                                             kSide, 0, Ogre::PF_A8R8G8B8);
            // PixelBox takes a pointer to non-const data even for a source, hence the cast; the
            // blit only reads it. The vector must hold at least 16 x 16 = 256 pixels.
            texture->getBuffer()->blitFromMemory(Ogre::PixelBox(
                kSide, kSide, 1, Ogre::PF_A8R8G8B8, const_cast<uint32_t*>(pixels.data())));
            Ogre::MaterialPtr material = materials.create(name, group);
            // A newly created OGRE material already has one technique with one pass, so index 0 is
            // there to be set up.
            Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
            pass->setLightingEnabled(false);
            pass->setDepthCheckEnabled(false);
            pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
            pass->createTextureUnitState(name);
            // The cast holds because OGRE's "Panel" type is a container, and add2D accepts only
            // containers.
            auto* panel =
                static_cast<Ogre::OverlayContainer*>(overlays.createOverlayElement("Panel", name));
            overlay->add2D(panel);
            panel->setMaterialName(name);
            // The metrics mode comes before the numbers because they are read in the mode in
            // force. As relative values, 0.1 x 0.1 covers 64 x 48 pixels of the 640 x 480 screen,
            // the same place and size as the service's element.
            panel->setMetricsMode(Ogre::GMM_RELATIVE);
            panel->setDimensions(0.1f, 0.1f);
            panel->setPosition(0.2f, 0.2f);
            panels[i] = panel;
        }
        if (ResourceCount() != before + 2 * kElements) {
            Fail("the anchor made the wrong number of textures and materials");
        }
        for (int i = 0; i < kElements; ++i) {
            const std::string name = "BenchAnchor_" + std::to_string(i);
            // The panel leaves the overlay before it is destroyed, since the overlay keeps a plain
            // pointer to it. Its material goes before the texture which that material names.
            overlay->remove2D(panels[i]);
            overlays.destroyOverlayElement(panels[i]);
            materials.remove(name, group);
            textures.remove(name, group);
        }
    });
    if (ResourceCount() != before) {
        Fail("the anchor left textures or materials behind");
    }
    return seconds;
}

} // namespace

int main() {
    if (!TAVRO::Bench::RatioWanted(kRatioName)) {
        return 0;
    }
    std::string error;
    std::unique_ptr<TAVRO::Host::OgreRuntime> ogre =
        TAVRO::Host::OgreRuntime::Start(640, 480, error);
    // The code below uses the runtime without another check, so it relies on Fail ending the
    // program.
    if (!ogre) {
        Fail(("OGRE could not start: " + error).c_str());
    }
    {
        // The inner block makes the host and the drawing service go before the OGRE runtime
        // declared outside it, whose scene the host was given.
        TAVRO::Host::CReferenceHost host(TAVRO::Host::HostSettings{}, ogre->Scene());
        TAVRO::APP::GetAppManager()->SetHost(&host);
        C2DDrawToolsImp tools;
        std::string layer;
        // Asked for before the first round, so that getting the layer is not part of a measured
        // time.
        if (!tools.GetCurrentLayer(&layer)) {
            Fail("the service could not make its layer");
        }
        ScreenImageDesc desc;
        desc.pixels.assign(kSide * kSide, 0xFF3080C0u);
        desc.pixelWidth = kSide;
        desc.pixelHeight = kSide;
        desc.x = 0.2;
        desc.y = 0.2;
        desc.width = 0.1;
        desc.height = 0.1;
        Ogre::Overlay* anchorOverlay = Ogre::OverlayManager::getSingleton().create("BenchAnchor");

        // One round of each side with its time thrown away, so that first-use costs do not count.
        ServiceRound(tools, desc);
        AnchorRound(anchorOverlay, desc.pixels);
        // Starts at a billion seconds, so the first measured round replaces it.
        double bestService = 1e9;
        double bestAnchor = 1e9;
        for (int round = 0; round < kRounds; ++round) {
            bestService = std::min(bestService, ServiceRound(tools, desc));
            bestAnchor = std::min(bestAnchor, AnchorRound(anchorOverlay, desc.pixels));
        }
        std::printf("# service %.2f ms, OGRE directly %.2f ms per 1,000 image elements\n",
                    bestService * 1e3, bestAnchor * 1e3);
        // Below 1 the service was faster than the direct calls. For example, 6 ms against 5 ms
        // gives 1.2, which is within the limit of 1.5.
        TAVRO::Bench::PrintRatio(kRatioName, bestService / bestAnchor, "<=", 1.5);
        // The layers go while the host is still set and OGRE still runs. The host is unset last
        // but before the block ends, because the manager was given the address of a local object.
        tools.DestroyAllLayers();
        Ogre::OverlayManager::getSingleton().destroyAll();
        TAVRO::APP::GetAppManager()->SetHost(nullptr);
    }
    return 0;
}
