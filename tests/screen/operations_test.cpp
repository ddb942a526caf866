/*
 * Tests three in-place operations on a full screen image, bitmap followed by attributes: flipping
 * one cell, inverting the whole screen and optimizing it. Each runs on a pseudo-random image so
 * that any byte changed by mistake shows. Expected images are built with flipCell itself, so the
 * other two operations are checked as sequences of cell flips. The optimize cases fix its rule:
 * along each row, a cell is flipped when its paper matches the left neighbour's ink or its ink
 * matches the left neighbour's paper. Flash and bright are ignored, and the left attribute is read
 * after any flip of its own.
 */
#include "screen/operations.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "screen/layout.h"

namespace {

using Image = std::array<std::uint8_t, ScreenSize>;

// Every byte different from its neighbours, so a byte flipped or left
// alone by mistake shows.
Image patternImage() {
    // Each byte takes bits 16 to 23 of a linear congruential state that wraps modulo 2^32 as
    // unsigned arithmetic.
    Image image{};
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : image) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    return image;
}

// Returns a reference so tests can set a cell's attribute by assignment.
std::uint8_t& attributeOf(Image& image, int cx, int cy) {
    return image[attributeOffset(cx, cy)];
}

}  // namespace

TEST(FlipCell, InvertsTheCellsBytesAndSwapsItsColoursOnly) {
    const Image before = patternImage();
    Image image = before;
    // Cell (5, 9) covers pixels 40 to 47 across and rows 72 to 79, hence the offsets built below.
    flipCell(ScreenBytes(image.data(), ScreenSize), 5, 9);

    Image expected = before;
    for (int r = 0; r < 8; ++r) {
        const int offset = bitmapOffset(40, 72 + r);
        expected[offset] = static_cast<std::uint8_t>(~before[offset]);
    }
    expected[attributeOffset(5, 9)] = swapInkPaper(before[attributeOffset(5, 9)]);
    // Comparing whole images also proves every other byte untouched.
    EXPECT_EQ(image, expected);
}

TEST(FlipCell, TwiceGivesBackTheImage) {
    const Image before = patternImage();
    Image image = before;
    // Corner cells and one inside, each flipped twice in place.
    for (const auto& [cx, cy] : {std::pair{0, 0}, {31, 23}, {17, 8}}) {
        flipCell(ScreenBytes(image.data(), ScreenSize), cx, cy);
        flipCell(ScreenBytes(image.data(), ScreenSize), cx, cy);
        EXPECT_EQ(image, before) << cx << "," << cy;
    }
}

TEST(InvertScreen, IsFlipCellOnEveryCell) {
    Image inverted = patternImage();
    Image flipped = inverted;
    // Flipping the 768 cells one by one below must give exactly the bytes of this single
    // inversion.
    invertScreen(ScreenBytes(inverted.data(), ScreenSize));
    for (int cy = 0; cy < CellRows; ++cy) {
        for (int cx = 0; cx < CellColumns; ++cx) {
            flipCell(ScreenBytes(flipped.data(), ScreenSize), cx, cy);
        }
    }
    EXPECT_EQ(inverted, flipped);
}

TEST(InvertScreen, TwiceGivesBackTheImage) {
    const Image before = patternImage();
    Image image = before;
    invertScreen(ScreenBytes(image.data(), ScreenSize));
    invertScreen(ScreenBytes(image.data(), ScreenSize));
    EXPECT_EQ(image, before);
}

TEST(InvertScreen, ZeroImageGetsAllInkAndKeepsZeroAttributes) {
    Image image{};
    invertScreen(ScreenBytes(image.data(), ScreenSize));
    for (int offset = 0; offset < ScreenSize; ++offset) {
        // Zero bitmap bytes invert to 255, and attribute 0 has ink and paper both 0, so its swap
        // is 0 again.
        ASSERT_EQ(image[offset], offset < BitmapSize ? 255 : 0) << "offset " << offset;
    }
}

TEST(ScreenOperations, KeepFlashAndBrightOfEveryAttribute) {
    const Image before = patternImage();
    using Operation = void (*)(ScreenBytes);
    // The lambda captures nothing, so it converts to the same function pointer type as the two
    // named operations.
    const Operation operations[] = {invertScreen, optimizeScreen,
                                    [](ScreenBytes image) { flipCell(image, 3, 4); }};
    for (const Operation operation : operations) {
        Image image = before;
        // The std::array converts to ScreenBytes at the call.
        operation(image);
        // 0xC0 masks flash and bright.
        for (int offset = AttributeStart; offset < ScreenSize; ++offset) {
            ASSERT_EQ(image[offset] & 0xC0, before[offset] & 0xC0) << "offset " << offset;
        }
    }
}

namespace {

// Paper 2, ink 1: never passes the test next to itself, nor after the last
// cell of any case below, so only the cells a case sets take part.
constexpr std::uint8_t Neutral = 0x11;

struct OptimizeCase {
    const char* name;
    std::vector<std::uint8_t> rowStart;  // attributes of the first cells; the rest Neutral
    // Expected attributes of the same cells after optimizing.
    std::vector<std::uint8_t> rowAfter;
    // Columns in the test row that must be flipped, bitmap and attribute; every other cell must
    // stay as it was.
    std::vector<int> flippedColumns;
};

}  // namespace

