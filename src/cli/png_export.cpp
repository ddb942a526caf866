#include "cli/png_export.h"

#include <array>
#include <new>

#include "display/render.h"
#include "files/png_file.h"
#include "platform/pictures.h"
#include "platform/text.h"

namespace {

// The colour code (index + 8 when bright) of a pane pixel: panes show
// each of the fifteen colours at this program's levels, 0, 127 and 255.
std::uint8_t colourCode(std::uint32_t pixel) {
    const std::uint32_t red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF,
                        blue = pixel & 0xFF;
    const bool bright = red == 255 || green == 255 || blue == 255;
    return static_cast<std::uint8_t>((red != 0 ? 2 : 0) | (green != 0 ? 4 : 0) |
                                     (blue != 0 ? 1 : 0) | (bright ? 8 : 0));
}

// Pane pixels as palette indices, the colours at the palette's levels in the
// order they first appear.
class PaneIndexer {
  public:
    PaneIndexer(const Palette& palette, IndexedImage& image) : palette_(palette), image_(image) {
        indexOfCode_.fill(Unseen);
    }

    // Appends the indices of the picture's pixels, row by row.
    void add(const PictureView& picture) {
        for (int y = 0; y < picture.height; ++y) {
            const std::uint32_t* row = picture.pixels + y * picture.stride;
            for (int x = 0; x < picture.width; ++x) {
                const std::uint32_t pixel = row[x];
                if (pixel != lastPixel_) {
                    lastPixel_ = pixel;
                    lastIndex_ = indexOf(colourCode(pixel));
                }
                image_.indices.push_back(lastIndex_);
            }
        }
    }

  private:
    static constexpr std::uint8_t Unseen = 0xFF;

    std::uint8_t indexOf(std::uint8_t code) {
        std::uint8_t& index = indexOfCode_[code];
        if (index == Unseen) {
            index = static_cast<std::uint8_t>(image_.palette.size() / 3);
            const Rgb colour = palette_.colour(code & 7, (code & 8) != 0);
            image_.palette.insert(image_.palette.end(), {colour.red, colour.green, colour.blue});
        }
        return index;
    }

    const Palette& palette_;
    IndexedImage& image_;
    std::array<std::uint8_t, 16> indexOfCode_{};
    std::uint32_t lastPixel_ = 0;  // no pane pixel: its alpha is 0
    std::uint8_t lastIndex_ = 0;
};

}  // namespace

std::vector<std::uint8_t> screenPng(ScreenView image, const PngOptions& options,
                                    const Palette& palette) {
    try {
        const PaneStyle style{options.mono ? PaneKind::Mono : PaneKind::Colour, options.column,
                              options.row, options.grid, options.scale};
        IndexedImage indexed{ScreenWidth * options.scale, ScreenHeight * options.scale, {}, {}};
        indexed.indices.reserve(static_cast<std::size_t>(indexed.width) *
                                static_cast<std::size_t>(indexed.height));
        PaneIndexer indexer(palette, indexed);
        // A character row at a time: a band of a few pages, not a whole
        // picture of 32-bit pixels, is drawn and indexed.
        Picture band(indexed.width, 8 * options.scale);
        for (int cy = 0; cy < CellRows; ++cy) {
            renderCellRow(image, style, cy, band.span());
            indexer.add(band.view());
        }
        return encodePng(indexed,
                         options.smallest ? PngCompression::Smallest : PngCompression::Quick);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::string defaultPngName(const std::string& screenPath) {
    return filePart(screenPath) + ".png";
}
