// Pictures scaled in linear light: a box average by whole factors where the
// picture shrinks more than twice, then a Lanczos-3 filter for the rest, as
// image libraries do for speed; both work on light, not on sRGB values.
#pragma once

#include <cstdint>
#include <vector>

#include "screen/colour_metric.h"

struct LinearImage {
    int width = 0;
    int height = 0;
    std::vector<LinearRgb> pixels;  // row by row from the top
};

// Decoded sRGB samples: `channels` a pixel (3, or 4 with alpha last), 8 or
// 16 bits each, row by row. The colour of a pixel with alpha is taken times
// its opacity: composited over black.
struct SrgbSamples {
    int width = 0;
    int height = 0;
    int channels = 3;
    const std::uint8_t* bytes = nullptr;   // 8-bit samples, or
    const std::uint16_t* words = nullptr;  // 16-bit samples
};

// The samples in linear light, each block of `across` x `down` pixels
// averaged into one (a partial block at the right or bottom edge averages
// what it holds).
LinearImage linearBoxShrunk(const SrgbSamples& samples, int across, int down);

// The image scaled to width x height with a Lanczos-3 filter (widened by
// the factor where it shrinks), the weights of taps beyond an edge left out.
LinearImage lanczosScaled(const LinearImage& image, int width, int height);
