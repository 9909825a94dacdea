// The batching of surface parts into sections: which parts merge, by the average, the size
// limit tested before a part joins, and the keys.

#include "draw/MeshBatching.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::System::BatchSurfaceParts;
using TAVRO::APP::System::MeshPart;
using TAVRO::APP::System::MeshSection;
using TAVRO::APP::System::MeshVertex;

// A part of `vertices` vertices and `triangles` triangles whose key is {key, 0, 0, 0}. Large parts
// are filled block by block to keep the table fast.
MeshPart Part(std::size_t vertices, uint8_t key = 0, std::size_t triangles = 0) {
    MeshPart part;
    part.key = {key, 0, 0, 0};
    for (std::size_t left = vertices; left > 0;) {
        const std::size_t n = std::min<std::size_t>(left, part.verticesPerBlock);
        part.vertexBlocks.emplace_back(n, MeshVertex{});
        left -= n;
    }
    for (std::size_t i = 0; i < triangles; ++i) {
        part.AppendTriangle({0, 1, 2});
    }
    return part;
}

// Each section as its parts' first index and count.
std::vector<std::pair<std::size_t, std::size_t>> Runs(const std::vector<MeshSection>& sections) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (const MeshSection& s : sections) {
        runs.emplace_back(s.first, s.count);
    }
    return runs;
}

struct BatchCase {
    std::string what;
    std::vector<MeshPart> parts;
    std::vector<std::pair<std::size_t, std::size_t>> sections;
};

TEST(MeshBatching, PartsMergeByKeyAverageAndSizeLimit) {
    const std::vector<BatchCase> cases = {
        {"no parts", {}, {}},
        {"one part stays one section", {Part(10)}, {{0, 1}}},
        {"equal keys merge", {Part(10), Part(10)}, {{0, 2}}},
        {"different keys stay apart", {Part(10, 1), Part(10, 2)}, {{0, 1}, {1, 1}}},
        {"only neighbours merge: keys a b a",
         {Part(5, 1), Part(5, 2), Part(5, 1)},
         {{0, 1}, {1, 1}, {2, 1}}},
        {"average 30901 (integer division) merges nothing",
         {Part(30900), Part(30902)},
         {{0, 1}, {1, 1}}},
        {"average exactly 30900 merges", {Part(30900), Part(30900)}, {{0, 2}}},
        {"average 30900.5 rounds down and merges", {Part(30900), Part(30901)}, {{0, 2}}},
        {"a part of 50000 never joins",
         {Part(10), Part(50000), Part(10)},
         {{0, 1}, {1, 1}, {2, 1}}},
        {"49999 joins and the section passes the limit",
         {Part(49999), Part(49999), Part(2), Part(2)},
         {{0, 2}, {2, 2}}},
        {"the limit is tested on the section before the part joins",
         {Part(30000), Part(19999), Part(100), Part(5)},
         {{0, 3}, {3, 1}}},
    };
    for (const BatchCase& c : cases) {
        EXPECT_EQ(Runs(BatchSurfaceParts(c.parts)), c.sections) << c.what;
    }
}

TEST(MeshBatching, SectionsCountTheirMergedVerticesAndTriangles) {
    const std::vector<MeshSection> sections =
        BatchSurfaceParts({Part(10, 0, 4), Part(7, 0, 3), Part(3, 9, 1)});
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].vertexCount, 17u);
    EXPECT_EQ(sections[0].triangleCount, 7u);
    EXPECT_EQ(sections[1].vertexCount, 3u);
    EXPECT_EQ(sections[1].triangleCount, 1u);
}

} // namespace
} // namespace TAVRO::Test
