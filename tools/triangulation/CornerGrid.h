#pragma once

#include "geom/Point.h"
#include "tools/triangulation/CornerBox.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace TAVRO::APP::System {

// A flat grid of cells over the remaining corners of a plane polygon, one cell to a corner, so
// that a test against a triangle looks only at the cells its region reaches. Each cell keeps the
// box of the corners filed in it and its remaining corners side by side. Above the cells, levels
// of blocks of 2 x 2 blocks of the level below (up to one block over all) keep their boxes and
// remaining counts too, so that a large region skips empty and unreachable parts of the grid
// wholesale. Corners with a coordinate that is not finite are left out: no triangle test ever
// finds them inside.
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

    // The number of nodes filed by the last File in its fullest cell.
    std::size_t FullestCell() const { return fullestCell_; }

    // Takes a node out; nodes left out or already taken out are ignored.
    void Remove(Node node);

    // Calls visit(node, point) for every remaining filed node within region.Bounds() in a cell
    // and blocks whose boxes region.MayReach(box) does not rule out, so for every node in the
    // region (and some near it). Stops at, and returns true for, the first call that returns
    // true. The first region that spans many cells after a filing files the levels of blocks.
    template <class Region, class Visit> bool AnyIn(const Region& region, Visit&& visit) {
        const CornerBox& reach = region.Bounds();
        if (entries_.empty() || reach.maxX < bounds_.minX || reach.minX > bounds_.maxX ||
            reach.maxY < bounds_.minY || reach.minY > bounds_.maxY) {
            return false;
        }
        const Span cells{LowCell(reach.minX, bounds_.minX, columnScale_, columns_),
                         HighCell(reach.maxX, bounds_.minX, columnScale_, columns_),
                         LowCell(reach.minY, bounds_.minY, rowScale_, rows_),
                         HighCell(reach.maxY, bounds_.minY, rowScale_, rows_)};
        const std::size_t count =
            (cells.lastColumn - cells.firstColumn + 1) * (cells.lastRow - cells.firstRow + 1);
        if (count <= kCellsTestedOneByOne) {
            // A few cells are cheaper to look through than to test.
            const bool testCells = count > kCellsLookedThrough;
            for (std::size_t row = cells.firstRow; row <= cells.lastRow; ++row) {
                for (std::size_t column = cells.firstColumn; column <= cells.lastColumn; ++column) {
                    const std::size_t cell = row * columns_ + column;
                    if ((!testCells || region.MayReach(boxes_[cell])) &&
                        AnyInCell(cell, reach, visit)) {
                        return true;
                    }
                }
            }
            return false;
        }
        if (levels_.size() == 1) {
            FileBlocks();
        }
        return AnyInBlocks(cells, region, visit);
    }

