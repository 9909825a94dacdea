// ITools::ProcessPolygons through the real module "libPLOVEM.so", found beside the program as the
// library finds it, and the acquire / give-back handshake of MathPointer.

#include "services/OutsideModule.h"
#include "tools/MathPointer.h"
#include "tools/ToolsImp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace TAVRO::Test {
namespace {

using namespace APP;
using namespace APP::System;

// Corners run counter-clockwise from the lower left and the first is not repeated at the end,
// unlike in the rings that ProcessPolygons returns. A true flag marks a polygon to subtract.
MathPolygon Square(double x0, double y0, double size, bool flag = false) {
    return {{{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}}, flag};
}

// Splits the closed rings of the output (each ends with its first point again).
std::vector<std::vector<Point2>> Rings(const std::vector<Point2>& points) {
    std::vector<std::vector<Point2>> rings;
    std::size_t start = 0;
    for (std::size_t i = start + 1; i < points.size(); ++i) {
        if (points[i].x == points[start].x && points[i].y == points[start].y) {
            rings.emplace_back(points.begin() + static_cast<std::ptrdiff_t>(start),
                               points.begin() + static_cast<std::ptrdiff_t>(i));
            start = i + 1;
            // The loop's increment then moves i to start + 1, so the first point of the next ring
            // is not compared with itself. The stored ring leaves out the closing point.
            i = start;
        }
    }
    // Points left over from an unclosed ring would keep start short of the end; an empty list
    // passes with no rings.
    EXPECT_EQ(start, points.size()) << "every ring is closed";
    return rings;
}

// Positive for a counter-clockwise ring and negative for a clockwise one, so adding up outer rings
// and holes gives the net area.
double SignedArea(const std::vector<Point2>& ring) {
    double twice = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Point2& a = ring[i];
        const Point2& b = ring[(i + 1) % ring.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2.0;
}

TEST(ProcessPolygons, GivesTheOutlineOfTheUnion) {
    CToolsImp tools;
    std::vector<Point2> points{{-1.0, -1.0}}; // kept: results are appended
    ASSERT_TRUE(tools.ProcessPolygons({Square(0, 0, 2), Square(1, 1, 2)}, points));
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points[0].x, -1.0);
    // The point that was there before belongs to no ring and would throw Rings off.
    points.erase(points.begin());
    const auto rings = Rings(points);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0].size(), 8u); // the L-shaped union of two overlapping squares
    // Two squares of area 4 share a unit square: 4 + 4 - 1 = 7.
    EXPECT_DOUBLE_EQ(SignedArea(rings[0]), 7.0);
}

TEST(ProcessPolygons, SubtractsFlaggedPolygonsAsHoles) {
    CToolsImp tools;
    std::vector<Point2> points;
    ASSERT_TRUE(tools.ProcessPolygons({Square(0, 0, 4), Square(1, 1, 1, true)}, points));
    const auto rings = Rings(points);
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_DOUBLE_EQ(SignedArea(rings[0]), 16.0); // outer ring, counter-clockwise
    EXPECT_DOUBLE_EQ(SignedArea(rings[1]), -1.0); // its hole, clockwise
}

// Works on its own copy and keeps the flag. It reverses the order, so it gives a clockwise polygon
// just for counter-clockwise input such as Square's.
MathPolygon Clockwise(MathPolygon polygon) {
    std::reverse(polygon.points.begin(), polygon.points.end());
    return polygon;
}

// Either turning sense fills a polygon: the overlap of two kept polygons, or of two holes, counts
// once whatever the senses of the two.
TEST(ProcessPolygons, EitherTurningSenseGivesTheSameRegion) {
    struct Case {
        const char* name;
        std::vector<MathPolygon> polygons;
        double area; // the region's area: the signed areas of its rings summed
        std::size_t rings;
    };
    const MathPolygon a = Square(0, 0, 2);
    const MathPolygon b = Square(1, 1, 2);
    const MathPolygon outer = Square(0, 0, 4);
    const MathPolygon hole1 = Square(0.5, 0.5, 2, true);
    const MathPolygon hole2 = Square(1.5, 1.5, 2, true);
    // Areas worked out by hand: the two holes cover 4 + 4 - 1 = 7 of the 16, leaving 9, and merge
    // into one ring beside the outer one. In the last case the kept squares cover 9 + 9 - 4 = 14,
    // and the unit hole inside their overlap leaves 13.
    const std::vector<Case> cases{
        {"union, both counter-clockwise", {a, b}, 7.0, 1},
        {"union, opposite senses", {a, Clockwise(b)}, 7.0, 1},
        {"union, both clockwise", {Clockwise(a), Clockwise(b)}, 7.0, 1},
        {"difference, holes of one sense", {outer, hole1, hole2}, 9.0, 2},
        {"difference, holes of opposite senses", {outer, hole1, Clockwise(hole2)}, 9.0, 2},
        {"difference, clockwise outline", {Clockwise(outer), Clockwise(hole1), hole2}, 9.0, 2},
        {"difference, opposite kept polygons",
         {Square(0, 0, 3), Clockwise(Square(1, 1, 3)), Square(1.5, 1.5, 1, true)},
         13.0,
         2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CToolsImp tools;
        std::vector<Point2> points;
        ASSERT_TRUE(tools.ProcessPolygons(test.polygons, points));
        const auto rings = Rings(points);
        double area = 0.0;
        for (const auto& ring : rings) {
            area += SignedArea(ring);
        }
        EXPECT_DOUBLE_EQ(area, test.area);
        EXPECT_EQ(rings.size(), test.rings);
        // Stops here when there is no ring, since the next check reads the first one.
        ASSERT_FALSE(rings.empty());
        EXPECT_GT(SignedArea(rings[0]), 0.0) << "the first ring is an outer one";
    }
}

TEST(ProcessPolygons, RepeatsForTheSameInput) {
    CToolsImp tools;
    const std::vector<MathPolygon> input{Square(0.125, 0, 3), Square(2, 2, 3),
                                         Square(1, 1, 1, true)};
    std::vector<Point2> first;
    std::vector<Point2> second;
    ASSERT_TRUE(tools.ProcessPolygons(input, first));
    ASSERT_TRUE(tools.ProcessPolygons(input, second));
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Compared exactly rather than within a tolerance: a repeated call must give the same
        // points in the same order.
        EXPECT_EQ(first[i].x, second[i].x);
        EXPECT_EQ(first[i].y, second[i].y);
    }
}

