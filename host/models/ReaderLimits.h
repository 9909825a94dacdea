#pragma once

#include <cstdint>

namespace TAVRO::Host::Models {

// Files larger than this are not read: a model or texture of a desktop scene stays well below.
constexpr std::uint64_t kMaxModelFileBytes = 256u * 1024u * 1024u;

// What one model load may take. The reader of the file runs in a process of its own that is
// stopped when it goes past them; the texture pixels are those of all distinct textures of the
// model together.
struct ReaderLimits {
    double seconds = 60;
    std::uint32_t memoryMiB = 3072;
    std::uint64_t texturePixels = 64u * 1024u * 1024u;
};

// Polygons with more corners than this are triangulated by the project's own triangulation, in
// time near linear in their corners; smaller ones by the reader's.
constexpr unsigned kLargePolygonCorners = 256;

// The stack of the thread that reads a file: a reader that recurses past it crashes the reader's
// process, not the host.
constexpr std::uint64_t kReaderStackBytes = 8u * 1024u * 1024u;

} // namespace TAVRO::Host::Models
