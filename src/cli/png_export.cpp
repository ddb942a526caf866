#include "cli/png_export.h"

#include <array>
#include <cstddef>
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
        image_.indices.resize(static_cast<std::size_t>(image_.width) *
                              static_cast<std::size_t>(image_.height));
    }

    // Sets the indices of the picture's pixels, row by row, after those of
    // the pictures added before it.
    void add(const PictureView& picture) {
        for (int y = 0; y < picture.height; ++y) {
            const std::uint32_t* row = picture.pixels + y * picture.stride;
            std::uint8_t* indices = image_.indices.data() + written_;
            for (int x = 0; x < picture.width; ++x) {
                const std::uint32_t pixel = row[x];
                Seen& seen = seen_[slotOf(pixel)];
                if (seen.pixel != pixel) {
                    seen = {pixel, indexOf(colourCode(pixel))};
                }
                indices[x] = seen.index;
            }
            written_ += static_cast<std::size_t>(picture.width);
        }
    }

  private:
    static constexpr std::uint8_t Unseen = 0xFF;

    // A pixel and its index. A picture has a handful of pixel values, and
    // each keeps a slot of its own: the slot holds the top two bits of each
    // channel, which tell the levels 0, 127 or 128, and 255 apart. A pixel
    // that shares its slot with another only costs a lookup more.
    struct Seen {
        std::uint32_t pixel = 0;  // no pane pixel: its alpha is 0
        std::uint8_t index = 0;
    };
    static std::size_t slotOf(std::uint32_t pixel) {
        return ((pixel >> 22) & 0x03u) | ((pixel >> 12) & 0x0Cu) | ((pixel >> 2) & 0x30u);
    }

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
    std::array<Seen, 64> seen_{};
    std::size_t written_ = 0;
};

}  // namespace

std::vector<std::uint8_t> screenPng(ScreenView image, const PngOptions& options,
                                    const Palette& palette) {
    try {
        const PaneStyle style{options.mono ? PaneKind::Mono : PaneKind::Colour, options.column,
                              options.row, options.grid, options.scale};
        IndexedImage indexed{ScreenWidth * options.scale, ScreenHeight * options.scale, {}, {}};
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
