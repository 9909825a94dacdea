#include "tools/SunPosition.h"

#include <cfloat>
#include <cmath>

namespace TAVRO::APP::System {
namespace {

constexpr double kHourTolerance = 1e-12;
constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Within this of 1, the sine of the sun's altitude cannot be told from the zenith's by the
// rounding of its computation, and the azimuth has no direction.
constexpr double kZenithRounding = 4.0 * DBL_EPSILON;

bool SameHour(double a, double b) {
    return std::fabs(a - b) <= kHourTolerance;
}

// Rounding can carry a sine or cosine just outside [-1, 1], where asin and acos give NaN.
double ClampUnit(double value) {
    return std::fmax(-1.0, std::fmin(1.0, value));
}

// Day of the year, without a leap day.
int DayNumber(int32_t month, int32_t day) {
    // Adds the full months before this one: 1 March gives 31 + 28 + 1 = 60.
    int number = day;
    for (int m = 1; m < month; ++m) {
        number += kMonthLengths[m - 1];
    }
    return number;
}

} // namespace

bool ComputeSunPositionWith(IAppHost& host, double latitude, int32_t month, int32_t day,
                            double hour, double& azimuth, double& altitude) {
    azimuth = 0.0;
    altitude = 0.0;
    if (month < 1 || month > 12) {
        return false;
    }
    const double pi = host.GetPi();
    const double n = DayNumber(month, day);

    const double declinationDegrees =
        23.45 * std::sin(pi / 180.0 * (n - 80.25) * (1.0 - n / 9500.0));
    const double declination = pi * declinationDegrees / 180.0;

    const double sinLatitude = std::sin(latitude);
    const double cosLatitude = std::cos(latitude);
    const double sinDeclination = std::sin(declination);
    const double cosDeclination = std::cos(declination);
    const double s = sinLatitude * sinDeclination;
    const double c = cosLatitude * cosDeclination;
    // The magnitude only: the half-day arc is read from |tan(latitude) tan(declination)|.
    const double k = std::fabs(-(sinLatitude * sinDeclination) / (cosLatitude * cosDeclination));

    const double halfDayDegrees = host.RadiansToDegrees(std::acos(k));
    const double sunrise = 12.0 - halfDayDegrees / 15.0;
    const double sunset = 24.0 - sunrise;

    double sunriseAzimuth =
        std::asin(cosDeclination * std::sin(host.DegreesToRadians(halfDayDegrees)));
    if (sinDeclination / cosLatitude > 0.0) {
        sunriseAzimuth = pi - sunriseAzimuth;
    }

    if (SameHour(hour, sunrise)) {
        azimuth = sunriseAzimuth;
        return true;
    }
    if (SameHour(hour, sunset)) {
        azimuth = 2.0 * pi - sunriseAzimuth;
        return true;
    }
    if (SameHour(hour, 12.0)) {
        altitude = std::asin(ClampUnit(s + c));
        return true;
    }
    if (hour < sunrise || hour > sunset) {
        return false;
    }
    const double hourAngle = pi * ((12.0 - hour) * 15.0) / 180.0;
    const double g = ClampUnit(s + std::cos(hourAngle) * c);
    if (1.0 - g <= kZenithRounding) {
        // The sun in the zenith, as at noon where the latitude equals the declination.
        altitude = std::asin(ClampUnit(s + c));
        return true;
    }
    const double l = std::sqrt(1.0 - g * g);
    const double a = std::acos(ClampUnit((sinLatitude * g - sinDeclination) / (cosLatitude * l)));
    altitude = std::asin(g);
    azimuth = cosDeclination * std::sin(hourAngle) / l < 0.0 ? -a : a;
    azimuth = -azimuth; // negative in the morning, positive in the afternoon
    return true;
}

} // namespace TAVRO::APP::System
