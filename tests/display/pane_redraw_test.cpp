// A pane kept up to date cell by cell: after every redraw of a random
// sequence its picture is what the plain model says, and every pixel that
// changed lies in an area the redraw reported.

#include "display/pane_redraw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/drawing.h"
#include "platform/pictures.h"
#include "support/pane_model.h"

namespace {

// The window's pane pictures: 508 x 380 at scale 2, the last columns and
// rows of the screen cut off.
constexpr int Width = 508;
constexpr int Height = 380;
constexpr int Scale = 2;

// Fills every byte of the screen, bitmap and attributes alike, from the generator, so a given seed
// always gives the same screen and a failing step can be replayed.
Screen randomScreen(std::mt19937& random) {
    Screen screen{};
    for (std::uint8_t& byte : screen) {
        byte = static_cast<std::uint8_t>(random());
    }
    return screen;
}

// Areas are half-open: {48, 64, 16, 16} holds x 48 to 63 and y 64 to 79. An empty list holds
// nothing, so when no area is reported, any changed pixel fails.
bool insideAny(const std::vector<PictureArea>& areas, int x, int y) {
    for (const PictureArea& area : areas) {
        if (x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height) {
            return true;
        }
    }
    return false;
}

// Compares the picture with the model, and the pixels that changed since
// `before` with the areas reported; the first wrong pixel fails.
void expectPictureAndAreas(const PictureView& now, const std::vector<std::uint32_t>& before,
                           const std::vector<PictureArea>& areas, const Screen& screen,
                           const PaneSettings& settings) {
    // Every pixel of the picture is checked, not only those inside the areas, so a wrong pixel
    // that the redraw left alone is caught as well as an unreported change.
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const ModelColour model = modelPanePixel(screen.data(), settings, x, y);
            const ColourValue expected = rgb(model.red, model.green, model.blue);
            ASSERT_EQ(now.colourAt(x, y), expected) << "pixel " << x << "," << y;
            // The stored word is compared with the copy from pixelsOf, which is packed Width to a
            // row, hence y * Width + x there and the stride here.
            const std::uint32_t pixel = now.pixels[y * now.stride + x];
            if (pixel != before[static_cast<std::size_t>(y * Width + x)]) {
                ASSERT_TRUE(insideAny(areas, x, y))
                    << "pixel " << x << "," << y << " changed outside the areas reported";
            }
        }
    }
    // The areas themselves must also lie within the 508 x 380 picture.
    for (const PictureArea& area : areas) {
        ASSERT_GE(area.x, 0);
        ASSERT_GE(area.y, 0);
        ASSERT_LE(area.x + area.width, Width);
        ASSERT_LE(area.y + area.height, Height);
    }
}

// Copies only the first Width pixels of each row, leaving out whatever the stride holds past them,
// into a dense Width x Height snapshot.
std::vector<std::uint32_t> pixelsOf(const PictureView& view) {
    std::vector<std::uint32_t> pixels;
    pixels.reserve(std::size_t{Width} * Height);
    for (int y = 0; y < Height; ++y) {
        pixels.insert(pixels.end(), view.pixels + y * view.stride,
                      view.pixels + y * view.stride + Width);
    }
    return pixels;
}

class PaneRedrawSequence : public ::testing::TestWithParam<bool> {};