TEST(ProcessPolygons, EmptyAndDegenerateInputGiveNoPoints) {
    CToolsImp tools;
    std::vector<Point2> points;
    EXPECT_TRUE(tools.ProcessPolygons({}, points));
    // Two points, or three on one line, bound no area. Such input counts as success with nothing
    // to add, just like an empty list.
    EXPECT_TRUE(tools.ProcessPolygons(
        {{{{0, 0}, {1, 1}}, false}, {{{0, 0}, {1, 0}, {2, 0}}, false}}, points));
    EXPECT_TRUE(points.empty());
}

TEST(ProcessPolygons, RefusesCoordinatesThatAreNotFinite) {
    CToolsImp tools;
    std::vector<Point2> points{{5, 5}};
    MathPolygon bad = Square(0, 0, 1);
    bad.points[2].x = std::numeric_limits<double>::quiet_NaN();
    // One NaN makes the whole call fail: the valid square beside it adds no points, and the point
    // already in the list stays.
    EXPECT_FALSE(tools.ProcessPolygons({Square(3, 3, 1), bad}, points));
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].x, 5.0);
}

// A stand-in export that records the handshake.
struct Handshake {
    // MathPointer takes a plain function pointer, which cannot carry an object, so the record is
    // static. It outlives each test, and the tests set what they depend on before using it.
    static inline int acquired = 0;
    static inline int givenBack = 0;
    static inline GUID client{};
    static inline bool throwOnAcquire = false;
    static inline PLOVEM::IPolygonMath* object = nullptr;

    static void* Entry(const GUID* command, const GUID* interfaceId, const GUID* id) {
        EXPECT_EQ(*interfaceId, PLOVEM::kPolygonMathInterface);
        if (*command == PLOVEM::kCommandAcquire) {
            if (throwOnAcquire) {
                throw std::runtime_error("refused");
            }
            ++acquired;
            // Kept so that the give-back can be compared with the client that acquired.
            client = *id;
            return object;
        }
        EXPECT_EQ(*command, PLOVEM::kCommandGiveBack);
        EXPECT_EQ(*id, client);
        ++givenBack;
        return nullptr;
    }
};

TEST(MathPointer, AcquiresWithAFreshClientAndGivesBackWithTheSame) {
    auto entry = reinterpret_cast<PLOVEM::EntryFunction>(
        FindOutsideModuleEntry(PLOVEM::kModuleFile, PLOVEM::kEntryName));
    ASSERT_NE(entry, nullptr);
    // The third argument is the client's id. The test passes a GUID it has at hand and uses the
    // same one to give back at the end.
    auto* real = static_cast<PLOVEM::IPolygonMath*>(
        entry(&PLOVEM::kCommandAcquire, &PLOVEM::kPolygonMathInterface, &PLOVEM::kCommandAcquire));
    ASSERT_NE(real, nullptr);
    // Entry hands out this object, so it must be set before the first MathPointer is made.
    Handshake::object = real;
    Handshake::acquired = Handshake::givenBack = 0;
    GUID firstClient{};
    {
        MathPointer pointer(&Handshake::Entry);
        EXPECT_EQ(pointer.Get(), real);
        // Copied before the block ends because the next acquisition overwrites it. The closing
        // brace destroys the pointer, which triggers the give-back.
        firstClient = Handshake::client;
    }
    {
        MathPointer pointer(&Handshake::Entry);
        EXPECT_NE(Handshake::client, firstClient);
    }
    EXPECT_EQ(Handshake::acquired, 2);
    EXPECT_EQ(Handshake::givenBack, 2);
    // Balances the test's own acquisition, last, when both pointers that used the object are gone.
    entry(&PLOVEM::kCommandGiveBack, &PLOVEM::kPolygonMathInterface, &PLOVEM::kCommandAcquire);
}

TEST(MathPointer, IsEmptyWhenAcquisitionThrowsAndGivesNothingBack) {
    Handshake::throwOnAcquire = true;
    Handshake::givenBack = 0;
    {
        MathPointer pointer(&Handshake::Entry);
        // The exception from the entry function does not leave the constructor; the pointer is
        // just empty, and its destructor then has nothing to give back.
        EXPECT_EQ(pointer.Get(), nullptr);
    }
    // The switch is static, so left on it would make later acquisitions through Entry throw too.
    Handshake::throwOnAcquire = false;
    EXPECT_EQ(Handshake::givenBack, 0);
    // A null entry function also gives an empty pointer.
    EXPECT_EQ(MathPointer(nullptr).Get(), nullptr);
}

} // namespace
} // namespace TAVRO::Test
