#include "display/pane_redraw.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Adds the cell whose index 32 cy + cx matches the highlighted pair
// (column, row), if any: 32 row + column is that index.
void addHighlightedCell(const PaneStyle& style, CellSet& cells) {
    const std::int64_t index = 32 * static_cast<std::int64_t>(style.row) + style.column;
    if (index >= 0 && index < CellColumns * CellRows) {
        cells.add(static_cast<int>(index % CellColumns), static_cast<int>(index / CellColumns));
    }
}

// The cell whose pixel row a bitmap byte holds.
void addCellOfBitmapByte(int offset, CellSet& cells) {
    const CellRowPlace place = cellRowPlaceOf(offset);
    cells.add(place.cx, place.cy);
}

// The cells as areas of the picture: a run of cells along a cell row is one
// area, and a run just below an area of the same columns makes that area
// taller.
std::vector<PictureArea> areasOf(const CellSet& cells, int side, const PictureSpan& picture) {
    std::vector<PictureArea> areas;
    for (int cy = 0; cy < CellRows; ++cy) {
        for (std::uint32_t left = cells.row(cy); left != 0;) {
            const int first = std::countr_zero(left);
            const int count = std::countr_one(left >> first);
            left = count + first >= 32 ? 0 : left & ~((1u << (first + count)) - 1);
            const int x = first * side;
            const int y = cy * side;
            if (x >= picture.width || y >= picture.height) {
                continue;
            }
            const PictureArea area{x, y, std::min((first + count) * side, picture.width) - x,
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

PaneRedraw::PaneRedraw(PaneKind kind, int scale) {
    style_.kind = kind;
    style_.scale = scale;
}

void PaneRedraw::markChangedBytes(ScreenView screen) {
    // A pixel row of 32 cells at a time: most of them are as they were.
    for (int offset = 0; offset < BitmapSize; offset += CellColumns) {
        if (std::memcmp(&screen[static_cast<std::size_t>(offset)],
                        &lastScreen_[static_cast<std::size_t>(offset)], CellColumns) == 0) {
            continue;
        }
        for (int i = offset; i < offset + CellColumns; ++i) {
            if (screen[static_cast<std::size_t>(i)] != lastScreen_[static_cast<std::size_t>(i)]) {
                addCellOfBitmapByte(i, toDraw_);
            }
        }
    }
    if (style_.kind == PaneKind::Mono) {
        return;  // every cell of the bitmap pane has one attribute
    }
    for (int cy = 0; cy < CellRows; ++cy) {
        for (int cx = 0; cx < CellColumns; ++cx) {
            const auto offset = static_cast<std::size_t>(attributeOffset(cx, cy));
            if (screen[offset] != lastScreen_[offset]) {
                toDraw_.add(cx, cy);
            }
        }
    }
}

std::vector<PictureArea> PaneRedraw::redraw(ScreenView screen, int column, int row, bool grid,
                                            const PictureSpan& picture) {
    PaneStyle style = style_;
    style.column = column;
    style.row = row;
    style.grid = grid;
    const bool sameBytes =
        drawn_ && std::memcmp(screen.data(), lastScreen_.data(), ScreenSize) == 0;
    toDraw_.clear();
    if (!drawn_ || grid != lastStyle_.grid) {
        toDraw_.addAll();
    } else {
        if (!sameBytes) {
            markChangedBytes(screen);
        }
        if (32 * static_cast<std::int64_t>(style.row) + style.column !=
            32 * static_cast<std::int64_t>(lastStyle_.row) + lastStyle_.column) {
            addHighlightedCell(lastStyle_, toDraw_);
            addHighlightedCell(style, toDraw_);
        }
    }
    renderCells(screen, style, toDraw_, picture);
    if (!sameBytes) {
        std::copy(screen.begin(), screen.end(), lastScreen_.begin());
    }
    lastStyle_ = style;
    drawn_ = true;
    return areasOf(toDraw_, 8 * style.scale, picture);
}