TEST_P(PaneRedrawSequence, EveryStepShowsWhatTheModelSaysAndReportsWhatChanged) {
    const bool mono = GetParam();
    std::mt19937 random(mono ? 17 : 42);
    // One pane and one picture live through all 120 steps, so each redraw starts from what the
    // step before drew; the first starts from a white picture.
    PaneRedraw pane(mono ? PaneKind::Mono : PaneKind::Colour, Scale);
    Picture picture(Width, Height);
    Screen screen = randomScreen(random);
    // The same settings drive both the pane and the model; they start with no highlight, column
    // and row -1, and the grid off.
    PaneSettings settings{mono, -1, -1, false, Scale};
    for (int step = 0; step < 120; ++step) {
        std::string what;
        // Values 0 to 2 make three steps in eight move the pointer; 7 falls to the default, so one
        // step in eight repeats the inputs.
        switch (random() % 8) {
            case 0:
            case 1:
            case 2:  // the pointer to another cell, or off the panes
                if (random() % 6 == 0) {
                    settings.column = settings.row = -1;
                    what = "no highlight";
                } else {
                    settings.column = static_cast<int>(random() % 32);
                    settings.row = static_cast<int>(random() % 24);
                    what = "highlight";
                }
                break;
            case 3: {  // a click: one cell re-encoded
                const auto cell = static_cast<int>(random() % 768);
                for (int r = 0; r < 8; ++r) {
                    // The bitmap is cut into thirds of 2048 bytes, and pixel row r of a character
                    // row lies r * 256 bytes on: cell 300 is at 300 % 256 = 44 in third 1, so its
                    // row 0 byte is 2048 + 44 = 2092.
                    const int offset = (cell / 256) * 2048 + r * 256 + cell % 256;
                    screen[static_cast<std::size_t>(offset)] ^= 0xFF;
                }
                std::uint8_t& attribute = screen[static_cast<std::size_t>(6144 + cell)];
                // Keeps bits 6 and 7 and swaps the low three bits with the next three: 0x47
                // becomes 0x40 | 0x38 | 0 = 0x78.
                attribute = static_cast<std::uint8_t>((attribute & 0xC0) | ((attribute & 7) << 3) |
                                                      ((attribute >> 3) & 7));
                what = "one cell changed";
                break;
            }
            case 4:  // one attribute changed alone
                screen[static_cast<std::size_t>(6144 + random() % 768)] ^=
                    static_cast<std::uint8_t>(1u << (random() % 8));
                what = "one attribute changed";
                break;
            case 5:
                settings.grid = !settings.grid;
                what = "grid toggled";
                break;
            case 6:  // a load: another screen
                screen = randomScreen(random);
                what = "another screen";
                break;
            default:  // the same inputs again
                what = "nothing changed";
                break;
        }
        SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
        const std::vector<std::uint32_t> before = pixelsOf(picture.view());
        const std::vector<PictureArea> areas =
            pane.redraw(screen, settings.column, settings.row, settings.grid, picture.span());
        expectPictureAndAreas(picture.view(), before, areas, screen, settings);
        // Step 0 is left out because the first redraw draws the whole picture even when nothing
        // changed; after that, unchanged inputs must report no area.
        if (what == "nothing changed" && step > 0) {
            EXPECT_TRUE(areas.empty());
        }
        // A failed assertion inside expectPictureAndAreas returns only from it, so the loop ends
        // here rather than piling failures onto later steps.
        if (HasFatalFailure()) {
            return;
        }
    }
}
INSTANTIATE_TEST_SUITE_P(Panes, PaneRedrawSequence, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Mono" : "Colour"; });

// At scale 2 a cell is 16 pixels square: cell (3, 4) starts at 48, 64 and cell (20, 9) at 320,
// 144. Only the old and the new highlighted cell change, and the list is compared in order.
TEST(PaneRedraw, AMovedHighlightRedrawsJustItsTwoCells) {
    PaneRedraw pane(PaneKind::Colour, Scale);
    Picture picture(Width, Height);
    Screen screen{};
    pane.redraw(screen, 3, 4, false, picture.span());
    const std::vector<PictureArea> areas = pane.redraw(screen, 20, 9, false, picture.span());
    EXPECT_EQ(areas, (std::vector<PictureArea>{{48, 64, 16, 16}, {320, 144, 16, 16}}));
}

TEST(PaneRedraw, TheFirstRedrawAndOneAfterForgettingDrawEverything) {
    PaneRedraw pane(PaneKind::Mono, Scale);
    Picture picture(Width, Height);
    const Screen screen{};
    const std::vector<PictureArea> whole{{0, 0, Width, Height}};
    EXPECT_EQ(pane.redraw(screen, -1, -1, false, picture.span()), whole);
    EXPECT_TRUE(pane.redraw(screen, -1, -1, false, picture.span()).empty());
    // After forget, the pane draws everything again although its inputs are the same.
    pane.forget();
    EXPECT_EQ(pane.redraw(screen, -1, -1, false, picture.span()), whole);
}

// On the bitmap pane every cell has one attribute: a changed attribute
// changes nothing there.
TEST(PaneRedraw, TheBitmapPaneIgnoresAttributes) {
    PaneRedraw pane(PaneKind::Mono, Scale);
    Picture picture(Width, Height);
    Screen screen{};
    pane.redraw(screen, -1, -1, false, picture.span());
    screen[6144 + 40] = 0x57;
    EXPECT_TRUE(pane.redraw(screen, -1, -1, false, picture.span()).empty());
}

}  // namespace
