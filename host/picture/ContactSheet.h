#pragma once

#include <OGRE/OgreColourValue.h>
#include <OGRE/OgreImage.h>

namespace TAVRO::Host {

// A grid of small copies of a run of frames in one picture: the frames fill the cells row by row,
// left to right, in the order they are added. The grid is as square as the cell count allows.
// However long the run, the sheet stays small: it has at most kMaxCells cells, showing frames
// chosen evenly over the run (the first and the last among them), each at most kMaxCellSide
// pixels a side.
class ContactSheet {
public:
    static constexpr unsigned kMaxCells = 100;
    static constexpr unsigned kMaxCellSide = 256;

    // A sheet for a run of `frameCount` frames (at least 1), each cell `cellWidth` x `cellHeight`
    // pixels (each 1 to kMaxCellSide) with a thin dark border.
    ContactSheet(unsigned frameCount, unsigned cellWidth, unsigned cellHeight);

    // Takes the run's next frame: scales it into the next free cell when it is one the sheet
    // shows, else passes over it. Frames beyond frameCount are ignored.
    void Add(const Ogre::Image& frame);

    // For a sheet made from the frames of several runs, each rendering a part: the cell that frame
    // `frame` of the whole fills, if any; Place scales a frame into its cell as Add does; Cell
    // gives a filled cell's pixels and PutCell puts such pixels back, unscaled, so that a sheet
    // put together from cells is the sheet of the whole run, byte for byte.
    bool CellOfFrame(unsigned frame, unsigned& cell) const;
    void Place(unsigned cell, const Ogre::Image& frame);
    Ogre::Image Cell(unsigned cell) const;
    bool PutCell(unsigned cell, const Ogre::Image& pixels);

    // The index in the run of the frame that cell `cell` shows.
    unsigned FrameOfCell(unsigned cell) const;
    unsigned Cells() const { return cells_; }

    unsigned Columns() const { return columns_; }
    unsigned Rows() const { return rows_; }
    const Ogre::Image& Picture() const { return sheet_; }

private:
    static constexpr unsigned kBorder = 2;

    Ogre::PixelBox CellBox(unsigned cell) const;

    unsigned frameCount_;
    unsigned cells_;
    unsigned cellWidth_;
    unsigned cellHeight_;
    unsigned columns_;
    unsigned rows_;
    unsigned offered_ = 0; // frames of the run taken so far
    unsigned added_ = 0;   // cells filled
    Ogre::Image sheet_;
};

} // namespace TAVRO::Host
