// One 1280x720 frame of the demo site as the reference host shows it, after the sample plug-ins
// of examples/demo did their work (plugins/site: ground, floor, walls, glass, tower and tour
// path, as the 3D drawing service built and batched them), against the anchor: the same
// triangles and line segments, read back from the site's render operations in the scene's
// frame, put into one OGRE mesh (one submesh per material and render queue) and drawn from the
// same view camera into the same off-screen target (GL on llvmpipe under the virtual display).
// So the two frames differ only in how the scene is split into nodes, objects and render
// operations. Overlays (the 2D labels and the snapshot) are left out of both. A frame is the
// host's RenderViewIntoTexture followed by glFinish, so that the rendering itself counts; the
// ratio is the median site frame over the median anchor frame, the two rendered in turn after a
// warm-up. Before any time counts: the anchor holds exactly the site's triangles and segments,
// both frames show the scene over most of the picture, and the two pictures agree.

#include "RatioReport.h"

#include "host/DemoSite.h"
#include "host/FrameTarget.h"
#include "host/MergedMesh.h"
#include "host/SceneGeometry.h"

#include <Ogre.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using TAVRO::Bench::Fail;
using TAVRO::Bench::SceneGeometry;
using TAVRO::Bench::SecondsOf;

const char* const kRatioName = "render_site_vs_merged";
constexpr unsigned kWidth = 1280;
constexpr unsigned kHeight = 720;
constexpr int kWarmUpFrames = 5;
constexpr int kTimedFrames = 101;
// A frame shows the scene when at least this share of its pixels differs from the background;
// the two frames agree when at least this share of their pixels look alike.
constexpr double kShownShare = 0.3;
constexpr double kAlikeShare = 0.97;

SceneGeometry Read(Ogre::SceneNode& node) {
    SceneGeometry geometry;
    std::string error;
    if (!TAVRO::Bench::ReadSceneGeometry(node, geometry, error)) {
        Fail(error.c_str());
    }
    return geometry;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Measure() {
    TAVRO::Bench::DemoSite site(TAVRO_DEMO_DIR);
    Ogre::SceneManager& scene = *site.Scene().sceneManager;
    if (!scene.hasSceneNode("AppDrawingsRoot")) {
        Fail("the demo drew nothing");
    }
    Ogre::SceneNode* drawings = scene.getSceneNode("AppDrawingsRoot");
    const SceneGeometry shown = Read(*drawings);
    const SceneGeometry everything = Read(*scene.getRootSceneNode());
    if (shown.Triangles() == 0 || everything.Triangles() != shown.Triangles() ||
        everything.Lines() != shown.Lines()) {
        Fail("the site's drawings are not all the scene shows");
    }

    std::string error;
    Ogre::SceneNode* merged = TAVRO::Bench::ShowMergedMesh(scene, shown, "BenchMergedSite", error);
    if (merged == nullptr) {
        Fail(error.c_str());
    }
    const SceneGeometry anchor = Read(*merged);
    if (anchor.Triangles() != shown.Triangles() || anchor.Lines() != shown.Lines() ||
        anchor.renderOperations != shown.sections.size()) {
        Fail("the merged mesh does not hold the site's triangles and lines, one submesh a "
             "material");
    }

    TAVRO::Bench::FrameTarget target(site.Scene().camera, kWidth, kHeight,
                                     site.Scene().viewport->getBackgroundColour());
    auto show = [&](bool siteSide) {
        drawings->setVisible(siteSide);
        merged->setVisible(!siteSide);
    };
    std::vector<Ogre::Image> frames;
    for (bool siteSide : {true, false}) {
        show(siteSide);
        for (int i = 0; i < kWarmUpFrames; ++i) {
            target.Render();
        }
        frames.push_back(target.Read());
        if (target.ShownShare(frames.back()) < kShownShare) {
            Fail(siteSide ? "the site's frame is nearly blank"
                          : "the merged frame is nearly blank");
        }
    }
    const double alike = TAVRO::Bench::AlikeShare(frames[0], frames[1]);
    if (alike < kAlikeShare) {
        Fail("the merged frame does not show what the site's frame shows");
    }

    std::vector<double> siteTimes;
    std::vector<double> anchorTimes;
    for (int i = 0; i < kTimedFrames; ++i) {
        show(true);
        siteTimes.push_back(SecondsOf([&] { target.Render(); }));
        show(false);
        anchorTimes.push_back(SecondsOf([&] { target.Render(); }));
    }
    std::fprintf(stderr,
                 "%s: %zu triangles, %zu segments, %.1f%% of the pixels alike; site: %zu render "
                 "operations, %.3f ms; merged: %zu, %.3f ms\n",
                 kRatioName, shown.Triangles(), shown.Lines(), alike * 100, shown.renderOperations,
                 Median(siteTimes) * 1e3, anchor.renderOperations, Median(anchorTimes) * 1e3);
    TAVRO::Bench::PrintRatio(kRatioName, Median(siteTimes) / Median(anchorTimes), "<=", 1.5);
}

} // namespace

int main() {
    if (TAVRO::Bench::RatioWanted(kRatioName)) {
        Measure();
    }
    return 0;
}
