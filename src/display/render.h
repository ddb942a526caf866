// Drawing a screen image as a pane of the window program shows it, into a
// picture the caller owns.
//
// The bitmap pane shows the bare bitmap: every cell is drawn with attribute
// 7, set pixels grey on black. The colour pane shows the picture in its
// attribute colours. One cell can be highlighted by complementing its
// attribute, every bit of it. With the grid, a blue line runs along the
// first picture column and row of every cell (none after the last cell).
#pragma once

#include <cstdint>

#include "display/cell_set.h"
#include "platform/pictures.h"
#include "screen/layout.h"

enum class PaneKind { Mono, Colour };

// How a pane shows a screen.
struct PaneStyle {
    PaneKind kind = PaneKind::Colour;
    // The highlighted cell: the cell whose index 32 cy + cx equals 32 row +
    // column; -1, -1 highlights nothing.
    int column = -1;
    int row = -1;
    bool grid = false;
    // Screen pixel (x, y) becomes the box (scale x, scale y, scale, scale).
    int scale = 1;
};

// The pure renderer: draws every cell of `screen` into `picture`, cut to its
// size, from nothing but its arguments. A picture of 256 x 192 times the
// scale holds the whole pane.
void renderPane(ScreenView screen, const PaneStyle& style, const PictureSpan& picture);

// Draws only the cells of the set, exactly as renderPane() draws them.
void renderCells(ScreenView screen, const PaneStyle& style, const CellSet& cells,
                 const PictureSpan& picture);

// Draws the cells of character row `cy` (0 to 23) into `band`, whose row 0
// is the row's first: a band of 8 x scale rows holds them, exactly as
// renderPane() draws them. For drawing a pane a part at a time.
void renderCellRow(ScreenView screen, const PaneStyle& style, int cy, const PictureSpan& band);

// The picture pixel (0xFFRRGGBB) of a colour as panes show it.
constexpr std::uint32_t panePixel(Rgb colour) {
    return 0xFF000000u | (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) |
           colour.blue;
}
