// Creating and destroying image elements in one crowded layer through the 2D drawing service
// (with the reference host making their textures and materials):
//  - draw2d_create_scaling_100k: the time one CreateImageElementNoTransform takes while the
//    layer fills up to 100,000 elements, over the time while it fills up to 1,000;
//  - draw2d_destroy_scaling_100k: the same for DestroyElement of every element in random order.
// Flat cost gives 1. The small size runs several rounds and keeps the fastest; every round checks
// that the layer is empty and no texture or material is left afterwards.

#include "RatioReport.h"

#include "draw/2DDrawToolsImp.h"
#include "host/program/OgreRuntime.h"
#include "host/reference/ReferenceHost.h"

#include <TAVRO/APP/ITVXAppManager.h>

#include <Ogre.h>
#include <OgreOverlay.h>
#include <OgreOverlayManager.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using TAVRO::APP::System::C2DDrawToolsImp;
using TAVRO::APP::System::ScreenImageDesc;
using TAVRO::Bench::Fail;
using TAVRO::Bench::SecondsOf;

constexpr std::size_t kSmall = 1000;
constexpr std::size_t kLarge = 100000;
// Only the small size is repeated: 1,000 elements take so little time that one interruption would
// distort the average, while 100,000 spread it out.
constexpr int kSmallRounds = 7;
const char* const kCreateRatio = "draw2d_create_scaling_100k";
const char* const kDestroyRatio = "draw2d_destroy_scaling_100k";

// Both values are seconds per element, not per round, which makes the two sizes comparable.
struct PerElement {
    double create = 0;
    double destroy = 0;
};

// Walks both managers and counts materials and textures together, so an image element with one of
// each adds 2.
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

// Fills the current layer with `count` elements and empties it again. The layer must be empty at
// the start, because the check after creation compares its whole size with `count`. A failed step
// ends the program, so a returned cost comes from a complete round.
PerElement Round(C2DDrawToolsImp& tools, const ScreenImageDesc& desc, std::size_t count,
                 std::mt19937& random) {
    Ogre::Overlay* overlay = nullptr;
    if (!tools.GetCurrentOverlay(&overlay)) {
        Fail("the service has no current layer");
    }
    // Taken as a baseline, since OGRE has materials and textures of its own that must not be
    // counted as the elements'.
    const std::size_t before = ResourceCount();
    std::vector<GUID> ids(count);
    PerElement cost;
    // The ids are allocated before the clock starts, so the time covers the service calls and the
    // loop around them. Dividing by `count` gives the mean over the whole fill, from the empty to
    // the full layer.
    cost.create = SecondsOf([&] {
                      for (GUID& id : ids) {
                          if (!tools.CreateImageElementNoTransform(&desc, &id, 1.0)) {
                              Fail("the service could not create an image element");
                          }
                      }
                  }) /
                  static_cast<double>(count);
    // With 1,000 elements the count must have grown by exactly 2,000. Sharing a texture or
    // material between elements would fail here, as the measured work would then be different.
    if (overlay->get2DElements().size() != count || ResourceCount() != before + 2 * count) {
        Fail("the layer does not hold every element with its texture and material");
    }
    // Destroying in creation order could let a search from the front of a list succeed at once and
    // hide its cost. Random order makes such a search show.
    std::shuffle(ids.begin(), ids.end(), random);
    cost.destroy = SecondsOf([&] {
                       for (const GUID& id : ids) {
                           if (!tools.DestroyElement(&id)) {
                               Fail("the service could not destroy an image element");
                           }
                       }
                   }) /
                   static_cast<double>(count);
    if (!overlay->get2DElements().empty() || ResourceCount() != before) {
        Fail("the service left elements, textures or materials behind");
    }
    return cost;
}

} // namespace

int main() {
    // One round yields both figures, so the program is skipped only when neither ratio is wanted;
    // a single wanted ratio still measures both.
    if (!TAVRO::Bench::RatioWanted(kCreateRatio) && !TAVRO::Bench::RatioWanted(kDestroyRatio)) {
        return 0;
    }
    std::string error;
    // Declared outside the block below so that OGRE outlives the host and the drawing service,
    // which are destroyed at the block's end, the service first.
    std::unique_ptr<TAVRO::Host::OgreRuntime> ogre =
        TAVRO::Host::OgreRuntime::Start(640, 480, error);
    if (!ogre) {
        Fail(("OGRE could not start: " + error).c_str());
    }
    {
        TAVRO::Host::CReferenceHost host(TAVRO::Host::HostSettings{}, ogre->Scene());
        TAVRO::APP::GetAppManager()->SetHost(&host);
        C2DDrawToolsImp tools;
        // Has to come before the first Round, which asks the service for its current layer and
        // fails without one.
        if (!tools.CreateLayer("Crowded", true, 0)) {
            Fail("the service could not make its layer");
        }
        ScreenImageDesc desc;
        // Sixteen values, matching the 4 by 4 pixel size set below. The image is kept tiny so that
        // copying pixels does not drown the cost of handling the element.
        desc.pixels.assign(4 * 4, 0xFF3080C0u);
        desc.pixelWidth = 4;
        desc.pixelHeight = 4;
        desc.x = 0.2;
        desc.y = 0.2;
        desc.width = 0.1;
        desc.height = 0.1;
        std::mt19937 random(30);

        // An unrecorded round, so that first-use costs do not enter the small figure.
        Round(tools, desc, kSmall, random);
        // Starts far above any real time, so the first measured round replaces both values. The
        // two minima are taken separately and may come from different rounds.
        PerElement small{1e9, 1e9};
        for (int round = 0; round < kSmallRounds; ++round) {
            const PerElement cost = Round(tools, desc, kSmall, random);
            small.create = std::min(small.create, cost.create);
            small.destroy = std::min(small.destroy, cost.destroy);
        }
        const PerElement large = Round(tools, desc, kLarge, random);
        std::printf("# create %.2f / %.2f us, destroy %.2f / %.2f us per element at 1,000 / "
                    "100,000 in one layer\n",
                    small.create * 1e6, large.create * 1e6, small.destroy * 1e6,
                    large.destroy * 1e6);
        // If each creation walked the whole layer, the mean walk would be about 500 elements in
        // the small fill and 50,000 in the large one, driving the ratio towards 100. Times of 2.0
        // and 2.6 microseconds give 1.3, within the target of 1.5.
        if (TAVRO::Bench::RatioWanted(kCreateRatio)) {
            TAVRO::Bench::PrintRatio(kCreateRatio, large.create / small.create, "<=", 1.5);
        }
        if (TAVRO::Bench::RatioWanted(kDestroyRatio)) {
            TAVRO::Bench::PrintRatio(kDestroyRatio, large.destroy / small.destroy, "<=", 1.5);
        }
        // The layers go while the host is still bound and OGRE still runs; only then is the host
        // unbound, before it is destroyed at the end of the block.
        tools.DestroyAllLayers();
        Ogre::OverlayManager::getSingleton().destroyAll();
        TAVRO::APP::GetAppManager()->SetHost(nullptr);
    }
    return 0;
}
