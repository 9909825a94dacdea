// The block storage of MeshPart, which plug-ins fill and the drawing service reads back.

#include <TAVRO/APP/DrawRecords3D.h>

#include <gtest/gtest.h>

#include <vector>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::System::MeshPart;
using TAVRO::APP::System::MeshTriangle;
using TAVRO::APP::System::MeshVertex;

MeshVertex VertexAt(double x) {
    MeshVertex v;
    v.x = x;
    return v;
}

// Blocks fill to their capacity before a new one opens; every index reads back the vertex
// appended at that position, across block boundaries.
TEST(MeshPart, AppendFillsBlocksToCapacityAndReadsBackInOrder) {
    MeshPart part;
    part.verticesPerBlock = 3;
    part.trianglesPerBlock = 2;
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(part.AppendVertex(VertexAt(i)));
    }
    for (uint32_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(part.AppendTriangle({i, i + 1, i + 2}));
    }

    std::vector<size_t> blockSizes;
    for (const auto& block : part.vertexBlocks) {
        blockSizes.push_back(block.size());
    }
    EXPECT_EQ(blockSizes, (std::vector<size_t>{3, 3, 1}));
    EXPECT_EQ(part.VertexCount(), 7u);
    EXPECT_EQ(part.triangleBlocks.size(), 3u);
    EXPECT_EQ(part.TriangleCount(), 5u);

    std::vector<double> xs;
    for (size_t i = 0; i < part.VertexCount(); ++i) {
        xs.push_back(part.Vertex(i).x);
    }
    EXPECT_EQ(xs, (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(part.Triangle(4).v0, 4u);
    EXPECT_EQ(part.Triangle(4).v2, 6u);
}

// A small part holds room for about its entries, not for a whole block: one triangle of a new
// part keeps room for no more than its three vertices and one triangle.
TEST(MeshPart, ASmallPartHoldsRoomForLittleMoreThanItsEntries) {
    MeshPart part;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(part.AppendVertex(VertexAt(i)));
    }
    ASSERT_TRUE(part.AppendTriangle({0, 1, 2}));
    ASSERT_EQ(part.vertexBlocks.size(), 1u);
    ASSERT_EQ(part.triangleBlocks.size(), 1u);
    EXPECT_LE(part.vertexBlocks[0].capacity(), 3u);
    EXPECT_LE(part.triangleBlocks[0].capacity(), 1u);
    EXPECT_LE(part.vertexBlocks.capacity(), 1u);
}

// A block grows with its entries up to exactly the capacity and then stays where it is: the
// vertices of a full block do not move while later blocks fill.
TEST(MeshPart, BlocksGrowToTheirCapacityAndFullBlocksStayInPlace) {
    MeshPart part;
    part.verticesPerBlock = 1000;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(part.AppendVertex(VertexAt(i)));
    }
    EXPECT_EQ(part.vertexBlocks[0].capacity(), 1000u);
    const MeshVertex* first = part.vertexBlocks[0].data();
    for (int i = 1000; i < 5500; ++i) {
        ASSERT_TRUE(part.AppendVertex(VertexAt(i)));
    }
    EXPECT_EQ(part.vertexBlocks.size(), 6u);
    EXPECT_EQ(part.vertexBlocks[0].data(), first);
    for (std::size_t b = 0; b + 1 < part.vertexBlocks.size(); ++b) {
        EXPECT_EQ(part.vertexBlocks[b].size(), 1000u);
        EXPECT_EQ(part.vertexBlocks[b].capacity(), 1000u);
    }
    EXPECT_EQ(part.VertexCount(), 5500u);
    EXPECT_EQ(part.Vertex(4321).x, 4321.0);
}

// An index at or beyond the count reads the defaults: the vertex at the origin with normal
// (0, 0, 1), the triangle (0, 0, 0).
TEST(MeshPart, IndexBeyondCountGivesDefaults) {
    MeshPart part;
    part.verticesPerBlock = 4;
    ASSERT_TRUE(part.AppendVertex(VertexAt(5)));
    ASSERT_TRUE(part.AppendTriangle({1, 2, 3}));

    for (size_t i : {size_t{1}, size_t{4}, size_t{1000}}) {
        const MeshVertex v = part.Vertex(i);
        EXPECT_EQ(v.x, 0.0);
        EXPECT_EQ(v.nz, 1.0);
        EXPECT_EQ(v.u, 0.0);
    }
    const MeshTriangle t = part.Triangle(1);
    EXPECT_EQ(t.v0 + t.v1 + t.v2, 0u);
    EXPECT_EQ(MeshPart().VertexCount(), 0u);
}

// A part whose blocks a plug-in filled by hand, out of step with the capacity, or with a
// capacity of 0, is read without touching memory outside its blocks; appends to a part of
// capacity 0 fail.
TEST(MeshPart, MalformedPartsAreReadSafely) {
    MeshPart shortBlocks;
    shortBlocks.verticesPerBlock = 4;
    shortBlocks.vertexBlocks = {{VertexAt(1)}, {VertexAt(2), VertexAt(3)}};
    EXPECT_EQ(shortBlocks.VertexCount(), 6u);
    EXPECT_EQ(shortBlocks.Vertex(0).x, 1.0);
    EXPECT_EQ(shortBlocks.Vertex(2).x, 0.0); // would lie in the missing part of block 0
    EXPECT_EQ(shortBlocks.Vertex(5).x, 3.0);

    MeshPart noCapacity;
    noCapacity.verticesPerBlock = 0;
    noCapacity.trianglesPerBlock = 0;
    noCapacity.vertexBlocks = {{VertexAt(1)}};
    EXPECT_EQ(noCapacity.VertexCount(), 0u);
    EXPECT_EQ(noCapacity.Vertex(0).x, 0.0);
    EXPECT_FALSE(noCapacity.AppendVertex(VertexAt(2)));
    EXPECT_FALSE(noCapacity.AppendTriangle({0, 0, 0}));
    EXPECT_EQ(noCapacity.vertexBlocks.size(), 1u);
    EXPECT_TRUE(noCapacity.triangleBlocks.empty());
}

} // namespace
} // namespace TAVRO::Test
