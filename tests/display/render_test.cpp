#include "display/render.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/drawing.h"
#include "platform/pictures.h"
#include "support/pane_model.h"

namespace {

// Every attribute value three times over the 768 cells, and a bitmap whose
// bytes vary, so every ink and paper of both brightnesses shows set and
// clear pixels.
Screen everyAttributeScreen() {
    Screen screen{};
    std::uint32_t state = 2024;
    for (int i = 0; i < 6144; ++i) {
        state = state * 1103515245u + 12345u;
        screen[i] = static_cast<std::uint8_t>(state >> 16);
    }
    for (int cell = 0; cell < 768; ++cell) {
        screen[6144 + cell] = static_cast<std::uint8_t>(cell * 7);
    }
    return screen;
}

PaneStyle styleOf(const PaneSettings& settings) {
    return {settings.mono ? PaneKind::Mono : PaneKind::Colour, settings.column, settings.row,
            settings.grid, settings.scale};
}

// The screen drawn into a picture of its own size at the settings' scale.
Picture draw(const Screen& screen, const PaneSettings& settings) {
    Picture picture(256 * settings.scale, 192 * settings.scale);
    renderPane(screen, styleOf(settings), picture.span());
    return picture;
}

ColourValue colourOf(ModelColour colour) {
    return rgb(colour.red, colour.green, colour.blue);
}

std::string describe(const PaneSettings& s) {
    return std::string(s.mono ? "mono" : "colour") + " scale " + std::to_string(s.scale) +
           (s.grid ? " grid" : "") + " highlight " + std::to_string(s.column) + "," +
           std::to_string(s.row);
}

TEST(RenderPane, DrawsEveryPixelAsThePlainModelWorksItOut) {
    const Screen screen = everyAttributeScreen();
    for (const int scale : {1, 2, 3}) {
        for (const bool mono : {false, true}) {
            for (const bool grid : {false, true}) {
                for (const auto& [column, row] :
                     {std::pair{-1, -1}, std::pair{0, 0}, std::pair{31, 23}, std::pair{5, 9}}) {
                    const PaneSettings settings{mono, column, row, grid, scale};
                    SCOPED_TRACE(describe(settings));
                    const Picture picture = draw(screen, settings);
                    const PictureView view = picture.view();
                    int wrong = 0;
                    for (int y = 0; y < 192 * scale && wrong < 5; ++y) {
                        for (int x = 0; x < 256 * scale && wrong < 5; ++x) {
                            const ColourValue expected =
                                colourOf(modelPanePixel(screen.data(), settings, x, y));
                            if (view.colourAt(x, y) != expected) {
                                ++wrong;
                                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex
                                              << view.colourAt(x, y) << ", expected " << expected;
                            }
                        }
                    }
                }
            }
        }
    }
}

// Worked out by hand: cell (6, 3) with attribute 71 (bright, paper 0, ink 7)
// and the bitmap byte 240 in its pixel row 2.
TEST(RenderPane, ACellWorkedOutByHand) {
    Screen screen{};
    screen[6144 + 3 * 32 + 6] = 71;
    // Cell row 3 lies in the first third: pixel row 2 of it is at 256 * 2 + 32 * 3 + 6.
    screen[512 + 96 + 6] = 240;
    const ColourValue white = rgb(255, 255, 255);
    const ColourValue grey = rgb(127, 127, 127);
    const ColourValue black = rgb(0, 0, 0);
    const struct {
        PaneSettings settings;
        ColourValue set;
        ColourValue clear;
    } cases[] = {
        {{false, -1, -1, false, 2}, white, black},
        {{true, -1, -1, false, 2}, grey, black},
        // Highlighted: 255 - 71 = 184 (flash, not bright, paper 7, ink 0).
        {{false, 6, 3, false, 2}, black, grey},
        // The bitmap pane's 7 becomes 248: bright, paper 7, ink 0.
        {{true, 6, 3, false, 2}, black, white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.settings));
        const Picture picture = draw(screen, c.settings);
        const PictureView view = picture.view();
        // Screen row 8 * 3 + 2 = 26 is picture rows 52 and 53; the cell's
        // pixels 0-3 (set) are picture columns 96-103, 4-7 (clear) 104-111.
        for (const int y : {52, 53}) {
            for (int x = 96; x < 104; ++x) {
                EXPECT_EQ(view.colourAt(x, y), c.set) << x << "," << y;
            }
            for (int x = 104; x < 112; ++x) {
                EXPECT_EQ(view.colourAt(x, y), c.clear) << x << "," << y;
            }
        }
    }
}

