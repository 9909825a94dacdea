#pragma once

#include "geom/Point.h"
#include "tools/triangulation/CornerBox.h"

namespace TAVRO::APP::System {

// The part of the plane where a point might pass the "not outside" test of ear clipping for a
// counter-clockwise triangle p0 p1 p2, and a quick answer whether a box can hold such a point.
//
// The test passes q when, for each edge e0 -> e1, the computed TurnCross(e0, e1, q) is positive,
// or so short that its normal keeps it and it lies within the equal-point tolerance; so it is
// above -max(equalVector, 1e-150) (while the equal-point tolerance is below 1/2: the caller makes
// sure). So the
// exact product is above -slack, where slack adds the rounding of that computation for any q within
// the corner box (width plus height `span`). The region is the triangle with each edge moved out by
// slack: a box lies beyond it when its corner farthest inside an edge is still beyond that edge by
// twice the slack (the second slack covers the rounding at the box corner). The three exact
// products sum to twice the triangle's area, so the region also lies within the triangle scaled
// by 1 + 3 slack / (2 area) about its centroid, whose box is a cheaper first test.
class TriangleReach {
public:
    // `cross` is TurnCross(p0, p1, p2), positive.
    TriangleReach(const Geom::Point2d& p0, const Geom::Point2d& p1, const Geom::Point2d& p2,
                  double cross, double equalVector, double span);

    // A box around the region (unbounded for a triangle too thin to bound it).
    const CornerBox& Bounds() const { return bounds_; }

    // False only when no point of `box` lies in the region.
    bool MayReach(const CornerBox& box) const {
        if (box.maxX < bounds_.minX || box.minX > bounds_.maxX || box.maxY < bounds_.minY ||
            box.minY > bounds_.maxY) {
            return false;
        }
        if (!edgesSet_) {
            SetEdges();
        }
        for (const EdgeLine& edge : edges_) {
            // The box corner where the edge's cross product is largest.
            const double x = edge.uy > 0.0 ? box.minX : box.maxX;
            const double y = edge.ux > 0.0 ? box.maxY : box.minY;
            if (edge.ux * (y - edge.y) - edge.uy * (x - edge.x) < edge.limit) {
                return false;
            }
        }
        return true;
    }

private:
    // Edge from e0 to e1: u = e1 - e0, (x, y) = e1; limit = -2 slack.
    struct EdgeLine {
        double ux, uy, x, y, limit;
    };
    static EdgeLine EdgeOf(const Geom::Point2d& e0, const Geom::Point2d& e1, double limit) {
        return {e1.x - e0.x, e1.y - e0.y, e1.x, e1.y, limit};
    }

    // The edge lines, set on the first box test: most searches look through a few cells only.
    void SetEdges() const;

    Geom::Point2d p0_, p1_, p2_;
    double base_ = 0.0;
    double span_ = 0.0;
    CornerBox bounds_;
    mutable bool edgesSet_ = false;
    mutable EdgeLine edges_[3];
};

} // namespace TAVRO::APP::System
