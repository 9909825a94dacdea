// Removing 3D drawings from crowded layers, through the drawing service on the reference host:
//  - draw3d_destroy_scaling_1m: DestroyDrawing of drawings chosen at random, the time a
//    drawing with 1,000,000 line drawings over 100 layers over the time with 1,000 over 100
//    layers; flat cost gives 1. The small size is measured in many rounds (every drawing made
//    destroyed in random order), half before and half after the large size, and the large size in
//    several stretches of random drawings; each side is the median of its measurements.
//  - draw3d_destroy_scaling_1m_vs_ogre: that scaling over the scaling of the same removals done
//    directly with OGRE in the same shape of scene (named drawing nodes and manual objects, each
//    node taken out of its layer node by its place among the children, then the object and the
//    node destroyed by pointer). OGRE's own costs grow with the number of objects it holds (its
//    name maps and hardware-buffer sets are ordered trees, every step a cache miss at 1,000,000);
//    this ratio is what the service adds to that growth. A comment line gives the growth of a
//    bare find-and-erase in a std::map keyed by the GUID names, as OGRE's name maps do it.
//  - draw3d_clearall_one_layer_100k_vs_ogre: ClearAll of 100,000 line drawings in one layer
//    against the same scene emptied directly with OGRE as well as OGRE allows: the layer's
//    children taken off at once, then every object and node destroyed by pointer, in the order
//    they were made. Medians of several rounds.
// Every round checks that the scene holds no drawing node and no manual object afterwards.

#include "RatioReport.h"

#include "draw/3DDrawToolsImp.h"
#include "host/reference/ReferenceHost.h"
#include "support/OgreFixture.h"

#include <TAVRO/APP/ITVXAppManager.h>

#include <Ogre.h>

#include <algorithm>
#include <cstdio>
#include <map>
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
constexpr std::size_t kSmall = 1000;
constexpr std::size_t kLarge = 1000000;
constexpr int kSmallRounds = 30;
constexpr int kLargeStretches = 7;
constexpr std::size_t kStretch = 2000;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

size_t ManualObjects(Ogre::SceneManager& scene) {
    return scene.getMovableObjects("ManualObject").size();
}

// The per-drawing seconds of `stretches` stretches of `stretch` removals each, of drawings
// chosen at random among `count` made by `make`, removed by `remove`.
template <class Remove>
std::vector<double> RemovalCosts(std::vector<std::size_t> order, int stretches, std::size_t stretch,
                                 Remove&& remove, std::mt19937& random) {
    std::shuffle(order.begin(), order.end(), random);
    std::vector<double> costs;
    for (int s = 0; s < stretches; ++s) {
        const double seconds = SecondsOf([&] {
            for (std::size_t i = s * stretch; i < (s + 1) * stretch; ++i) {
                remove(order[i]);
            }
        });
        costs.push_back(seconds / double(stretch));
    }
    return costs;
}

