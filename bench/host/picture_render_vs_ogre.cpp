// `appsys-host run --picture` of the demo site at 1280x720, after the sample plug-ins of
// examples/demo did their work: the host's picture renderer (an off-screen texture made for the
// picture, 3D scene and overlays drawn into it with the host's anti-aliasing samples, read back,
// the texture removed again) and the host's PNG writer, as the run's picture step calls them,
// against the anchor: the same frame drawn by OGRE directly into one render texture made once
// (same size, format and samples, overlays on), read back with copyContentsToMemory and written
// by the same PNG writer. Each side writes its own file in a folder of its own. The ratio is the
// median picture of the host over the median of the anchor, the two taken in turn after a
// warm-up. Before any time counts: both pictures show the site over most of the frame, and agree.

#include "RatioReport.h"

#include "host/DemoSite.h"
#include "host/FrameTarget.h"
#include "host/picture/PictureRenderer.h"
#include "host/picture/PngFile.h"
#include "host/program/HostOptions.h"

#include <OGRE/Ogre.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using TAVRO::Bench::Fail;
using TAVRO::Bench::SecondsOf;

const char* const kRatioName = "picture_render_vs_ogre";
constexpr unsigned kWidth = 1280;
constexpr unsigned kHeight = 720;
constexpr int kWarmUpPictures = 2;
constexpr int kTimedPictures = 21;
// A picture shows the site when at most this share of its pixels looks like the background; the
// two pictures agree when at least this share of their pixels look alike.
constexpr double kBackgroundShare = 0.7;
constexpr double kAlikeShare = 0.99;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The anchor: one render texture, kept, and the camera drawn into it as OGRE's own users do.
class OgrePicture {
public:
    OgrePicture(Ogre::Camera& camera, const Ogre::ColourValue& background, unsigned samples)
        : camera_(camera) {
        texture_ = Ogre::TextureManager::getSingleton().createManual(
            "BenchAnchorPicture", Ogre::ResourceGroupManager::INTERNAL_RESOURCE_GROUP_NAME,
            Ogre::TEX_TYPE_2D, kWidth, kHeight, 0, Ogre::PF_BYTE_RGBA, Ogre::TU_RENDERTARGET,
            nullptr, false, samples > 1 ? samples : 0);
        target_ = texture_->getBuffer()->getRenderTarget();
        target_->setAutoUpdated(false);
        Ogre::Viewport* viewport = target_->addViewport(&camera);
        viewport->setBackgroundColour(background);
        viewport->setOverlaysEnabled(true);
        viewport->setShadowsEnabled(true);
    }
    ~OgrePicture() {
        target_->removeAllViewports();
        Ogre::TextureManager::getSingleton().remove(texture_);
    }
    OgrePicture(const OgrePicture&) = delete;
    OgrePicture& operator=(const OgrePicture&) = delete;

    Ogre::Image Take() {
        const Ogre::Real aspect = camera_.getAspectRatio();
        camera_.setAspectRatio(Ogre::Real(kWidth) / Ogre::Real(kHeight));
        target_->update();
        Ogre::Image frame(Ogre::PF_BYTE_RGBA, kWidth, kHeight);
        target_->copyContentsToMemory(Ogre::Box(0, 0, kWidth, kHeight), frame.getPixelBox());
        camera_.setAspectRatio(aspect);
        return frame;
    }

private:
    Ogre::Camera& camera_;
    Ogre::TexturePtr texture_;
    Ogre::RenderTarget* target_ = nullptr;
};

void WritePng(const Ogre::Image& picture, const std::string& path) {
    std::string error;
    if (!TAVRO::Host::WritePngFile(picture, path, error)) {
        Fail(("a picture could not be written: " + error).c_str());
    }
}

void Check(const Ogre::Image& host, const Ogre::Image& anchor,
           const Ogre::ColourValue& background) {
    Ogre::Image blank(Ogre::PF_BYTE_RGBA, kWidth, kHeight);
    for (unsigned y = 0; y < kHeight; ++y) {
        for (unsigned x = 0; x < kWidth; ++x) {
            blank.setColourAt(background, x, y, 0);
        }
    }
    if (TAVRO::Bench::AlikeShare(host, blank) > kBackgroundShare ||
        TAVRO::Bench::AlikeShare(anchor, blank) > kBackgroundShare) {
        Fail("a picture is nearly blank");
    }
    if (TAVRO::Bench::AlikeShare(host, anchor) < kAlikeShare) {
        Fail("the anchor's picture does not show what the host's picture shows");
    }
}

void Measure(const std::string& folder) {
    TAVRO::Bench::DemoSite site(TAVRO_DEMO_DIR);
    Ogre::Camera& camera = *site.Scene().camera;
    const Ogre::ColourValue background = site.Scene().viewport->getBackgroundColour();
    const unsigned samples = TAVRO::Host::HostOptions{}.pictureSamples;
    const std::string hostPath = folder + "/host.png";
    const std::string anchorPath = folder + "/anchor.png";

    auto hostPicture = [&] {
        Ogre::Image picture;
        std::string error;
        if (!TAVRO::Host::RenderCameraPicture(&camera, kWidth, kHeight, background, picture, error,
                                              samples)) {
            Fail(error.c_str());
        }
        WritePng(picture, hostPath);
        return picture;
    };
    OgrePicture anchor(camera, background, samples);
    auto anchorPicture = [&] {
        Ogre::Image picture = anchor.Take();
        WritePng(picture, anchorPath);
        return picture;
    };

    Ogre::Image hostFrame;
    Ogre::Image anchorFrame;
    for (int i = 0; i < kWarmUpPictures; ++i) {
        hostFrame = hostPicture();
        anchorFrame = anchorPicture();
    }
    Check(hostFrame, anchorFrame, background);

    std::vector<double> hostTimes;
    std::vector<double> anchorTimes;
    for (int i = 0; i < kTimedPictures; ++i) {
        hostTimes.push_back(SecondsOf([&] { hostPicture(); }));
        anchorTimes.push_back(SecondsOf([&] { anchorPicture(); }));
    }
    std::fprintf(stderr, "%s: %ux%u, %u samples; host %.2f ms, OGRE %.2f ms\n", kRatioName, kWidth,
                 kHeight, samples, Median(hostTimes) * 1e3, Median(anchorTimes) * 1e3);
    TAVRO::Bench::PrintRatio(kRatioName, Median(hostTimes) / Median(anchorTimes), "<=", 1.2);
}

} // namespace

int main() {
    if (!TAVRO::Bench::RatioWanted(kRatioName)) {
        return 0;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "bench-picture.XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        Fail("no folder for the pictures");
    }
    Measure(folder);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
