/*
 * Scales the frames of a run into the cells of one RGBA picture. The constructor fixes the cell
 * count, the grid and the sheet's size, and FrameOfCell is the one rule that ties cells to frames:
 * Add and CellOfFrame both go by it. Add only counts the frames it is offered, so they must come
 * in run order, while Place and PutCell write a cell by its index.
 */
#include "host/picture/ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace TAVRO::Host {
namespace {

// Rounding the root up keeps the grid at least as wide as it is high: 10 cells give 4 columns and,
// rounded up again, 3 rows.
unsigned ColumnsFor(unsigned frames) {
    return std::max(1u, static_cast<unsigned>(std::ceil(std::sqrt(double(frames)))));
}

} // namespace

// Each initialiser reads members set before it, so the header's declaration order (counts, cell
// sides, columns, rows, sheet) must stay.
ContactSheet::ContactSheet(unsigned frameCount, unsigned cellWidth, unsigned cellHeight)
    : frameCount_(std::max(1u, frameCount)), cells_(std::min(frameCount_, kMaxCells)),
      cellWidth_(std::clamp(cellWidth, 1u, kMaxCellSide)),
      cellHeight_(std::clamp(cellHeight, 1u, kMaxCellSide)), columns_(ColumnsFor(cells_)),
      rows_((cells_ + columns_ - 1) / columns_),
      sheet_(Ogre::PF_BYTE_RGBA, columns_ * (cellWidth_ + kBorder) + kBorder,
             rows_ * (cellHeight_ + kBorder) + kBorder) {
    sheet_.setTo(Ogre::ColourValue(0.15f, 0.15f, 0.15f, 1.0f));
}

unsigned ContactSheet::FrameOfCell(unsigned cell) const {
    if (cells_ <= 1) {
        return 0;
    }
    // The product is taken in 64 bits because it can outgrow an unsigned. With 250 frames and 100
    // cells, cell 1 shows frame 249 / 99 = 2 and cell 99 shows frame 249.
    return static_cast<unsigned>(std::uint64_t(cell) * (frameCount_ - 1) / (cells_ - 1));
}

void ContactSheet::Add(const Ogre::Image& frame) {
    const unsigned index = offered_++;
    // There are never more cells than frames, so neighbouring cells have different frames and one
    // comparison with the next free cell is enough.
    if (added_ >= cells_ || index != FrameOfCell(added_)) {
        return;
    }
    Place(added_++, frame);
}

bool ContactSheet::CellOfFrame(unsigned frame, unsigned& cell) const {
    // FrameOfCell grows with the cell, so the one cell of a frame is found by halving.
    unsigned low = 0;
    unsigned high = cells_;
    while (low < high) {
        const unsigned middle = low + (high - low) / 2;
        if (FrameOfCell(middle) < frame) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // For a frame past the last cell's, low ends at cells_, so the bound is tested first.
    if (low < cells_ && FrameOfCell(low) == frame) {
        cell = low;
        return true;
    }
    return false;
}

Ogre::PixelBox ContactSheet::CellBox(unsigned cell) const {
    const unsigned left = kBorder + (cell % columns_) * (cellWidth_ + kBorder);
    const unsigned top = kBorder + (cell / columns_) * (cellHeight_ + kBorder);
    // The box points into the sheet's own pixels, so writing to it changes the sheet.
    return sheet_.getPixelBox().getSubVolume(
        Ogre::Box(left, top, left + cellWidth_, top + cellHeight_));
}

void ContactSheet::Place(unsigned cell, const Ogre::Image& frame) {
    if (cell >= cells_ || frame.getWidth() == 0 || frame.getHeight() == 0) {
        return; // its cell stays dark
    }
    Ogre::Image::scale(frame.getPixelBox(), CellBox(cell), Ogre::Image::FILTER_BILINEAR);
}

Ogre::Image ContactSheet::Cell(unsigned cell) const {
    Ogre::Image pixels(Ogre::PF_BYTE_RGBA, cellWidth_, cellHeight_);
    if (cell < cells_) {
        Ogre::PixelUtil::bulkPixelConversion(CellBox(cell), pixels.getPixelBox());
    }
    return pixels;
}

bool ContactSheet::PutCell(unsigned cell, const Ogre::Image& pixels) {
    if (cell >= cells_ || pixels.getWidth() != cellWidth_ || pixels.getHeight() != cellHeight_) {
        return false;
    }
    Ogre::PixelUtil::bulkPixelConversion(pixels.getPixelBox(), CellBox(cell));
    return true;
}

} // namespace TAVRO::Host
