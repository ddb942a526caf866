/*
 * Records which parts of a picture changed as a grid of 16-pixel tiles, one byte each, and turns
 * the grid back into rectangles. mark sets every tile a rectangle touches and raises any_; take
 * scans the grid row by row, clearing tiles as it goes. It emits each run of set tiles, clipped to
 * the picture, or stacks it onto an area of the same columns ending just above. After take the
 * grid is empty, ready for the next marks.
 */
#include "platform/changed_areas.h"

#include <algorithm>

// Counts round up: a 33-pixel width gives 3 tile columns, the last mostly outside the picture.
ChangedAreas::ChangedAreas(int width, int height)
    : width_(width),
      height_(height),
      across_((width + TileSide - 1) / TileSide),
      down_((height + TileSide - 1) / TileSide),
      tiles_(static_cast<std::size_t>(across_) * static_cast<std::size_t>(down_), 0) {}

void ChangedAreas::mark(std::int64_t left, std::int64_t top, std::int64_t right,
                        std::int64_t bottom) {
    const auto firstColumn = static_cast<int>(left / TileSide);
    // Right and bottom are exclusive: right 16 gives (16 - 1) / 16 = 0, so only column 0.
    const auto lastColumn = static_cast<int>((right - 1) / TileSide);
    for (auto row = static_cast<int>(top / TileSide); row <= (bottom - 1) / TileSide; ++row) {
        std::uint8_t* tiles = tiles_.data() + static_cast<std::size_t>(row) * across_;
        std::fill(tiles + firstColumn, tiles + lastColumn + 1, std::uint8_t{1});
    }
    any_ = true;
}

std::vector<PictureArea> ChangedAreas::take() {
    std::vector<PictureArea> areas;
    if (!any_) {
        return areas;
    }
    // The runs of each tile row; a run just below an area of the same
    // columns makes that area taller instead.
    for (int row = 0; row < down_; ++row) {
        std::uint8_t* tiles = tiles_.data() + static_cast<std::size_t>(row) * across_;
        for (int column = 0; column < across_;) {
            if (tiles[column] == 0) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < across_ && tiles[column] != 0) {
                tiles[column++] = 0;
            }
            const int y = row * TileSide;
            // Clipping to the picture: a lone run in column 2 of a 33-pixel width gives min(48,
            // 33) - 32 = 1.
            PictureArea area{first * TileSide, y,
                             std::min(column * TileSide, width_) - first * TileSide,
                             std::min(y + TileSide, height_) - y};
            // Only an area whose bottom meets this row's top can grow, so an empty row in between
            // starts a new area.
            const auto above = std::find_if(areas.begin(), areas.end(), [&](const PictureArea& a) {
                return a.x == area.x && a.width == area.width && a.y + a.height == y;
            });
            if (above != areas.end()) {
                above->height += area.height;
            } else {
                areas.push_back(area);
            }
        }
    }
    any_ = false;
    return areas;
}
