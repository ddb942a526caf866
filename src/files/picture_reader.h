// A picture file in memory (PNG, JPEG, GIF, BMP, WebP or TIFF) as the 256 x
// 192 pixels in linear light that a screen is made from, read by libvips
// (picture_library.h), which decodes it; the scaling is this program's own.
//
// The picture is turned as its EXIF orientation says; a GIF gives its first
// frame. Its colours are taken to linear light (sRGB, or grey, as the file
// says), and a transparent pixel counts as its colour times its opacity:
// composited over black. Scaling, in linear light (picture_resampling.h):
//  - fit: the whole picture, in proportion, as large as 256 x 192 holds,
//    centred on black;
//  - fill: in proportion, as small as covers 256 x 192, the centre kept;
//  - stretch: to 256 x 192 whatever its proportions.
// Channels come out limited to 0..1.
//
// Refused, with the reason: a file that is none of the six formats (or that
// libvips cannot read as one; a picture of no pixels is one), and a picture
// of more than 100 million pixels, from the file's header, before its
// pixels are decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screen/colour_metric.h"

enum class Geometry { Fit, Fill, Stretch };

// The geometry's name as the command line gives it; none for an unknown name.
std::optional<Geometry> geometryNamed(std::string_view name);
// Every geometry's name, the default (fit) first.
std::span<const std::string_view> geometryNames();

constexpr std::uint64_t LargestPicturePixels = 100'000'000;

struct ScaledPicture {
    // 256 x 192 pixels row by row from the top; empty when refused.
    std::vector<LinearRgb> pixels;
    // The picture's size as shown, after its orientation.
    int width = 0;
    int height = 0;
    // Why the file gives no picture; empty when it does.
    std::string problem;
};

// `largestPixels` is the most pixels a picture may have; a smaller figure
// keeps a fuzz run from decoding pictures that take seconds.
ScaledPicture readScaledPicture(const std::uint8_t* data, std::size_t size, Geometry geometry,
                                std::uint64_t largestPixels = LargestPicturePixels);
