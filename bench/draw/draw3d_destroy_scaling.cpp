// Removing 3D drawings from crowded layers, through the drawing service on the reference host:
//  - draw3d_destroy_scaling_1m: DestroyDrawing of drawings chosen at random, the time a
//    drawing with 1,000,000 line drawings over 100 layers over the time with 1,000 over 100
//    layers; flat cost gives 1. Both sizes are timed removal by removal with the caches flushed
//    before each (a buffer twice the last-level cache read through), so that both start from
//    memory: at 1,000 the whole scene otherwise stays cached and at 1,000,000 it cannot, and
//    the ratio would measure the cache's size rather than the work. The small size comes from
//    many rounds, half before and half after the large size; each side is a median. The same
//    removals with warm caches (stretches of removals timed together) are printed as comments.
//  - draw3d_destroy_scaling_1m_vs_ogre: that scaling over the scaling of the same removals done
//    directly with OGRE in the same shape of scene (named drawing nodes and manual objects, each
//    node taken out of its layer node by its place among the children, then the object and the
//    node destroyed by pointer), measured the same way. OGRE's own costs grow with the number of
//    objects it holds (its name maps and hardware-buffer sets are ordered trees); this ratio is
//    what the service adds to that growth. A comment line gives the growth of a bare
//    find-and-erase in a std::map keyed by the GUID names, as OGRE's name maps do it.
//  - draw3d_clearall_one_layer_100k_vs_ogre: ClearAll of 100,000 line drawings in one layer
//    against the same scene emptied directly with OGRE as well as OGRE allows: the layer's
//    children taken off at once, then every object and node destroyed by pointer, in the order
//    they were made. Medians of several rounds.
// Every round checks that the scene holds no drawing node and no manual object afterwards.

#include "HostOnTestScene.h"
#include "RatioReport.h"

#include "draw/3DDrawToolsImp.h"

#include <Ogre.h>

#include <algorithm>
#include <cstdint>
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
// Removals timed one by one from flushed caches: per small round, and at the large size.
constexpr std::size_t kSmallCold = 50;
constexpr std::size_t kLargeCold = 1000;

// Reads a buffer twice the size of the last-level cache (32 MiB here), which pushes the scene
// out of every cache level.
class CacheFlush {
public:
    void operator()() {
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < lines_.size(); i += 8) {
            sum += lines_[i];
        }
        sink_ = sink_ + sum;
    }

private:
    std::vector<std::uint64_t> lines_ = std::vector<std::uint64_t>((64u << 20) / 8, 1);
    volatile std::uint64_t sink_ = 0;
};

