#include "tools/triangulation/EarClipper.h"

#include "tools/triangulation/CornerGrid.h"
#include "tools/triangulation/CornerTree.h"
#include "tools/triangulation/ExactTurn.h"
#include "tools/triangulation/RemainingCornerList.h"
#include "tools/triangulation/TriangleReach.h"
#include "tools/triangulation/TurnDirection.h"

#include <algorithm>
#include <cmath>

namespace TAVRO::APP::System {
namespace {

using Geom::Point2d;
using Node = RemainingCornerList::Node;

// Below this magnitude the products that the region test (TriangleReach) forms from corner
// coordinates stay far from overflowing; the search near a triangle is only used there.
constexpr double kLargestSearchCoordinate = 1e76;
// Farther than this many places, the next start is looked up by position instead of reached by
// stepping along the list.
constexpr std::size_t kLongestStep = 24;
// The grid is filed anew, over the corners that remain, each time their number has fallen to a
// quarter of those filed, so that its cells stay small around what remains.
constexpr std::size_t kRefileFraction = 4;
constexpr std::size_t kSmallestRefile = 16;
// Beyond this many corners in one cell of the grid, the corners crowd too closely for its even
// cells (a small detailed patch far from the rest), and the tree, which splits where the corners
// are, looks them up instead.
constexpr std::size_t kMostInCell = 256;

// The ear walk over one projected polygon. Node i is position i of the starting list.
class EarWalk {
public:
    // Sets the walk up over `projection`, in the storage of the walk before. An exact walk
    // decides every turn by its exact sign in place of the tolerances.
    void Start(const PolygonProjection& projection, bool exact);
    bool Run(std::vector<CornerTriple>& triples);

private:
    struct Blocker {
        Node before = UINT32_MAX;
        Node after = UINT32_MAX;
        Node corner = UINT32_MAX;
    };

    std::uint32_t CornerOf(Node node) const {
        return reversed_ ? static_cast<std::uint32_t>(points_.size() - 1 - node) : node;
    }
    bool IsOutside(const Point2d& p0, const Point2d& p1, const Point2d& p2, const Point2d& q) const;
    bool EdgeLeavesOutside(const Point2d& e0, const Point2d& e1, const Point2d& q) const;
    bool IsBlocked(Node n0, Node n1, Node n2, double cross);
    bool FindCornerNotOutside(Node n0, Node n1, Node n2, double cross, Node& found);
    Node Seek(Node from, std::size_t fromPosition, std::size_t toPosition, std::size_t size) const;
    void FileGrid(Node from);
    void AdoptGrid();

    int Turn(const Point2d& a, const Point2d& b, const Point2d& c) const;

