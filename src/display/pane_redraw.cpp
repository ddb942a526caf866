#include "display/pane_redraw.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int Cells = CellColumns * CellRows;

// The cell whose index matches the highlighted pair, if any: the pair
// (column, row) matches cell 32 cy + cx when 32 row + column is that index.
int highlightedCell(const PaneStyle& style) {
    const std::int64_t index = 32 * static_cast<std::int64_t>(style.row) + style.column;
    return index >= 0 && index < Cells ? static_cast<int>(index) : -1;
}

// The cell whose pixel row a bitmap byte holds.
int cellOfBitmapByte(int offset) {
    const int third = offset / 2048;
    return 256 * third + offset % 256;
}

// The marked cells as areas of the picture: a run of marked cells along a
// cell row is one area, and a run just below an area of the same columns
// makes that area taller.
std::vector<PictureArea> areasOf(const std::vector<bool>& marked, int side,
                                 const PictureSpan& picture) {
    std::vector<PictureArea> areas;
    for (int cy = 0; cy < CellRows; ++cy) {
        for (int cx = 0; cx < CellColumns;) {
            if (!marked[static_cast<std::size_t>(32 * cy + cx)]) {
                ++cx;
                continue;
            }
            const int first = cx;
            while (cx < CellColumns && marked[static_cast<std::size_t>(32 * cy + cx)]) {
                ++cx;
            }
            const int x = first * side;
            const int y = cy * side;
            if (x >= picture.width || y >= picture.height) {
                continue;
            }
            const PictureArea area{x, y, std::min(cx * side, picture.width) - x,
                                   std::min(y + side, picture.height) - y};
            const auto above = std::find_if(areas.begin(), areas.end(), [&](const PictureArea& a) {
                return a.x == area.x && a.width == area.width && a.y + a.height == area.y;
            });
            if (above != areas.end()) {
                above->height += area.height;
            } else {
                areas.push_back(area);
            }
        }
    }
    return areas;
}

}  // namespace

PaneRedraw::PaneRedraw(PaneKind kind, int scale) : toDraw_(Cells) {
    style_.kind = kind;
    style_.scale = scale;
}

void PaneRedraw::markChangedBytes(ScreenView screen) {
    // A pixel row of 32 cells at a time: after most events all of them are
    // as they were.
    for (int offset = 0; offset < BitmapSize; offset += CellColumns) {
        if (std::memcmp(&screen[static_cast<std::size_t>(offset)],
                        &lastScreen_[static_cast<std::size_t>(offset)], CellColumns) == 0) {
            continue;
        }
        for (int i = offset; i < offset + CellColumns; ++i) {
            if (screen[static_cast<std::size_t>(i)] != lastScreen_[static_cast<std::size_t>(i)]) {
                toDraw_[static_cast<std::size_t>(cellOfBitmapByte(i))] = true;
            }
        }
    }
    if (style_.kind == PaneKind::Mono) {
        return;  // every cell of the bitmap pane has one attribute
    }
    for (int cell = 0; cell < Cells; ++cell) {
        const auto offset = static_cast<std::size_t>(AttributeStart + cell);
        if (screen[offset] != lastScreen_[offset]) {
            toDraw_[static_cast<std::size_t>(cell)] = true;
        }
    }
}

std::vector<PictureArea> PaneRedraw::redraw(ScreenView screen, int column, int row, bool grid,
                                            const PictureSpan& picture) {
    PaneStyle style = style_;
    style.column = column;
    style.row = row;
    style.grid = grid;
    if (!drawn_ || grid != lastStyle_.grid) {
        std::fill(toDraw_.begin(), toDraw_.end(), true);
    } else {
        std::fill(toDraw_.begin(), toDraw_.end(), false);
        markChangedBytes(screen);
        const int before = highlightedCell(lastStyle_);
        const int now = highlightedCell(style);
        if (before != now) {
            for (const int cell : {before, now}) {
                if (cell >= 0) {
                    toDraw_[static_cast<std::size_t>(cell)] = true;
                }
            }
        }
    }
    for (int cell = 0; cell < Cells; ++cell) {
        if (toDraw_[static_cast<std::size_t>(cell)]) {
            renderCell(screen, style, cell, picture);
        }
    }
    std::copy(screen.begin(), screen.end(), lastScreen_.begin());
    lastStyle_ = style;
    drawn_ = true;
    return areasOf(toDraw_, 8 * style.scale, picture);
}
