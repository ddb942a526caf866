// Which parts of a picture a drawing changed (internal to the services
// layer), so that a canvas passes only those to the window system.
//
// The picture is cut into tiles of 16 x 16 pixels, one cell of a pane;
// a change anywhere in a tile marks the whole tile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A rectangle of a picture, in its pixels.
struct PictureArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureArea&, const PictureArea&) = default;
};

class ChangedAreas {
  public:
    static constexpr int TileSide = 16;

    ChangedAreas(int width, int height);

    // Marks the pixels left <= x < right, top <= y < bottom as changed;
    // they must lie inside the picture and be at least one pixel.
    void mark(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);

    // The changed tiles as rectangles inside the picture: runs of tiles
    // along a row, and runs of equal rows joined into one; then nothing is
    // marked any more.
    std::vector<PictureArea> take();

  private:
    int width_;
    int height_;
    int across_;
    int down_;
    bool any_ = false;
    std::vector<std::uint8_t> tiles_;  // 1 for a changed tile, row by row
};
