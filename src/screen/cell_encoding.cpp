/*
 * Encodes one 8×8 cell of a screen image: counts the pixels of each colour index, picks ink and
 * paper from those counts and the left cell's encoding, then writes eight bitmap bytes and one
 * attribute byte. Each returned encoding is the next cell's left.
 */
#include "screen/cell_encoding.h"

namespace {

constexpr int CellSide = 8;

// The ink and paper of a cell whose pixels of each colour are counted.
CellEncoding chooseInkAndPaper(const int (&pixels)[8], const CellEncoding& left) {
    int first = NoColour;
    int second = NoColour;
    for (int index = 0; index < 8; ++index) {
        if (pixels[index] > 0) {
            (first == NoColour ? first : second) = index;
        }
    }
    if (second == NoColour) {
        if (first == left.ink) {
            return {first, left.paper};
        }
        const int defaultInk = first == 7 ? 0 : 7;
        return {left.ink != NoColour ? left.ink : defaultInk, first};
    }
    if (left.paper == first || left.paper == second) {
        return {left.paper == first ? second : first, left.paper};
    }
    if (left.ink == first || left.ink == second) {
        return {left.ink, left.ink == first ? second : first};
    }
    // More pixels make the background; `first` is the lower index.
    return pixels[second] > pixels[first] ? CellEncoding{first, second}
                                          : CellEncoding{second, first};
}

}  // namespace

CellEncoding encodeCell(std::uint8_t* image, int cx, int cy, std::span<const int, 64> colours,
                        bool bright, const CellEncoding& left) {
    int pixels[8] = {};
    for (int colour : colours) {
        ++pixels[colour];
    }
    const CellEncoding encoding = chooseInkAndPaper(pixels, left);
    for (int r = 0; r < CellSide; ++r) {
        int bits = 0;
        for (int c = 0; c < CellSide; ++c) {
            // The leftmost pixel ends in bit 7, so a row with ink only at its two ends gives 0x81.
            bits = (bits << 1) | (colours[r * CellSide + c] == encoding.ink ? 1 : 0);
        }
        image[cellRowOffset(cx, cy, r)] = static_cast<std::uint8_t>(bits);
    }
    const bool showsBright = bright && pixels[0] < CellSide * CellSide;
    // Bright is bit 6, paper bits 3 to 5, ink bits 0 to 2: ink 5 on paper 2, bright, gives 0x40 |
    // 0x10 | 5 = 0x55.
    image[attributeOffset(cx, cy)] =
        static_cast<std::uint8_t>((showsBright ? 0x40 : 0) | (encoding.paper << 3) | encoding.ink);
    return encoding;
}