TEST(OptimizeScreen, FlipsTheRightCellOfMatchingPairsLeftToRight) {
    // Cell 0 is 0x07 (paper 0, ink 7) and the rest 0x38 (paper 7, ink 0); each 0x38 flips to 0x07,
    // which then matches the next 0x38, so flips ripple to the end of the row.
    const std::vector<std::uint8_t> chain = [] {
        std::vector<std::uint8_t> row(CellColumns, 0x38);
        row[0] = 0x07;
        return row;
    }();
    std::vector<int> allButFirst;
    for (int cx = 1; cx < CellColumns; ++cx) {
        allButFirst.push_back(cx);
    }

    // In the first case 0x07 has ink 7 and 0x3B has paper 7, so the right cell flips to 0x1F,
    // paper 3 ink 7. In the fourth, the middle cell becomes 0x07, and the third cell, also 0x07,
    // has no match with it, though it would with the original 0x38.
    const OptimizeCase cases[] = {
        {"left ink is right paper", {0x07, 0x3B}, {0x07, 0x1F}, {1}},
        {"right ink is left paper", {0x38, 0x1F}, {0x38, 0x3B}, {1}},
        {"both at once", {0x07, 0x38}, {0x07, 0x07}, {1}},
        {"a flipped cell is read afresh", {0x07, 0x38, 0x07}, {0x07, 0x07, 0x07}, {1}},
        {"a flip carries along the row", chain, std::vector<std::uint8_t>(32, 0x07), allButFirst},
        {"ink equal to paper keeps its attribute", {0x07, 0x3F}, {0x07, 0x3F}, {1}},
        {"flash and bright take no part", {0x47, 0xB8}, {0x47, 0x87}, {1}},
        {"no shared colour", {0x0A, 0x1C}, {0x0A, 0x1C}, {}},
    };
    constexpr int Row = 13;
    for (const OptimizeCase& c : cases) {
        Image image = patternImage();
        // Every attribute is set to Neutral first so only the row under test can match; bitmap
        // bytes keep the pattern so flips show.
        for (int cy = 0; cy < CellRows; ++cy) {
            for (int cx = 0; cx < CellColumns; ++cx) {
                attributeOf(image, cx, cy) = Neutral;
            }
        }
        for (std::size_t cx = 0; cx < c.rowStart.size(); ++cx) {
            attributeOf(image, static_cast<int>(cx), Row) = c.rowStart[cx];
        }
        // The expected image is the prepared one with exactly the listed cells flipped.
        Image expected = image;
        for (const int cx : c.flippedColumns) {
            flipCell(ScreenBytes(expected.data(), ScreenSize), cx, Row);
        }

        optimizeScreen(ScreenBytes(image.data(), ScreenSize));

        // Checked per cell first so a failure names the case and column.
        for (std::size_t cx = 0; cx < c.rowAfter.size(); ++cx) {
            EXPECT_EQ(attributeOf(image, static_cast<int>(cx), Row), c.rowAfter[cx])
                << c.name << ", cell " << cx;
        }
        EXPECT_EQ(image, expected) << c.name;
    }
}

TEST(OptimizeScreen, ZeroImageFlipsEveryCellButTheFirstColumn) {
    Image image{};
    optimizeScreen(ScreenBytes(image.data(), ScreenSize));
    for (int cy = 0; cy < CellRows; ++cy) {
        for (int cx = 0; cx < CellColumns; ++cx) {
            for (int r = 0; r < 8; ++r) {
                // With every attribute 0, each cell's paper equals its left neighbour's ink, and
                // the swapped attribute is 0 again, so the match holds all along every row; column
                // 0 has no left neighbour.
                ASSERT_EQ(image[cellRowOffset(cx, cy, r)], cx == 0 ? 0 : 255) << cx << "," << cy;
            }
            ASSERT_EQ(attributeOf(image, cx, cy), 0) << cx << "," << cy;
        }
    }
}

TEST(OptimizeScreen, CellWithInkEqualToPaperIsInvertedOnEveryRun) {
    Image image{};
    attributeOf(image, 0, 0) = 0x07;
    attributeOf(image, 1, 0) = 0x3F;
    // Cell (1, 0) has ink and paper 7, and its paper matches the left cell's ink 7; its swapped
    // attribute is unchanged, so the next run matches again and flips it back.
    optimizeScreen(ScreenBytes(image.data(), ScreenSize));
    EXPECT_EQ(image[cellRowOffset(1, 0, 0)], 255);
    optimizeScreen(ScreenBytes(image.data(), ScreenSize));
    EXPECT_EQ(image[cellRowOffset(1, 0, 0)], 0);
    EXPECT_EQ(attributeOf(image, 1, 0), 0x3F);
}
