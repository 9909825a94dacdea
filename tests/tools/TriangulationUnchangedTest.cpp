// The triangles that the tolerance walk gives stay the same, triangle for triangle: a hash of
// each result, taken when the walk was first made faster, for every real outline of the
// earcut-rings file and every polygon of the corpus. The outlines that the walk leaves to the
// exact route are judged by exact integer geometry instead, in their own units and in degrees.

#include "tools/ExactPlaneGeometry.h"
#include "tools/PolygonCorpus.h"

#include "tools/triangulation/EarClipper.h"
#include "tools/triangulation/PolygonProjection.h"
#include "tools/triangulation/PolygonTriangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace TAVRO::Test {
namespace {

using namespace APP::System;

// FNV-1a over the corner numbers of the triangles, in order.
std::uint64_t HashOf(const std::vector<CornerTriple>& triples) {
    // These are the offset basis and, below, the prime of 64-bit FNV-1a; changing either makes
    // every stored hash wrong. An empty list hashes to the basis itself. The order of the
    // triangles and the corner each one starts from both count, so {0, 1, 2} and {1, 2, 0} give
    // different values.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const CornerTriple& triple : triples) {
        for (std::uint32_t corner : triple) {
            // Shifting takes the low byte first on every machine, so the stored hashes do not
            // depend on byte order: corner 258 goes in as 2, 1, 0, 0.
            for (int byte = 0; byte < 4; ++byte) {
                hash ^= (corner >> (8 * byte)) & 0xffU;
                hash *= 0x100000001b3ULL;
            }
        }
    }
    return hash;
}

// True when the tolerance walk alone triangulates the polygon (the exact route is not needed).
bool WalkAnswers(const std::vector<Geom::Point3d>& corners) {
    PolygonProjection projection;
    std::vector<CornerTriple> triples;
    // The order matters: ClipEars reads the projection that the first call fills, and is not run
    // when that call fails. The triples are dropped, as only the verdict is wanted.
    return ProjectOnOrientedPlane(corners, projection) && ClipEars(projection, triples);
}

// The two vectors run in parallel: the same index is the same corner in both, and the corner
// numbers of a triple fit either one.
struct Ring {
    std::vector<GridPoint> grid; // the corners rounded to integers: exact for integer rings
    std::vector<Geom::Point3d> corners;
};

// Reads records made of a header line "ring name count" followed by count lines of "x y". A file
// that cannot be opened gives an empty map rather than an error, so the caller has to check the
// number of rings.
std::map<std::string, Ring> RealRings() {
    std::ifstream in(EARCUT_RINGS_FILE);
    std::map<std::string, Ring> rings;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string tag;
        std::string name;
        std::size_t count = 0;
        fields >> tag >> name >> count;
        if (tag != "ring") {
            continue;
        }
        // A name that came up before would get its new corners appended to the earlier ring, so
        // names have to be unique in the file.
        Ring& ring = rings[name];
        // The count is tested before getline, so the loop does not swallow the header of the next
        // ring. A file that ends early leaves a shorter ring.
        for (std::size_t i = 0; i < count && std::getline(in, line); ++i) {
            std::istringstream xy(line);
            double x = 0.0;
            double y = 0.0;
            xy >> x >> y;
            ring.corners.emplace_back(x, y, 0.0);
            // The cast drops any fraction, so 2.5 becomes 2 here while corners keeps 2.5; OnGrid
            // finds such rings by that difference.
            ring.grid.push_back({static_cast<std::int64_t>(x), static_cast<std::int64_t>(y)});
        }
    }
    return rings;
}

