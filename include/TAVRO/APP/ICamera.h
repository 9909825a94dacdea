#pragma once

#include <TAVRO/APP/Forward.h>
#include <TAVRO/APP/StoryRecords.h>

#include <cstdint>

namespace TAVRO::APP::System {

// The camera service, entry 2 of the service table: reads and sets the host's view camera as a
// CameraState. Every operation first owns the host's camera waiting resource, waiting without
// limit, and gives it up when it returns; when the resource cannot be owned, or there is no
// host or no camera, the operation returns false without touching the camera.
class ICamera {
public:
    virtual ~ICamera() = default;

    // Reads the current camera into `*state`: position, target and up vector, UpEnabled false,
    // and the host's field of view for a perspective camera or 0 for any other projection. False
    // when the host cannot give the field of view.
    virtual bool GetCamera(CameraState* state) = 0;

    // Places the camera from `*state`. The up vector is handed to the host only when UpEnabled
    // is set (else (0, 0, 0): no up direction). A FieldOfView of exactly 0 switches the camera
    // to an orthographic projection; any other value to a perspective one, after which the host
    // must bring its perspective settings into line (false otherwise; the camera has then
    // already moved). The field of view itself is not applied.
    virtual bool SetCamera(const CameraState* state) = 0;

    // The host's camera operations A and B on the three values, and their answers.
    virtual bool CameraOpA(int32_t a, int32_t b, int32_t c) = 0;
    virtual bool CameraOpB(int32_t a, int32_t b, int32_t c) = 0;
};

} // namespace TAVRO::APP::System
