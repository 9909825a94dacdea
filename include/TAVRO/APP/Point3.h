#pragma once

namespace TAVRO::APP::System {

// A point or vector of the service interfaces: three doubles x, y, z. Scene origins, ray
// origins and directions, hits and bounds cross the interfaces in this form.
struct Point3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

} // namespace TAVRO::APP::System
