/*
 * Converts a 256 x 192 picture in linear light into a screen image for one palette and dither.
 * convertPicture limits the picture to 0..1 and converts it and its blurred copy to CIELAB. It
 * then picks a slot for every pixel, by an exhaustive pair search per cell without a dither or
 * through ditheredSlots with one. Last, it encodes the slots cell by cell and scores the result by
 * mean CIEDE2000 error, plain and blurred.
 */
#include "screen/picture_conversion.h"

#include <algorithm>
#include <array>

#include "screen/cell_encoding.h"
#include "screen/conversion_context.h"
#include "screen/gaussian_blur.h"

namespace {

constexpr int Side = 8;
constexpr int CellPixels = Side * Side;
constexpr std::size_t Pixels = std::size_t{ScreenWidth} * ScreenHeight;

// Parallel arrays: entry i of DitherNames names entry i of Dithers, and ditherNames lists them in
// this order.
constexpr std::array<std::string_view, 4> DitherNames = {"none", "floyd-steinberg", "atkinson",
                                                         "ordered"};
constexpr std::array<Dither, 4> Dithers = {Dither::None, Dither::FloydSteinberg, Dither::Atkinson,
                                           Dither::Ordered};

// Pixel k (0..63, row by row) of cell (cx, cy) as a row-major picture index; for example, cell (1,
// 2) with k = 9 is x 9, y 17, index 17 * 256 + 9 = 4361.
std::size_t pixelAt(int cx, int cy, int k) {
    return static_cast<std::size_t>(cy * Side + k / Side) * ScreenWidth + cx * Side + k % Side;
}

// The best attribute of one cell without a dither, as the slots its pixels show.
void chooseCellPair(const std::vector<SlotDistances>& distances, int cx, int cy,
                    std::vector<std::uint8_t>& slots) {
    // The cell's distances by slot, so that each pair's sum runs along memory.
    float bySlot[PaletteSlots][CellPixels];
    for (int k = 0; k < CellPixels; ++k) {
        const SlotDistances& pixel = distances[pixelAt(cx, cy, k)];
        for (int slot = 0; slot < PaletteSlots; ++slot) {
            bySlot[slot][k] = pixel[slot];
        }
    }
    // Each same-brightness pair, one colour twice included, is scored by every pixel's distance to
    // its nearer colour, and the first pair with the least sum wins. Since (i, i) precedes (i, j)
    // and ties keep the earlier pair, a second colour that no pixel is strictly nearer to never
    // displaces it.
    float least = 0;
    int bestFirst = -1;
    int bestSecond = -1;
    for (int bright = 0; bright < 2; ++bright) {
        for (int i = 0; i < 8; ++i) {
            for (int j = i; j < 8; ++j) {
                const float* first = bySlot[bright * 8 + i];
                const float* second = bySlot[bright * 8 + j];
                float sum = 0;
                for (int k = 0; k < CellPixels; ++k) {
                    sum += std::min(first[k], second[k]);
                }
                if (bestFirst < 0 || sum < least) {
                    least = sum;
                    bestFirst = bright * 8 + i;
                    bestSecond = bright * 8 + j;
                }
            }
        }
    }
    for (int k = 0; k < CellPixels; ++k) {
        // Ties go to bestFirst, matching the min taken in the pair sums.
        const bool second = bySlot[bestSecond][k] < bySlot[bestFirst][k];
        slots[pixelAt(cx, cy, k)] = static_cast<std::uint8_t>(second ? bestSecond : bestFirst);
    }
}

std::vector<std::uint8_t> nearestPairSlots(const std::vector<SlotDistances>& distances) {
    std::vector<std::uint8_t> slots(Pixels);
    for (int cy = 0; cy < CellRows; ++cy) {
        for (int cx = 0; cx < CellColumns; ++cx) {
            chooseCellPair(distances, cx, cy, slots);
        }
    }
    return slots;
}

// The screen whose cells show the slots; a cell's slots are of one brightness.
Screen encodedScreen(const std::vector<std::uint8_t>& slots) {
    Screen screen{};
    for (int cy = 0; cy < CellRows; ++cy) {
        // left passes encodeCell's result from each cell to the next in the row and starts afresh
        // for every row.
        CellEncoding left;
        for (int cx = 0; cx < CellColumns; ++cx) {
            std::array<int, CellPixels> colours{};
            bool bright = false;
            for (int k = 0; k < CellPixels; ++k) {
                const int slot = slots[pixelAt(cx, cy, k)];
                colours[k] = slot % 8;
                // All of a cell's slots share one brightness, so any bright slot marks the cell
                // bright.
                bright = bright || slot >= 8;
            }
            left = encodeCell(screen.data(), cx, cy, colours, bright, left);
        }
    }
    return screen;
}

std::vector<LinearRgb> clampedPicture(const std::vector<LinearRgb>& picture) {
    std::vector<LinearRgb> clamped(picture);
    for (LinearRgb& pixel : clamped) {
        pixel.red = std::clamp(pixel.red, 0.0f, 1.0f);
        pixel.green = std::clamp(pixel.green, 0.0f, 1.0f);
        pixel.blue = std::clamp(pixel.blue, 0.0f, 1.0f);
    }
    return clamped;
}

}  // namespace