std::vector<std::size_t> Indices(std::size_t count) {
    std::vector<std::size_t> indices(count);
    for (std::size_t i = 0; i < count; ++i) {
        indices[i] = i;
    }
    return indices;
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

// DestroyDrawing's per-drawing seconds over `stretches` stretches of random drawings.
std::vector<double> ServiceCosts(C3DDrawToolsImp& draw, Ogre::SceneManager& scene,
                                 std::size_t count, int stretches, std::size_t stretch,
                                 std::mt19937& random) {
    const std::vector<GUID> ids = MakeDrawings(draw, count, kLayers);
    bool good = true;
    const std::vector<double> costs = RemovalCosts(
        Indices(count), stretches, stretch,
        [&](std::size_t i) { good = draw.DestroyDrawing(&ids[i]) && good; }, random);
    if (!good || ManualObjects(scene) != count - stretches * stretch) {
        Fail("DestroyDrawing failed or left its object");
    }
    if (!draw.ClearAll() || ManualObjects(scene) != 0) {
        Fail("ClearAll left something behind");
    }
    return costs;
}

// The same scene made directly with OGRE: a root, `kLayers` layer nodes, drawing nodes and manual
// objects named by GUIDs. Each layer keeps its drawings in the order of its node's children, so
// that a drawing's node is taken out by its place (OGRE moves the last child into the hole).
struct AnchorScene {
    struct Drawing {
        Ogre::SceneNode* node = nullptr;
        Ogre::ManualObject* object = nullptr;
        std::size_t layer = 0;
        std::size_t place = 0;
    };
    Ogre::SceneNode* root = nullptr;
    std::vector<Ogre::SceneNode*> layers;
    std::vector<std::vector<Drawing*>> children;
    std::vector<Drawing> drawings;
};

Ogre::ManualObject* AnchorLine(Ogre::SceneManager& scene, const std::string& name) {
    Ogre::ManualObject* object = scene.createManualObject(name);
    // The same object as a line drawing of two points: a line list with its two indices.
    object->begin("BaseWhite", Ogre::RenderOperation::OT_LINE_LIST);
    object->position(0, 0, 0);
    object->position(1, 1, 1);
    object->index(0);
    object->index(1);
    object->end();
    return object;
}

void AnchorBuild(Ogre::SceneManager& scene, AnchorScene& built, std::size_t count, int layers) {
    built.root = scene.getRootSceneNode()->createChildSceneNode("AnchorRoot");
    built.drawings.resize(count);
    built.children.resize(layers);
    std::size_t d = 0;
    for (int l = 0; l < layers; ++l) {
        built.layers.push_back(built.root->createChildSceneNode());
        for (std::size_t i = 0; i < count / layers; ++i, ++d) {
            const std::string name = TAVRO::Platform::GuidToString(TAVRO::Platform::NewGuid());
            AnchorScene::Drawing& drawing = built.drawings[d];
            drawing.node = built.layers.back()->createChildSceneNode(name);
            drawing.object = AnchorLine(scene, name);
            drawing.node->attachObject(drawing.object);
            drawing.layer = l;
            drawing.place = built.children[l].size();
            built.children[l].push_back(&drawing);
        }
    }
}

void AnchorRemove(Ogre::SceneManager& scene, AnchorScene& built, AnchorScene::Drawing& drawing) {
    drawing.node->detachAllObjects();
    scene.destroyManualObject(drawing.object);
    std::vector<AnchorScene::Drawing*>& children = built.children[drawing.layer];
    built.layers[drawing.layer]->removeChild(static_cast<unsigned short>(drawing.place));
    children[drawing.place] = children.back();
    children[drawing.place]->place = drawing.place;
    children.pop_back();
    scene.destroySceneNode(drawing.node);
    drawing.node = nullptr;
}

void AnchorClear(Ogre::SceneManager& scene, AnchorScene& built) {
    for (Ogre::SceneNode* layer : built.layers) {
        layer->removeAllChildren();
    }
    for (AnchorScene::Drawing& drawing : built.drawings) {
        if (drawing.node != nullptr) {
            drawing.node->detachAllObjects();
            scene.destroyManualObject(drawing.object);
            scene.destroySceneNode(drawing.node);
        }
    }
    for (Ogre::SceneNode* layer : built.layers) {
        built.root->removeChild(layer);
        scene.destroySceneNode(layer);
    }
    scene.getRootSceneNode()->removeChild(built.root);
    scene.destroySceneNode(built.root);
    if (ManualObjects(scene) != 0 || scene.hasSceneNode("AnchorRoot")) {
        Fail("the anchor left something behind");
    }
}

// The anchor's per-drawing seconds over `stretches` stretches of random drawings.
std::vector<double> AnchorCosts(Ogre::SceneManager& scene, std::size_t count, int stretches,
                                std::size_t stretch, std::mt19937& random) {
    AnchorScene built;
    AnchorBuild(scene, built, count, kLayers);
    const std::vector<double> costs = RemovalCosts(
        Indices(count), stretches, stretch,
        [&](std::size_t i) { AnchorRemove(scene, built, built.drawings[i]); }, random);
    if (ManualObjects(scene) != count - stretches * stretch) {
        Fail("the anchor's removals left their objects");
    }
    AnchorClear(scene, built);
    return costs;
}

// Per-item seconds of finding and erasing random keys of a std::map of `count` GUID names.
std::vector<double> NameMapCosts(std::size_t count, int stretches, std::size_t stretch,
                                 std::mt19937& random) {
    std::map<std::string, void*> names;
    std::vector<std::string> keys;
    keys.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        keys.push_back(TAVRO::Platform::GuidToString(TAVRO::Platform::NewGuid()));
        names.emplace(keys.back(), nullptr);
    }
    std::size_t erased = 0;
    std::vector<double> costs = RemovalCosts(
        Indices(count), stretches, stretch,
        [&](std::size_t i) {
            auto found = names.find(keys[i]);
            if (found != names.end()) {
                names.erase(found);
                ++erased;
            }
        },
        random);
    if (erased != std::size_t(stretches) * stretch) {
        Fail("the name map lost a key");
    }
    return costs;
}

