// Arbitrary bytes as a picture for convert, read by libvips as the batch
// tool will (loaded at run time, only the six formats taken): the reader
// never crashes and gives a picture or a reason, never both; a picture is
// 256 x 192 pixels with every channel in 0..1. The first byte chooses the
// geometry; pictures above a million pixels are refused, so that no input
// takes seconds to decode.
//
// Seeds: tiny pictures of each format, written by ImageMagick.

#include <cstddef>
#include <cstdint>
#include <string>

#include "contract.h"
#include "files/picture_reader.h"
#include "screen/colour_metric.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const Geometry geometries[] = {Geometry::Fit, Geometry::Fill, Geometry::Stretch};
    const ScaledPicture picture =
        readScaledPicture(data + 1, size - 1, geometries[data[0] % 3], 1'000'000);
    if (!picture.problem.empty()) {
        require(picture.pixels.empty(), "a refused picture gives no pixels");
        require(picture.problem.find('\n') == std::string::npos, "a reason is one line");
        return 0;
    }
    require(picture.pixels.size() == 256 * 192, "a picture is 256 x 192 pixels");
    require(picture.width > 0 && picture.height > 0, "a picture has a size");
    for (const LinearRgb& pixel : picture.pixels) {
        for (float channel : {pixel.red, pixel.green, pixel.blue}) {
            require(channel >= 0.0f && channel <= 1.0f, "channels lie in 0..1");
        }
    }
    return 0;
}
