#include "tools/triangulation/WindingTriangulation.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Constrained_triangulation_plus_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace TAVRO::APP::System {
namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<std::uint32_t, Kernel>;
// The winding number, or kUnknown before the walk over the faces reaches it.
using FaceInfo = CGAL::Triangulation_face_base_with_info_2<long, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel, FaceInfo>;
using Structure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Crossing edges would need new corners: the triangulation throws instead.
using Delaunay = CGAL::Constrained_Delaunay_triangulation_2<
    Kernel, Structure, CGAL::No_constraint_intersection_requiring_constructions_tag>;
using Triangulation = CGAL::Constrained_triangulation_plus_2<Delaunay>;
using Vertex = Triangulation::Vertex_handle;

constexpr long kUnknown = LONG_MIN;

bool Wind(const std::vector<Geom::Point2d>& corners, std::vector<CornerTriple>& triples) {
    Triangulation triangulation;
    std::vector<Vertex> vertices;
    vertices.reserve(corners.size());
    for (std::uint32_t i = 0; i < corners.size(); ++i) {
        vertices.push_back(triangulation.insert(Kernel::Point_2(corners[i].x, corners[i].y)));
    }
    if (triangulation.dimension() < 2) {
        return false; // the corners lie on one line
    }
    // A corner repeated elsewhere on the outline is one vertex, named by its first position.
    for (std::size_t i = corners.size(); i-- > 0;) {
        vertices[i]->info() = static_cast<std::uint32_t>(i);
    }
    // How many edges of the outline run along each edge of the triangulation, by direction.
    // Each run is its two vertices' names in one number, sorted so that equal runs lie together.
    std::vector<std::uint64_t> runs;
    const auto runKey = [](Vertex u, Vertex v) {
        return (static_cast<std::uint64_t>(u->info()) << 32) | v->info();
    };
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vertex from = vertices[i];
        const Vertex to = vertices[(i + 1) % corners.size()];
        if (from == to) {
            continue;
        }
        const auto id = triangulation.insert_constraint(from, to);
        auto at = triangulation.vertices_in_constraint_begin(id);
        const auto end = triangulation.vertices_in_constraint_end(id);
        // The constraint's chain may run either way; follow it from `from`.
        std::vector<Vertex> chain(at, end);
        if (chain.front() != from) {
            std::reverse(chain.begin(), chain.end());
        }
        for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
            runs.push_back(runKey(chain[k], chain[k + 1]));
        }
    }
    std::sort(runs.begin(), runs.end());
    const auto runsFrom = [&](Vertex u, Vertex v) {
        if (triangulation.is_infinite(u) || triangulation.is_infinite(v)) {
            return 0L; // no name of its own
        }
        const auto [first, last] = std::equal_range(runs.begin(), runs.end(), runKey(u, v));
        return static_cast<long>(last - first);
    };
    for (auto f = triangulation.all_faces_begin(); f != triangulation.all_faces_end(); ++f) {
        f->info() = kUnknown;
    }
    // From the unbounded outside, winding 0: crossing an edge u -> v with the face on its left
    // loses the outline's runs u -> v and gains its runs v -> u.
    std::vector<Triangulation::Face_handle> pending{triangulation.infinite_face()};
    triangulation.infinite_face()->info() = 0;
    long sign = 0;
    while (!pending.empty()) {
        const auto face = pending.back();
        pending.pop_back();
        for (int i = 0; i < 3; ++i) {
            const Vertex u = face->vertex(Triangulation::ccw(i));
            const Vertex v = face->vertex(Triangulation::cw(i));
            const long winding = face->info() - runsFrom(u, v) + runsFrom(v, u);
            const auto next = face->neighbor(i);
            if (next->info() == kUnknown) {
                next->info() = winding;
                pending.push_back(next);
            } else if (next->info() != winding) {
                return false;
            }
        }
    }
    for (auto f = triangulation.finite_faces_begin(); f != triangulation.finite_faces_end(); ++f) {
        const long winding = f->info();
        if (winding == 0) {
            continue;
        }
        if ((winding != 1 && winding != -1) || (sign != 0 && winding != sign)) {
            return false;
        }
        sign = winding;
        triples.push_back({f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()});
    }
    return !triples.empty();
}

} // namespace

bool TriangulateByWinding(const std::vector<Geom::Point2d>& corners,
                          std::vector<CornerTriple>& triples) {
    triples.clear();
    bool done = false;
    try {
        done = Wind(corners, triples);
    } catch (const std::exception&) {
        done = false; // edges that cross
    }
    if (!done) {
        triples.clear();
    }
    return done;
}

} // namespace TAVRO::APP::System
