// The plain way to turn a picture into attributes, as a reference for the
// quality figures: each pixel's nearest of the fifteen colours by RGB
// distance (sRGB levels, 0..255), the two colours most pixels of the cell
// chose (bright or not counted together; on a tie the lower index), bright
// when more of the cell's coloured pixels chose a bright colour than a
// non-bright one, then each pixel the nearer of the two by RGB distance.
#pragma once

#include <cstdint>
#include <vector>

#include "screen/colour_metric.h"
#include "screen/palettes.h"

// The palette slot (8 x bright + index) each of the 256 x 192 pixels shows.
std::vector<std::uint8_t> voteBaselineSlots(const std::vector<LinearRgb>& picture,
                                            const Palette& palette);
