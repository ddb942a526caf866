/*
 * Pins down the screen layout functions: the bitmap byte of a pixel, the byte of one pixel row of
 * a character cell and its inverse, the attribute byte of a cell, and the fields, swap and palette
 * colour of an attribute byte. Exhaustive loops prove that the bitmap mapping covers every byte
 * exactly once and that the cell-row functions agree with it. Tables of known values fix the exact
 * arrangement.
 */
#include "screen/layout.h"

#include <gtest/gtest.h>

#include <array>

// Pixel row r of cell (cx, cy) starts at pixel (8 cx, 8 cy + r), so both functions must name the
// same byte.
TEST(BitmapOffset, EveryCellRowAgreesWithThePixelAddress) {
    for (int cy = 0; cy < CellRows; ++cy) {
        for (int cx = 0; cx < CellColumns; ++cx) {
            for (int r = 0; r < 8; ++r) {
                ASSERT_EQ(cellRowOffset(cx, cy, r), bitmapOffset(8 * cx, 8 * cy + r))
                    << cx << "," << cy << "," << r;
            }
        }
    }
}

// Counting how often each byte is hit, with every offset in range, shows the mapping is one to
// one: no byte is shared between groups or left unused.
TEST(BitmapOffset, EveryByteHoldsExactlyOneGroupOfEightPixels) {
    std::array<int, BitmapSize> groups{};
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; x += 8) {
            const int offset = bitmapOffset(x, y);
            ASSERT_GE(offset, 0);
            ASSERT_LT(offset, BitmapSize);
            // All eight pixels of a group share the byte, so x only matters in steps of eight.
            for (int i = 1; i < 8; ++i) {
                ASSERT_EQ(bitmapOffset(x + i, y), offset) << x + i << "," << y;
            }
            ++groups[offset];
        }
    }
    for (int offset = 0; offset < BitmapSize; ++offset) {
        ASSERT_EQ(groups[offset], 1) << "offset " << offset;
    }
}

struct PixelCase {
    int x, y, offset;
};

TEST(BitmapOffset, KnownPixels) {
    // The cases fit 2048 bytes per block of 64 pixel rows, 256 per pixel row within a cell, 32 per
    // cell row within the block, plus x / 8; for (100, 100) that is 2048 + 4 * 256 + 4 * 32 + 12 =
    // 3212.
    const PixelCase cases[] = {{0, 0, 0},      {8, 0, 1},       {7, 0, 0},        {0, 1, 256},
                               {0, 8, 32},     {0, 64, 2048},   {100, 100, 3212}, {255, 63, 2047},
                               {0, 128, 4096}, {255, 191, 6143}};
    for (const PixelCase& c : cases) {
        EXPECT_EQ(bitmapOffset(c.x, c.y), c.offset) << c.x << "," << c.y;
    }
}

struct CellRowCase {
    int cx, cy, r, offset;
};

TEST(CellRowOffset, KnownCellRows) {
    // The same arrangement by cell: (5, 9, 2) is 2048 for the second block, 2 * 256 for the row,
    // 32 for cell row 1 of that block and 5 for the column, giving 2597.
    const CellRowCase cases[] = {
        {0, 0, 0, 0}, {0, 8, 0, 2048}, {5, 9, 2, 2597}, {31, 7, 0, 255}, {31, 23, 7, 6143}};
    for (const CellRowCase& c : cases) {
        EXPECT_EQ(cellRowOffset(c.cx, c.cy, c.r), c.offset) << c.cx << "," << c.cy << "," << c.r;
        // Each known offset must also lead back to its cell and row.
        const CellRowPlace place = cellRowPlaceOf(c.offset);
        EXPECT_EQ((std::array{place.cx, place.cy, place.r}), (std::array{c.cx, c.cy, c.r}))
            << c.offset;
    }
}

TEST(CellRowPlaceOf, UndoesCellRowOffsetForEveryByte) {
    // Together with the range checks this shows cellRowPlaceOf inverts cellRowOffset over the
    // whole bitmap.
    for (int offset = 0; offset < BitmapSize; ++offset) {
        const CellRowPlace place = cellRowPlaceOf(offset);
        ASSERT_EQ(cellRowOffset(place.cx, place.cy, place.r), offset);
        ASSERT_LT(place.cx, CellColumns);
        ASSERT_LT(place.cy, CellRows);
        ASSERT_LT(place.r, 8);
    }
}

