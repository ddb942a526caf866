/*
 * Turns a PNG picture, or 256 x 192 RGB pixels, into an encoded screen. screenFromPng gives
 * decodePng a size check that fixes the scale from the header. It then feeds each decoded run into
 * ScreenPixels, which folds every scale x scale block into one screen pixel and counts pixels that
 * are not fully opaque and blocks that are not one colour. Only when decoding and those checks
 * pass does screenFromPixels build each 8 x 8 cell's content through cellContent and
 * spectrumColourOf, and encode the cell from the one encoded before it on its row. Any failure
 * leaves the image all zero and sets only the reason.
 */
#include "files/png_screen.h"

#include <vector>

#include "files/png_file.h"
#include "screen/cell_encoding.h"

namespace {

// The largest enlargement scaleOf accepts.
constexpr int LargestScale = 8;
// Channel bounds as levelOf uses them: 0..24 off, 25..102 far, 103..231 lit, 232..255 bright.
constexpr int HighestOff = 24;
constexpr int LowestLit = 103;
constexpr int LowestBright = 232;
constexpr int CellSide = 8;

enum class Level { Off, Far, Lit, Bright };

// For example 24 is Off and 25 Far, 102 Far and 103 Lit, 231 Lit and 232 Bright.
Level levelOf(int value) {
    if (value <= HighestOff) {
        return Level::Off;
    }
    if (value < LowestLit) {
        return Level::Far;
    }
    return value < LowestBright ? Level::Lit : Level::Bright;
}

std::string plural(int count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string position(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// What one cell shows.
struct CellContent {
    // Pixels of each colour index 0..7; far pixels are counted nowhere.
    int pixels[8] = {};  // by colour index
    // Set only by a colour other than black, so black pairs with bright and non-bright colours
    // alike.
    bool bright = false;
    bool notBright = false;
    // The first pixel far from every colour, as "R,G,B"; empty for none.
    std::string farColour;
    // Each pixel's colour index, row by row.
    int colours[CellSide * CellSide] = {};

    int distinctColours() const {
        int count = 0;
        for (int pixelsOfColour : pixels) {
            count += pixelsOfColour > 0 ? 1 : 0;
        }
        return count;
    }
    // Why the cell cannot be encoded; empty when it can.
    std::string problem() const {
        // Checked in this order, so a cell with a far colour and three colours reports only the
        // far colour.
        if (!farColour.empty()) {
            return "shows the colour " + farColour + ", far from every Spectrum colour";
        }
        if (distinctColours() > 2) {
            return "shows " + std::to_string(distinctColours()) +
                   " colours, where a cell can show 2";
        }
        if (bright && notBright) {
            return "shows bright and non-bright colours together";
        }
        return {};
    }
};

// cx and cy are the cell's column and row; pixel (cx*8+c, cy*8+r) is 3 bytes a pixel into rows of
// ScreenWidth, so cell (1, 0) starts at pixel 8, bytes 24..26.
CellContent cellContent(const std::uint8_t* rgb, int cx, int cy) {
    CellContent cell;
    // Neighbouring pixels mostly repeat a colour: it is sorted once.
    const std::uint8_t* lastPixel = nullptr;
    std::optional<SpectrumColour> colour;
    for (int r = 0; r < CellSide; ++r) {
        for (int c = 0; c < CellSide; ++c) {
            const std::uint8_t* pixel =
                rgb + std::size_t{3} * static_cast<std::size_t>((cy * CellSide + r) * ScreenWidth +
                                                                cx * CellSide + c);
            // lastPixel is the last pixel classified, so a run of equal pixels costs one
            // spectrumColourOf call; a repeated far pixel keeps colour empty and still takes the
            // far branch.
            if (lastPixel == nullptr || pixel[0] != lastPixel[0] || pixel[1] != lastPixel[1] ||
                pixel[2] != lastPixel[2]) {
                colour = spectrumColourOf(pixel[0], pixel[1], pixel[2]);
                lastPixel = pixel;
            }
            if (!colour) {
                if (cell.farColour.empty()) {
                    cell.farColour = std::to_string(pixel[0]) + "," + std::to_string(pixel[1]) +
                                     "," + std::to_string(pixel[2]);
                }
                // A far pixel adds to no count and leaves its colours entry 0; the cell fails on
                // it anyway.
                continue;
            }
            ++cell.pixels[colour->index];
            cell.colours[r * CellSide + c] = colour->index;
            // Black is left out of the bright check.
            if (colour->index != 0) {
                (colour->bright ? cell.bright : cell.notBright) = true;
            }
        }
    }
    return cell;
}

// The scale a picture of this size is drawn at, 1..8; 0 for none.
int scaleOf(int width, int height) {
    for (int scale = 1; scale <= LargestScale; ++scale) {
        // Only exact multiples count: 512 x 384 gives 2, 512 x 383 gives 0.
        if (width == ScreenWidth * scale && height == ScreenHeight * scale) {
            return scale;
        }
    }
    return 0;
}

// The picture's pixels gathered into screen pixels as they are decoded,
// with the first offence of each kind and how many there are.
class ScreenPixels {
  public:
    // rgb_ holds one RGB triple per screen pixel; state_ records whether each has been seen, so
    // the first picture pixel of a block sets its colour.
    ScreenPixels() : rgb_(std::size_t{3} * Pixels), state_(Pixels) {}

    void setScale(int scale) { scale_ = scale; }

    // Always returns true: offences are counted rather than stopped at, so problem() can say how
    // many there are. With scale 2, picture pixel (5, 3) lands in screen pixel (2, 1), index 258.
    bool take(const PngPixelRun& run) {
        const int sy = run.y / scale_;
        for (int i = 0; i < run.count; ++i) {
            const int x = run.firstX + i * run.stepX;
            const std::uint8_t* pixel = run.rgba + std::size_t{4} * static_cast<std::size_t>(i);
            // A pixel that is not fully opaque is noted, but its colour is still kept.
            if (pixel[3] != 255) {
                note(transparent_, x, run.y);
            }
            const int sx = x / scale_;
            const std::size_t at = static_cast<std::size_t>(sy) * ScreenWidth + sx;
            std::uint8_t* kept = rgb_.data() + 3 * at;
            if (state_[at] == Unseen) {
                kept[0] = pixel[0];
                kept[1] = pixel[1];
                kept[2] = pixel[2];
                state_[at] = Seen;
            } else if (state_[at] == Seen &&
                       (kept[0] != pixel[0] || kept[1] != pixel[1] || kept[2] != pixel[2])) {
                // A block becomes Mixed once, so it counts once however many of its pixels differ;
                // it is named by its top-left picture pixel.
                state_[at] = Mixed;
                note(mixedBlocks_, sx * scale_, sy * scale_);
            }
        }
        return true;
    }

    // Why the pixels do not make a screen's picture; empty when they may.
    std::string problem() const {
        // Transparency is reported before mixed blocks, whichever was found first.
        if (transparent_.count > 0) {
            return "pixel " + position(transparent_.x, transparent_.y) +
                   " is not fully opaque, and a screen has no transparency (" +
                   plural(transparent_.count, "such pixel") + ")";
        }
        if (mixedBlocks_.count > 0) {
            const std::string side = std::to_string(scale_);
            return "enlarged " + side + " times, but the " + side + " x " + side +
                   " block at pixel " + position(mixedBlocks_.x, mixedBlocks_.y) +
                   " is not one colour (" + plural(mixedBlocks_.count, "such block") + ")";
        }
        return {};
    }

    const std::uint8_t* rgb() const { return rgb_.data(); }

  private:
    static constexpr std::size_t Pixels = std::size_t{ScreenWidth} * ScreenHeight;
    enum State : std::uint8_t { Unseen, Seen, Mixed };

    // The first offence in reading order and how many there are.
    struct Offences {
        int count = 0;
        int x = 0;
        int y = 0;
    };

    // Runs of an interlaced picture arrive pass by pass, not in reading order, so the earliest
    // offence is chosen by position, not by arrival.
    static void note(Offences& offences, int x, int y) {
        if (offences.count == 0 || y < offences.y || (y == offences.y && x < offences.x)) {
            offences.x = x;
            offences.y = y;
        }
        ++offences.count;
    }

    int scale_ = 1;
    std::vector<std::uint8_t> rgb_;
    std::vector<State> state_;
    Offences transparent_;
    Offences mixedBlocks_;
};

}  // namespace

std::optional<SpectrumColour> spectrumColourOf(std::uint8_t red, std::uint8_t green,
                                               std::uint8_t blue) {
    // Ordered blue, red, green so the loop index is the colour bit: (215, 215, 0) lights red bit 1
    // and green bit 2, index 6, not bright.
    const Level levels[3] = {levelOf(blue), levelOf(red), levelOf(green)};
    SpectrumColour colour;
    bool lit = false;
    bool bright = false;
    for (int channel = 0; channel < 3; ++channel) {
        switch (levels[channel]) {
            case Level::Off:
                break;
            case Level::Far:
                // One channel in the far range fails the whole pixel at once.
                return std::nullopt;
            case Level::Lit:
            case Level::Bright:
                colour.index |= 1 << channel;
                (levels[channel] == Level::Bright ? bright : lit) = true;
                break;
        }
    }
    // For example (200, 0, 240): red is lit and blue bright, so there is no colour.
    if (lit && bright) {
        return std::nullopt;
    }
    // Black has no lit channel, so it is never bright.
    colour.bright = bright;
    return colour;
}

PictureScreen screenFromPixels(const std::uint8_t* rgb) {
    PictureScreen screen;
    int failedCells = 0;
    std::string firstFailure;
    for (int cy = 0; cy < CellRows; ++cy) {
        // left starts anew on each row, so column 0 is encoded with no left cell.
        CellEncoding left;
        for (int cx = 0; cx < CellColumns; ++cx) {
            const CellContent cell = cellContent(rgb, cx, cy);
            const std::string problem = cell.problem();
            if (!problem.empty()) {
                // Every failing cell is counted, but only the first in row order is named, as in
                // "cell (3, 5) shows ...; 2 cells fail".
                if (failedCells++ == 0) {
                    firstFailure = "cell " + position(cx, cy) + " " + problem;
                }
                // A failing cell leaves left unchanged; when any cell fails, the image is cleared
                // anyway.
                continue;
            }
            left = encodeCell(screen.image.data(), cx, cy, cell.colours, cell.bright, left);
        }
    }
    if (failedCells > 0) {
        // The partly encoded image is cleared, so only the reason carries meaning.
        screen.image.fill(0);
        screen.problem = firstFailure + "; " + plural(failedCells, "cell") +
                         (failedCells == 1 ? " fails" : " fail");
    }
    return screen;
}

PictureScreen screenFromPng(const std::uint8_t* data, std::size_t size) {
    ScreenPixels pixels;
    // Runs from the header, before any pixel, so take() always divides by the picture's own scale.
    const PngSizeCheck checkSize = [&pixels](int width, int height) -> std::string {
        const int scale = scaleOf(width, height);
        if (scale == 0) {
            return "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels; a screen's is 256 x 192, or N times that in both directions for N "
                   "from 2 to 8";
        }
        pixels.setScale(scale);
        return {};
    };
    PictureScreen screen;
    screen.problem = decodePng(data, size, checkSize,
                               [&pixels](const PngPixelRun& run) { return pixels.take(run); });
    // A decoding error wins over the pixel checks, which may have seen only part of the picture.
    if (screen.problem.empty()) {
        screen.problem = pixels.problem();
    }
    // On any problem the image stays all zero.
    if (!screen.problem.empty()) {
        return screen;
    }
    return screenFromPixels(pixels.rgb());
}
