// A picture of 256 x 192 pixels into the screen that shows it best under a
// stated perceptual metric, and the figures of how well it does.
//
// The error of a shown pixel is the CIEDE2000 difference (kL = kC = kH = 1)
// between the picture's pixel and the colour shown, both taken to CIELAB
// under D65 (colour_metric.h); a cell's error is the sum over its 64 pixels.
//
// Without a dither, every legal attribute of every cell is tried: bright off
// or on, times every pair of the eight colours, one colour twice included;
// each pixel shows the nearer colour of the pair (the first of the pair on a
// tie), and the attribute with the least cell error is kept (the first
// tried on a tie: bright off before on, pairs in order of their colours).
// No other legal attribute gives that cell a lower error. The dithers choose
// each cell's pair by the cell as dithered with it (dithering.h).
//
// The cells are written as screen/cell_encoding.h says; nothing flashes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "screen/colour_metric.h"
#include "screen/dithering.h"
#include "screen/layout.h"
#include "screen/palettes.h"

// The dither's name as the command line gives it; none for an unknown name.
std::optional<Dither> ditherNamed(std::string_view name);
std::string_view ditherName(Dither dither);
// Every dither's name, the default (none) first.
std::span<const std::string_view> ditherNames();

struct ConvertedScreen {
    Screen screen{};
    // The colours the screen shows with the palette: 3 bytes a pixel (red,
    // green, blue), 256 x 192 pixels row by row from the top.
    std::vector<std::uint8_t> shownRgb;
    // The mean error of a pixel.
    double meanError = 0;
    // The mean error of a pixel once both pictures are blurred (Gaussian,
    // sigma 1 pixel, in linear light: gaussian_blur.h): how the screen
    // compares with the picture seen from a distance.
    double meanBlurredError = 0;
};

// The screen of `picture`: 256 x 192 pixels in linear light, row by row
// from the top (channels outside 0..1 count as 0 or 1), matched against the
// colours of `palette`.
ConvertedScreen convertPicture(const std::vector<LinearRgb>& picture, const Palette& palette,
                               Dither dither);