TEST(RenderPane, AttributesThatDifferOnlyInFlashAreDrawnAlike) {
    Screen plain{};
    Screen flashing{};
    for (int cell = 0; cell < 768; ++cell) {
        plain[6144 + cell] = static_cast<std::uint8_t>(cell % 128);
        flashing[6144 + cell] = static_cast<std::uint8_t>(cell % 128 + 128);
    }
    for (int i = 0; i < 6144; ++i) {
        plain[i] = flashing[i] = static_cast<std::uint8_t>(i * 13);
    }
    const Picture plainPicture = draw(plain, PaneSettings{});
    const Picture flashingPicture = draw(flashing, PaneSettings{});
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 256; ++x) {
            ASSERT_EQ(plainPicture.view().colourAt(x, y), flashingPicture.view().colourAt(x, y))
                << x << "," << y;
        }
    }
}

// A picture smaller than the pane, as the window's 508 x 380 pictures are,
// and a scale without a loop of its own: what lies inside is drawn as the
// model says, and nothing is written past the picture's edges.
TEST(RenderPane, IsCutToAPictureSmallerThanThePane) {
    const Screen screen = everyAttributeScreen();
    const struct {
        int width, height, scale;
    } cases[] = {{508, 380, 2}, {250, 100, 1}, {300, 200, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at scale " +
                     std::to_string(c.scale));
        const PaneSettings settings{false, 3, 2, true, c.scale};
        // The picture's rows are wider than it: the pixels past its width must stay white.
        Picture picture(c.width, c.height);
        renderPane(screen, styleOf(settings), picture.span());
        const PictureView view = picture.view();
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                ASSERT_EQ(view.colourAt(x, y),
                          colourOf(modelPanePixel(screen.data(), settings, x, y)))
                    << x << "," << y;
            }
            for (auto x = static_cast<std::ptrdiff_t>(c.width); x < view.stride; ++x) {
                ASSERT_EQ(view.pixels[y * view.stride + x], 0xFFFFFFFFu) << "past the edge";
            }
        }
    }
}

// A band of one character row holds that row exactly as the plain model
// draws it, at the fast scales and at one drawn pixel by pixel; the band's
// rows past the character row, if any, are left alone.
TEST(RenderCellRow, DrawsOneCharacterRowIntoABand) {
    const Screen screen = everyAttributeScreen();
    for (const PaneSettings& settings :
         {PaneSettings{false, 7, 12, true, 1}, PaneSettings{true, -1, -1, false, 2},
          PaneSettings{false, 0, 23, true, 9}}) {
        SCOPED_TRACE(describe(settings));
        const int side = 8 * settings.scale;
        Picture band(256 * settings.scale, side + 1);
        for (const int cy : {0, 12, 23}) {
            renderCellRow(screen, styleOf(settings), cy, band.span());
            const PictureView view = band.view();
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < view.width; ++x) {
                    ASSERT_EQ(view.colourAt(x, y),
                              colourOf(modelPanePixel(screen.data(), settings, x, cy * side + y)))
                        << "row " << cy << " at " << x << "," << y;
                }
            }
            for (int x = 0; x < view.width; ++x) {
                ASSERT_EQ(view.pixels[side * view.stride + x], 0xFFFFFFFFu) << "below the band";
            }
        }
    }
}

}  // namespace
