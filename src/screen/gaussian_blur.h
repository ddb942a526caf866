// The Gaussian blur of sigma 1 pixel that stands for seeing a picture from a
// distance, in linear light: seven taps (radius 3), normalised to sum 1,
// applied along rows and then along columns; a pixel beyond an edge reads
// as the nearest pixel on the edge.
#pragma once

#include <array>
#include <vector>

#include "screen/colour_metric.h"

constexpr int BlurRadius = 3;

// The weights of the offsets -3..3.
const std::array<float, 2 * BlurRadius + 1>& gaussianWeights();

// The blurred picture of `width` x `height` pixels given row by row.
std::vector<LinearRgb> blurredPicture(const std::vector<LinearRgb>& picture, int width, int height);
