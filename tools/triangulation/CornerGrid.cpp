#include "tools/triangulation/CornerGrid.h"

#include <algorithm>
#include <cmath>

namespace TAVRO::APP::System {
namespace {

// One cell to a corner: ear triangles span a few cells, and sparser cells would cost more to
// step through than their corners cost to test.
constexpr double kCellsPerCorner = 1.0;

bool IsFinite(const Geom::Point2d& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

void Extend(CornerBox& box, const Geom::Point2d& p) {
    box.minX = std::min(box.minX, p.x);
    box.maxX = std::max(box.maxX, p.x);
    box.minY = std::min(box.minY, p.y);
    box.maxY = std::max(box.maxY, p.y);
}

void Join(CornerBox& box, const CornerBox& other) {
    box.minX = std::min(box.minX, other.minX);
    box.maxX = std::max(box.maxX, other.maxX);
    box.minY = std::min(box.minY, other.minY);
    box.maxY = std::max(box.maxY, other.maxY);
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
    entries_.resize(count);
    std::size_t filed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Geom::Point2d& p = points[nodes[i]];
        if (!IsFinite(p)) {
            continue;
        }
        if (filed == 0) {
            bounds_ = {p.x, p.x, p.y, p.y};
        }
        Extend(bounds_, p);
        entries_[filed++] = {p, nodes[i], 0};
    }
    entries_.resize(filed);
    if (filed == 0) {
        bounds_ = {0.0, 0.0, 0.0, 0.0};
    }
    FileCells();
    slotOf_.assign(points.size(), kNotFiled);
    for (std::uint32_t slot = 0; slot < entries_.size(); ++slot) {
        slotOf_[entries_[slot].node] = slot;
    }
}

void CornerGrid::FileCells() {
    // Cells about square, as many as the corners fill at the aimed density, and few enough to be
    // numbered in 32 bits.
    const double cells = std::clamp(
        std::floor(static_cast<double>(entries_.size()) * kCellsPerCorner), 1.0, 4294967295.0);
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

    // Counting sort of the entries by cell; each cell's box around its entries.
    const std::size_t cellCount = columns_ * rows_;
    cellStart_.assign(cellCount + 1, 0);
    for (Entry& entry : entries_) {
        const std::size_t column = LowCell(entry.point.x, bounds_.minX, columnScale_, columns_);
        const std::size_t row = LowCell(entry.point.y, bounds_.minY, rowScale_, rows_);
        entry.cell = static_cast<std::uint32_t>(row * columns_ + column);
        ++cellStart_[entry.cell + 1];
    }
    fullestCell_ = 0;
    for (std::size_t cell = 0; cell < cellCount; ++cell) {
        fullestCell_ = std::max<std::size_t>(fullestCell_, cellStart_[cell + 1]);
        cellStart_[cell + 1] += cellStart_[cell];
    }
    levels_.assign(1, {columns_, rows_, 0});
    remaining_.assign(cellCount, 0);
    boxes_.resize(cellCount);
    sorted_.resize(entries_.size());
    for (const Entry& entry : entries_) {
        const std::uint32_t cell = entry.cell;
        if (remaining_[cell] == 0) {
            boxes_[cell] = {entry.point.x, entry.point.x, entry.point.y, entry.point.y};
        } else {
            Extend(boxes_[cell], entry.point);
        }
        sorted_[cellStart_[cell] + remaining_[cell]++] = entry;
    }
    entries_.swap(sorted_);
}

void CornerGrid::FileBlocks() {
    std::size_t columns = columns_;
    std::size_t rows = rows_;
    std::size_t offset = columns * rows;
    while (columns != 1 || rows != 1) {
        columns = (columns + 1) / 2;
        rows = (rows + 1) / 2;
        levels_.push_back({columns, rows, offset});
        offset += columns * rows;
    }
    remaining_.resize(offset, 0);
    boxes_.resize(offset);
    // Each block joins the counts and boxes of the blocks it holds on the level below.
    for (std::size_t k = 1; k < levels_.size(); ++k) {
        const Level& below = levels_[k - 1];
        const Level& level = levels_[k];
        for (std::size_t row = 0; row < below.rows; ++row) {
            for (std::size_t column = 0; column < below.columns; ++column) {
                const std::size_t from = below.offset + row * below.columns + column;
                if (remaining_[from] == 0) {
                    continue;
                }
                const std::size_t to = level.offset + (row >> 1) * level.columns + (column >> 1);
                if (remaining_[to] == 0) {
                    boxes_[to] = boxes_[from];
                } else {
                    Join(boxes_[to], boxes_[from]);
                }
                remaining_[to] += remaining_[from];
            }
        }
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
    if (levels_.size() == 1) {
        return;
    }
    const std::size_t column = cell % columns_;
    const std::size_t row = cell / columns_;
    for (std::size_t k = 1; k < levels_.size(); ++k) {
        const Level& level = levels_[k];
        --remaining_[level.offset + (row >> k) * level.columns + (column >> k)];
    }
}

} // namespace TAVRO::APP::System
