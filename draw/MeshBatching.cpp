/*
 * Walks the parts once in order and either adds a part's counts to the last section or opens a new
 * one, so a section is a gapless run of parts; only counts are handled, no vertices.
 */
#include "draw/MeshBatching.h"

namespace TAVRO::APP::System {

namespace {

MeshSection SectionOf(const MeshPart& part, std::size_t index) {
    return MeshSection{index, 1, part.VertexCount(), part.TriangleCount()};
}

} // namespace

std::vector<MeshSection> BatchSurfaceParts(const std::vector<MeshPart>& parts) {
    std::vector<MeshSection> sections;
    sections.reserve(parts.size());
    std::size_t total = 0;
    for (const MeshPart& part : parts) {
        total += part.VertexCount();
    }
    const bool mayMerge = parts.size() > 1 && total / parts.size() <= kMergeAverageLimit;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const MeshPart& part = parts[i];
        const std::size_t vertices = part.VertexCount();
        if (mayMerge && !sections.empty()) {
            MeshSection& last = sections.back();
            // Parts of 40000, 40000 and 10 vertices with equal keys average 26670, so merging is
            // on: the first two make a section of 80000, and the third opens another.
            if (last.vertexCount < kMergePartLimit && vertices < kMergePartLimit &&
                parts[last.first].key == part.key) {
                ++last.count;
                last.vertexCount += vertices;
                last.triangleCount += part.TriangleCount();
                continue;
            }
        }
        sections.push_back(SectionOf(part, i));
    }
    return sections;
}

} // namespace TAVRO::APP::System
