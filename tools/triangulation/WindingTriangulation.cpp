#include "tools/triangulation/WindingTriangulation.h"

#include <CGAL/Constrained_triangulation_2.h>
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
struct FaceWinding {
    long winding; // kUnknown before the walk over the faces reaches the face
    // By edge i (from vertex ccw(i) to vertex cw(i), the face on its left): how many edges of
    // the outline run along it that way less how many run the other way.
    long net[3];
};
using FaceInfo = CGAL::Triangulation_face_base_with_info_2<FaceWinding, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel, FaceInfo>;
using Structure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Crossing edges would need new corners: the triangulation throws instead. Any triangulation
// of the outline's edges will do, so none is made Delaunay.
using Triangulation =
    CGAL::Constrained_triangulation_2<Kernel, Structure,
                                      CGAL::No_constraint_intersection_requiring_constructions_tag>;
using Vertex = Triangulation::Vertex_handle;

constexpr long kUnknown = LONG_MIN;

// The vertices that the edge of the outline from `from` to `to` runs through, in order, once it
// is a constraint: from each one, the edge that leaves along the outline edge towards `to`.
// False when there is none, which a constrained edge does not allow.
bool ChainOf(const Triangulation& triangulation, Vertex from, Vertex to,
             std::vector<Vertex>& chain) {
    chain.assign(1, from);
    for (Vertex at = from; at != to;) {
        if (triangulation.is_edge(at, to)) {
            chain.push_back(to); // most edges of the outline are edges of the triangulation
            break;
        }
        Vertex next;
        auto around = triangulation.incident_vertices(at);
        const auto end = around;
        do {
            const Vertex w = around;
            if (!triangulation.is_infinite(w) &&
                CGAL::collinear(at->point(), w->point(), to->point()) &&
                CGAL::collinear_are_strictly_ordered_along_line(at->point(), w->point(),
                                                                to->point())) {
                next = w;
            }
        } while (++around != end);
        if (next == Vertex() || chain.size() > triangulation.number_of_vertices()) {
            return false;
        }
        chain.push_back(next);
        at = next;
    }
    return true;
}

bool Wind(const std::vector<Geom::Point2d>& corners, std::vector<CornerTriple>& triples) {
    Triangulation triangulation;
    std::vector<Vertex> vertices;
    vertices.reserve(corners.size());
    // Three corners not on one line go first: while every corner lies on one line, each new
    // one is looked for along all of them. Then each corner is looked for from the one before,
    // its neighbour on the outline; corners already in are found again, not added.
    const auto pointOf = [&](std::size_t i) { return Kernel::Point_2(corners[i].x, corners[i].y); };
    std::size_t second = 1;
    while (second < corners.size() && pointOf(second) == pointOf(0)) {
        ++second;
    }
    std::size_t third = second + 1;
    while (third < corners.size() && CGAL::collinear(pointOf(0), pointOf(second), pointOf(third))) {
        ++third;
    }
    if (third >= corners.size()) {
        return false; // the corners lie on one line
    }
    triangulation.insert(pointOf(0));
    triangulation.insert(pointOf(second));
    Triangulation::Face_handle near = triangulation.insert(pointOf(third))->face();
    // Each edge of the outline is kept as soon as its corners are in, while it is short in the
    // triangulation around it; a corner added later on a kept edge splits it.
    for (std::uint32_t i = 0; i < corners.size(); ++i) {
        vertices.push_back(triangulation.insert(pointOf(i), near));
        if (i > 0 && vertices[i - 1] != vertices[i]) {
            triangulation.insert_constraint(vertices[i - 1], vertices[i]);
        }
        near = vertices.back()->face(); // after the faces that keeping the edge replaced
    }
    if (triangulation.dimension() < 2) {
        return false; // the corners lie on one line
    }
    if (vertices.back() != vertices.front()) {
        triangulation.insert_constraint(vertices.back(), vertices.front());
    }
    // A corner repeated elsewhere on the outline is one vertex, named by its first position.
    for (std::size_t i = corners.size(); i-- > 0;) {
        vertices[i]->info() = static_cast<std::uint32_t>(i);
    }
    // The pieces of the outline's edges, each from one vertex to the next along its edge.
    std::vector<std::pair<Vertex, Vertex>> runs;
    std::vector<Vertex> chain;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vertex from = vertices[i];
        const Vertex to = vertices[(i + 1) % corners.size()];
        if (from == to) {
            continue;
        }
        if (!ChainOf(triangulation, from, to, chain)) {
            return false;
        }
        for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
            runs.emplace_back(chain[k], chain[k + 1]);
        }
    }
    for (auto f = triangulation.all_faces_begin(); f != triangulation.all_faces_end(); ++f) {
        f->info() = {kUnknown, {0, 0, 0}};
    }
    // Each piece counts on both faces of its edge, forwards on the face to its left.
    for (const auto& [u, v] : runs) {
        Triangulation::Face_handle face;
        int i = 0;
        if (!triangulation.is_edge(u, v, face, i)) {
            return false;
        }
        const long along = face->vertex(Triangulation::ccw(i)) == u ? 1 : -1;
        face->info().net[i] += along;
        const auto other = face->neighbor(i);
        other->info().net[triangulation.mirror_index(face, i)] -= along;
    }
    // From the unbounded outside, winding 0: crossing an edge u -> v with the face on its left
    // loses the outline's runs u -> v and gains its runs v -> u.
    std::vector<Triangulation::Face_handle> pending{triangulation.infinite_face()};
    triangulation.infinite_face()->info().winding = 0;
    long sign = 0;
    while (!pending.empty()) {
        const auto face = pending.back();
        pending.pop_back();
        for (int i = 0; i < 3; ++i) {
            const long winding = face->info().winding - face->info().net[i];
            const auto next = face->neighbor(i);
            if (next->info().winding == kUnknown) {
                next->info().winding = winding;
                pending.push_back(next);
            } else if (next->info().winding != winding) {
                return false;
            }
        }
    }
    for (auto f = triangulation.finite_faces_begin(); f != triangulation.finite_faces_end(); ++f) {
        const long winding = f->info().winding;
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
