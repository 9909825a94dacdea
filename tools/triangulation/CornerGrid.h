#pragma once

#include "geom/Point.h"
#include "tools/triangulation/CornerBox.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TAVRO::APP::System {

// A flat grid of cells over the remaining corners of a plane polygon, two cells to a corner, so
// that a test against a triangle looks only at the cells its region reaches. Each cell keeps the
// box of the corners filed in it and its remaining corners side by side. Corners with a coordinate
// that is not finite are left out: no triangle test ever finds them inside.
class CornerGrid {
public:
    using Node = std::uint32_t;

    // Files each of the `count` nodes at `nodes` (numbers below points.size()) at points[node],
    // in place of what was filed before; the storage is kept for the next filing.
    void File(const std::vector<Geom::Point2d>& points, const Node* nodes, std::size_t count);

    // The box around every filed corner (nothing filed: all zero).
    const CornerBox& Bounds() const { return bounds_; }

    // The number of nodes filed by the last File.
    std::size_t FiledCount() const { return entries_.size(); }

    // Takes a node out; nodes left out or already taken out are ignored.
    void Remove(Node node);

    // Calls visit(node, point) for every remaining filed node within region.Bounds() in a cell
    // whose box region.MayReach(box) does not rule out, so for every node in the region (and
    // some near it). Stops at, and returns true for, the first call that returns
    // true.
    template <class Region, class Visit> bool AnyIn(const Region& region, Visit&& visit) const {
        if (entries_.empty()) {
            return false;
        }
        const CornerBox& reach = region.Bounds();
        if (reach.maxX < bounds_.minX || reach.minX > bounds_.maxX || reach.maxY < bounds_.minY ||
            reach.minY > bounds_.maxY) {
            return false;
        }
        const std::size_t firstColumn = LowCell(reach.minX, bounds_.minX, columnScale_, columns_);
        const std::size_t lastColumn = HighCell(reach.maxX, bounds_.minX, columnScale_, columns_);
        const std::size_t firstRow = LowCell(reach.minY, bounds_.minY, rowScale_, rows_);
        const std::size_t lastRow = HighCell(reach.maxY, bounds_.minY, rowScale_, rows_);
        // A few cells are cheaper to look through than to test one by one.
        const bool testCells = (lastColumn - firstColumn + 1) * (lastRow - firstRow + 1) > 4;
        for (std::size_t row = firstRow; row <= lastRow; ++row) {
            for (std::size_t cell = row * columns_ + firstColumn,
                             end = row * columns_ + lastColumn + 1;
                 cell != end; ++cell) {
                const std::uint32_t begin = cellStart_[cell];
                const std::uint32_t stop = begin + remaining_[cell];
                if (begin == stop || (testCells && !region.MayReach(cellBox_[cell]))) {
                    continue;
                }
                for (std::uint32_t slot = begin; slot != stop; ++slot) {
                    const Geom::Point2d& p = entries_[slot].point;
                    if (p.x < reach.minX || p.x > reach.maxX || p.y < reach.minY ||
                        p.y > reach.maxY) {
                        continue;
                    }
                    if (visit(entries_[slot].node, p)) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

private:
    struct Entry {
        Geom::Point2d point;
        Node node;
        std::uint32_t cell;
    };
    static constexpr std::uint32_t kNotFiled = UINT32_MAX;

    // The cell index along one axis of coordinate `value`: (value - origin) * scale rounded
    // down, within 0 .. count-1. Both round monotonically, so a corner at or above (below) a
    // value lies in a cell at or above (below) that value's; a value that is not a number
    // gives the first (LowCell) or the last (HighCell) cell.
    static std::size_t LowCell(double value, double origin, double scale, std::size_t count) {
        const double at = (value - origin) * scale;
        if (!(at > 0.0)) {
            return 0;
        }
        return at < static_cast<double>(count) ? static_cast<std::size_t>(at) : count - 1;
    }
    static std::size_t HighCell(double value, double origin, double scale, std::size_t count) {
        const double at = (value - origin) * scale;
        if (at <= 0.0) {
            return 0;
        }
        return at < static_cast<double>(count) ? static_cast<std::size_t>(at) : count - 1;
    }

    CornerBox bounds_{0.0, 0.0, 0.0, 0.0};
    std::size_t columns_ = 1;
    std::size_t rows_ = 1;
    double columnScale_ = 0.0; // cells per unit of x
    double rowScale_ = 0.0;
    std::vector<Entry> entries_;           // filed nodes, cell by cell
    std::vector<std::uint32_t> cellStart_; // first slot of each cell, then the entry count
    std::vector<std::uint32_t> remaining_; // remaining nodes of each cell, from its first slot
    std::vector<CornerBox> cellBox_;       // box of the nodes filed in each cell
    std::vector<std::uint32_t> slotOf_;    // slot of each node, or kNotFiled
    std::vector<Entry> sorted_;            // room for the next filing's sort
};

} // namespace TAVRO::APP::System
