/*
 * Re-encodes cells of a screen image in place without changing the colours shown: each cell's
 * bitmap is inverted and its ink and paper are swapped, for one cell, for all cells, or for cells
 * chosen pair by pair.
 */
#include "screen/operations.h"

#include <cstddef>
#include <cstdint>

void flipCell(ScreenBytes image, int cx, int cy) {
    for (int r = 0; r < 8; ++r) {
        std::uint8_t& row = image[static_cast<std::size_t>(cellRowOffset(cx, cy, r))];
        row = static_cast<std::uint8_t>(255 - row);
    }
    std::uint8_t& attribute = image[static_cast<std::size_t>(attributeOffset(cx, cy))];
    attribute = swapInkPaper(attribute);
}

void invertScreen(ScreenBytes image) {
    for (std::size_t offset = 0; offset < BitmapSize; ++offset) {
        image[offset] ^= 255;
    }
    for (std::size_t offset = AttributeStart; offset < ScreenSize; ++offset) {
        image[offset] = swapInkPaper(image[offset]);
    }
}

void optimizeScreen(ScreenBytes image) {
    for (int cy = 0; cy < CellRows; ++cy) {
        for (int cx = 0; cx + 1 < CellColumns; ++cx) {
            const std::uint8_t left = image[static_cast<std::size_t>(attributeOffset(cx, cy))];
            const std::uint8_t right = image[static_cast<std::size_t>(attributeOffset(cx + 1, cy))];
            // A flip makes the right cell's ink its old paper and its paper its old ink, so the
            // pair then shares an ink or a paper; bright is not compared.
            if (attributeInk(left) == attributePaper(right) ||
                attributeInk(right) == attributePaper(left)) {
                flipCell(image, cx + 1, cy);
            }
        }
    }
}