// Hashes of the tolerance walk's triangles by ring name.
const std::map<std::string, std::uint64_t> kRingHashes{
    {"bad-hole", 0xf402aa5ae3f4f08dULL},
    {"boxy", 0xca590e6f3332da0bULL},
    {"building", 0x15e637dd23fec778ULL},
    {"dude", 0x9d09a089ee5e38faULL},
    {"earcut", 0xd0c7e9ad33efcf42ULL},
    {"eberly-3", 0x1a6c65eefa19cd20ULL},
    {"eberly-6", 0x8018044710ffefccULL},
    {"empty-square", 0xb00afd5f696047b7ULL},
    {"filtered-bridge-jhl", 0x30978cf79d021294ULL},
    {"hilbert", 0x158f252333946fa5ULL},
    {"hole-touching-outer", 0xa2f3cd30463e0cb0ULL},
    {"infinite-loop-jhl", 0x756241e1be8c9396ULL},
    {"issue111", 0x2892f465155f2666ULL},
    {"issue119", 0x1dcb078f281f3107ULL},
    {"issue131", 0xb00afd5f696047b7ULL},
    {"issue142", 0xb00afd5f696047b7ULL},
    {"issue147", 0xe91ee148d646600bULL},
    {"issue16", 0xd8ec16a9ac4eaec4ULL},
    {"issue17", 0xb00afd5f696047b7ULL},
    {"issue186", 0x7ff5cebc632f63cdULL},
    {"issue29", 0xe281254e8338d274ULL},
    {"issue34", 0x1dcb078f281f3107ULL},
    {"issue35", 0x2da767497f5dc872ULL},
    {"issue45", 0xb00afd5f696047b7ULL},
    {"issue52", 0x7c047f189e42dbd7ULL},
    {"issue83", 0xb00afd5f696047b7ULL},
    {"outside-ring", 0xbecfc38569d680b0ULL},
    {"rain", 0x9e4ec3d59177095ULL},
    {"self-tangent-1", 0xfc7cd6aae37c398eULL},
    {"self-tangent-2", 0xe0b2c1c7e1b7997cULL},
    {"self-tangent-3", 0x3b53c6a83590e226ULL},
    {"self-tangent-4", 0xd333f40646dde600ULL},
    {"steiner", 0xb00afd5f696047b7ULL},
    {"touching-holes", 0xeb113a1aada698c0ULL},
    {"touching-holes2", 0xb00afd5f696047b7ULL},
    {"touching-holes3", 0xb00afd5f696047b7ULL},
    {"touching-holes4", 0xb00afd5f696047b7ULL},
    {"touching-holes5", 0xb00afd5f696047b7ULL},
    {"touching-holes6", 0xcd83db3838542b0ULL},
    {"touching2", 0xfe4ae4202eda2a04ULL},
    {"touching3", 0xd2a7dadb1f72efb3ULL},
    {"touching4", 0xb00afd5f696047b7ULL},
    {"water-huge3", 0xaf6a2fb8d97ed0a4ULL},
    {"water3", 0xb00afd5f696047b7ULL},
    {"water3b", 0xb00afd5f696047b7ULL},
    {"water4", 0x2594ecd4e3aa632ULL},
};

// The rings that the tolerance walk gives up on: outlines that touch themselves.
const std::string kExactRouteRings[] = {"bad-diagonals", "collinear-diagonal", "hourglass",
                                        "issue149",      "self-touching",      "shared-points",
                                        "water2"};
// The rings that bound no area.
const std::string kRefusedRings[] = {"degenerate", "issue107"};

