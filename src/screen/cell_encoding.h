// How a cell that shows at most two colours of one brightness is written as
// a bitmap, an ink and a paper, so that a colour shared by neighbouring
// cells keeps its role across them and ink never equals paper: Optimize
// finds nothing to re-encode in a screen written this way.
//
// Each row of cells is encoded left to right, each cell after the one on its
// left (none at column 0):
//  - two colours: a colour that is the left cell's paper stays paper; else
//    a colour that is the left cell's ink stays ink; else the colour with
//    more pixels is paper, on a tie the lower index. Bits are set where the
//    ink is.
//  - one colour: the left cell's ink stays ink, all bits set, on the left
//    cell's paper; any other colour is paper with all bits clear, under the
//    left cell's ink (at column 0 white, or black on white paper).
//  - bright when the colours are the bright ones and the cell shows a
//    colour other than black; never flash.
#pragma once

#include <cstdint>
#include <span>

#include "screen/layout.h"

constexpr int NoColour = -1;

// The ink and paper a cell was given; NoColour for both before column 0.
struct CellEncoding {
    int ink = NoColour;
    int paper = NoColour;
};

// Writes cell (cx, cy) of `image` (a whole screen) showing `colours`, the
// colour index 0..7 of each of its 64 pixels row by row, at most two
// distinct, after the cell on its left encoded as `left`. Returns this
// cell's encoding, the `left` of the next cell.
CellEncoding encodeCell(std::uint8_t* image, int cx, int cy, std::span<const int, 64> colours,
                        bool bright, const CellEncoding& left);
