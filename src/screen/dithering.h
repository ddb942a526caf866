// The dithers, aware of the attributes: each cell's pair of colours is
// chosen by how the cell looks once dithered with that pair.
//
// Cells are done row by row, left to right. For a cell, every legal pair
// (bright off or on, two of the eight colours or one twice) is first rated
// by how well mixtures of its two colours can give the cell's pixels: the
// sum over the 64 pixels of the squared distance, in linear light, from the
// pixel to the segment between the two colours. The CandidatePairs best
// rated pairs are then each dithered over the cell, and the one whose
// dithered cell has the least blurred error is kept: the CIEDE2000
// difference between the cell blurred (Gaussian, sigma 1, in linear light)
// and the picture blurred alike, summed over the cell's 64 pixels. The blur
// reads the cells already done as they were dithered and the cells not yet
// done as the picture.
//
// How a cell is dithered with a pair:
//  - floyd-steinberg and atkinson: pixels in reading order within the cell,
//    each the picture's pixel plus the error carried to it, limited to 0..1
//    per channel, shown as the nearer colour of the pair in linear light;
//    the difference is carried on with the classic weights (Floyd-Steinberg
//    7, 3, 5, 1 sixteenths; Atkinson six eighths), into the cells to the
//    right and below as usual. A share that would go down and to the left
//    into the cell already done on the left goes straight down instead.
//  - ordered: each pixel's position along the segment between the pair's
//    two colours (0 at the first, 1 at the second, in linear light) is
//    compared with an 8 x 8 Bayer threshold; nothing is carried.
#pragma once

#include <cstdint>
#include <vector>

#include "screen/colour_metric.h"
#include "screen/conversion_context.h"

enum class Dither { None, FloydSteinberg, Atkinson, Ordered };

// How many of the best rated pairs of a cell are dithered and compared.
constexpr int CandidatePairs = 16;

// The palette slot each pixel shows under a dither other than None, from
// the picture (256 x 192 pixels in linear light, 0..1) and its blurred
// picture in CIELAB.
std::vector<std::uint8_t> ditheredSlots(const std::vector<LinearRgb>& picture,
                                        const LabPicture& blurredPicture,
                                        const PaletteColours& colours, Dither dither);
