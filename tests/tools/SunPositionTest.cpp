// ITools::ComputeSunPosition: noon, sunrise and sunset, before and after daylight, and the sign
// of the azimuth in the morning and the afternoon.

#include "support/WithMockHost.h"

#include "tools/ToolsImp.h"

#include <cmath>

namespace TAVRO::Test {
namespace {

using namespace APP;
using namespace APP::System;

using ::testing::Return;

constexpr double kLatitude = 0.6; // radians, about 34 degrees north
// Counted from January 1 as day 1: the five months before June hold 151 days, so June 21 is 151 +
// 21 = 172.
constexpr int kJune21 = 172;      // day numbers without a leap day
constexpr int kDecember21 = 355;

double Declination(int dayNumber, double pi = M_PI) {
    const double n = dayNumber;
    return pi * (23.45 * std::sin(pi / 180.0 * (n - 80.25) * (1.0 - n / 9500.0))) / 180.0;
}

double HalfDayDegrees(double declination) {
    return std::acos(std::fabs(std::tan(kLatitude) * std::tan(declination))) * 180.0 / M_PI;
}

// The 99.0 defaults match no expected value, so an output the call leaves unwritten shows up in
// the checks.
struct Sun {
    bool up = false;
    double azimuth = 99.0;
    double altitude = 99.0;
};

Sun SunAt(int month, int day, double hour, double latitude = kLatitude) {
    Sun sun;
    CToolsImp tools;
    // The expected values are computed without the second argument, so 12345 must have no
    // influence on the result.
    sun.up =
        tools.ComputeSunPosition(latitude, 12345, month, day, hour, &sun.azimuth, &sun.altitude);
    return sun;
}

using SunPosition = WithMockHost<::testing::Test, BindThroughServices>;

TEST_F(SunPosition, AtNoonTheAzimuthIsZeroAndTheAltitudeFacesTheDeclination) {
    for (const auto& [month, day, number] : {std::tuple{6, 21, kJune21}, {12, 21, kDecember21}}) {
        const Sun sun = SunAt(month, day, 12.0);
        EXPECT_TRUE(sun.up);
        EXPECT_EQ(sun.azimuth, 0.0);
        // With an hour angle of zero the spherical cosine rule shrinks to the cosine of latitude
        // minus declination. In June that difference is about 0.19, which puts the sun at about
        // 1.38 radians.
        EXPECT_NEAR(sun.altitude, std::asin(std::cos(kLatitude - Declination(number))), 1e-12);
    }
}

TEST_F(SunPosition, BeforeSunriseAndAfterSunsetTheSunIsDownAndBothOutputsAreZero) {
    for (double hour : {0.0, 4.0, 20.5, 23.99}) {
        const Sun sun = SunAt(6, 21, hour);
        EXPECT_FALSE(sun.up) << hour;
        EXPECT_EQ(sun.azimuth, 0.0);
        EXPECT_EQ(sun.altitude, 0.0);
    }
}

TEST_F(SunPosition, SunriseAndSunsetHoursGiveTheHorizonAzimuths) {
    // In summer the sun rises north of east: the sunrise azimuth is mirrored (pi - A).
    for (const auto& [month, day, number, mirrored] :
         {std::tuple{6, 21, kJune21, true}, {12, 21, kDecember21, false}}) {
        const double declination = Declination(number);
        const double halfDay = HalfDayDegrees(declination);
        // The sky turns 15 degrees an hour and the day is symmetric about noon. In December a half
        // day of about 72.8 degrees is 4.86 hours, so the limits are near 7.14 and 16.86.
        const double sunrise = 12.0 - halfDay / 15.0;
        // The arcsine cannot tell an angle from its supplement and here yields at most pi / 2,
        // hence the separate flag.
        double azimuth = std::asin(std::cos(declination) * std::sin(halfDay * M_PI / 180.0));
        if (mirrored) {
            azimuth = M_PI - azimuth;
        }
        const Sun rise = SunAt(month, day, sunrise);
        EXPECT_TRUE(rise.up);
        EXPECT_NEAR(rise.azimuth, azimuth, 1e-12);
        EXPECT_EQ(rise.altitude, 0.0);
        const Sun set = SunAt(month, day, 24.0 - sunrise);
        EXPECT_TRUE(set.up);
        // The two horizon azimuths add up to a full turn: about 1.07 at sunrise in December goes
        // with 5.21 at sunset.
        EXPECT_NEAR(set.azimuth, 2.0 * M_PI - azimuth, 1e-12);
        EXPECT_EQ(set.altitude, 0.0);
        // Just outside the day the sun is down.
        EXPECT_FALSE(SunAt(month, day, sunrise - 1e-9).up);
        EXPECT_FALSE(SunAt(month, day, 24.0 - sunrise + 1e-9).up);
    }
}

TEST_F(SunPosition, MorningAzimuthIsNegativeAndTheAfternoonMirrorsIt) {
    const double declination = Declination(kJune21);
    const double hourAngle = M_PI / 4.0; // 9:00, three hours before noon
    const double altitude =
        std::asin(std::sin(kLatitude) * std::sin(declination) +
                  std::cos(kLatitude) * std::cos(declination) * std::cos(hourAngle));
    const Sun morning = SunAt(6, 21, 9.0);
    const Sun afternoon = SunAt(6, 21, 15.0);
    ASSERT_TRUE(morning.up);
    ASSERT_TRUE(afternoon.up);
    EXPECT_LT(morning.azimuth, 0.0);
    EXPECT_GT(afternoon.azimuth, 0.0);
    EXPECT_NEAR(afternoon.azimuth, -morning.azimuth, 1e-12);
    EXPECT_NEAR(morning.altitude, altitude, 1e-12);
    EXPECT_NEAR(afternoon.altitude, altitude, 1e-12);
}

TEST_F(SunPosition, TakesPiFromTheHost) {
    EXPECT_CALL(host, GetPi()).WillRepeatedly(Return(3.0));
    const Sun sun = SunAt(6, 21, 12.0);
    // Pi of 3 moves the expected altitude by about 0.02, far beyond the tolerance, so a built-in
    // constant would fail here.
    EXPECT_NEAR(sun.altitude, std::asin(std::cos(kLatitude - Declination(kJune21, 3.0))), 1e-12);
}

TEST_F(SunPosition, RefusesAMonthOutOfRangeAndMissingOutputs) {
    EXPECT_FALSE(SunAt(0, 1, 12.0).up);
    const Sun sun = SunAt(13, 1, 12.0);
    EXPECT_FALSE(sun.up);
    EXPECT_EQ(sun.azimuth, 0.0);
    double azimuth = 0.0;
    CToolsImp tools;
    // One variable serves as the valid pointer in both calls, so each output is missing once on
    // its own.
    EXPECT_FALSE(tools.ComputeSunPosition(kLatitude, 0, 6, 21, 12.0, &azimuth, nullptr));
    EXPECT_FALSE(tools.ComputeSunPosition(kLatitude, 0, 6, 21, 12.0, nullptr, &azimuth));
}

} // namespace
} // namespace TAVRO::Test
