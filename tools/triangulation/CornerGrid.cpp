#include "tools/triangulation/CornerGrid.h"

#include <algorithm>
#include <cmath>

namespace TAVRO::APP::System {
namespace {

constexpr double kCornersPerCell = 0.5;

bool IsFinite(const Geom::Point2d& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Cells per unit of a side `length` split into `count` cells; 0, with one cell, when that
// scale is not a finite positive number (a side of no length, or one beyond the doubles).
double CellScale(double length, std::size_t& count) {
    const double scale = static_cast<double>(count) / length;
    if (!(scale > 0.0 && scale <= 1e300)) {
        count = 1;
        return 0.0;
    }
    return scale;
}

} // namespace

void CornerGrid::File(const std::vector<Geom::Point2d>& points, const Node* nodes,
                      std::size_t count) {
    entries_.clear();
    bool first = true;
    for (std::size_t i = 0; i < count; ++i) {
        const Geom::Point2d& p = points[nodes[i]];
        if (!IsFinite(p)) {
            continue;
        }
        if (first) {
            bounds_ = {p.x, p.x, p.y, p.y};
            first = false;
        }
        bounds_.minX = std::min(bounds_.minX, p.x);
        bounds_.maxX = std::max(bounds_.maxX, p.x);
        bounds_.minY = std::min(bounds_.minY, p.y);
        bounds_.maxY = std::max(bounds_.maxY, p.y);
        entries_.push_back({p, nodes[i], 0});
    }
    if (first) {
        bounds_ = {0.0, 0.0, 0.0, 0.0};
    }

    // Cells about square, as many as the corners fill at the aimed density.
    const double cells =
        std::max(1.0, std::floor(static_cast<double>(entries_.size()) / kCornersPerCell));
    const double width = bounds_.maxX - bounds_.minX;
    const double height = bounds_.maxY - bounds_.minY;
    double columns = std::sqrt(cells * (width / height));
    if (!(columns >= 1.0)) {
        columns = 1.0; // no width, or not a number
    }
    columns = std::min(std::floor(columns), cells);
    columns_ = static_cast<std::size_t>(columns);
    rows_ = static_cast<std::size_t>(std::max(1.0, std::floor(cells / columns)));
    columnScale_ = CellScale(width, columns_);
    rowScale_ = CellScale(height, rows_);

    const std::size_t cellCount = columns_ * rows_;
    cellStart_.assign(cellCount + 1, 0);
    for (Entry& entry : entries_) {
        const std::size_t column = LowCell(entry.point.x, bounds_.minX, columnScale_, columns_);
        const std::size_t row = LowCell(entry.point.y, bounds_.minY, rowScale_, rows_);
        entry.cell = static_cast<std::uint32_t>(row * columns_ + column);
        ++cellStart_[entry.cell + 1];
    }
    for (std::size_t cell = 0; cell < cellCount; ++cell) {
        cellStart_[cell + 1] += cellStart_[cell];
    }
    remaining_.assign(cellCount, 0);
    cellBox_.resize(cellCount);
    sorted_.resize(entries_.size());
    for (const Entry& entry : entries_) {
        const std::uint32_t cell = entry.cell;
        CornerBox& box = cellBox_[cell];
        const Geom::Point2d& p = entry.point;
        if (remaining_[cell] == 0) {
            box = {p.x, p.x, p.y, p.y};
        } else {
            box.minX = std::min(box.minX, p.x);
            box.maxX = std::max(box.maxX, p.x);
            box.minY = std::min(box.minY, p.y);
            box.maxY = std::max(box.maxY, p.y);
        }
        sorted_[cellStart_[cell] + remaining_[cell]++] = entry;
    }
    entries_.swap(sorted_);
    slotOf_.assign(points.size(), kNotFiled);
    for (std::uint32_t slot = 0; slot < entries_.size(); ++slot) {
        slotOf_[entries_[slot].node] = slot;
    }
}

void CornerGrid::Remove(Node node) {
    const std::uint32_t slot = slotOf_[node];
    if (slot == kNotFiled) {
        return;
    }
    slotOf_[node] = kNotFiled;
    // The cell's last remaining entry takes the place of the removed one.
    const std::uint32_t cell = entries_[slot].cell;
    const std::uint32_t last = cellStart_[cell] + --remaining_[cell];
    if (last != slot) {
        entries_[slot] = entries_[last];
        slotOf_[entries_[slot].node] = slot;
    }
}

} // namespace TAVRO::APP::System
