#include "tools/triangulation/PolygonTriangulation.h"

#include "tools/triangulation/PolygonProjection.h"

namespace TAVRO::APP::System {

bool TriangulateCorners(const std::vector<Geom::Point3d>& corners,
                        std::vector<CornerTriple>& triples) {
    triples.clear();
    // Kept by each thread for its next call, like the storage of the ear walk.
    thread_local PolygonProjection projection;
    if (!ProjectOnOrientedPlane(corners, projection)) {
        return false;
    }
    if (!ClipEars(projection, triples)) {
        triples.clear();
        return false;
    }
    return true;
}

} // namespace TAVRO::APP::System
