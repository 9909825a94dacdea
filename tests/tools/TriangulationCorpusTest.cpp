// The production triangulation against the plain reading of its algorithm, triangle for
// triangle, on the whole corpus; also under other tolerances and at extreme scales, where the
// nearby-corner search must still find every corner the plain reading tests.

#include "tools/PolygonCorpus.h"
#include "tools/TriangulationReference.h"

#include "tools/triangulation/PolygonTriangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace TAVRO::Test {
namespace {

using namespace APP;
using namespace APP::System;

// Twice the vector area of a polygon or a triangle list in space.
Geom::Vector3d TwiceArea(const std::vector<Geom::Point3d>& ring) {
    Geom::Vector3d sum;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        // The modulo closes the ring from the last corner to the first. For the unit square from
        // the origin the terms are 0, 1, 1 and 0, giving 2.
        sum += ring[i].asVector().crossProduct(ring[(i + 1) % ring.size()].asVector());
    }
    return sum;
}

// The triangles' areas sum to the polygon's, so none faces the other way (it would count
// against the others' in the polygon's area); measured on the polygon scaled to a unit box, so
// that no product underflows.
void ExpectCover(const CorpusPolygon& polygon, const std::vector<CornerTriple>& triples) {
    double largest = 0.0;
    for (const Geom::Point3d& p : polygon.corners) {
        largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    }
    std::vector<Geom::Point3d> corners;
    for (const Geom::Point3d& p : polygon.corners) {
        corners.emplace_back(p.x / largest, p.y / largest, p.z / largest);
    }
    const Geom::Vector3d area = TwiceArea(corners);
    double covered = 0.0;
    for (const CornerTriple& t : triples) {
        const Geom::Vector3d own = TwiceArea({corners[t[0]], corners[t[1]], corners[t[2]]});
        covered += own.length();
    }
    EXPECT_NEAR(covered, area.length(), 1e-9 * area.length());
}

// Where the plain reading triangulates, the same triangles; where it gives up, a triangulation
// all the same for a simple polygon (the tolerance could not tell its turns apart) and nothing
// for the others.
void ExpectSameAsReference(const std::vector<CorpusPolygon>& corpus) {
    for (const CorpusPolygon& polygon : corpus) {
        SCOPED_TRACE(polygon.name);
        std::vector<std::array<std::uint32_t, 3>> expected;
        const bool expectedResult = TAVRO::Test::ReferenceTriangulate(polygon.corners, expected);
        std::vector<CornerTriple> actual{{9, 9, 9}};
        const bool actualResult = TriangulateCorners(polygon.corners, actual);
        if (expectedResult || !polygon.simple) {
            EXPECT_EQ(actualResult, expectedResult);
            EXPECT_EQ(actual, expected);
            continue;
        }
        EXPECT_TRUE(actualResult);
        EXPECT_FALSE(actual.empty());
        ExpectCover(polygon, actual);
    }
}

// Takes the corpus by value, so the caller's copy stays unscaled and each factor applies to the
// original corners, not to the previous result.
std::vector<CorpusPolygon> Scaled(std::vector<CorpusPolygon> corpus, double factor) {
    for (CorpusPolygon& polygon : corpus) {
        for (Geom::Point3d& corner : polygon.corners) {
            corner = {corner.x * factor, corner.y * factor, corner.z * factor};
        }
    }
    return corpus;
}

// Sets the geometry tolerances for one scope.
class ToleranceScope {
public:
    // The initialiser saves the global tolerance before the body replaces it; the destructor puts
    // it back on every way out of the scope.
    ToleranceScope(double equalPoint, double equalVector) : saved_(Geom::Context::gTol) {
        Geom::Context::gTol = Geom::Tol(equalPoint, equalVector);
    }
    ~ToleranceScope() { Geom::Context::gTol = saved_; }

private:
    Geom::Tol saved_;
};

TEST(TriangulationCorpus, GivesTheTrianglesOfThePlainReading) {
    ExpectSameAsReference(TAVRO::Test::TriangulationCorpus(2000));
}

TEST(TriangulationCorpus, GivesThemAtExtremeScales) {
    const auto corpus = TAVRO::Test::TriangulationCorpus(300);
    for (double factor : {1e-9, 1e-6, 1e6, 1e80, 1e-150}) {
        SCOPED_TRACE(factor);
        ExpectSameAsReference(Scaled(corpus, factor));
    }
}

TEST(TriangulationCorpus, GivesThemUnderOtherTolerances) {
    const auto corpus = TAVRO::Test::TriangulationCorpus(300);
    for (const auto& [equalPoint, equalVector] :
         {std::pair{1e-10, 1e-3}, {1e-10, 0.05}, {0.7, 1e-10}, {0.0, 0.0}, {1e-3, 1e-12}}) {
        SCOPED_TRACE(testing::Message() << equalPoint << " " << equalVector);
        ToleranceScope tolerance(equalPoint, equalVector);
        ExpectSameAsReference(corpus);
    }
}

TEST(TriangulationCorpus, TrianglesCoverTheSimplePolygonsExactly) {
    for (const CorpusPolygon& polygon : TAVRO::Test::TriangulationCorpus(2000)) {
        std::vector<CornerTriple> triples;
        if (!TriangulateCorners(polygon.corners, triples)) {
            continue;
        }
        SCOPED_TRACE(polygon.name);
        Geom::Vector3d covered;
        for (const CornerTriple& t : triples) {
            covered +=
                TwiceArea({polygon.corners[t[0]], polygon.corners[t[1]], polygon.corners[t[2]]});
        }
        const double area = TwiceArea(polygon.corners).length();
        EXPECT_NEAR(covered.length(), area, 1e-9 * area);
    }
}

} // namespace
} // namespace TAVRO::Test
