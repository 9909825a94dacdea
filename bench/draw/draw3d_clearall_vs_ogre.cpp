// ClearAll of 10,000 line drawings over 100 layers, against the anchor: destroying the same
// shape (a root node, 100 layer nodes, 10,000 drawing nodes each holding one manual object, the
// drawing nodes and objects named by GUIDs as the service names them) directly with OGRE, object
// by object and node by node, through the pointers kept when they were made. Both sides are checked
// to leave no node and no manual object before their times count.

#include "HostOnTestScene.h"
#include "RatioReport.h"

#include "draw/3DDrawToolsImp.h"

#include <Ogre.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using TAVRO::APP::System::LinePath;
using TAVRO::APP::System::MaterialDesc;
using TAVRO::APP::System::MeshVertex;
using TAVRO::Bench::SecondsOf;

constexpr int kLayers = 100;
constexpr int kDrawingsPerLayer = 100;
constexpr int kRounds = 5;
const char* const kRatioName = "draw3d_clearall10k_vs_ogre";

// True when the scene holds nothing but the fixture's camera node and no manual object.
bool SceneEmpty(Ogre::SceneManager* scene, size_t baseNodes) {
    // Only direct children of the scene root are counted. A whole tree of layers and drawings
    // under one node adds just 1 to baseNodes, which is enough to show that its top node is still
    // there.
    return scene->getRootSceneNode()->numChildren() == baseNodes &&
           scene->getMovableObjects("ManualObject").empty();
}

// The scene owns the nodes and objects; these are borrowed pointers, valid until AnchorDestroy.
// Keeping them spares the anchor any lookup by name.
struct AnchorScene {
    Ogre::SceneNode* root = nullptr;
    std::vector<Ogre::SceneNode*> layers;
    std::vector<std::pair<Ogre::SceneNode*, Ogre::ManualObject*>> drawings;
};

// Builds one root, 100 layer nodes and 100 drawings under each, all outside the timed part.
AnchorScene AnchorBuild(Ogre::SceneManager* scene, const std::string& material) {
    AnchorScene built;
    built.root = scene->getRootSceneNode()->createChildSceneNode("AnchorRoot");
    for (int l = 0; l < kLayers; ++l) {
        Ogre::SceneNode* layer = built.root->createChildSceneNode();
        built.layers.push_back(layer);
        for (int d = 0; d < kDrawingsPerLayer; ++d) {
            // Node and object can share one name because OGRE keeps scene nodes and manual objects
            // in separate collections.
            const std::string name = TAVRO::Platform::GuidToString(TAVRO::Platform::NewGuid());
            Ogre::SceneNode* node = layer->createChildSceneNode(name);
            Ogre::ManualObject* object = scene->createManualObject(name);
            // Two positions and two indices make one line segment, the same amount of geometry as
            // the two-point line given to the service. The second point varies with `d` and `l`,
            // so the drawings are not all alike.
            object->begin(material, Ogre::RenderOperation::OT_LINE_LIST);
            object->position(0, 0, 0);
            object->position(1, float(d), float(l));
            object->index(0);
            object->index(1);
            object->end();
            node->attachObject(object);
            built.drawings.emplace_back(node, object);
        }
    }
    return built;
}

// Works from the leaves up: 10,000 drawings, then 100 empty layers, then the root. Destroying a
// node does not destroy the objects attached to it, so removing the root alone would leave the
// manual objects in the scene. The pointers in `built` dangle afterwards.
void AnchorDestroy(Ogre::SceneManager* scene, AnchorScene& built) {
    for (auto& drawing : built.drawings) {
        drawing.first->detachAllObjects();
        scene->destroyManualObject(drawing.second);
        drawing.first->getParentSceneNode()->removeAndDestroyChild(drawing.first);
    }
    for (Ogre::SceneNode* layer : built.layers) {
        built.root->removeAndDestroyChild(layer);
    }
    scene->getRootSceneNode()->removeAndDestroyChild(built.root);
}

} // namespace

int main() {
    if (!TAVRO::Bench::RatioWanted(kRatioName)) {
        return 0;
    }
    // Declared before the drawing service, so it is destroyed after it: OGRE is shut down only
    // once `draw` is gone.
    const TAVRO::Bench::HostOnTestScene host;
    Ogre::SceneManager* scene = &host.Scene();
    // Read before anything is drawn, so that later checks compare with the fixture's own nodes.
    const size_t baseNodes = scene->getRootSceneNode()->numChildren();
    TAVRO::APP::System::C3DDrawToolsImp draw;
    LinePath line;
    line.points = {MeshVertex{0, 0, 0}, MeshVertex{1, 1, 1}};
    const MaterialDesc desc;

    double bestService = 1e9;
    double bestAnchor = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        GUID material{};
        if (!draw.CreateMaterial(&desc, true, &material)) {
            TAVRO::Bench::Fail("CreateMaterial failed");
        }
        // The line call takes no layer argument, so each layer is created just before the 100
        // drawings meant for it.
        for (int l = 0; l < kLayers; ++l) {
            GUID layer{};
            if (!draw.CreateLayer(&layer, true)) {
                TAVRO::Bench::Fail("CreateLayer failed");
            }
            for (int d = 0; d < kDrawingsPerLayer; ++d) {
                GUID id{};
                if (!draw.CreateLineDrawingScene(&line, &id)) {
                    TAVRO::Bench::Fail("CreateLineDrawingScene failed");
                }
            }
        }
        // Expects 100 times 100, that is 10,000 objects. Without this check ClearAll could look
        // fast merely because there was little to clear.
        if (scene->getMovableObjects("ManualObject").size() !=
            size_t(kLayers) * kDrawingsPerLayer) {
            TAVRO::Bench::Fail("the drawings were not made");
        }
        bool cleared = false;
        // Only the clearing is timed; creating the material, layers and drawings lies outside the
        // clock.
        const double service = SecondsOf([&] { cleared = draw.ClearAll(); });
        if (!cleared || !SceneEmpty(scene, baseNodes)) {
            TAVRO::Bench::Fail("ClearAll left something behind");
        }

        // Built only after the service's side was found empty, so both sides destroy their 10,000
        // drawings from a scene that holds nothing else but the fixture's nodes.
        AnchorScene built = AnchorBuild(scene, "BaseWhite");
        const double anchor = SecondsOf([&] { AnchorDestroy(scene, built); });
        if (!SceneEmpty(scene, baseNodes)) {
            TAVRO::Bench::Fail("the anchor left something behind");
        }
        // Each side keeps its own fastest round, which filters out interruptions that hit only one
        // of them.
        bestService = std::min(bestService, service);
        bestAnchor = std::min(bestAnchor, anchor);
    }
    std::printf("# ClearAll %.2f ms, OGRE directly %.2f ms for 10,000 drawings\n",
                bestService * 1e3, bestAnchor * 1e3);
    // For example, 12 ms for the service against 10 ms for the anchor gives 1.2, within the
    // target; 16 ms would give 1.6 and miss it. The program only prints the ratio and still
    // returns 0.
    TAVRO::Bench::PrintRatio(kRatioName, bestService / bestAnchor, "<=", 1.5);

    return 0;
}