void DestroyScaling(C3DDrawToolsImp& draw, Ogre::SceneManager& scene) {
    std::mt19937 random(11);
    std::vector<double> service;
    std::vector<double> anchor;
    std::vector<double> names;
    auto smallRounds = [&] {
        for (int round = 0; round < kSmallRounds / 2; ++round) {
            service.push_back(ServiceCosts(draw, scene, kSmall, 1, kSmall, random)[0]);
            anchor.push_back(AnchorCosts(scene, kSmall, 1, kSmall, random)[0]);
            names.push_back(NameMapCosts(kSmall, 1, kSmall, random)[0]);
        }
    };
    smallRounds();
    const double largeService =
        Median(ServiceCosts(draw, scene, kLarge, kLargeStretches, kStretch, random));
    const double largeAnchor =
        Median(AnchorCosts(scene, kLarge, kLargeStretches, kStretch, random));
    const double largeNames = Median(NameMapCosts(kLarge, kLargeStretches, kStretch, random));
    smallRounds();
    const double smallService = Median(service);
    const double smallAnchor = Median(anchor);
    const double smallNames = Median(names);
    std::printf("# DestroyDrawing %.2f us a drawing among 1,000, %.2f us among 1,000,000\n",
                smallService * 1e6, largeService * 1e6);
    std::printf("# OGRE directly %.2f us among 1,000, %.2f us among 1,000,000 (scaling %.2f)\n",
                smallAnchor * 1e6, largeAnchor * 1e6, largeAnchor / smallAnchor);
    std::printf("# std::map of GUID names, find and erase: %.3f us among 1,000, %.3f us among "
                "1,000,000 (scaling %.2f)\n",
                smallNames * 1e6, largeNames * 1e6, largeNames / smallNames);
    const double scaling = largeService / smallService;
    TAVRO::Bench::PrintRatio("draw3d_destroy_scaling_1m", scaling, "<=", 1.5);
    TAVRO::Bench::PrintRatio("draw3d_destroy_scaling_1m_vs_ogre",
                             scaling / (largeAnchor / smallAnchor), "<=", 1.5);
}

void ClearOneLayer(C3DDrawToolsImp& draw, Ogre::SceneManager& scene) {
    constexpr std::size_t kCount = 100000;
    constexpr int kRounds = 5;
    std::vector<double> service;
    std::vector<double> anchor;
    for (int round = 0; round < kRounds; ++round) {
        MakeDrawings(draw, kCount, 1);
        bool cleared = false;
        service.push_back(SecondsOf([&] { cleared = draw.ClearAll(); }));
        if (!cleared || ManualObjects(scene) != 0 || scene.hasSceneNode("AppDrawingsRoot")) {
            Fail("ClearAll left something behind");
        }
        AnchorScene built;
        AnchorBuild(scene, built, kCount, 1);
        anchor.push_back(SecondsOf([&] { AnchorClear(scene, built); }));
    }
    std::printf("# ClearAll of one layer of 100,000: %.1f ms, OGRE directly %.1f ms\n",
                Median(service) * 1e3, Median(anchor) * 1e3);
    TAVRO::Bench::PrintRatio("draw3d_clearall_one_layer_100k_vs_ogre",
                             Median(service) / Median(anchor), "<=", 1.5);
}

} // namespace

int main() {
    const bool destroy = TAVRO::Bench::RatioWanted("draw3d_destroy_scaling_1m") ||
                         TAVRO::Bench::RatioWanted("draw3d_destroy_scaling_1m_vs_ogre");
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
