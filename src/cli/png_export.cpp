#include "cli/png_export.h"

#include <new>

#include "display/render.h"
#include "files/png_file.h"
#include "platform/pictures.h"
#include "platform/text.h"
#include "screen/layout.h"

namespace {

// The colour a pane shows (this program's levels, 127 and 255) in the
// palette's levels: the same colour index and brightness.
Rgb inPalette(Rgb shown, const Palette& palette) {
    const int index =
        (shown.red != 0 ? 2 : 0) | (shown.green != 0 ? 4 : 0) | (shown.blue != 0 ? 1 : 0);
    const bool bright = shown.red == 255 || shown.green == 255 || shown.blue == 255;
    return palette.colour(index, bright);
}

// The drawn picture as RGB bytes, row by row, in the palette's levels.
RgbImage rgbOf(const PictureView& picture, const Palette& palette) {
    RgbImage rgb{picture.width, picture.height, {}};
    rgb.bytes.resize(3 * static_cast<std::size_t>(picture.width) *
                     static_cast<std::size_t>(picture.height));
    std::uint8_t* out = rgb.bytes.data();
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x, out += 3) {
            const ColourValue colour = picture.colourAt(x, y);
            const Rgb shown = inPalette(
                {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
                 static_cast<std::uint8_t>(colour >> 16)},
                palette);
            out[0] = shown.red;
            out[1] = shown.green;
            out[2] = shown.blue;
        }
    }
    return rgb;
}

}  // namespace

std::vector<std::uint8_t> screenPng(ScreenView image, const PngOptions& options,
                                    const Palette& palette) {
    try {
        Picture picture(ScreenWidth * options.scale, ScreenHeight * options.scale);
        const PaneStyle style{options.mono ? PaneKind::Mono : PaneKind::Colour, options.column,
                              options.row, options.grid, options.scale};
        renderPane(image, style, picture.span());
        return encodePng(rgbOf(picture.view(), palette));
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::string defaultPngName(const std::string& screenPath) {
    return filePart(screenPath) + ".png";
}