// The key is the polygon's index in the corpus and its name. Equal values are no mistake: the hash
// sees corner numbers and not positions, so the counter-clockwise square has the same one in the
// XY, YZ and ZX planes. A polygon without an entry here fails the test if the walk triangulates
// it.
const std::map<std::string, std::uint64_t> kCorpusHashes{
    {"0 square counter-clockwise", 0xb00afd5f696047b7ULL},
    {"1 square clockwise", 0x1dcb078f281f3107ULL},
    {"2 square with corners on its edges", 0x4bc4ac7f404285f2ULL},
    {"3 triangle with a corner on an edge", 0xe1fe62ffb1def794ULL},
    {"7 repeated corner", 0x1a66e19cdb98836ULL},
    {"9 square in the YZ plane", 0xb00afd5f696047b7ULL},
    {"10 square in the ZX plane", 0xb00afd5f696047b7ULL},
    {"11 star in the YZ plane", 0x84f0040a8ab9cea8ULL},
    {"12 star in the ZX plane, clockwise", 0xa0bce886ecc2f98eULL},
    {"13 random polygon on a tilted plane", 0x7059aa80370732b8ULL},
    {"14 star 3", 0x56cd68749f72a04ULL},
    {"15 star 5", 0x4df6c4508b79215aULL},
    {"16 star 12", 0x690aa6cf38bd6ad7ULL},
    {"17 star 100", 0xab76923be833fa7fULL},
    {"18 star 500", 0x27ba0ee45a509045ULL},
    {"19 thin star", 0xfecadc31c681f2e6ULL},
    {"20 crowded corners and a far spike", 0x6584f4ef8b381110ULL},
    {"21 star, clockwise", 0x8175339e5ca7a15dULL},
    {"22 comb 1", 0xb00afd5f696047b7ULL},
    {"23 comb 2", 0x26671d9d57c53f51ULL},
    {"24 comb 10", 0xcc7c8876c161694cULL},
    {"25 comb 200", 0x8d551dea280765e5ULL},
    {"26 spiral 3x40", 0xd4098e6f33ae3823ULL},
    {"27 spiral 8x60", 0x1aa4e0594f94e5fULL},
    {"28 staircase 5", 0x754369bc6256b695ULL},
    {"29 staircase 60", 0x8074b0feb002fabfULL},
    {"30 staircase 60, clockwise", 0xd0fb23fdb78aae10ULL},
    {"31 untangled 5", 0xeebd896568fca625ULL},
    {"32 untangled 5", 0xeebd896568fca625ULL},
    {"33 untangled 5", 0x66d023932a29c8a6ULL},
    {"34 untangled 5", 0xce0cf558a949a900ULL},
    {"35 untangled 10", 0x1c6e418b7adf3f59ULL},
    {"36 untangled 10", 0x8aee68fee578c6f1ULL},
    {"37 untangled 10", 0xc272e40fa5f82f86ULL},
    {"38 untangled 10", 0xf93345079e086eccULL},
    {"39 untangled 40", 0x8d9405dc3d7c5a10ULL},
    {"40 untangled 40", 0x7fd635b1bdad2f3dULL},
    {"41 untangled 40", 0x755cd0a1933717dfULL},
    {"42 untangled 40", 0xc12788a9df506dc2ULL},
    {"43 untangled 150", 0x323bc6a091348d45ULL},
    {"44 untangled 150", 0xe911ddbad2ba4148ULL},
    {"45 untangled 150", 0x3755035be4765e04ULL},
    {"46 untangled 150", 0x54d52f65a030f55cULL},
    {"47 star-shaped 8", 0xe17f346d07f2991ULL},
    {"48 monotone 8", 0x36fdb5c670259d21ULL},
    {"49 star-shaped 16", 0x6801e7af4e31bba5ULL},
    {"50 monotone 16", 0x2e87af3f8bd430c4ULL},
    {"51 star-shaped 32", 0xc617ed425c1da627ULL},
    {"52 monotone 32", 0xe6ac9a0972d0c850ULL},
    {"53 star-shaped 64", 0x5dc2d52402495e81ULL},
    {"54 monotone 64", 0xe9aa3ca4efff152eULL},
    {"55 star-shaped 128", 0x4610409f3caaa65ULL},
    {"56 monotone 128", 0xd25e6062cf0cf88bULL},
    {"57 star-shaped 256", 0x6a3620ffa9e1a204ULL},
    {"58 monotone 256", 0xc2c93afc8a52bfeULL},
    {"59 star-shaped 512", 0x5d215b641d1f5fc4ULL},
    {"60 monotone 512", 0x54069d1a93d11bacULL},
    {"61 star-shaped 1024", 0x94ec8718dc421d1bULL},
    {"62 monotone 1024", 0x8544ef573edb9366ULL},
    {"63 star-shaped 2000", 0xc2b755e6449cba93ULL},
    {"64 monotone 2000, clockwise", 0xe886fee00376876eULL},
};

