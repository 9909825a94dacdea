#pragma once

#include <TAVRO/APP/IAppHost.h>

#include <cstdint>

namespace TAVRO::APP::System {

// The sun's azimuth and altitude (radians) for a day of the year, an hour of local solar time
// and a latitude (radians), with pi and the angle conversions of `host`. Both outputs are set to
// 0 first. True while the sun is up (sunrise and sunset included); false before sunrise, after
// sunset, and for a month outside 1 to 12. See ITools::ComputeSunPosition.
bool ComputeSunPositionWith(IAppHost& host, double latitude, int32_t month, int32_t day,
                            double hour, double& azimuth, double& altitude);

} // namespace TAVRO::APP::System
