// The quality table of convert: for each picture given, scaled to fit, the
// mean error per pixel (CIEDE2000, picture_conversion.h) of the vote
// baseline (vote_baseline.h), of the conversion without a dither and with
// each dither, each also blurred (Gaussian, sigma 1, linear light); then the
// means over the set and the ratios the acceptance asks for.
//
// Usage: convert_quality [--palette NAME] [--pictures OUT.png PICTURE] PICTURE...
//   --pictures writes OUT.png: PICTURE scaled, the baseline, no dither and
//   the dither of least blurred error, side by side at twice the size.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/picture_reader.h"
#include "files/png_file.h"
#include "screen/conversion_context.h"
#include "screen/gaussian_blur.h"
#include "screen/palettes.h"
#include "screen/picture_conversion.h"
#include "vote_baseline.h"

namespace {

// Reads each named picture, scales it to fit, and prints one markdown table row per picture, with
// the plain and blurred mean errors of the vote baseline and of convertPicture under the four
// dithers. The baseline's errors come from errorsOf, which measures the colours its slots show
// through shownPicture; convertPicture reports its own errors. Per-picture figures are added into
// running sums, which give the closing mean row and the two ratios. Pictures that fail to read are
// skipped and left out of the count. For the --pictures file, the panels are built from rgbBytes,
// rgbRows and the converted screens' shownRgb, then written by writePanels.
constexpr std::size_t Pixels = std::size_t{ScreenWidth} * ScreenHeight;

// Holds one picture's mean errors per pixel, or the sums of those means when used as an
// accumulator.
struct Errors {
    double plain = 0;
    double blurred = 0;
};

std::vector<std::uint8_t> fileBytes(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Maps each slot to its palette colour in linear light; slots needs at least Pixels entries, each
// an index into palette.colours.
std::vector<LinearRgb> shownPicture(const std::vector<std::uint8_t>& slots,
                                    const Palette& palette) {
    std::vector<LinearRgb> shown(Pixels);
    for (std::size_t i = 0; i < Pixels; ++i) {
        shown[i] = linearFromSrgb(palette.colours[slots[i]]);
    }
    return shown;
}

// Both sums are divided by Pixels, so both pictures must hold a full screen; the blurred pair is
// blurred before conversion to Lab, so dots are compared after they mix with their neighbours.
Errors errorsOf(const std::vector<LinearRgb>& source, const std::vector<LinearRgb>& shown) {
    const double plain = summedDifference(labPicture(source), labPicture(shown));
    const double blurred =
        summedDifference(labPicture(blurredPicture(source, ScreenWidth, ScreenHeight)),
                         labPicture(blurredPicture(shown, ScreenWidth, ScreenHeight)));
    return {plain / Pixels, blurred / Pixels};
}

// "photos/cat.jpg" gives "cat.jpg"; a name with no slash comes back whole.
std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The panels side by side, each pixel as 2 x 2.
void writePanels(const char* outName, const std::vector<std::vector<std::uint8_t>>& panels) {
    RgbImage image;
    image.width = 2 * ScreenWidth * static_cast<int>(panels.size());
    image.height = 2 * ScreenHeight;
    image.bytes.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    for (std::size_t p = 0; p < panels.size(); ++p) {
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < 2 * ScreenWidth; ++x) {
                // Halving y and x makes every source pixel fill a 2 x 2 block: output pixel (5, 3)
                // of a panel reads source pixel (2, 1). Panel p starts at column p * 2 *
                // ScreenWidth, and every panel must hold a full screen of 3-byte pixels.
                const std::size_t from =
                    3 * (static_cast<std::size_t>(y / 2) * ScreenWidth + x / 2);
                const std::size_t to =
                    3 * (static_cast<std::size_t>(y) * image.width + p * 2 * ScreenWidth + x);
                std::memcpy(&image.bytes[to], &panels[p][from], 3);
            }
        }
    }
    const std::vector<std::uint8_t> png = encodePng(image);
    std::ofstream(outName, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// Gives 3 sRGB bytes per slot, in slot order, which is the layout writePanels reads.
std::vector<std::uint8_t> rgbRows(const std::vector<std::uint8_t>& slots, const Palette& palette) {
    std::vector<std::uint8_t> bytes;
    for (std::uint8_t slot : slots) {
        const Rgb colour = palette.colours[slot];
        bytes.insert(bytes.end(), {colour.red, colour.green, colour.blue});
    }
    return bytes;
}

std::vector<std::uint8_t> rgbBytes(const std::vector<LinearRgb>& picture) {
    std::vector<std::uint8_t> bytes;
    for (const LinearRgb& pixel : picture) {
        for (float channel : {pixel.red, pixel.green, pixel.blue}) {
            // Adding 0.5 before truncation rounds to nearest: an sRGB value of 0.5 gives 127.5 +
            // 0.5, which truncates to 128.
            bytes.push_back(static_cast<std::uint8_t>(255.0 * srgbFromLinear(channel) + 0.5));
        }
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    const Palette* palette = paletteNamed(DefaultConvertPalette);
    const char* panelsOut = nullptr;
    std::string panelsPicture;
    std::vector<const char*> names;
    for (int i = 1; i < argc; ++i) {
        // An unknown palette name leaves palette null, which the usage check catches. A flag
        // without enough arguments after it falls through and is taken as a picture name.
        if (std::strcmp(argv[i], "--palette") == 0 && i + 1 < argc) {
            palette = paletteNamed(argv[++i]);
        } else if (std::strcmp(argv[i], "--pictures") == 0 && i + 2 < argc) {
            panelsOut = argv[++i];
            panelsPicture = argv[++i];
            // The panels picture is also measured like every other name; the match at the end of
            // the loop compares its text, so naming that file twice writes the panels twice.
            names.push_back(argv[i]);
        } else {
            names.push_back(argv[i]);
        }
    }
    if (palette == nullptr || names.empty()) {
        std::fprintf(
            stderr,
            "usage: convert_quality [--palette NAME] [--pictures OUT.png PICTURE] PICTURE...\n");
        return 2;
    }
    // This order matches the table columns and the indices of sums, so sums[0] is always the
    // undithered conversion.
    const Dither dithers[] = {Dither::None, Dither::FloydSteinberg, Dither::Atkinson,
                              Dither::Ordered};
    std::printf("| picture | size | baseline | none | floyd-steinberg | atkinson | ordered |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    Errors baselineSum;
    Errors sums[4];
    int counted = 0;
    for (const char* name : names) {
        const std::vector<std::uint8_t> file = fileBytes(name);
        const ScaledPicture picture = readScaledPicture(file.data(), file.size(), Geometry::Fit);
        if (!picture.problem.empty()) {
            std::fprintf(stderr, "%s: %s\n", name, picture.problem.c_str());
            continue;
        }
        const std::vector<std::uint8_t> baselineSlots = voteBaselineSlots(picture.pixels, *palette);
        const Errors baseline = errorsOf(picture.pixels, shownPicture(baselineSlots, *palette));
        baselineSum.plain += baseline.plain;
        baselineSum.blurred += baseline.blurred;
        std::printf("| %s | %d x %d | %.2f / %.2f", baseName(name).c_str(), picture.width,
                    picture.height, baseline.plain, baseline.blurred);
        std::vector<std::vector<std::uint8_t>> panels;
        // Starting this high means the first dither always sets the best; only dithers 1 to 3
        // compete for the fourth panel.
        double leastDithered = 1e300;
        std::vector<std::uint8_t> bestDithered;
        for (int d = 0; d < 4; ++d) {
            const ConvertedScreen converted = convertPicture(picture.pixels, *palette, dithers[d]);
            sums[d].plain += converted.meanError;
            sums[d].blurred += converted.meanBlurredError;
            std::printf(" | %.2f / %.2f", converted.meanError, converted.meanBlurredError);
            if (d == 0) {
                // Panel order is scaled picture, baseline, no dither; the best dithered panel is
                // appended after the loop.
                panels = {rgbBytes(picture.pixels), rgbRows(baselineSlots, *palette),
                          converted.shownRgb};
            } else if (converted.meanBlurredError < leastDithered) {
                leastDithered = converted.meanBlurredError;
                bestDithered = converted.shownRgb;
            }
        }
        std::printf(" |\n");
        ++counted;
        if (panelsOut != nullptr && name == panelsPicture) {
            panels.push_back(bestDithered);
            writePanels(panelsOut, panels);
        }
    }
    // With no picture counted, there is no mean row and no division by zero.
    if (counted == 0) {
        return 1;
    }
    std::printf("| **mean of %d** | | %.2f / %.2f", counted, baselineSum.plain / counted,
                baselineSum.blurred / counted);
    for (const Errors& sum : sums) {
        std::printf(" | %.2f / %.2f", sum.plain / counted, sum.blurred / counted);
    }
    // Both sums are over the same pictures, so this ratio of sums equals the ratio of the means:
    // summed errors of 1.80 and 2.00 give 0.900.
    std::printf(" |\n\nno dither / baseline: %.3f (at most 0.95)\n",
                sums[0].plain / baselineSum.plain);
    // The best dither here is chosen by summed blurred error over the whole set, so it can differ
    // from the per-picture choice used for the panels.
    double bestBlurred = sums[1].blurred;
    for (int d = 2; d < 4; ++d) {
        bestBlurred = std::min(bestBlurred, sums[d].blurred);
    }
    std::printf("best dither blurred / no dither blurred: %.3f (at most 0.75, goal 0.55)\n",
                bestBlurred / sums[0].blurred);
    return 0;
}
