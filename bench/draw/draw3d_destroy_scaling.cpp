// Removing 3D drawings from crowded layers, through the drawing service on the reference host:
//  - draw3d_destroy_scaling_1m: DestroyDrawing of drawings chosen at random, the time a
//    drawing with 1,000,000 line drawings over 100 layers over the time with 1,000 over 100
//    layers (10,000 random drawings timed at the large size, all of them at the small); flat
//    cost gives 1.
//  - draw3d_clearall_one_layer_100k_vs_ogre: ClearAll of 100,000 line drawings in one layer
//    against the same scene emptied directly with OGRE as well as OGRE allows: the layer's
//    children taken off at once, then every object and node destroyed by pointer.
// Every round checks that the scene holds no drawing node and no manual object afterwards.

#include "RatioReport.h"

#include "draw/3DDrawToolsImp.h"
#include "host/reference/ReferenceHost.h"
#include "support/OgreFixture.h"

#include <TAVRO/APP/ITVXAppManager.h>

#include <Ogre.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using TAVRO::APP::System::C3DDrawToolsImp;
using TAVRO::APP::System::LinePath;
using TAVRO::APP::System::MaterialDesc;
using TAVRO::APP::System::MeshVertex;
using TAVRO::Bench::Fail;
using TAVRO::Bench::SecondsOf;

constexpr int kLayers = 100;
constexpr std::size_t kSampled = 10000;

size_t ManualObjects(Ogre::SceneManager& scene) {
    return scene.getMovableObjects("ManualObject").size();
}

// `count` line drawings over `layers` layers; their ids in the order made.
std::vector<GUID> MakeDrawings(C3DDrawToolsImp& draw, std::size_t count, int layers) {
    const MaterialDesc desc;
    GUID material{};
    if (!draw.CreateMaterial(&desc, true, &material)) {
        Fail("CreateMaterial failed");
    }
    LinePath line;
    line.points = {MeshVertex{0, 0, 0}, MeshVertex{1, 1, 1}};
    std::vector<GUID> ids;
    ids.reserve(count);
    for (int l = 0; l < layers; ++l) {
        GUID layer{};
        if (!draw.CreateLayer(&layer, true)) {
            Fail("CreateLayer failed");
        }
        for (std::size_t d = 0; d < count / layers; ++d) {
            GUID id{};
            if (!draw.CreateLineDrawingScene(&line, &id)) {
                Fail("CreateLineDrawingScene failed");
            }
            ids.push_back(id);
        }
    }
    return ids;
}

// Seconds a DestroyDrawing of random drawings takes, `sampled` of `count`.
double DestroyEach(C3DDrawToolsImp& draw, Ogre::SceneManager& scene, std::size_t count,
                   std::size_t sampled) {
    std::vector<GUID> ids = MakeDrawings(draw, count, kLayers);
    std::mt19937 random(11);
    std::shuffle(ids.begin(), ids.end(), random);
    ids.resize(sampled);
    const std::size_t before = ManualObjects(scene);
    bool good = true;
    const double seconds = SecondsOf([&] {
        for (const GUID& id : ids) {
            good = draw.DestroyDrawing(&id) && good;
        }
    });
    if (!good || ManualObjects(scene) != before - sampled) {
        Fail("DestroyDrawing failed or left its object");
    }
    if (!draw.ClearAll() || ManualObjects(scene) != 0) {
        Fail("ClearAll left something behind");
    }
    return seconds / double(sampled);
}

void DestroyScaling(C3DDrawToolsImp& draw, Ogre::SceneManager& scene) {
    constexpr std::size_t kLarge = 1000000;
    double small = 1e9;
    for (int round = 0; round < 5; ++round) {
        small = std::min(small, DestroyEach(draw, scene, 1000, 1000));
    }
    const double large = DestroyEach(draw, scene, kLarge, kSampled);
    std::printf("# DestroyDrawing %.2f us a drawing among 1,000, %.2f us among 1,000,000\n",
                small * 1e6, large * 1e6);
    TAVRO::Bench::PrintRatio("draw3d_destroy_scaling_1m", large / small, "<=", 1.5);
}

