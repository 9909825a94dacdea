#pragma once

#include <OGRE/OgreColourValue.h>
#include <OGRE/OgreImage.h>

namespace TAVRO::Host {

// A grid of small copies of a run of frames in one picture: the frames fill the cells row by row,
// left to right, in the order they are added. The grid is as square as the frame count allows.
class ContactSheet {
public:
    // A sheet for `frameCount` frames (at least 1), each cell `cellWidth` x `cellHeight` pixels
    // (at least 1 each) with a thin dark border.
    ContactSheet(unsigned frameCount, unsigned cellWidth, unsigned cellHeight);

    // Scales `frame` into the next free cell; frames beyond frameCount are ignored.
    void Add(const Ogre::Image& frame);

    unsigned Columns() const { return columns_; }
    unsigned Rows() const { return rows_; }
    const Ogre::Image& Picture() const { return sheet_; }

private:
    static constexpr unsigned kBorder = 2;

    unsigned frameCount_;
    unsigned cellWidth_;
    unsigned cellHeight_;
    unsigned columns_;
    unsigned rows_;
    unsigned added_ = 0;
    Ogre::Image sheet_;
};

} // namespace TAVRO::Host
