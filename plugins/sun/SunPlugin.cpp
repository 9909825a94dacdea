// sun: a sample program plug-in. When the reference host says to work, it prints where the sun
// stands over the March equinox at the latitude of Munich, and triangulates the L-shaped floor plan
// of a building, checking that the triangles cover exactly the plan's area.
//
// What it shows: ITools::ComputeSunPosition and ITools::TriangulatePolygon, the reference host's
// run cue (APPHOST_RUN), and the error object for problems.

#include <TAVRO/APP/ITools.h>
#include <TAVRO/APP/PluginHelper.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace App = TAVRO::APP::System;

const double kPi = std::acos(-1.0);
const double kLatitudeDegrees = 48.14; // Munich
const int kMonth = 3;
const int kDay = 21;

void Say(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::printf("  sun: ");
    std::vprintf(format, args);
    std::printf("\n");
    std::fflush(stdout);
    va_end(args);
}

double Degrees(double radians) {
    return radians * 180.0 / kPi;
}

App::MeshVertex Corner(double x, double y) {
    App::MeshVertex corner;
    corner.x = x;
    corner.y = y;
    return corner;
}

// Twice the signed area of the triangle on the XY plane.
double TwiceArea(const App::Triangle& t) {
    const App::MeshVertex& a = t.corners[0];
    const App::MeshVertex& b = t.corners[1];
    const App::MeshVertex& c = t.corners[2];
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

class CSunPlugin final : public TAVRO::APP::CAppPluginLogic {
public:
    bool OnSystemReady() override {
        if (System().pTools == nullptr) {
            Say("this library has no tools service; not loading");
            return false;
        }
        return true;
    }

    // The work needs nothing from the project, so after a load only a summary is printed.
    void OnHostRun(const TAVRO::APP::AppHostRunInfo& info) override {
        if (info.projectLoaded) {
            PrintSummary();
            return;
        }
        PrintSunDay();
        TriangulateFloorPlan();
    }

private:
    void PrintSunDay() {
        Say("the sun on %d March at latitude %.2f N (azimuth 0 = south, negative = east):", kDay,
            kLatitudeDegrees);
        const double latitude = kLatitudeDegrees * kPi / 180.0;
        for (int hour = 5; hour <= 19; hour += 2) {
            double azimuth = 0.0;
            double altitude = 0.0;
            if (System().pTools->ComputeSunPosition(latitude, 0, kMonth, kDay, hour, &azimuth,
                                                    &altitude)) {
                Say("  %02d:00  azimuth %7.1f deg, altitude %5.1f deg", hour, Degrees(azimuth),
                    Degrees(altitude));
            } else {
                Say("  %02d:00  below the horizon", hour);
            }
        }
        double azimuth = 0.0;
        double altitude = 0.0;
        if (!System().pTools->ComputeSunPosition(latitude, 0, kMonth, kDay, 12.0, &azimuth,
                                                 &altitude) ||
            azimuth != 0.0 || !(altitude > 0.0)) {
            Problem("the sun is not due south and up at noon");
        }
    }

    void PrintSummary() {
        double azimuth = 0.0;
        double altitude = 0.0;
        std::vector<App::Triangle> triangles;
        if (!System().pTools->ComputeSunPosition(kLatitudeDegrees * kPi / 180.0, 0, kMonth, kDay,
                                                 12.0, &azimuth, &altitude) ||
            !System().pTools->TriangulatePolygon(FloorPlan(), triangles)) {
            Problem("the sun or the floor plan could not be computed");
            return;
        }
        Say("as in the first run: the noon sun stands %.1f deg high, the floor plan makes %zu "
            "triangles",
            Degrees(altitude), triangles.size());
    }

    // An L of 30 m by 25 m, 10 m wide: 450 square metres.
    static std::vector<App::PolygonInput> FloorPlan() {
        return {Corner(0, 0),   Corner(30, 0),  Corner(30, 10),
                Corner(10, 10), Corner(10, 25), Corner(0, 25)};
    }

    void TriangulateFloorPlan() {
        const std::vector<App::PolygonInput> plan = FloorPlan();
        const double planArea = 450.0;
        std::vector<App::Triangle> triangles;
        if (!System().pTools->TriangulatePolygon(plan, triangles)) {
            Problem("the floor plan could not be triangulated");
            return;
        }
        double area = 0.0;
        for (const App::Triangle& t : triangles) {
            area += TwiceArea(t) / 2.0;
        }
        Say("the L-shaped floor plan (6 corners, %.0f m2) became %zu triangles:", planArea,
            triangles.size());
        for (const App::Triangle& t : triangles) {
            Say("  (%2.0f,%2.0f) (%2.0f,%2.0f) (%2.0f,%2.0f)", t.corners[0].x, t.corners[0].y,
                t.corners[1].x, t.corners[1].y, t.corners[2].x, t.corners[2].y);
        }
        if (std::fabs(area - planArea) > 1e-9) {
            Problem("the triangles cover " + std::to_string(area) + " m2, not 450");
            return;
        }
        Say("together they cover %.0f m2, the whole plan", area);
    }

    void Problem(const std::string& text) {
        Say("PROBLEM: %s", text.c_str());
        ReportProblem(text);
    }
};

} // namespace

TAVRO_APP_DEFINE_PLUGIN(CSunPlugin, "sun", "1.0",
                        "Prints the sun's path over a day and triangulates a floor plan", "ITools")
