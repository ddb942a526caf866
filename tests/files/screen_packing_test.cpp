/*
 * Checks that packing a Spectrum screen into a ZX0 stream, in linear or RCS byte order and in
 * current or classic streams, keeps the picture while the packer may rewrite encodings that do not
 * show. Each test screen is built cell by cell from a seeded generator, so that it covers cells
 * whose bitmap or attribute can change without changing what either flash phase shows. Each screen
 * is packed twice, once with freedoms and once as is, and both streams are unpacked and compared
 * with the input by picture, by bytes and by the count of changed cells. Further tests check that
 * the freedoms shrink the stream, that packing repeats exactly, and that streams decoding to the
 * wrong length are refused.
 */
#include "files/screen_packing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/flash_picture_model.h"
#include "support/screen_pattern.h"

namespace {

// The name goes into every failure message, so a failing case says which screen it was.
struct NamedScreen {
    std::string name;
    Screen screen;
};

// Writes a cell's eight bitmap rows and its attribute at the offsets that the screen layout gives
// for cell (cx, cy).
void setCell(Screen& screen, int cx, int cy, const std::array<std::uint8_t, 8>& rows,
             std::uint8_t attribute) {
    for (int r = 0; r < 8; ++r) {
        screen[cellRowOffset(cx, cy, r)] = rows[static_cast<std::size_t>(r)];
    }
    screen[attributeOffset(cx, cy)] = attribute;
}

// A screen whose every cell is made by `make(cx, cy, random)`.
template <typename Make>
Screen screenOfCells(unsigned seed, Make make) {
    // The fixed seed makes each screen identical on every run, so a failure can be reproduced.
    std::mt19937 random(seed);
    Screen screen{};
    for (int cy = 0; cy < CellRows; ++cy) {
        for (int cx = 0; cx < CellColumns; ++cx) {
            std::array<std::uint8_t, 8> rows{};
            std::uint8_t attribute = 0;
            // rows and attribute start zeroed for each cell, so a maker that sets only one of them
            // leaves the other clear.
            make(cx, cy, random, rows, attribute);
            setCell(screen, cx, cy, rows, attribute);
        }
    }
    return screen;
}

std::array<std::uint8_t, 8> randomRows(std::mt19937& random) {
    std::array<std::uint8_t, 8> rows{};
    for (auto& row : rows) {
        // Only the low eight bits of each 32-bit draw are kept.
        row = static_cast<std::uint8_t>(random());
    }
    return rows;
}

// Screens of every kind the freedoms touch.
std::vector<NamedScreen> screensOfEveryKind() {
    const PatternScreen noise = screenPattern(11);
    Screen random{};
    // The pattern screen is copied byte for byte into a Screen, which is the type the packer
    // takes.
    std::copy(noise.begin(), noise.end(), random.begin());
    Screen empty{};
    Screen full{};
    // Every bitmap bit is set under attribute 0x38, which by the layout flash 128, bright 64,
    // paper * 8, ink is paper 7 with ink 0.
    std::fill(full.begin(), full.begin() + BitmapSize, 0xFF);
    std::fill(full.begin() + AttributeStart, full.end(), 0x38);
    // Letters on paper: four shapes, each cell shown in one of two colour
    // pairs, and encoded flipped in one cell of three.
    const std::array<std::array<std::uint8_t, 8>, 4> shapes{{
        {0x00, 0x3C, 0x42, 0x42, 0x7E, 0x42, 0x42, 0x00},
        {0x00, 0x7C, 0x42, 0x7C, 0x42, 0x42, 0x7C, 0x00},
        {0x00, 0x3C, 0x42, 0x40, 0x40, 0x42, 0x3C, 0x00},
        {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    }};
    const Screen letters =
        screenOfCells(5, [&](int cx, int cy, std::mt19937& r, auto& rows, auto& attribute) {
            // The shape comes from a fixed mix of the position; for example, cell (1, 2) takes
            // shape (7 + 6) % 4 = 1.
            rows = shapes[static_cast<std::size_t>((cx * 7 + cy * 3) % 4)];
            // Cells whose cx + cy is a multiple of five get 0x0E (paper 1, ink 6), and the others
            // get 0x38 (paper 7, ink 0).
            attribute = (cx + cy) % 5 == 0 ? 0x0E : 0x38;
            if (r() % 3 == 0) {
                for (auto& row : rows) {
                    row = static_cast<std::uint8_t>(~row);
                }
                // Inverting the rows and swapping ink with paper while keeping flash and bright
                // (0xC0) draws the same picture; for example, 0x0E becomes (6 << 3) | 1 = 0x31.
                attribute = static_cast<std::uint8_t>((attribute & 0xC0) | (attribute & 7) << 3 |
                                                      (attribute >> 3 & 7));
            }
        });
    // Later tests pick screens from this list by index: 3 is flashing, 4 is ink equals paper and 7
    // is letters.
    return {
        {"random bytes", random},
        {"empty", empty},
        {"full", full},
        {"flashing", screenOfCells(1,
                                   [](int, int, std::mt19937& r, auto& rows, auto& attribute) {
                                       rows = randomRows(r);
                                       // Flash is always set, bright is random, paper is 2 and ink
                                       // is 5 or 1, so ink never equals paper.
                                       attribute = static_cast<std::uint8_t>(
                                           0x80 | (r() % 2) << 6 | 2 << 3 | (r() % 2 ? 5 : 1));
                                   })},
        {"ink equals paper",
         screenOfCells(2,
                       [](int, int, std::mt19937& r, auto& rows, auto& attribute) {
                           rows = randomRows(r);
                           const unsigned colour = r() % 8;
                           // Ink and paper share one colour, with random flash and bright, so the
                           // random bitmap cannot be seen.
                           attribute =
                               static_cast<std::uint8_t>((r() % 4) << 6 | colour << 3 | colour);
                       })},
        {"bright black", screenOfCells(3,
                                       [](int, int, std::mt19937& r, auto& rows, auto& attribute) {
                                           rows = randomRows(r);
                                           // Ink and paper are both 0 and flash is clear, with
                                           // only bright random, so every cell is black whatever
                                           // its bitmap.
                                           attribute = static_cast<std::uint8_t>((r() % 2) << 6);
                                       })},
        {"clear cells of any ink",
         screenOfCells(4,
                       [](int cx, int, std::mt19937& r, auto& rows, auto& attribute) {
                           // Three columns in four have a clear bitmap under paper 1, with flash
                           // and ink random, so the ink is free to change wherever flash is clear.
                           rows = cx % 4 == 0 ? randomRows(r) : std::array<std::uint8_t, 8>{};
                           attribute = static_cast<std::uint8_t>((r() % 2) << 7 | 1 << 3 | r() % 8);
                       })},
        {"letters", letters},
    };
}

// Counts the cells that differ in their attribute or in any of their eight rows, counting each
// cell once however many of its bytes differ; identical screens give 0.
int differingCells(const Screen& a, const Screen& b) {
    int differing = 0;
    for (int cy = 0; cy < CellRows; ++cy) {
        for (int cx = 0; cx < CellColumns; ++cx) {
            bool same = a[attributeOffset(cx, cy)] == b[attributeOffset(cx, cy)];
            for (int r = 0; r < 8; ++r) {
                same = same && a[cellRowOffset(cx, cy, r)] == b[cellRowOffset(cx, cy, r)];
            }
            differing += same ? 0 : 1;
        }
    }
    return differing;
}

void expectPackedRoundTrip(const NamedScreen& input, ScreenOrder order, Zx0Version version) {
    PackSettings settings;
    settings.order = order;
    settings.version = version;
    const PackedScreen packed = packScreen(input.screen, settings);
    // ASSERT ends this call at the first problem, so the checks below never run on a failed pack.
    ASSERT_EQ(packed.problem, "") << input.name;
    const UnpackedScreen unpacked = unpackScreen(packed.stream, order, version);
    ASSERT_EQ(unpacked.problem, "") << input.name;
    // The unpacked bytes must equal the screen the packer reports having encoded, which may differ
    // from the input.
    EXPECT_EQ(unpacked.screen, packed.screen) << input.name;
    // Compares what both flash phases show rather than the bytes, because the packer is allowed to
    // rewrite parts that do not show.
    EXPECT_EQ(flashPhasePictures(unpacked.screen.data()), flashPhasePictures(input.screen.data()))
        << input.name;
    // The reported changedCells must agree with a fresh count of the cells that differ from the
    // input.
    EXPECT_EQ(packed.changedCells, differingCells(packed.screen, input.screen)) << input.name;

    // With asIs set, the packer must encode the input unchanged, so this second pack is the
    // baseline for size.
    settings.asIs = true;
    const PackedScreen asIs = packScreen(input.screen, settings);
    ASSERT_EQ(asIs.problem, "") << input.name;
    EXPECT_EQ(asIs.screen, input.screen) << input.name;
    EXPECT_EQ(asIs.changedCells, 0) << input.name;
    EXPECT_EQ(unpackScreen(asIs.stream, order, version).screen, input.screen) << input.name;
    // The freedoms must never make the stream longer than the as-is one.
    EXPECT_LE(packed.stream.size(), asIs.stream.size()) << input.name;
}

TEST(ScreenPacking, KeepsThePictureOfEveryKindOfScreenInLinearOrder) {
    for (const NamedScreen& input : screensOfEveryKind()) {
        expectPackedRoundTrip(input, ScreenOrder::Linear, Zx0Version::Current);
    }
}

TEST(ScreenPacking, KeepsThePictureOfEveryKindOfScreenInRcsOrder) {
    for (const NamedScreen& input : screensOfEveryKind()) {
        expectPackedRoundTrip(input, ScreenOrder::Rcs, Zx0Version::Current);
    }
}

// Only two screens are tried in classic streams: flashing in RCS order and letters in linear
// order.
TEST(ScreenPacking, KeepsThePictureInClassicStreams) {
    const std::vector<NamedScreen> screens = screensOfEveryKind();
    expectPackedRoundTrip(screens[3], ScreenOrder::Rcs, Zx0Version::Classic);
    expectPackedRoundTrip(screens[7], ScreenOrder::Linear, Zx0Version::Classic);
}

TEST(ScreenPacking, UsesTheFreedomsWhereTheyPay) {
    // Hidden bitmaps under ink equal to paper cost a literal byte each as
    // they are; cleared, next to nothing.
    const std::vector<NamedScreen> screens = screensOfEveryKind();
    for (const ScreenOrder order : {ScreenOrder::Linear, ScreenOrder::Rcs}) {
        PackSettings settings;
        settings.order = order;
        const Screen& hidden = screens[4].screen;
        const PackedScreen packed = packScreen(hidden, settings);
        settings.asIs = true;
        const PackedScreen asIs = packScreen(hidden, settings);
        // The as-is stream must be more than ten times as long as the freed one.
        EXPECT_LT(packed.stream.size() * 10, asIs.stream.size());
        // 768 changed cells is every cell of the screen, each hidden bitmap having been rewritten.
        EXPECT_EQ(packed.changedCells, 768);
        // Letters encoded flipped here and there compress better the same
        // way up.
        const Screen& letters = screens[7].screen;
        // Both packs share order, version and the last value, and differ only in the third,
        // boolean value; the pack with false must come out smaller.
        EXPECT_LT(packScreen(letters, {order, Zx0Version::Current, false, 1}).stream.size(),
                  packScreen(letters, {order, Zx0Version::Current, true, 1}).stream.size());
    }
}

TEST(ScreenPacking, GivesTheSameBytesEveryTime) {
    const NamedScreen input = screensOfEveryKind()[7];
    PackSettings settings;
    settings.order = ScreenOrder::Rcs;
    const PackedScreen first = packScreen(input.screen, settings);
    const PackedScreen second = packScreen(input.screen, settings);
    // Two packs of the same input with the same settings must agree byte for byte, in the stream
    // and in the chosen screen.
    EXPECT_EQ(first.stream, second.stream);
    EXPECT_EQ(first.screen, second.screen);
}

TEST(ScreenUnpacking, RefusesStreamsThatAreNotAScreen) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> stream;
        std::string problem;
    } cases[] = {
        {"one byte short", encodeZx0(std::vector<std::uint8_t>(6911, 0)),
         "ZX0 stream decodes to 6911 bytes, not a screen's 6912"},
        {"one byte long", encodeZx0(std::vector<std::uint8_t>(6913, 0)),
         "ZX0 stream decodes to more than 6912 bytes"},
        {"cut short", {0x81, 0x00, 0x11}, "truncated ZX0 stream"},
    };
    // The two-argument unpackScreen uses its default stream version.
    for (const auto& c : cases) {
        // A short stream reports its exact decoded length, while a long one reports only that it
        // exceeds 6912; each problem must match exactly.
        EXPECT_EQ(unpackScreen(c.stream, ScreenOrder::Linear).problem, c.problem) << c.name;
    }
}

}  // namespace
