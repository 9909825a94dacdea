// ITools::TriangulatePolygon against mapbox earcut on the same polygons, both sides checked, and
// our own scaling:
//   triangulate_star10k_vs_earcut    a 10,000-corner star: our fastest call / earcut's
//   triangulate_random10k_vs_earcut  a 10,000-corner random star-shaped simple polygon, the same
//   triangulate_realworld_vs_earcut  the sum of our fastest calls over every real outline of
//                                    the earcut-rings fixture file (buildings, coastlines, water
//                                    bodies, 3 to 2,715 corners) that we triangulate / the sum of
//                                    earcut's fastest calls over the same rings
//   triangulate_scaling_10x          a 100,000-corner star / the 10,000-corner star, ours, both
//                                    100 times the size of the stars above: at radius 1 the
//                                    inner ring of the 100,000-corner star turns by cross
//                                    products near 3e-13, under the equal-point tolerance, so
//                                    every one of its corners lies on the edge lines of its
//                                    neighbours' triangles, no ear is free and the walk rightly
//                                    gives up
// Earcut runs in Debian's /usr/bin/python3 (python3-mapbox-earcut wraps its C++ core); the
// script times the earcut call alone. Every result is checked before its time counts: the
// triangles cover the polygon's area exactly once, on both sides, and ours are n - 2 for the
// synthetic polygons (at most n - 2 for real outlines, whose corners on straight edges need no
// triangle); a wrong result stops the program.

#include "RatioReport.h"
#include "tools/PolygonCorpus.h"
#include "tools/ToolsImp.h"

#include <TAVRO/PLATFORM/Files.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using TAVRO::APP::System::CToolsImp;
using TAVRO::APP::System::PolygonInput;
using TAVRO::APP::System::Triangle;
using TAVRO::Bench::Fail;
using TAVRO::Bench::PrintRatio;
using TAVRO::Bench::RatioWanted;
using Corners = std::vector<TAVRO::Geom::Point3d>;

const char* const kStarRatio = "triangulate_star10k_vs_earcut";
const char* const kRandomRatio = "triangulate_random10k_vs_earcut";
const char* const kRealWorldRatio = "triangulate_realworld_vs_earcut";
const char* const kScalingRatio = "triangulate_scaling_10x";

std::vector<PolygonInput> Inputs(const Corners& corners) {
    std::vector<PolygonInput> inputs(corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i) {
        inputs[i].x = corners[i].x;
        inputs[i].y = corners[i].y;
        inputs[i].z = corners[i].z;
    }
    return inputs;
}

// The area enclosed by a ring in the xy plane.
double RingArea(const Corners& corners) {
    double twice = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % corners.size()];
        twice += a.x * b.y - a.y * b.x;
    }
    return std::fabs(twice) / 2;
}

double TrianglesArea(const std::vector<Triangle>& triangles) {
    double sum = 0;
    for (const Triangle& t : triangles) {
        const auto& a = t.corners[0];
        const auto& b = t.corners[1];
        const auto& c = t.corners[2];
        sum += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    return sum;
}

// The triangles' area against the ring's: 1 for an exact cover (the triangles' area when the
// ring encloses none).
double Cover(double triangles, double ring) {
    return ring > 0 ? triangles / ring : triangles;
}

bool CoverIsExact(double cover, double ring) {
    return ring > 0 ? std::fabs(cover - 1) <= 1e-7 : cover <= 1e-9;
}

// Our fastest call of `rounds`, in seconds, after checking every call's result: the triangles
// cover the ring exactly, there are at most n - 2 of them, and (when `everyCorner`: no three
// neighbouring corners on a line) exactly n - 2.
double OurTime(const Corners& corners, int rounds, bool everyCorner, const std::string& what) {
    const std::vector<PolygonInput> polygon = Inputs(corners);
    const double ring = RingArea(corners);
    CToolsImp tools;
    std::vector<Triangle> triangles;
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        bool done = false;
        const double seconds =
            TAVRO::Bench::SecondsOf([&] { done = tools.TriangulatePolygon(polygon, triangles); });
        const double cover = Cover(TrianglesArea(triangles), ring);
        if (!done || !CoverIsExact(cover, ring) || triangles.size() + 2 > corners.size() ||
            (everyCorner && triangles.size() + 2 != corners.size())) {
            std::fprintf(stderr, "%s: %zu triangles for %zu corners, cover %.12g\n", what.c_str(),
                         triangles.size(), corners.size(), cover);
            Fail("the triangulation is wrong");
        }
        best = std::min(best, seconds);
    }
    return best;
}

// A path as one single-quoted shell word.
std::string Quoted(const std::string& text) {
    // A single quote cannot be escaped inside single quotes, so each one closes the word, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

bool WriteXY(const std::string& path, const Corners& corners) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& c : corners) {
        out.write(reinterpret_cast<const char*>(&c.x), sizeof(double));
        out.write(reinterpret_cast<const char*>(&c.y), sizeof(double));
    }
    return static_cast<bool>(out);
}

struct EarcutResult {
    double seconds = 0;
    std::size_t triangles = 0;
    double cover = 0;
};