private:
    struct Entry {
        Geom::Point2d point;
        Node node;
        std::uint32_t cell;
    };
    // Cells of the grid by column and row, bounds included.
    struct Span {
        std::size_t firstColumn, lastColumn, firstRow, lastRow;
    };
    // The blocks of one level: level k joins the cells of 2^k columns and rows.
    struct Level {
        std::size_t columns, rows;
        std::size_t offset; // of its first block in remaining_ and boxes_
    };
    struct Block {
        std::uint32_t level, column, row;
    };
    static constexpr std::uint32_t kNotFiled = UINT32_MAX;
    static constexpr std::size_t kCellsLookedThrough = 4;
    static constexpr std::size_t kCellsTestedOneByOne = 64;
    // Fewer than 2^32 cells in all, so a side halves to one block in at most 32 steps: a grid
    // has at most 33 levels.
    static constexpr std::size_t kMostLevels = 33;

    // The cell index along one axis of coordinate `value`: (value - origin) * scale rounded
    // down, within 0 .. count-1. Both round monotonically, so a corner at or above (below) a
    // value lies in a cell at or above (below) that value's; a value that is not a number
    // gives the first (LowCell) or the last (HighCell) cell.
    static std::size_t LowCell(double value, double origin, double scale, std::size_t count) {
        const double at = (value - origin) * scale;
        if (!(at > 0.0)) {
            return 0;
        }
        // Converted through a signed integer, which is cheaper and holds every count.
        return at < static_cast<double>(count)
                   ? static_cast<std::size_t>(static_cast<std::int64_t>(at))
                   : count - 1;
    }
    static std::size_t HighCell(double value, double origin, double scale, std::size_t count) {
        const double at = (value - origin) * scale;
        if (at <= 0.0) {
            return 0;
        }
        // Converted through a signed integer, which is cheaper and holds every count.
        return at < static_cast<double>(count)
                   ? static_cast<std::size_t>(static_cast<std::int64_t>(at))
                   : count - 1;
    }

    // Sorts the entries into their cells and sets the cells' boxes and counts.
    void FileCells();
    // Files the levels above the cells from the cells' boxes and remaining counts.
    void FileBlocks();

    template <class Visit>
    bool AnyInCell(std::size_t cell, const CornerBox& reach, Visit& visit) const {
        const std::uint32_t begin = cellStart_[cell];
        const std::uint32_t end = begin + remaining_[cell];
        for (std::uint32_t slot = begin; slot != end; ++slot) {
            const Geom::Point2d& p = entries_[slot].point;
            // One branch for the four comparisons, whose outcome is hard to foresee.
            const bool within = (p.x >= reach.minX) & (p.x <= reach.maxX) & (p.y >= reach.minY) &
                                (p.y <= reach.maxY);
            if (within && visit(entries_[slot].node, p)) {
                return true;
            }
        }
        return false;
    }

    // From the lowest level where `cells` lie in at most 2 x 2 blocks, down through the blocks
    // whose boxes the region may reach. At most three siblings wait on each level.
    template <class Region, class Visit>
    bool AnyInBlocks(const Span& cells, const Region& region, Visit& visit) const {
        std::size_t top = 0;
        while ((cells.lastColumn >> top) - (cells.firstColumn >> top) > 1 ||
               (cells.lastRow >> top) - (cells.firstRow >> top) > 1) {
            ++top;
        }
        Block stack[4 + 3 * kMostLevels];
        std::size_t depth = 0;
        const auto pushWithin = [&](std::size_t level, std::size_t firstColumn,
                                    std::size_t lastColumn, std::size_t firstRow,
                                    std::size_t lastRow) {
            firstColumn = std::max(firstColumn, cells.firstColumn >> level);
            lastColumn = std::min(lastColumn, cells.lastColumn >> level);
            firstRow = std::max(firstRow, cells.firstRow >> level);
            lastRow = std::min(lastRow, cells.lastRow >> level);
            for (std::size_t row = firstRow; row <= lastRow; ++row) {
                for (std::size_t column = firstColumn; column <= lastColumn; ++column) {
                    stack[depth++] = {static_cast<std::uint32_t>(level),
                                      static_cast<std::uint32_t>(column),
                                      static_cast<std::uint32_t>(row)};
                }
            }
        };
        pushWithin(top, 0, SIZE_MAX, 0, SIZE_MAX);
        while (depth != 0) {
            const Block block = stack[--depth];
            const Level& level = levels_[block.level];
            const std::size_t index = level.offset + block.row * level.columns + block.column;
            if (remaining_[index] == 0 || !region.MayReach(boxes_[index])) {
                continue;
            }
            if (block.level == 0) {
                if (AnyInCell(index, region.Bounds(), visit)) {
                    return true;
                }
                continue;
            }
            const std::size_t column = 2 * static_cast<std::size_t>(block.column);
            const std::size_t row = 2 * static_cast<std::size_t>(block.row);
            pushWithin(block.level - 1, column, column + 1, row, row + 1);
        }
        return false;
    }

    CornerBox bounds_{0.0, 0.0, 0.0, 0.0};
    std::size_t columns_ = 1;
    std::size_t rows_ = 1;
    double columnScale_ = 0.0; // cells per unit of x
    double rowScale_ = 0.0;
    std::size_t fullestCell_ = 0;
    std::vector<Entry> entries_;           // filed nodes, cell by cell
    std::vector<std::uint32_t> cellStart_; // first slot of each cell, then the entry count
    std::vector<Level> levels_;            // level 0: the cells; the others once filed
    std::vector<std::uint32_t> remaining_; // remaining nodes by block of every level
    std::vector<CornerBox> boxes_;         // box of the nodes filed, by block of every level
    std::vector<std::uint32_t> slotOf_;    // slot of each node, or kNotFiled
    std::vector<Entry> sorted_;            // room for the next filing's sort
};

} // namespace TAVRO::APP::System