struct AnchorLayer {
    Ogre::SceneNode* root = nullptr;
    Ogre::SceneNode* layer = nullptr;
    std::vector<std::pair<Ogre::SceneNode*, Ogre::ManualObject*>> drawings;
};

AnchorLayer AnchorBuild(Ogre::SceneManager& scene, std::size_t count) {
    AnchorLayer built;
    built.root = scene.getRootSceneNode()->createChildSceneNode("AnchorRoot");
    built.layer = built.root->createChildSceneNode();
    for (std::size_t d = 0; d < count; ++d) {
        const std::string name = TAVRO::Platform::GuidToString(TAVRO::Platform::NewGuid());
        Ogre::SceneNode* node = built.layer->createChildSceneNode(name);
        Ogre::ManualObject* object = scene.createManualObject(name);
        // The same object as a line drawing of two points: a line list with its two indices.
        object->begin("BaseWhite", Ogre::RenderOperation::OT_LINE_LIST);
        object->position(0, 0, 0);
        object->position(1, 1, 1);
        object->index(0);
        object->index(1);
        object->end();
        node->attachObject(object);
        built.drawings.emplace_back(node, object);
    }
    return built;
}

void AnchorClear(Ogre::SceneManager& scene, AnchorLayer& built) {
    built.layer->removeAllChildren();
    for (auto& [node, object] : built.drawings) {
        node->detachAllObjects();
        scene.destroyManualObject(object);
        scene.destroySceneNode(node);
    }
    built.root->removeChild(built.layer);
    scene.destroySceneNode(built.layer);
    scene.getRootSceneNode()->removeChild(built.root);
    scene.destroySceneNode(built.root);
}

void ClearOneLayer(C3DDrawToolsImp& draw, Ogre::SceneManager& scene) {
    constexpr std::size_t kCount = 100000;
    double service = 1e9;
    double anchor = 1e9;
    for (int round = 0; round < 3; ++round) {
        MakeDrawings(draw, kCount, 1);
        bool cleared = false;
        service = std::min(service, SecondsOf([&] { cleared = draw.ClearAll(); }));
        if (!cleared || ManualObjects(scene) != 0 || scene.hasSceneNode("AppDrawingsRoot")) {
            Fail("ClearAll left something behind");
        }
        AnchorLayer built = AnchorBuild(scene, kCount);
        anchor = std::min(anchor, SecondsOf([&] { AnchorClear(scene, built); }));
        if (ManualObjects(scene) != 0 || scene.hasSceneNode("AnchorRoot")) {
            Fail("the anchor left something behind");
        }
    }
    std::printf("# ClearAll of one layer of 100,000: %.1f ms, OGRE directly %.1f ms\n",
                service * 1e3, anchor * 1e3);
    TAVRO::Bench::PrintRatio("draw3d_clearall_one_layer_100k_vs_ogre", service / anchor, "<=", 1.5);
}

} // namespace

int main() {
    const bool destroy = TAVRO::Bench::RatioWanted("draw3d_destroy_scaling_1m");
    const bool clear = TAVRO::Bench::RatioWanted("draw3d_clearall_one_layer_100k_vs_ogre");
    if (!destroy && !clear) {
        return 0;
    }
    TAVRO::Test::TestOgre& ogre = TAVRO::Test::TestOgre::Get();
    Ogre::SceneManager& scene = *ogre.sceneManager();
    TAVRO::Host::HostScene hostScene;
    hostScene.sceneManager = &scene;
    TAVRO::Host::CReferenceHost host(TAVRO::Host::HostSettings{}, hostScene);
    TAVRO::APP::GetAppManager()->SetHost(&host);
    {
        C3DDrawToolsImp draw;
        if (clear) {
            ClearOneLayer(draw, scene);
        }
        if (destroy) {
            DestroyScaling(draw, scene);
        }
    }
    TAVRO::APP::GetAppManager()->SetHost(nullptr);
    TAVRO::Test::TestOgre::Shutdown();
    return 0;
}
