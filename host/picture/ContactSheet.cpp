#include "host/picture/ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace TAVRO::Host {
namespace {

unsigned ColumnsFor(unsigned frames) {
    return std::max(1u, static_cast<unsigned>(std::ceil(std::sqrt(double(frames)))));
}

} // namespace

ContactSheet::ContactSheet(unsigned frameCount, unsigned cellWidth, unsigned cellHeight)
    : frameCount_(std::max(1u, frameCount)), cells_(std::min(frameCount_, kMaxCells)),
      cellWidth_(std::clamp(cellWidth, 1u, kMaxCellSide)),
      cellHeight_(std::clamp(cellHeight, 1u, kMaxCellSide)), columns_(ColumnsFor(cells_)),
      rows_((cells_ + columns_ - 1) / columns_),
      sheet_(Ogre::PF_BYTE_RGBA, columns_ * (cellWidth_ + kBorder) + kBorder,
             rows_ * (cellHeight_ + kBorder) + kBorder) {
    sheet_.setTo(Ogre::ColourValue(0.15f, 0.15f, 0.15f, 1.0f));
}

ContactSheet::CellSize ContactSheet::CellFor(unsigned width, unsigned height) {
    const unsigned longer = std::max({width, height, 1u});
    const unsigned side = std::min(kMaxCellSide, longer);
    return {std::max(1u, width * side / longer), std::max(1u, height * side / longer)};
}

unsigned ContactSheet::FrameOfCell(unsigned cell) const {
    if (cells_ <= 1) {
        return 0;
    }
    return static_cast<unsigned>(std::uint64_t(cell) * (frameCount_ - 1) / (cells_ - 1));
}

void ContactSheet::Add(const Ogre::Image& frame) {
    const unsigned index = offered_++;
    if (added_ >= cells_ || index != FrameOfCell(added_)) {
        return;
    }
    const unsigned column = added_ % columns_;
    const unsigned row = added_ / columns_;
    ++added_;
    if (frame.getWidth() == 0 || frame.getHeight() == 0) {
        return; // its cell stays dark
    }
    const unsigned left = kBorder + column * (cellWidth_ + kBorder);
    const unsigned top = kBorder + row * (cellHeight_ + kBorder);
    const Ogre::PixelBox cell = sheet_.getPixelBox().getSubVolume(
        Ogre::Box(left, top, left + cellWidth_, top + cellHeight_));
    Ogre::Image::scale(frame.getPixelBox(), cell, Ogre::Image::FILTER_BILINEAR);
}

} // namespace TAVRO::Host
