// SetLocalTransform on 10,000 model drawings spread over 100 layers, against the anchor: the same
// work done directly on the same nodes (the matrix converted to single precision, split by
// OGRE's affine decomposition, the rotation taken back as a quaternion, and the five node calls
// in world space). The ratio is the cost of finding the drawing and of the service itself. The
// drawings are made through a host whose model load attaches nothing; the transforms run through
// the reference host. Both sides' node states are checked before their times count.

#include "HostOnTestScene.h"
#include "RatioReport.h"

#include "draw/3DDrawToolsImp.h"
#include "support/MockAppHost.h"

#include <TAVRO/APP/ITVXAppManager.h>

#include <Ogre.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using TAVRO::APP::System::C3DDrawToolsImp;
using TAVRO::Bench::SecondsOf;

constexpr int kLayers = 100;
constexpr int kDrawingsPerLayer = 100;
constexpr int kRounds = 40;
const char* const kRatioName = "draw3d_transform10k_vs_ogre";

using Matrix = std::array<double, 16>;

// A turned, scaled and moved matrix for drawing i of round `round`.
Matrix MatrixFor(int i, int round) {
    Ogre::Matrix3 r;
    r.FromAngleAxis(Ogre::Vector3(1, 2, 3).normalisedCopy(),
                    Ogre::Degree(static_cast<Ogre::Real>((i * 7 + round * 13) % 360)));
    const double s = 1.0 + (i % 5) * 0.25;
    Matrix m{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            m[row * 4 + column] = r[row][column] * s;
        }
    }
    m[3] = i;
    m[7] = -i;
    m[11] = round;
    m[15] = 1;
    return m;
}

void AnchorTransform(Ogre::SceneNode* node, const double* m) {
    const Ogre::Matrix4 matrix(static_cast<Ogre::Real>(m[0]), static_cast<Ogre::Real>(m[1]),
                               static_cast<Ogre::Real>(m[2]), static_cast<Ogre::Real>(m[3]),
                               static_cast<Ogre::Real>(m[4]), static_cast<Ogre::Real>(m[5]),
                               static_cast<Ogre::Real>(m[6]), static_cast<Ogre::Real>(m[7]),
                               static_cast<Ogre::Real>(m[8]), static_cast<Ogre::Real>(m[9]),
                               static_cast<Ogre::Real>(m[10]), static_cast<Ogre::Real>(m[11]),
                               static_cast<Ogre::Real>(m[12]), static_cast<Ogre::Real>(m[13]),
                               static_cast<Ogre::Real>(m[14]), static_cast<Ogre::Real>(m[15]));
    Ogre::Vector3 translation;
    Ogre::Vector3 scale;
    Ogre::Quaternion orientation;
    Ogre::Affine3(matrix).decomposition(translation, scale, orientation);
    const Ogre::Matrix4 rotation(orientation);
    node->resetOrientation();
    node->setPosition(0, 0, 0);
    node->setScale(scale);
    node->rotate(Ogre::Quaternion(rotation.linear()), Ogre::Node::TS_WORLD);
    node->translate(translation, Ogre::Node::TS_WORLD);
}

// True when every node's full transform is its matrix of `round`.
bool NodesHold(const std::vector<Ogre::SceneNode*>& nodes, int round) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i]->_update(true, true);
        const Ogre::Matrix4& actual = nodes[i]->_getFullTransform();
        const Matrix expected = MatrixFor(static_cast<int>(i), round);
        for (int e = 0; e < 16; ++e) {
            if (std::abs(actual[e / 4][e % 4] - expected[e]) > 1e-3 * (1 + std::abs(expected[e]))) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

int main() {
    if (!TAVRO::Bench::RatioWanted(kRatioName)) {
        return 0;
    }
    Ogre::SceneManager* scene = &TAVRO::Bench::HostOnTestScene::Scene();
    C3DDrawToolsImp draw;
    std::vector<GUID> ids;
    std::vector<Ogre::SceneNode*> nodes;
    {
        // A host whose model load succeeds without attaching anything.
        testing::NiceMock<TAVRO::Test::MockAppHost> loader;
        ON_CALL(loader, GetSceneManager()).WillByDefault(testing::Return(scene));
        ON_CALL(loader, ResolveModelPath(testing::_, testing::_))
            .WillByDefault(testing::Return(true));
        ON_CALL(loader, LoadModelIntoNode(testing::_, testing::_, testing::_, testing::_))
            .WillByDefault(testing::Return(true));
        TAVRO::APP::GetAppManager()->SetHost(&loader);
        for (int l = 0; l < kLayers; ++l) {
            GUID layer{};
            if (!draw.CreateLayer(&layer, true)) {
                TAVRO::Bench::Fail("CreateLayer failed");
            }
            for (int d = 0; d < kDrawingsPerLayer; ++d) {
                GUID id{};
                if (!draw.LoadModelDrawing("empty", &id)) {
                    TAVRO::Bench::Fail("LoadModelDrawing failed");
                }
                ids.push_back(id);
                nodes.push_back(scene->getSceneNode(TAVRO::Platform::GuidToString(id)));
            }
        }
        TAVRO::APP::GetAppManager()->SetHost(nullptr);
    }
    const TAVRO::Bench::HostOnTestScene host;

    // Matrices of every round made beforehand, so that neither side pays for them.
    std::vector<std::vector<Matrix>> matrices(kRounds + 1);
    for (int round = 0; round <= kRounds; ++round) {
        for (size_t i = 0; i < ids.size(); ++i) {
            matrices[round].push_back(MatrixFor(static_cast<int>(i), round));
        }
    }
    auto serviceRound = [&](int round) {
        bool ok = true;
        const double seconds = SecondsOf([&] {
            for (size_t i = 0; i < ids.size(); ++i) {
                ok = draw.SetLocalTransform(&ids[i], matrices[round][i].data()) && ok;
            }
        });
        if (!ok || !NodesHold(nodes, round)) {
            TAVRO::Bench::Fail("SetLocalTransform did not give the nodes their matrices");
        }
        return seconds;
    };
    auto anchorRound = [&](int round) {
        const double seconds = SecondsOf([&] {
            for (size_t i = 0; i < nodes.size(); ++i) {
                AnchorTransform(nodes[i], matrices[round][i].data());
            }
        });
        if (!NodesHold(nodes, round)) {
            TAVRO::Bench::Fail("the anchor did not give the nodes their matrices");
        }
        return seconds;
    };

    serviceRound(0);
    anchorRound(0);
    double bestService = 1e9;
    double bestAnchor = 1e9;
    for (int round = 1; round <= kRounds; ++round) {
        bestService = std::min(bestService, serviceRound(round));
        bestAnchor = std::min(bestAnchor, anchorRound(round));
    }
    std::printf("# SetLocalTransform %.1f ns, direct on the node %.1f ns per drawing\n",
                bestService * 1e9 / ids.size(), bestAnchor * 1e9 / nodes.size());
    TAVRO::Bench::PrintRatio(kRatioName, bestService / bestAnchor, "<=", 1.2);

    draw.ClearAll();
    return 0;
}