// Taking the array by reference keeps its length, which std::end needs; the search is linear,
// which is enough for these short lists.
template <std::size_t N> bool Holds(const std::string (&names)[N], const std::string& name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// True when every corner is an integer within the exact geometry's range.
bool OnGrid(const Ring& ring) {
    // Comparing the integer copy with the original corner exposes a lost fraction: 2.5 was stored
    // as 2, so that ring is off the grid. A coordinate of exactly 2^24 still passes.
    for (std::size_t i = 0; i < ring.corners.size(); ++i) {
        const double limit = 1 << 24;
        if (static_cast<double>(ring.grid[i].x) != ring.corners[i].x ||
            static_cast<double>(ring.grid[i].y) != ring.corners[i].y ||
            std::fabs(ring.corners[i].x) > limit || std::fabs(ring.corners[i].y) > limit) {
            return false;
        }
    }
    return true;
}

// Every triangle turns counter-clockwise and their areas sum to the ring's.
void ExpectCover(const Ring& ring, const std::vector<CornerTriple>& triples) {
    // Twice the signed area of a triangle, positive when it turns counter-clockwise. The ring's
    // sum below is doubled too, so neither is halved: a square of side 2 gives 8, and its two
    // triangles 4 each.
    const auto twice = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Geom::Point3d& p = ring.corners[a];
        const Geom::Point3d& q = ring.corners[b];
        const Geom::Point3d& r = ring.corners[c];
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    double area = 0.0;
    for (std::uint32_t i = 0; i < ring.corners.size(); ++i) {
        const std::uint32_t next = (i + 1) % static_cast<std::uint32_t>(ring.corners.size());
        area += ring.corners[i].x * ring.corners[next].y - ring.corners[next].x * ring.corners[i].y;
    }
    double covered = 0.0;
    for (const CornerTriple& t : triples) {
        const double own = twice(t[0], t[1], t[2]);
        // The product is positive only when triangle and ring turn the same way, so clockwise
        // rings pass as well, while a triangle without area fails.
        EXPECT_GT(own * area, 0.0);
        covered += std::fabs(own);
    }
    // The tolerance is relative, so it suits rings of any size: a doubled area of 200 allows a
    // difference of 2e-7.
    EXPECT_NEAR(covered, std::fabs(area), 1e-9 * std::fabs(area));
}

TEST(TriangulationUnchanged, RealOutlinesKeepTheirTriangles) {
    const std::map<std::string, Ring> rings = RealRings();
    // Without this a missing file would leave nothing to loop over and the test would pass. The 55
    // rings are the 46 with a stored hash, the 7 for the exact route and the 2 refused, so a ring
    // added to the file has to join one of these groups.
    ASSERT_EQ(rings.size(), 55u);
    for (const auto& [name, ring] : rings) {
        SCOPED_TRACE(name);
        std::vector<CornerTriple> triples;
        const bool done = TriangulateCorners(ring.corners, triples);
        if (Holds(kRefusedRings, name)) {
            EXPECT_FALSE(done);
            EXPECT_TRUE(triples.empty());
            continue;
        }
        if (Holds(kExactRouteRings, name)) {
            // The walk has to give up on these rings. Should it start to answer for one, that ring
            // belongs in the table of hashes instead.
            EXPECT_FALSE(WalkAnswers(ring.corners));
            EXPECT_TRUE(done);
            EXPECT_FALSE(triples.empty());
            // The exact check works on the integer copy, which stands for the ring only when no
            // fraction was lost; other rings are judged by area in doubles.
            if (OnGrid(ring)) {
                EXPECT_EQ(TriangulationFault(ring.grid, triples), "");
            } else {
                ExpectCover(ring, triples);
            }
            continue;
        }
        const auto stored = kRingHashes.find(name);
        if (stored == kRingHashes.end()) {
            // The message prints a row ready to paste into the table. The failure is not fatal, so
            // one run lists every missing row.
            ADD_FAILURE() << "no stored hash: {\"" << name << "\", 0x" << std::hex
                          << HashOf(triples) << "ULL},";
            continue;
        }
        // This ties the hash to the walk: without it, triangles from the exact route could be
        // compared with a value meant for the walk's.
        EXPECT_TRUE(WalkAnswers(ring.corners));
        EXPECT_TRUE(done);
        EXPECT_EQ(HashOf(triples), stored->second);
    }
}

TEST(TriangulationUnchanged, CorpusPolygonsKeepTheirTriangles) {
    const std::vector<CorpusPolygon> corpus = TriangulationCorpus(2000);
    for (std::size_t i = 0; i < corpus.size(); ++i) {
        // The index tells apart polygons such as "31 untangled 5" and "32 untangled 5". It also
        // means that a polygon inserted before others shifts their keys, and their stored hashes
        // are no longer found; one added at the end leaves the rest alone.
        const CorpusPolygon& polygon = corpus[i];
        // Named by place as well: some names are shared.
        const std::string key = std::to_string(i) + " " + polygon.name;
        SCOPED_TRACE(key);
        std::vector<CornerTriple> triples;
        const bool done = TriangulateCorners(polygon.corners, triples);
        // Only the walk's own triangles have stored hashes. Where it gives up, the result of
        // TriangulateCorners goes unchecked here; TriangulationCorpusTest compares the same corpus
        // with the plain reading.
        if (!WalkAnswers(polygon.corners)) {
            continue;
        }
        const auto stored = kCorpusHashes.find(key);
        if (stored == kCorpusHashes.end()) {
            // As for the rings, the failure prints the missing row and the loop goes on to the
            // next polygon.
            ADD_FAILURE() << "no stored hash: {\"" << key << "\", 0x" << std::hex << HashOf(triples)
                          << "ULL},";
            continue;
        }
        EXPECT_TRUE(done);
        EXPECT_EQ(HashOf(triples), stored->second);
    }
}

} // namespace
} // namespace TAVRO::Test
