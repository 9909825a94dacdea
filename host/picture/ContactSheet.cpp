#include "host/picture/ContactSheet.h"

#include <algorithm>
#include <cmath>

namespace TAVRO::Host {
namespace {

unsigned ColumnsFor(unsigned frames) {
    return std::max(1u, static_cast<unsigned>(std::ceil(std::sqrt(double(frames)))));
}

} // namespace

ContactSheet::ContactSheet(unsigned frameCount, unsigned cellWidth, unsigned cellHeight)
    : frameCount_(std::max(1u, frameCount)), cellWidth_(std::max(1u, cellWidth)),
      cellHeight_(std::max(1u, cellHeight)), columns_(ColumnsFor(frameCount_)),
      rows_((frameCount_ + columns_ - 1) / columns_),
      sheet_(Ogre::PF_BYTE_RGBA, columns_ * (cellWidth_ + kBorder) + kBorder,
             rows_ * (cellHeight_ + kBorder) + kBorder) {
    sheet_.setTo(Ogre::ColourValue(0.15f, 0.15f, 0.15f, 1.0f));
}

void ContactSheet::Add(const Ogre::Image& frame) {
    if (added_ >= frameCount_ || frame.getWidth() == 0 || frame.getHeight() == 0) {
        return;
    }
    const unsigned column = added_ % columns_;
    const unsigned row = added_ / columns_;
    ++added_;
    const unsigned left = kBorder + column * (cellWidth_ + kBorder);
    const unsigned top = kBorder + row * (cellHeight_ + kBorder);
    const Ogre::PixelBox cell = sheet_.getPixelBox().getSubVolume(
        Ogre::Box(left, top, left + cellWidth_, top + cellHeight_));
    Ogre::Image::scale(frame.getPixelBox(), cell, Ogre::Image::FILTER_BILINEAR);
}

} // namespace TAVRO::Host
