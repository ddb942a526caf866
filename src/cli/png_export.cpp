#include "cli/png_export.h"

#include <array>
#include <new>

#include "display/render.h"
#include "files/png_file.h"
#include "platform/pictures.h"
#include "platform/text.h"

namespace {

// The colour a pane shows (this program's levels, 127 and 255) in the
// palette's levels: the same colour index and brightness.
Rgb inPalette(Rgb shown, const Palette& palette) {
    const int index =
        (shown.red != 0 ? 2 : 0) | (shown.green != 0 ? 4 : 0) | (shown.blue != 0 ? 1 : 0);
    const bool bright = shown.red == 255 || shown.green == 255 || shown.blue == 255;
    return palette.colour(index, bright);
}

// The drawn picture as palette indices, its colours at the palette's levels
// in the order they first appear. A pane shows at most 15 colours; each
// pixel is looked up among those met so far, the last one first.
IndexedImage indexedOf(const PictureView& picture, const Palette& palette) {
    IndexedImage image{picture.width, picture.height, {}, {}};
    image.indices.resize(static_cast<std::size_t>(picture.width) *
                         static_cast<std::size_t>(picture.height));
    std::array<std::uint32_t, 256> seen{};
    std::size_t count = 0;
    std::uint32_t lastPixel = 0;
    std::uint8_t lastIndex = 0;
    std::uint8_t* out = image.indices.data();
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t* row = picture.pixels + y * picture.stride;
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t pixel = row[x];
            if (count == 0 || pixel != lastPixel) {
                std::size_t index = 0;
                while (index < count && seen[index] != pixel) {
                    ++index;
                }
                if (index == count) {
                    seen[count++] = pixel;
                    const Rgb colour = inPalette(
                        {static_cast<std::uint8_t>(pixel >> 16),
                         static_cast<std::uint8_t>(pixel >> 8), static_cast<std::uint8_t>(pixel)},
                        palette);
                    image.palette.insert(image.palette.end(),
                                         {colour.red, colour.green, colour.blue});
                }
                lastPixel = pixel;
                lastIndex = static_cast<std::uint8_t>(index);
            }
            *out++ = lastIndex;
        }
    }
    return image;
}

}  // namespace

std::vector<std::uint8_t> screenPng(ScreenView image, const PngOptions& options,
                                    const Palette& palette) {
    try {
        Picture picture(ScreenWidth * options.scale, ScreenHeight * options.scale);
        const PaneStyle style{options.mono ? PaneKind::Mono : PaneKind::Colour, options.column,
                              options.row, options.grid, options.scale};
        renderPane(image, style, picture.span());
        return encodePng(indexedOf(picture.view(), palette));
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::string defaultPngName(const std::string& screenPath) {
    return filePart(screenPath) + ".png";
}
