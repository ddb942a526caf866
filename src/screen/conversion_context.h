// What every conversion of a picture works from: the palette's sixteen
// colours in linear light and CIELAB, the picture's pixels in CIELAB, and
// each pixel's CIEDE2000 difference to each palette colour, computed once.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "screen/colour_metric.h"
#include "screen/palettes.h"

// A palette slot is 8 x bright + colour index, as in Palette::colours.
constexpr int PaletteSlots = 16;

struct PaletteColours {
    std::array<LinearRgb, PaletteSlots> linear;
    std::array<Lab, PaletteSlots> lab;
};

PaletteColours paletteColours(const Palette& palette);

// The CIELAB of each pixel.
std::vector<Lab> labPicture(const std::vector<LinearRgb>& picture);

// For each pixel, its CIEDE2000 difference to each palette slot.
using SlotDistances = std::array<float, PaletteSlots>;
std::vector<SlotDistances> distancesToPalette(const std::vector<Lab>& pixels,
                                              const PaletteColours& colours);
