// ITools::ComputeSunPosition in the moments around noon, over every latitude and every day,
// judged by the sun's position computed another way (altitude from the spherical cosine rule,
// azimuth from atan2), and at the zenith, where the azimuth has no direction.

#include "support/WithMockHost.h"

#include "tools/ToolsImp.h"

#include <cmath>

namespace TAVRO::Test {
namespace {

using namespace APP;
using namespace APP::System;

constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

double DeclinationOfDay(int dayNumber) {
    const double n = dayNumber;
    return M_PI * (23.45 * std::sin(M_PI / 180.0 * (n - 80.25) * (1.0 - n / 9500.0))) / 180.0;
}

// The angle between two azimuths, in [0, pi].
double AzimuthDistance(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 2.0 * M_PI);
    return std::fmin(d, 2.0 * M_PI - d);
}

struct Sun {
    bool up = false;
    double azimuth = 99.0;
    double altitude = 99.0;
};

Sun SunAt(double latitude, int month, int day, double hour) {
    Sun sun;
    CToolsImp tools;
    sun.up = tools.ComputeSunPosition(latitude, 0, month, day, hour, &sun.azimuth, &sun.altitude);
    return sun;
}

using SunNearNoon = WithMockHost<::testing::Test, BindThroughServices>;

TEST_F(SunNearNoon, IsUpAndWhereTheSphereSaysOverAllLatitudesAndDays) {
    int checked = 0;
    for (int month = 1, daysBefore = 0; month <= 12;
         daysBefore += kMonthLengths[month - 1], ++month) {
        for (int day = 1; day <= kMonthLengths[month - 1]; day += 2) {
            const double declination = DeclinationOfDay(daysBefore + day);
            for (int degrees = -88; degrees <= 88; degrees += 4) {
                const double latitude = degrees * M_PI / 180.0;
                for (double offset : {-1e-6, -1e-8, -1e-10, 1e-11, 1e-9, 3e-8, 1e-7}) {
                    const double hour = 12.0 + offset;
                    const Sun sun = SunAt(latitude, month, day, hour);
                    SCOPED_TRACE(testing::Message() << "latitude " << degrees << ", " << month
                                                    << "/" << day << ", hour 12 + " << offset);
                    // Where the sun neither rises nor sets, sunrise has no hour and only the
                    // numbers are judged.
                    if (std::fabs(std::tan(latitude) * std::tan(declination)) <= 1.0) {
                        ASSERT_TRUE(sun.up);
                    } else if (!sun.up) {
                        continue;
                    }
                    ASSERT_TRUE(std::isfinite(sun.azimuth));
                    ASSERT_TRUE(std::isfinite(sun.altitude));
                    const double hourAngle = M_PI * ((12.0 - hour) * 15.0) / 180.0;
                    const double expectedAltitude =
                        std::asin(std::sin(latitude) * std::sin(declination) +
                                  std::cos(latitude) * std::cos(declination) * std::cos(hourAngle));
                    EXPECT_NEAR(sun.altitude, expectedAltitude, 1e-6);
                    // Measured from the meridian: negative before noon, positive after.
                    const double expectedAzimuth = -std::atan2(
                        std::cos(declination) * std::sin(hourAngle),
                        std::sin(latitude) * std::cos(declination) * std::cos(hourAngle) -
                            std::cos(latitude) * std::sin(declination));
                    // Close to the zenith the direction is too sensitive to compare.
                    if (M_PI / 2.0 - std::fabs(expectedAltitude) > 1e-3) {
                        EXPECT_LT(AzimuthDistance(sun.azimuth, expectedAzimuth), 1e-5);
                    }
                    ++checked;
                }
            }
        }
    }
    EXPECT_GT(checked, 40000);
}

// Where the latitude equals the declination the noon sun stands in the zenith: near noon the
// azimuth's formula divides nothing by nothing. The result is the noon result.
TEST_F(SunNearNoon, InTheZenithTheResultIsTheNoonResult) {
    for (const auto& [month, day, dayNumber] :
         {std::tuple{6, 21, 172}, {3, 21, 80}, {12, 1, 335}}) {
        const double latitude = DeclinationOfDay(dayNumber);
        for (double offset : {0.0, -1e-9, 1e-9, 1e-10}) {
            SCOPED_TRACE(testing::Message() << month << "/" << day << ", hour 12 + " << offset);
            const Sun sun = SunAt(latitude, month, day, 12.0 + offset);
            EXPECT_TRUE(sun.up);
            EXPECT_EQ(sun.azimuth, 0.0);
            EXPECT_NEAR(sun.altitude, M_PI / 2.0, 1e-7);
        }
    }
}

} // namespace
} // namespace TAVRO::Test
