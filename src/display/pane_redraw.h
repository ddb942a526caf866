// Keeping a pane's picture up to date cell by cell.
//
// A pane remembers what every cell of its picture was last drawn from: its
// eight bitmap bytes, its attribute, whether it was highlighted and whether
// the grid was on. A redraw draws just the cells whose inputs differ, so a
// pointer movement redraws two cells, not the whole picture, and tells which
// areas of the picture it changed, so that only those are shown. Whatever
// the sequence of redraws, the picture is pixel for pixel what renderPane()
// would draw from the latest inputs.
#pragma once

#include <vector>

#include "display/cell_set.h"
#include "display/render.h"
#include "platform/changed_areas.h"
#include "platform/pictures.h"
#include "screen/layout.h"

class PaneRedraw {
  public:
    // A pane of `kind` at `scale` whose picture holds nothing it drew yet.
    PaneRedraw(PaneKind kind, int scale);

    // Brings `picture` up to date with `screen` highlighted at (column, row)
    // (-1, -1 for none), with or without the grid. The first redraw, and the
    // first after forget(), draws every cell. The result is the areas drawn,
    // cut to the picture: runs of cells along a cell row, equal runs of
    // consecutive rows joined.
    std::vector<PictureArea> redraw(ScreenView screen, int column, int row, bool grid,
                                    const PictureSpan& picture);

    // Forgets what the picture holds, as when it was drawn on by other code
    // or is another picture now: the next redraw draws every cell.
    void forget() { drawn_ = false; }

  private:
    // Marks the cells whose bitmap bytes or, on the colour pane, attribute
    // differ between the screen and the one last drawn.
    void markChangedBytes(ScreenView screen);

    PaneStyle style_;
    bool drawn_ = false;
    // The inputs of the last redraw.
    Screen lastScreen_{};
    PaneStyle lastStyle_{};
    // The cells to be drawn in this redraw.
    CellSet toDraw_;
};
