// The main window's two panes, drawn from the screen image.
#pragma once

// Brings both panes up to date with ScreenBuffer at scale 2, highlighting
// cell (column, row) on both (-1, -1 highlights nothing); the grid follows
// the Grid checkbox, read once for both panes. Each pane draws only the
// cells whose bitmap bytes, attribute, highlight or grid differ from what it
// last drew them from, and shows only those; the pictures are then pixel for
// pixel what drawing every cell would give. A pane that cannot be drawn on
// is skipped.
void renderPanes(int column, int row);