// Per-removal seconds, warm (stretches timed together) and cold (one by one, caches flushed).
struct Costs {
    std::vector<double> warm;
    std::vector<double> cold;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

size_t ManualObjects(Ogre::SceneManager& scene) {
    return scene.getMovableObjects("ManualObject").size();
}

// Which removals are timed: `stretches` stretches of `stretch` removals timed together, then
// `cold` removals timed one by one, each after a cache flush.
struct Sampling {
    int stretches = 1;
    std::size_t stretch = 0;
    std::size_t cold = 0;
    std::size_t Removals() const { return std::size_t(stretches) * stretch + cold; }
};

// The per-drawing seconds of `sampling`'s removals of drawings chosen at random among `order`,
// removed by `remove`.
template <class Remove>
Costs RemovalCosts(std::vector<std::size_t> order, const Sampling& sampling, Remove&& remove,
                   std::mt19937& random, CacheFlush& flush) {
    std::shuffle(order.begin(), order.end(), random);
    Costs costs;
    std::size_t next = 0;
    for (int s = 0; s < sampling.stretches; ++s) {
        const double seconds = SecondsOf([&] {
            for (std::size_t i = 0; i < sampling.stretch; ++i) {
                remove(order[next + i]);
            }
        });
        next += sampling.stretch;
        costs.warm.push_back(seconds / double(sampling.stretch));
    }
    for (std::size_t i = 0; i < sampling.cold; ++i, ++next) {
        flush();
        costs.cold.push_back(SecondsOf([&] { remove(order[next]); }));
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

// DestroyDrawing's per-drawing seconds, `sampling` of `count` drawings.
Costs ServiceCosts(C3DDrawToolsImp& draw, Ogre::SceneManager& scene, std::size_t count,
                   const Sampling& sampling, std::mt19937& random, CacheFlush& flush) {
    const std::vector<GUID> ids = MakeDrawings(draw, count, kLayers);
    bool good = true;
    Costs costs = RemovalCosts(
        Indices(count), sampling,
        [&](std::size_t i) { good = draw.DestroyDrawing(&ids[i]) && good; }, random, flush);
    if (!good || ManualObjects(scene) != count - sampling.Removals()) {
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

// The anchor's per-drawing seconds, `sampling` of `count` drawings.
Costs AnchorCosts(Ogre::SceneManager& scene, std::size_t count, const Sampling& sampling,
                  std::mt19937& random, CacheFlush& flush) {
    AnchorScene built;
    AnchorBuild(scene, built, count, kLayers);
    Costs costs = RemovalCosts(
        Indices(count), sampling,
        [&](std::size_t i) { AnchorRemove(scene, built, built.drawings[i]); }, random, flush);
    if (ManualObjects(scene) != count - sampling.Removals()) {
        Fail("the anchor's removals left their objects");
    }
    AnchorClear(scene, built);
    return costs;
}

// Per-item seconds of finding and erasing random keys of a std::map of `count` GUID names.
Costs NameMapCosts(std::size_t count, const Sampling& sampling, std::mt19937& random,
                   CacheFlush& flush) {
    std::map<std::string, void*> names;
    std::vector<std::string> keys;
    keys.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        keys.push_back(TAVRO::Platform::GuidToString(TAVRO::Platform::NewGuid()));
        names.emplace(keys.back(), nullptr);
    }
    std::size_t erased = 0;
    Costs costs = RemovalCosts(
        Indices(count), sampling,
        [&](std::size_t i) {
            auto found = names.find(keys[i]);
            if (found != names.end()) {
                names.erase(found);
                ++erased;
            }
        },
        random, flush);
    if (erased != sampling.Removals()) {
        Fail("the name map lost a key");
    }
    return costs;
}

// Medians of the warm and the cold costs of one side at both sizes.
struct Side {
    Costs small;
    Costs large;
    void AddSmall(const Costs& round) {
        small.warm.insert(small.warm.end(), round.warm.begin(), round.warm.end());
        small.cold.insert(small.cold.end(), round.cold.begin(), round.cold.end());
    }
    double WarmScaling() const { return Median(large.warm) / Median(small.warm); }
    double ColdScaling() const { return Median(large.cold) / Median(small.cold); }
    void Print(const char* what) const {
        std::printf("# %s: warm %.3f us a removal among 1,000, %.3f us among 1,000,000 (scaling "
                    "%.2f); cold %.3f us, %.3f us (scaling %.2f)\n",
                    what, Median(small.warm) * 1e6, Median(large.warm) * 1e6, WarmScaling(),
                    Median(small.cold) * 1e6, Median(large.cold) * 1e6, ColdScaling());
    }
};

void DestroyScaling(C3DDrawToolsImp& draw, Ogre::SceneManager& scene) {
    const Sampling small{1, kSmall / 2, kSmallCold};
    const Sampling large{kLargeStretches, kStretch, kLargeCold};
    std::mt19937 random(11);
    CacheFlush flush;
    Side service;
    Side anchor;
    Side names;
    auto smallRounds = [&] {
        for (int round = 0; round < kSmallRounds / 2; ++round) {
            service.AddSmall(ServiceCosts(draw, scene, kSmall, small, random, flush));
            anchor.AddSmall(AnchorCosts(scene, kSmall, small, random, flush));
            names.AddSmall(NameMapCosts(kSmall, small, random, flush));
        }
    };
    smallRounds();
    service.large = ServiceCosts(draw, scene, kLarge, large, random, flush);
    anchor.large = AnchorCosts(scene, kLarge, large, random, flush);
    names.large = NameMapCosts(kLarge, large, random, flush);
    smallRounds();
    service.Print("DestroyDrawing");
    anchor.Print("OGRE directly");
    names.Print("std::map of GUID names, find and erase");
    TAVRO::Bench::PrintRatio("draw3d_destroy_scaling_1m", service.ColdScaling(), "<=", 1.5);
    TAVRO::Bench::PrintRatio("draw3d_destroy_scaling_1m_vs_ogre",
                             service.ColdScaling() / anchor.ColdScaling(), "<=", 1.5);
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
    TAVRO::Bench::HostOnTestScene host;
    Ogre::SceneManager& scene = host.Scene();
    {
        C3DDrawToolsImp draw;
        if (clear) {
            ClearOneLayer(draw, scene);
        }
        if (destroy) {
            DestroyScaling(draw, scene);
        }
    }
    return 0;
}