// Exact, case-sensitive match; any other name gives nullopt.
std::optional<Dither> ditherNamed(std::string_view name) {
    for (std::size_t i = 0; i < DitherNames.size(); ++i) {
        if (DitherNames[i] == name) {
            return Dithers[i];
        }
    }
    return std::nullopt;
}

std::string_view ditherName(Dither dither) {
    for (std::size_t i = 0; i < Dithers.size(); ++i) {
        if (Dithers[i] == dither) {
            return DitherNames[i];
        }
    }
    return {};
}

std::span<const std::string_view> ditherNames() {
    return DitherNames;
}

ConvertedScreen convertPicture(const std::vector<LinearRgb>& picture, const Palette& palette,
                               Dither dither) {
    // picture must hold 256 x 192 pixels; every later step works from this limited copy.
    const std::vector<LinearRgb> source = clampedPicture(picture);
    const PaletteColours colours = paletteColours(palette);
    const LabPicture sourceLab = labPicture(source);
    // ditheredSlots scores cells against this blurred target, and the final blurred error compares
    // with it too.
    const LabPicture blurredSourceLab =
        labPicture(blurredPicture(source, ScreenWidth, ScreenHeight));

    ConvertedScreen converted;
    std::vector<std::uint8_t> slots;
    std::vector<LinearRgb> shown(Pixels);
    if (dither == Dither::None) {
        slots = nearestPairSlots(distancesToPalette(sourceLab, colours));
    } else {
        slots = ditheredSlots(source, blurredSourceLab, colours, dither);
    }
    converted.screen = encodedScreen(slots);
    converted.shownRgb.resize(3 * Pixels);
    for (std::size_t i = 0; i < Pixels; ++i) {
        // shownRgb gets the palette's 8-bit levels, three bytes a pixel in red, green, blue order;
        // shown gets the same slots in linear light for scoring.
        const Rgb rgb = palette.colours[slots[i]];
        converted.shownRgb[3 * i] = rgb.red;
        converted.shownRgb[3 * i + 1] = rgb.green;
        converted.shownRgb[3 * i + 2] = rgb.blue;
        shown[i] = colours.linear[slots[i]];
    }
    // Only the shown colour's difference counts, once a pixel.
    const double errorSum = summedDifference(sourceLab, labPicture(shown));
    const double blurredSum = summedDifference(
        blurredSourceLab, labPicture(blurredPicture(shown, ScreenWidth, ScreenHeight)));
    // Means over all 49152 pixels.
    converted.meanError = errorSum / Pixels;
    converted.meanBlurredError = blurredSum / Pixels;
    return converted;
}
