// The drawing suites link the draw layer without the project layer (scene and camera) and the
// message layer beside it. These stand-ins answer for them on the bound host: the scene origin is
// the host's own, fitted by the host; the camera is the host's camera frame; the bus is a mock
// that the bump-material query only hands on to the event tools.

#include "draw/DrawHostBinding.h"

#include "support/LayerServices.h"
#include "support/MockServices.h"

#include <TAVRO/APP/StoryRecords.h>

#include <Ogre.h>

#include <vector>

namespace TAVRO::Test {
namespace {

using APP::System::CameraState;
using APP::System::MeshVertex;
using APP::System::Point3;

// The scene origin as the host keeps it, in the host's single precision.
class HostSceneOrigin : public testing::NiceMock<MockScene> {
public:
    HostSceneOrigin() {
        ON_CALL(*this, HasSceneOrigin()).WillByDefault([] {
            return LayerServices::host != nullptr && LayerServices::host->HasSceneOrigin();
        });
        ON_CALL(*this, GetSceneOrigin()).WillByDefault([] {
            APP::IAppHost* host = LayerServices::host;
            if (host == nullptr || !host->HasSceneOrigin()) {
                return Point3{};
            }
            float x = 0.0f;
            float y = 0.0f;
            float z = 0.0f;
            host->GetSceneOriginFloats(&x, &y, &z);
            return Point3{x, y, z};
        });
        ON_CALL(*this, FitOriginToPoint(testing::_)).WillByDefault([](const Point3* point) {
            APP::IAppHost* host = LayerServices::host;
            if (host == nullptr || point == nullptr || host->HasSceneOrigin()) {
                return false;
            }
            MeshVertex vertex;
            vertex.x = point->x;
            vertex.y = point->y;
            vertex.z = point->z;
            host->FitOriginToPoints(std::vector<MeshVertex>{vertex});
            return true;
        });
    }
};

// The host's camera frame: where the view camera stands and looks.
class HostCameraFrame : public testing::NiceMock<MockCamera> {
public:
    HostCameraFrame() {
        ON_CALL(*this, GetCamera(testing::_)).WillByDefault([](CameraState* state) {
            APP::IAppHost* host = LayerServices::host;
            if (host == nullptr || state == nullptr || host->GetCamera() == nullptr) {
                return false;
            }
            float p[3] = {};
            float t[3] = {};
            float u[3] = {};
            if (!host->GetCameraFrame(&p[0], &p[1], &p[2], &t[0], &t[1], &t[2], &u[0], &u[1],
                                      &u[2])) {
                return false;
            }
            const Ogre::Vector3 up = host->GetCamera()->getRealUp();
            state->Position = Point3{p[0], p[1], p[2]};
            state->Target = Point3{t[0], t[1], t[2]};
            state->Up = Point3{up.x, up.y, up.z};
            state->UpEnabled = false;
            return host->GetFieldOfView(&state->FieldOfView);
        });
        ON_CALL(*this, SetCamera(testing::_)).WillByDefault([](const CameraState* state) {
            APP::IAppHost* host = LayerServices::host;
            if (host == nullptr || state == nullptr || host->GetCamera() == nullptr) {
                return false;
            }
            const Point3 up = state->UpEnabled ? state->Up : Point3{};
            return host->SetCameraFrame(
                static_cast<float>(state->Position.x), static_cast<float>(state->Position.y),
                static_cast<float>(state->Position.z), static_cast<float>(state->Target.x),
                static_cast<float>(state->Target.y), static_cast<float>(state->Target.z),
                static_cast<float>(up.x), static_cast<float>(up.y), static_cast<float>(up.z));
        });
    }
};

} // namespace

void BindDrawHost(APP::IAppHost* host) {
    // Made once and kept for the program: the drawing code may ask for them at any time.
    static auto* const scene = new HostSceneOrigin;
    static auto* const camera = new HostCameraFrame;
    static auto* const bus = new testing::NiceMock<MockMessage>;
    testing::Mock::AllowLeak(scene);
    testing::Mock::AllowLeak(camera);
    testing::Mock::AllowLeak(bus);
    LayerServices::host = host;
    LayerServices::scene = scene;
    LayerServices::camera = camera;
    LayerServices::message = bus;
    LayerServices::Provide();
}

} // namespace TAVRO::Test