    bool reversed_ = false;
    bool exact_ = false;
    std::vector<Point2d> points_; // by node
    RemainingCornerList list_;
    CornerGrid grid_;
    CornerTree tree_;
    bool crowded_ = false;          // the tree looks corners up, not the grid
    std::vector<Node> filing_;      // the nodes of the next filing
    std::vector<Blocker> blockers_; // by middle node: the last corner found in its triangle
    double equalVector_ = 0.0;
    double equalPoint_ = 0.0;
    bool nearSearch_ = false; // corners are looked up near the triangle only
    double span_ = 0.0;       // width plus height of the grid's box
};

void EarWalk::Start(const PolygonProjection& projection, bool exact) {
    reversed_ = projection.reversed;
    exact_ = exact;
    points_.assign(projection.corners.begin(), projection.corners.end());
    if (reversed_) {
        std::reverse(points_.begin(), points_.end());
    }
    list_.Reset(points_.size());
    blockers_.assign(points_.size(), Blocker());
    equalVector_ = Geom::Context::gTol.equalVector();
    equalPoint_ = Geom::Context::gTol.equalPoint();
    filing_.resize(points_.size());
    for (std::size_t i = 0; i < filing_.size(); ++i) {
        filing_[i] = static_cast<Node>(i);
    }
    grid_.File(points_, filing_.data(), filing_.size());
    AdoptGrid();
}

// Files the remaining corners, from `from` on, in the grid anew (and in the tree when they crowd).
void EarWalk::FileGrid(Node from) {
    filing_.clear();
    Node node = from;
    do {
        filing_.push_back(node);
        node = list_.Next(node);
    } while (node != from);
    grid_.File(points_, filing_.data(), filing_.size());
    AdoptGrid();
}

void EarWalk::AdoptGrid() {
    crowded_ = grid_.FullestCell() > kMostInCell;
    if (crowded_) {
        tree_.File(points_, filing_.data(), filing_.size());
    }
    // The grid and the tree only answer for corners near a triangle. That is all the test needs
    // as long as an edge is passed over only for a tiny cross product, which holds for these
    // tolerances and coordinates (TriangleReach); otherwise every remaining corner is tested.
    const CornerBox& bounds = grid_.Bounds();
    const double magnitude = std::max({std::fabs(bounds.minX), std::fabs(bounds.maxX),
                                       std::fabs(bounds.minY), std::fabs(bounds.maxY)});
    // An exact walk passes q only when each exact product is at least 0, which the region of a
    // zero tolerance holds.
    nearSearch_ = (exact_ || (std::isfinite(equalVector_) && equalPoint_ < 0.5)) &&
                  magnitude <= kLargestSearchCoordinate;
    span_ = (bounds.maxX - bounds.minX) + (bounds.maxY - bounds.minY);
}

int EarWalk::Turn(const Point2d& a, const Point2d& b, const Point2d& c) const {
    if (exact_) {
        return ExactTurn(a, b, c);
    }
    const double z = NormalisedTurnZ(TurnCross(a, b, c), equalVector_);
    return z > 0.0 ? 1 : (std::fabs(z) <= 0.0 ? 0 : -1);
}

bool EarWalk::EdgeLeavesOutside(const Point2d& e0, const Point2d& e1, const Point2d& q) const {
    if (exact_) {
        return ExactTurn(e0, e1, q) < 0; // on the edge's line: this edge says nothing
    }
    const double z = NormalisedTurnZ(TurnCross(e0, e1, q), equalVector_);
    if (std::fabs(z) <= equalPoint_) {
        return false; // q on the edge's line: this edge says nothing
    }
    return !(z > 0.0);
}

bool EarWalk::IsOutside(const Point2d& p0, const Point2d& p1, const Point2d& p2,
                        const Point2d& q) const {
    return EdgeLeavesOutside(p0, p1, q) || EdgeLeavesOutside(p1, p2, q) ||
           EdgeLeavesOutside(p2, p0, q);
}

bool EarWalk::FindCornerNotOutside(Node n0, Node n1, Node n2, double cross, Node& found) {
    const Point2d& p0 = points_[n0];
    const Point2d& p1 = points_[n1];
    const Point2d& p2 = points_[n2];
    if (nearSearch_) {
        const TriangleReach reach(p0, p1, p2, cross, exact_ ? 0.0 : equalVector_, span_);
        const auto notOutside = [&](Node q, const Point2d& point) {
            if (q == n0 || q == n1 || q == n2 || IsOutside(p0, p1, p2, point)) {
                return false;
            }
            found = q;
            return true;
        };
        return crowded_ ? tree_.AnyIn(reach, notOutside) : grid_.AnyIn(reach, notOutside);
    }
    for (Node q = list_.Next(n2); q != n0; q = list_.Next(q)) {
        if (!IsOutside(p0, p1, p2, points_[q])) {
            found = q;
            return true;
        }
    }
    return false;
}

// A triangle stays blocked while the corner last found inside it remains: corners only ever
// leave the list, and the triangle's own corners are the same.
bool EarWalk::IsBlocked(Node n0, Node n1, Node n2, double cross) {
    Blocker& last = blockers_[n1];
    if (last.before == n0 && last.after == n2 && list_.Contains(last.corner)) {
        return true;
    }
    Node found = 0;
    if (!FindCornerNotOutside(n0, n1, n2, cross, found)) {
        return false;
    }
    last = {n0, n2, found};
    return true;
}

// start modulo count, in 32 bits while the start fits them (a quicker division).
std::size_t PositionOf(std::uint64_t start, std::size_t count) {
    if (start <= UINT32_MAX) {
        return static_cast<std::uint32_t>(start) % static_cast<std::uint32_t>(count);
    }
    return static_cast<std::size_t>(start % count);
}

Node EarWalk::Seek(Node from, std::size_t fromPosition, std::size_t toPosition,
                   std::size_t size) const {
    const std::size_t forward =
        toPosition >= fromPosition ? toPosition - fromPosition : toPosition + size - fromPosition;
    if (forward <= kLongestStep) {
        for (std::size_t i = 0; i < forward; ++i) {
            from = list_.Next(from);
        }
        return from;
    }
    const std::size_t backward = size - forward;
    if (backward <= kLongestStep) {
        for (std::size_t i = 0; i < backward; ++i) {
            from = list_.Previous(from);
        }
        return from;
    }
    return list_.At(toPosition);
}

bool EarWalk::Run(std::vector<CornerTriple>& triples) {
    std::size_t remaining = list_.Size();
    if (remaining < 3) {
        return true;
    }
    triples.reserve(triples.size() + remaining - 2);
    std::uint64_t start = 0;  // the running start: position of the pass's first corner
    std::size_t idle = 0;     // passes without progress
    std::size_t position = 0; // start modulo the remaining count
    Node first = list_.At(0);
    for (;;) {
        const Node n0 = first;
        const Node n1 = list_.Next(n0);
        const Node n2 = list_.Next(n1);
        const double cross = TurnCross(points_[n0], points_[n1], points_[n2]);
        const int turn = Turn(points_[n0], points_[n1], points_[n2]);
        bool removed = false;
        if (turn == 0) {
            removed = true; // no turn: the middle corner goes
        } else if (turn > 0 && !IsBlocked(n0, n1, n2, cross)) {
            triples.push_back({CornerOf(n0), CornerOf(n1), CornerOf(n2)});
            removed = true;
        }
        if (removed) {
            list_.Remove(n1);
            if (crowded_) {
                tree_.Remove(n1);
            } else {
                grid_.Remove(n1);
            }
            --remaining;
            idle = 0;
            if (remaining >= kSmallestRefile && remaining * kRefileFraction <= grid_.FiledCount()) {
                FileGrid(n0);
            }
        }
        if (idle > 2 * remaining) {
            return false;
        }
        ++idle;
        ++start;
        if (remaining < 3) {
            return true;
        }
        std::size_t next = 0;
        if (!removed) {
            // The same count: the start moves on by one place.
            next = position + 1 == remaining ? 0 : position + 1;
            first = list_.Next(first);
        } else {
            next = PositionOf(start, remaining);
            // The removed corner followed `first`; when it was position 0, `first` moved down.
            const std::size_t firstAt = position == remaining ? position - 1 : position;
            first = Seek(first, firstAt, next, remaining);
        }
        position = next;
    }
}

} // namespace

namespace {

bool Walk(const PolygonProjection& projection, bool exact, std::vector<CornerTriple>& triples) {
    if (projection.corners.size() >= UINT32_MAX) {
        return false;
    }
    // Each thread keeps the storage of its last walk, so that the next one neither allocates it
    // nor touches fresh memory pages.
    thread_local EarWalk walk;
    walk.Start(projection, exact);
    return walk.Run(triples);
}

} // namespace

bool ClipEars(const PolygonProjection& projection, std::vector<CornerTriple>& triples) {
    return Walk(projection, false, triples);
}

bool ClipEarsExactly(const PolygonProjection& projection, std::vector<CornerTriple>& triples) {
    return Walk(projection, true, triples);
}

} // namespace TAVRO::APP::System
