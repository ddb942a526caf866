/*
 * Decides whether two screens show the same picture by comparing, cell by cell, the colours that
 * each pair of pixel bits gives under the two cells' attributes, in both flash phases.
 */
#include "files/screen_picture.h"

namespace {

// Index 0 stays 0 whether bright or not; any other index gains 8 when bright, so bright 5 becomes
// 13.
int shownColour(int index, bool bright) {
    return index == 0 ? 0 : index + (bright ? 8 : 0);
}

}  // namespace

std::uint8_t pixelLook(std::uint8_t attribute, bool set) {
    const bool bright = attributeBright(attribute);
    const int ink = shownColour(attributeInk(attribute), bright);
    const int paper = shownColour(attributePaper(attribute), bright);
    // Flash swaps ink and paper in the second phase. With ink 2, paper 7, bright and flash, a set
    // pixel gives 10 | 15 << 4 = 0xFA.
    const bool setInSecondPhase = set != attributeFlash(attribute);
    return static_cast<std::uint8_t>((set ? ink : paper) | (setInSecondPhase ? ink : paper) << 4);
}

bool sameCellPicture(const Screen& a, const Screen& b, int cx, int cy) {
    // Which pairs of bits (set in a, set in b) occur among the 64 pixels;
    // each pair that occurs must look the same.
    unsigned bothSet = 0;
    unsigned onlyA = 0;
    unsigned onlyB = 0;
    unsigned bothClear = 0;
    for (int r = 0; r < 8; ++r) {
        const unsigned rowA = a[cellRowOffset(cx, cy, r)];
        const unsigned rowB = b[cellRowOffset(cx, cy, r)];
        bothSet |= rowA & rowB;
        // The 0xFF mask drops the bits that ~ sets above the byte, which would otherwise record
        // pixel pairs that do not exist.
        onlyA |= rowA & ~rowB & 0xFFu;
        onlyB |= ~rowA & rowB & 0xFFu;
        bothClear |= ~(rowA | rowB) & 0xFFu;
    }
    const std::uint8_t attributeA = a[attributeOffset(cx, cy)];
    const std::uint8_t attributeB = b[attributeOffset(cx, cy)];
    const auto same = [&](unsigned occurs, bool setA, bool setB) {
        return occurs == 0 || pixelLook(attributeA, setA) == pixelLook(attributeB, setB);
    };
    return same(bothSet, true, true) && same(onlyA, true, false) && same(onlyB, false, true) &&
           same(bothClear, false, false);
}

bool samePicture(const Screen& a, const Screen& b) {
    for (int cy = 0; cy < CellRows; ++cy) {
        for (int cx = 0; cx < CellColumns; ++cx) {
            if (!sameCellPicture(a, b, cx, cy)) {
                return false;
            }
        }
    }
    return true;
}