// Earcut's fastest call and result for each polygon, from the timing script, `rounds[i]` calls
// for polygon i.
std::vector<EarcutResult> EarcutResults(const std::vector<Corners>& polygons,
                                        const std::vector<int>& rounds) {
    std::vector<std::string> files;
    auto deleteFiles = [&files] {
        for (const std::string& file : files) {
            if (!file.empty()) {
                TAVRO::Platform::DeleteFilePath(file);
            }
        }
    };
    std::string command = "/usr/bin/python3 " + Quoted(EARCUT_TIMING_SCRIPT);
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        files.push_back(TAVRO::Platform::CreateUniqueTempFile("tavro-bench-polygon-"));
        if (files.back().empty() || !WriteXY(files.back(), polygons[i])) {
            deleteFiles();
            Fail("cannot write a polygon file");
        }
        command += " " + Quoted(files.back()) + " " + std::to_string(rounds[i]);
    }
    files.push_back(TAVRO::Platform::CreateUniqueTempFile("tavro-bench-earcut-"));
    const std::string results = files.back();
    if (results.empty()) {
        deleteFiles();
        Fail("cannot make a result file");
    }
    command += " > " + Quoted(results);
    const int status = std::system(command.c_str());
    std::vector<EarcutResult> read;
    std::ifstream in(results);
    EarcutResult result;
    while (in >> result.seconds >> result.triangles >> result.cover) {
        read.push_back(result);
    }
    deleteFiles();
    if (status != 0 || read.size() != polygons.size()) {
        Fail("earcut timing failed (is python3-mapbox-earcut installed?)");
    }
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (!CoverIsExact(read[i].cover, RingArea(polygons[i]))) {
            Fail("earcut's triangles do not cover its polygon");
        }
    }
    return read;
}

struct Ring {
    std::string name;
    std::string kind; // simple, touching or flat
    Corners corners;
};

// The kept rings of the fixture file: "ring NAME N UNITS CLASS ..." and N lines "x y"; "skip"
// lines name rings that are not kept and carry no corners.
std::vector<Ring> ReadRings(const std::string& path) {
    std::ifstream in(path);
    std::vector<Ring> rings;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string tag;
        fields >> tag;
        if (tag != "ring") {
            continue;
        }
        Ring ring;
        std::size_t count = 0;
        std::string units;
        fields >> ring.name >> count >> units >> ring.kind;
        for (std::size_t i = 0; i < count && std::getline(in, line); ++i) {
            std::istringstream xy(line);
            double x = 0;
            double y = 0;
            xy >> x >> y;
            ring.corners.emplace_back(x, y, 0.0);
        }
        if (ring.corners.size() != count) {
            Fail("the ring file is cut short");
        }
        rings.push_back(std::move(ring));
    }
    if (rings.empty()) {
        Fail("no rings read");
    }
    return rings;
}

// Calls per ring: enough for a stable fastest call, fewer for the large rings.
int RoundsFor(std::size_t corners) {
    return static_cast<int>(std::clamp<std::size_t>(40000 / (corners + 1), 5, 2000));
}

void RealWorldAgainstEarcut() {
    std::vector<Corners> polygons;
    std::vector<int> rounds;
    std::vector<std::string> names;
    std::size_t refused = 0;
    for (const Ring& ring : ReadRings(EARCUT_RINGS_FILE)) {
        CToolsImp tools;
        std::vector<Triangle> triangles;
        if (!tools.TriangulatePolygon(Inputs(ring.corners), triangles)) {
            ++refused;
            continue;
        }
        polygons.push_back(ring.corners);
        rounds.push_back(RoundsFor(ring.corners.size()));
        names.push_back(ring.name);
    }
    const std::vector<EarcutResult> earcut = EarcutResults(polygons, rounds);
    double ours = 0;
    double theirs = 0;
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        // Real outlines have corners on straight edges, which need no triangle of their own.
        const double mine = OurTime(polygons[i], rounds[i], false, names[i]);
        ours += mine;
        theirs += earcut[i].seconds;
        if (std::getenv("TAVRO_BENCH_VERBOSE") != nullptr) {
            std::fprintf(stderr, "  %-24s %5zu corners: ours %9.1f us, earcut %9.1f us\n",
                         names[i].c_str(), polygons[i].size(), mine * 1e6, earcut[i].seconds * 1e6);
        }
    }
    std::printf("# %zu rings triangulated, %zu refused; ours %.3f ms, earcut %.3f ms in total\n",
                polygons.size(), refused, ours * 1e3, theirs * 1e3);
    PrintRatio(kRealWorldRatio, ours / theirs, "<=", 1.0);
}

} // namespace

int main() {
    const bool star = RatioWanted(kStarRatio);
    const bool random = RatioWanted(kRandomRatio);
    const bool scaling = RatioWanted(kScalingRatio);
    const int rounds = 15;
    const Corners star10k = TAVRO::Test::StarPolygon(5000, 1.0, 0.4);
    const Corners random10k = TAVRO::Test::RandomStarShapedPolygon(10000, 2024);

    std::vector<Corners> forEarcut;
    if (star) {
        forEarcut.push_back(star10k);
    }
    if (random) {
        forEarcut.push_back(random10k);
    }
    const std::vector<EarcutResult> earcut =
        forEarcut.empty() ? std::vector<EarcutResult>()
                          : EarcutResults(forEarcut, std::vector<int>(forEarcut.size(), rounds));

    std::size_t next = 0;
    if (star) {
        PrintRatio(kStarRatio, OurTime(star10k, rounds, true, "star10k") / earcut[next++].seconds,
                   "<=", 3.0);
    }
    if (random) {
        PrintRatio(kRandomRatio,
                   OurTime(random10k, rounds, true, "random10k") / earcut[next++].seconds,
                   "<=", 3.0);
    }
    if (RatioWanted(kRealWorldRatio)) {
        RealWorldAgainstEarcut();
    }
    if (scaling) {
        const Corners large10k = TAVRO::Test::StarPolygon(5000, 100.0, 40.0);
        const Corners large100k = TAVRO::Test::StarPolygon(50000, 100.0, 40.0);
        PrintRatio(kScalingRatio,
                   OurTime(large100k, 5, true, "star100k") /
                       OurTime(large10k, rounds, true, "star10k"),
                   "<=", 15.0);
    }
    return 0;
}
