// What every conversion of a picture works from: the palette's sixteen
// colours in linear light and CIELAB, pictures in CIELAB, and each pixel's
// CIEDE2000 difference to each palette colour, computed once.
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

// Pixels in CIELAB, one array a component, for the many-at-once functions.
struct LabPicture {
    std::vector<double> lightness;
    std::vector<double> a;
    std::vector<double> b;

    std::size_t size() const { return lightness.size(); }
    Lab at(std::size_t i) const { return {lightness[i], a[i], b[i]}; }
    // The columns from pixel `first` on.
    LabColumns from(std::size_t first) const {
        return {lightness.data() + first, a.data() + first, b.data() + first};
    }
};

LabPicture labPicture(const std::vector<LinearRgb>& picture);

// The sum of the CIEDE2000 differences between the pixels of two pictures
// of the same size.
double summedDifference(const LabPicture& first, const LabPicture& second);

// For each pixel, its CIEDE2000 difference to each palette slot, within
// 1e-3 (ciede2000ManyFloat).
using SlotDistances = std::array<float, PaletteSlots>;
std::vector<SlotDistances> distancesToPalette(const LabPicture& pixels,
                                              const PaletteColours& colours);