TEST(AttributeOffset, CellsInPlainRowOrderAfterTheBitmap) {
    // Attributes start right after the 6144 bitmap bytes, at 6144 + 32 cy + cx; (6, 3) gives 6144
    // + 96 + 6 = 6246.
    EXPECT_EQ(attributeOffset(0, 0), 6144);
    EXPECT_EQ(attributeOffset(31, 0), 6175);
    EXPECT_EQ(attributeOffset(0, 1), 6176);
    EXPECT_EQ(attributeOffset(6, 3), 6246);
    EXPECT_EQ(attributeOffset(31, 23), 6911);
}

TEST(SwapInkPaper, KnownAttributes) {
    EXPECT_EQ(swapInkPaper(71), 120);   // bright, paper 0, ink 7
    EXPECT_EQ(swapInkPaper(185), 143);  // flash, paper 7, ink 1
    EXPECT_EQ(swapInkPaper(143), 185);
    EXPECT_EQ(swapInkPaper(0), 0);
}

TEST(SwapInkPaper, ExchangesTheFieldsOfEveryByteAndKeepsFlashAndBright) {
    for (int value = 0; value < 256; ++value) {
        // Checked for all 256 values: the swap exchanges bits 0-2 with bits 3-5, keeps the top two
        // bits and undoes itself.
        const auto a = static_cast<std::uint8_t>(value);
        const std::uint8_t swapped = swapInkPaper(a);
        EXPECT_EQ(attributeInk(swapped), attributePaper(a)) << value;
        EXPECT_EQ(attributePaper(swapped), attributeInk(a)) << value;
        EXPECT_EQ(swapped & 0xC0, a & 0xC0) << value;
        EXPECT_EQ(swapInkPaper(swapped), a) << value;
    }
}

TEST(AttributeFields, BitsOfOneByte) {
    // Bit 7 is flash, bit 6 bright, bits 3-5 paper and bits 0-2 ink; the digit separators mark
    // those fields.
    const std::uint8_t a = 0b1'1'010'110;
    EXPECT_TRUE(attributeFlash(a));
    EXPECT_TRUE(attributeBright(a));
    EXPECT_EQ(attributePaper(a), 2);
    EXPECT_EQ(attributeInk(a), 6);
    // 0x7F clears only bit 7 and 0xBF only bit 6, so each flag is read from its own bit.
    EXPECT_FALSE(attributeFlash(0x7F));
    EXPECT_FALSE(attributeBright(0xBF));
}

TEST(PaletteColour, EveryIndexAtBothLevels) {
    // Index bits: green, red, blue; level 127 (not 128) or 255 when bright.
    const Rgb normal[8] = {{0, 0, 0},   {0, 0, 127},   {127, 0, 0},   {127, 0, 127},
                           {0, 127, 0}, {0, 127, 127}, {127, 127, 0}, {127, 127, 127}};
    const Rgb bright[8] = {{0, 0, 0},   {0, 0, 255},   {255, 0, 0},   {255, 0, 255},
                           {0, 255, 0}, {0, 255, 255}, {255, 255, 0}, {255, 255, 255}};
    for (int index = 0; index < 8; ++index) {
        EXPECT_EQ(paletteColour(index, 0), normal[index]) << index;
        EXPECT_EQ(paletteColour(index, 1), bright[index]) << index;
    }
}

TEST(PaletteColour, InkAndPaperOfAnAttributeShareItsBrightness) {
    // Attribute 7 is not bright, so its ink 7 shows at the lower level and its paper 0 as black.
    EXPECT_EQ(inkColour(7), (Rgb{127, 127, 127}));
    EXPECT_EQ(paperColour(7), (Rgb{0, 0, 0}));
    EXPECT_EQ(inkColour(0x4A), (Rgb{255, 0, 0}));  // bright, paper 1, ink 2
    EXPECT_EQ(paperColour(0x4A), (Rgb{0, 0, 255}));
    EXPECT_EQ(inkColour(0x8A), (Rgb{127, 0, 0}));  // flash plays no part
}
