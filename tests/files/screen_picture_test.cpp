/*
 * Checks the picture comparisons and the cell-forms list against a reference model of the two
 * flash phases. One cell at (Cx, Cy) of an otherwise fixed, arbitrary screen is given each kind of
 * bitmap and attribute in turn. Its 64 pixels in both phases, as the model draws them, are the
 * standard each answer is judged by. sameCellPicture and samePicture must report a match exactly
 * when the model's pixels match, and cellForms must accept exactly the bitmap and attribute pairs
 * that look like the original, across six bitmaps and all 256 attributes.
 */
#include "files/screen_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "files/cell_forms.h"
#include "support/flash_picture_model.h"

namespace {

using Rows = std::array<std::uint8_t, 8>;

// The one cell that each test varies and inspects; every other cell keeps the same bytes.
constexpr int Cx = 9;
constexpr int Cy = 13;

Rows rowsFilled(std::uint8_t value) {
    Rows rows{};
    rows.fill(value);
    return rows;
}

const Rows Pattern{0x3C, 0x42, 0x81, 0x81, 0xFF, 0x00, 0x18, 0x24};
// Inverted is Pattern with every bit flipped, so with ink and paper swapped it draws the same
// picture.
const Rows Inverted{0xC3, 0xBD, 0x7E, 0x7E, 0x00, 0xFF, 0xE7, 0xDB};

struct CellCase {
    const char* name;
    Rows rows;
    std::uint8_t attribute;  // flash 128, bright 64, paper * 8, ink
};

// One cell of every kind the freedoms depend on.
const CellCase Cells[] = {
    {"two colours", Pattern, 5 * 8 + 2},
    {"two colours, flashing", Pattern, 128 + 5 * 8 + 2},
    {"two colours, one black, bright", Pattern, 64 + 3 * 8 + 0},
    {"clear", rowsFilled(0), 6 * 8 + 3},
    {"clear, flashing", rowsFilled(0), 128 + 6 * 8 + 3},
    {"full", rowsFilled(0xFF), 64 + 1 * 8 + 4},
    {"full, flashing", rowsFilled(0xFF), 128 + 1 * 8 + 4},
    {"ink equals paper", Pattern, 4 * 8 + 4},
    {"ink equals paper, flashing and bright", Pattern, 128 + 64 + 4 * 8 + 4},
    {"all black, bright", Pattern, 64},
    {"clear on black", rowsFilled(0), 0 * 8 + 7},
};

Screen screenWithCell(const Rows& rows, std::uint8_t attribute) {
    Screen screen{};
    for (std::size_t offset = 0; offset < screen.size(); ++offset) {
        // offset * 7 is truncated to a byte, so the other cells hold varied but fixed bytes that
        // are the same in both screens compared.
        screen[offset] = static_cast<std::uint8_t>(offset * 7);  // other cells: anything
    }
    for (int r = 0; r < 8; ++r) {
        screen[cellRowOffset(Cx, Cy, r)] = rows[static_cast<std::size_t>(r)];
    }
    screen[attributeOffset(Cx, Cy)] = attribute;
    return screen;
}

// The cell's 64 pixels in both phases, as the model has them.
std::vector<std::array<std::uint8_t, 3>> modelCell(const Screen& screen) {
    std::vector<std::array<std::uint8_t, 3>> pixels;
    for (int phase = 0; phase < 2; ++phase) {
        // Pixels go in by phase, then row, then column, so two vectors are equal only when each
        // pixel matches in place.
        for (int y = 8 * Cy; y < 8 * Cy + 8; ++y) {
            for (int x = 8 * Cx; x < 8 * Cx + 8; ++x) {
                pixels.push_back(flashPhasePixel(screen.data(), phase, x, y));
            }
        }
    }
    return pixels;
}

// Bitmaps that stand for every kind: clear, full, the cell's own, its
// inverse, and another mixed one.
std::vector<Rows> bitmapsFor(const Rows& own) {
    Rows inverse{};
    for (std::size_t r = 0; r < 8; ++r) {
        inverse[r] = static_cast<std::uint8_t>(~own[r]);
    }
    // For a cell whose own rows are Pattern, own repeats Pattern and inverse repeats Inverted,
    // which only costs time.
    return {rowsFilled(0), rowsFilled(0xFF), own, inverse, Inverted, Pattern};
}

TEST(ScreenPicture, IsTheSameExactlyWhenEveryPixelLooksTheSameInBothPhases) {
    for (const CellCase& cell : Cells) {
        const Screen original = screenWithCell(cell.rows, cell.attribute);
        const auto picture = modelCell(original);
        for (const Rows& rows : bitmapsFor(cell.rows)) {
            // All 256 attributes, so every flash and bright combination is tried with every ink
            // and paper.
            for (int value = 0; value < 256; ++value) {
                const Screen other = screenWithCell(rows, static_cast<std::uint8_t>(value));
                const bool same = modelCell(other) == picture;
                EXPECT_EQ(sameCellPicture(original, other, Cx, Cy), same)
                    << cell.name << ", attribute " << value;
                // Every other cell is identical, so the whole-screen answer must equal the
                // one-cell answer.
                EXPECT_EQ(samePicture(original, other), same)
                    << cell.name << ", attribute " << value;
            }
        }
    }
}

TEST(ScreenPicture, DiffersWhenAnotherCellDoes) {
    const Screen original = screenWithCell(Pattern, 5 * 8 + 2);
    Screen other = original;
    other[cellRowOffset(0, 0, 3)] ^= 0x10;
    // Flips one bit of row 3 in cell (0, 0) under a non-flashing attribute whose ink and paper
    // differ, so the change must show.
    other[attributeOffset(0, 0)] = 0x38;  // ink 0 on paper 7: the bit shows
    ASSERT_NE(flashPhasePictures(original.data()), flashPhasePictures(other.data()));
    EXPECT_FALSE(samePicture(original, other));
    // sameCellPicture looks only at the cell it is given, so the difference at (0, 0) goes unseen
    // there.
    EXPECT_TRUE(sameCellPicture(original, other, Cx, Cy));
}

TEST(CellForms, HoldEveryEncodingOfTheSamePictureAndNoOther) {
    for (const CellCase& cell : Cells) {
        const Screen original = screenWithCell(cell.rows, cell.attribute);
        const auto picture = modelCell(original);
        const CellForms forms = cellForms(original, Cx, Cy);
        ASSERT_FALSE(forms.forms.empty()) << cell.name;
        // current indexes the form that holds the cell's own encoding.
        const CellForm& own = forms.forms[static_cast<std::size_t>(forms.current)];
        // A form either accepts any bitmap or one exact set of rows, and its attributes bitset
        // marks the attribute values it allows.
        EXPECT_TRUE((own.anyBitmap || own.rows == cell.rows) && own.attributes.test(cell.attribute))
            << cell.name;
        for (const Rows& rows : bitmapsFor(cell.rows)) {
            for (int value = 0; value < 256; ++value) {
                const bool same =
                    modelCell(screenWithCell(rows, static_cast<std::uint8_t>(value))) == picture;
                bool allowed = false;
                for (const CellForm& form : forms.forms) {
                    allowed = allowed || ((form.anyBitmap || form.rows == rows) &&
                                          form.attributes.test(static_cast<std::size_t>(value)));
                }
                // A pair must be accepted by some form exactly when it looks the same, so no
                // picture-keeping encoding is missing and no visible change is allowed, among the
                // bitmaps tried.
                EXPECT_EQ(allowed, same) << cell.name << ", attribute " << value;
            }
        }
    }
}

}  // namespace
