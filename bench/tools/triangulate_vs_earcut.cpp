// ITools::TriangulatePolygon against mapbox earcut on the same polygons: a 10,000-corner star and
// a 10,000-corner random (star-shaped) simple polygon, and our own scaling from 10,000 to 100,000
// star corners. Earcut runs in Debian's /usr/bin/python3 (python3-mapbox-earcut wraps its C++
// core); the script times the earcut call alone, and both sides report their fastest round.

#include "RatioReport.h"
#include "tools/PolygonCorpus.h"
#include "tools/ToolsImp.h"

#include <TAVRO/PLATFORM/Files.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using TAVRO::APP::System::CToolsImp;
using TAVRO::APP::System::PolygonInput;
using TAVRO::APP::System::Triangle;
using TAVRO::Bench::PrintRatio;
using TAVRO::Bench::RatioWanted;

// Each name is used twice: RatioWanted decides by it whether the measurement runs, and PrintRatio
// reports under it, so both uses share one constant.
const char* const kStarRatio = "triangulate_star10k_vs_earcut";
const char* const kRandomRatio = "triangulate_random10k_vs_earcut";
const char* const kScalingRatio = "triangulate_scaling_10x";

// Copies the corners, in order, into the service's input type. The callers do this before OurTime
// starts its clock, so the conversion is not counted.
std::vector<PolygonInput> Inputs(const std::vector<TAVRO::Geom::Point3d>& corners) {
    std::vector<PolygonInput> inputs(corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i) {
        inputs[i].x = corners[i].x;
        inputs[i].y = corners[i].y;
        inputs[i].z = corners[i].z;
    }
    return inputs;
}

// Our fastest round, in seconds.
double OurTime(const std::vector<PolygonInput>& polygon, int rounds) {
    CToolsImp tools;
    std::vector<Triangle> triangles;
    // Starts above any real time, so the first round replaces it; with zero rounds this value
    // itself would be returned.
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        bool done = false;
        const double seconds =
            TAVRO::Bench::SecondsOf([&] { done = tools.TriangulatePolygon(polygon, triangles); });
        if (!done) {
            TAVRO::Bench::Fail("triangulation failed");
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

// Writes raw doubles in the machine's own byte order, x then y, with no count in front; z is
// dropped. 10,000 corners give 160,000 bytes.
bool WriteXY(const std::string& path, const std::vector<TAVRO::Geom::Point3d>& corners) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& c : corners) {
        out.write(reinterpret_cast<const char*>(&c.x), sizeof(double));
        out.write(reinterpret_cast<const char*>(&c.y), sizeof(double));
    }
    return static_cast<bool>(out);
}

// Earcut's fastest round for each polygon, in seconds, from the timing script.
std::vector<double> EarcutTimes(const std::vector<std::vector<TAVRO::Geom::Point3d>>& polygons,
                                int rounds) {
    std::vector<std::string> files;
    // Called by hand before each exit, because std::exit does not destroy local objects. Empty
    // names stand for temporary files that could not be created.
    auto deleteFiles = [&files] {
        for (const std::string& file : files) {
            if (!file.empty()) {
                TAVRO::Platform::DeleteFilePath(file);
            }
        }
    };
    std::string command = "/usr/bin/python3 " + Quoted(EARCUT_TIMING_SCRIPT);
    for (const auto& polygon : polygons) {
        // The name is stored before it is checked, so deleteFiles also removes a file whose
        // writing failed.
        files.push_back(TAVRO::Platform::CreateUniqueTempFile("tavro-bench-polygon-"));
        if (files.back().empty() || !WriteXY(files.back(), polygon)) {
            std::fprintf(stderr, "cannot write a polygon file\n");
            deleteFiles();
            std::exit(1);
        }
        // Each polygon adds a pair of arguments, its file and the round count, so two polygons
        // give: script 'first' 15 'second' 15.
        command += " " + Quoted(files.back()) + " " + std::to_string(rounds);
    }
    files.push_back(TAVRO::Platform::CreateUniqueTempFile("tavro-bench-earcut-"));
    const std::string results = files.back();
    if (results.empty()) {
        std::fprintf(stderr, "cannot make a result file\n");
        deleteFiles();
        std::exit(1);
    }
    command += " > " + Quoted(results);
    // Waits for the shell to end, so the result file can be read right after.
    const int status = std::system(command.c_str());
    std::vector<double> times;
    std::ifstream in(results);
    double seconds = 0;
    std::size_t triangles = 0;
    // One pair per polygon, in argument order; the triangle count is read only to step over it.
    while (in >> seconds >> triangles) {
        times.push_back(seconds);
    }
    deleteFiles();
    // main indexes the times by polygon without a check of its own, so a missing or extra result
    // must end the run here.
    if (status != 0 || times.size() != polygons.size()) {
        std::fprintf(stderr, "earcut timing failed (is python3-mapbox-earcut installed?)\n");
        std::exit(1);
    }
    return times;
}

} // namespace

int main() {
    const bool star = RatioWanted(kStarRatio);
    const bool random = RatioWanted(kRandomRatio);
    const bool scaling = RatioWanted(kScalingRatio);
    if (!star && !random && !scaling) {
        return 0;
    }
    const int rounds = 15;
    // The first argument is half the corner count: 5000 gives the 10,000-corner star.
    const auto star10k = TAVRO::TestSupport::StarPolygon(5000, 1.0, 0.4);
    const auto random10k = TAVRO::TestSupport::RandomStarShapedPolygon(10000, 2024);
    const std::vector<PolygonInput> star10kInput = Inputs(star10k);

    // Filled in the same order as the ratios are printed below, star before random, because the
    // times are matched by position alone.
    std::vector<std::vector<TAVRO::Geom::Point3d>> forEarcut;
    if (star) {
        forEarcut.push_back(star10k);
    }
    if (random) {
        forEarcut.push_back(random10k);
    }
    // The scaling ratio needs no anchor, so asking for it alone never starts Python.
    const std::vector<double> earcut =
        forEarcut.empty() ? std::vector<double>() : EarcutTimes(forEarcut, rounds);

    // Advances only for ratios that ran: without the star, the random polygon's time is at index
    // 0.
    std::size_t next = 0;
    if (star) {
        PrintRatio(kStarRatio, OurTime(star10kInput, rounds) / earcut[next++], "<=", 3.0);
    }
    if (random) {
        PrintRatio(kRandomRatio, OurTime(Inputs(random10k), rounds) / earcut[next++], "<=", 3.0);
    }
    if (scaling) {
        const auto star100k = Inputs(TAVRO::TestSupport::StarPolygon(50000, 1.0, 0.4));
        // Ten times the corners: linear growth would give about 10, n log n about 12.5 and
        // quadratic about 100, so the limit of 25 rules out quadratic growth. The large star gets
        // only 5 rounds.
        PrintRatio(kScalingRatio, OurTime(star100k, 5) / OurTime(star10kInput, rounds), "<=", 25.0);
    }
    return 0;
}
