/*
 * Tests whole-picture conversion to a screen by recomputing what it reports from an independent
 * model: sRGB decoding, CIELAB and CIEDE2000 written out here, plus a decoder that reads each
 * pixel's colour straight from the screen bytes. Pictures are built in linear RGB from noise,
 * ramps or noisy patches and converted with each dither. Without dithering, every cell must have
 * the lowest model error any attribute allows. The bytes, reported colours and reported mean error
 * must agree, palette-only pictures must convert without error, and dithering must lower the
 * blurred error on flat colours.
 */
#include "screen/picture_conversion.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

#include "screen/operations.h"
#include "screen/palettes.h"

namespace {

constexpr int Width = 256;
constexpr int Height = 192;
using Picture = std::vector<LinearRgb>;

// The metric, written out again from its definitions for these tests: sRGB
// to CIE XYZ to CIELAB (D65), and CIEDE2000 as Sharma, Wu and Dalal give it,
// hue angles in degrees.
struct ModelLab {
    double l, a, b;
};

// The sRGB decoding curve: linear up to 0.04045, a 2.4 power above.
double modelLinear(double srgb) {
    return srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4);
}

ModelLab modelLab(double r, double g, double b) {
    // Linear RGB to XYZ, with X and Z divided by the white point's values so that white maps to 1
    // in all three.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    // Cube root above (6/29)^3 and a straight line below it that meets the curve there, so the
    // slope stays finite near black.
    const auto f = [](double t) {
        return t > std::pow(6.0 / 29.0, 3) ? std::cbrt(t)
                                           : t / (3 * std::pow(6.0 / 29.0, 2)) + 4.0 / 29.0;
    };
    // A grey gives f(x) = f(y) = f(z) up to rounding, so a and b come out zero.
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}
double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

double modelDeltaE(const ModelLab& one, const ModelLab& two) {
    // The mean chroma sets g, which stretches a: g is 0.5 at zero chroma and falls towards 0 as
    // chroma grows, so near-neutral colours get larger hue differences.
    const double cStar = (std::hypot(one.a, one.b) + std::hypot(two.a, two.b)) / 2;
    const double g =
        0.5 * (1 - std::sqrt(std::pow(cStar, 7) / (std::pow(cStar, 7) + std::pow(25.0, 7))));
    const double a1 = (1 + g) * one.a, a2 = (1 + g) * two.a;
    const double c1 = std::hypot(a1, one.b), c2 = std::hypot(a2, two.b);
    const auto hue = [](double b, double a) {
        // A colour with zero a' and b has no hue; it is given 0.
        if (a == 0 && b == 0) {
            return 0.0;
        }
        const double h = degrees(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(one.b, a1), h2 = hue(two.b, a2);
    double dh = 0;
    // With either chroma zero the hue difference stays 0; otherwise it goes the short way round,
    // so h1 = 350 and h2 = 10 give -340, moved to 20.
    if (c1 * c2 != 0) {
        dh = h2 - h1;
        dh += dh > 180 ? -360 : (dh < -180 ? 360 : 0);
    }
    const double dL = two.l - one.l, dC = c2 - c1;
    const double dH = 2 * std::sqrt(c1 * c2) * std::sin(radians(dh / 2));
    const double lMean = (one.l + two.l) / 2, cMean = (c1 + c2) / 2;
    double hMean = h1 + h2;
    // The mean hue also goes the short way: 350 and 10 differ by more than 180 and their sum 360
    // is not below 360, so the mean is (360 - 360) / 2 = 0 rather than 180. With a zero chroma the
    // plain sum is kept.
    if (c1 * c2 != 0) {
        hMean = std::fabs(h1 - h2) <= 180
                    ? (h1 + h2) / 2
                    : (h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2);
    }
    const double t = 1 - 0.17 * std::cos(radians(hMean - 30)) +
                     0.24 * std::cos(radians(2 * hMean)) + 0.32 * std::cos(radians(3 * hMean + 6)) -
                     0.20 * std::cos(radians(4 * hMean - 63));
    const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    const double rC = 2 * std::sqrt(std::pow(cMean, 7) / (std::pow(cMean, 7) + std::pow(25.0, 7)));
    const double sL = 1 + 0.015 * std::pow(lMean - 50, 2) / std::sqrt(20 + std::pow(lMean - 50, 2));
    const double sC = 1 + 0.045 * cMean, sH = 1 + 0.015 * cMean * t;
    const double rT = -std::sin(radians(2 * dTheta)) * rC;
    // The weights for lightness, chroma and hue are all 1 here, so they do not appear.
    return std::sqrt(std::pow(dL / sL, 2) + std::pow(dC / sC, 2) + std::pow(dH / sH, 2) +
                     rT * (dC / sC) * (dH / sH));
}

// A screen's colours as the layout and the colour rule say, from its bytes.
struct ShownColour {
    int index;
    bool bright;
};

ShownColour shownColour(const Screen& screen, int x, int y) {
    // The same layout as bitmapOffset: (100, 100) gives 2048 + 256 * 4 + 32 * 4 + 12 = 3212.
    const int byte = 2048 * (y / 64) + 256 * (y % 8) + 32 * ((y / 8) % 8) + x / 8;
    const int attribute = screen[6144 + 32 * (y / 8) + x / 8];
    // The leftmost pixel of a byte is its bit 7; a set bit shows ink.
    const bool ink = (screen[byte] >> (7 - x % 8)) & 1;
    // The index is ink bits 0-2 or paper bits 3-5; flash is not read.
    return {ink ? attribute & 7 : (attribute >> 3) & 7, (attribute & 0x40) != 0};
}

// The model's difference of every pixel to each of the 16 attribute colours.
std::vector<std::array<double, 16>> modelDistances(const Picture& picture, const Palette& palette) {
    // Slots 0-7 hold the normal colours and 8-15 the bright ones, matching the lookups below that
    // add 8 when bright.
    std::array<ModelLab, 16> colours{};
    for (int slot = 0; slot < 16; ++slot) {
        const Rgb c = palette.colours[slot];
        colours[slot] = modelLab(modelLinear(c.red / 255.0), modelLinear(c.green / 255.0),
                                 modelLinear(c.blue / 255.0));
    }
    std::vector<std::array<double, 16>> distances(picture.size());
    for (std::size_t i = 0; i < picture.size(); ++i) {
        // Picture pixels are already linear, so only palette colours go through the decoding
        // curve.
        const ModelLab pixel = modelLab(picture[i].red, picture[i].green, picture[i].blue);
        for (int slot = 0; slot < 16; ++slot) {
            distances[i][slot] = modelDeltaE(pixel, colours[slot]);
        }
    }
    return distances;
}

Picture pictureOf(const std::function<LinearRgb(int, int)>& pixel) {
    Picture picture;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            picture.push_back(pixel(x, y));
        }
    }
    return picture;
}

Picture noise(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> channel(0.0f, 1.0f);
    // The lambda ignores position and draws three channels per pixel in the order pictureOf calls
    // it.
    return pictureOf([&](int, int) {
        return LinearRgb{channel(random), channel(random), channel(random)};
    });
}

// Smooth colour ramps, where neighbouring attributes are close rivals.
Picture ramps() {
    return pictureOf([](int x, int y) {
        // Blue repeats every 97 steps of x + y, giving diagonal bands that cross cell edges.
        return LinearRgb{static_cast<float>(x) / Width, static_cast<float>(y) / Height,
                         static_cast<float>((x + y) % 97) / 97.0f};
    });
}

// Patches of one colour each with a little noise: cells of two clear colours.
Picture patches(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> channel(0.0f, 1.0f);
    std::vector<LinearRgb> patchColours(64);
    for (LinearRgb& colour : patchColours) {
        colour = {channel(random), channel(random), channel(random)};
    }
    std::normal_distribution<float> jitter(0.0f, 0.03f);
    return pictureOf([&](int x, int y) {
        // Patches are 5 pixels wide and 7 tall, so they do not line up with 8 by 8 cells, and the
        // colours repeat after 8 patches each way: pixel (12, 20) uses 2 * 8 + 2 = colour 18.
        const LinearRgb& base = patchColours[((x / 5) % 8) * 8 + (y / 7) % 8];
        // Each channel gets its own jitter with standard deviation 0.03, clamped back into 0 to 1.
        return LinearRgb{std::clamp(base.red + jitter(random), 0.0f, 1.0f),
                         std::clamp(base.green + jitter(random), 0.0f, 1.0f),
                         std::clamp(base.blue + jitter(random), 0.0f, 1.0f)};
    });
}

double meanOver(const std::vector<double>& values) {
    double sum = 0;
    for (double value : values) {
        sum += value;
    }
    return sum / static_cast<double>(values.size());
}

}  // namespace

// For every cell, the model tries every legal attribute (bright off or on,
// every pair of colours, one colour twice included; each pixel the nearer
// of the pair) and finds none with a lower error than the cell as shown.
// The conversion keeps its differences as floats: the cell sums may differ
// from the model's by their rounding, far below any real difference.
TEST(PictureConversion, NoCellHasALegalAttributeOfLowerError) {
    const Palette& palette = *paletteNamed("fuse");
    struct Case {
        const char* name;
        Picture picture;
    };
    const Case cases[] = {{"noise", noise(1)}, {"ramps", ramps()}, {"patches", patches(2)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the undithered conversion is held to the per-cell optimum.
        const ConvertedScreen converted = convertPicture(c.picture, palette, Dither::None);
        const auto distances = modelDistances(c.picture, palette);
        std::vector<double> shownErrors;
        int worseCells = 0;
        for (int cy = 0; cy < 24; ++cy) {
            for (int cx = 0; cx < 32; ++cx) {
                double shown = 0;
                for (int y = cy * 8; y < cy * 8 + 8; ++y) {
                    for (int x = cx * 8; x < cx * 8 + 8; ++x) {
                        const ShownColour colour = shownColour(converted.screen, x, y);
                        // The pixel's error against the colour the screen shows there.
                        const double d =
                            distances[y * Width + x][colour.index + (colour.bright ? 8 : 0)];
                        shown += d;
                        shownErrors.push_back(d);
                    }
                }
                // The best legal attribute: for each brightness, each unordered pair of colours,
                // one colour twice included, with every pixel taking the nearer of the two; 2 * 36
                // choices per cell.
                double best = 1e300;
                for (int bright = 0; bright < 2; ++bright) {
                    for (int i = 0; i < 8; ++i) {
                        for (int j = i; j < 8; ++j) {
                            double sum = 0;
                            for (int y = cy * 8; y < cy * 8 + 8; ++y) {
                                for (int x = cx * 8; x < cx * 8 + 8; ++x) {
                                    const auto& d = distances[y * Width + x];
                                    sum += std::min(d[bright * 8 + i], d[bright * 8 + j]);
                                }
                            }
                            best = std::min(best, sum);
                        }
                    }
                }
                // 1e-3 on a sum of 64 differences covers the float rounding the conversion keeps.
                if (shown > best + 1e-3) {
                    ++worseCells;
                    ADD_FAILURE() << "cell (" << cx << ", " << cy << "): " << shown
                                  << ", but a legal attribute gives " << best;
                }
            }
        }
        EXPECT_EQ(worseCells, 0);
        // The reported mean must equal the model's mean over all 49152 pixel errors.
        EXPECT_NEAR(converted.meanError, meanOver(shownErrors), 1e-6);
    }
}

// The screen's bytes and the colours reported for it agree, nothing
// flashes, ink differs from paper, and Optimize has nothing to re-encode.
TEST(PictureConversion, WritesScreensAsTheCellEncodingSays) {
    for (Dither dither :
         {Dither::None, Dither::FloydSteinberg, Dither::Atkinson, Dither::Ordered}) {
        SCOPED_TRACE(std::string(ditherName(dither)));
        const Palette& palette = *paletteNamed("wikipedia");
        const ConvertedScreen converted = convertPicture(patches(3), palette, dither);
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const ShownColour colour = shownColour(converted.screen, x, y);
                const Rgb rgb = palette.colour(colour.index, colour.bright);
                // shownRgb holds three bytes per pixel in row-major order.
                const std::uint8_t* reported = &converted.shownRgb[3 * (y * Width + x)];
                ASSERT_EQ(reported[0], rgb.red) << x << ", " << y;
                ASSERT_EQ(reported[1], rgb.green) << x << ", " << y;
                ASSERT_EQ(reported[2], rgb.blue) << x << ", " << y;
            }
        }
        for (int offset = 6144; offset < 6912; ++offset) {
            const std::uint8_t attribute = converted.screen[offset];
            // Bit 7 is flash; ink and paper sit in bits 0-2 and 3-5.
            EXPECT_EQ(attribute & 0x80, 0);
            EXPECT_NE(attribute & 7, (attribute >> 3) & 7);
        }
        Screen optimized = converted.screen;
        // A matching pair would make optimizeScreen flip a cell, and a flip always changes bitmap
        // bytes, so an unchanged screen means no neighbouring pair matches.
        optimizeScreen(optimized);
        EXPECT_EQ(optimized, converted.screen);
    }
}

// A picture made of the palette's own colours, two of one brightness a
// cell, comes back exactly, with no error.
TEST(PictureConversion, APictureOfPaletteColoursComesBackExactly) {
    const Palette& palette = *paletteNamed("fuse");
    const auto linear = [&](int index, bool bright) {
        // Palette colours are decoded through the model's curve and rounded to float.
        const Rgb c = palette.colour(index, bright);
        return LinearRgb{static_cast<float>(modelLinear(c.red / 255.0)),
                         static_cast<float>(modelLinear(c.green / 255.0)),
                         static_cast<float>(modelLinear(c.blue / 255.0))};
    };
    const Picture picture = pictureOf([&](int x, int y) {
        // Cell 10, for example, is not bright and uses colours 2 and 1, while cells 0, 3, 6 and so
        // on are bright; two of every five residues of x + 2y take the first colour.
        const int cell = (y / 8) * 32 + x / 8;
        const bool bright = cell % 3 == 0;
        const int first = cell % 8;
        const int second = (cell / 8) % 8;
        return (x + 2 * y) % 5 < 2 ? linear(first, bright) : linear(second, bright);
    });
    for (Dither dither :
         {Dither::None, Dither::FloydSteinberg, Dither::Atkinson, Dither::Ordered}) {
        SCOPED_TRACE(std::string(ditherName(dither)));
        const ConvertedScreen converted = convertPicture(picture, palette, dither);
        // Both errors must be essentially zero whatever the dither.
        EXPECT_LT(converted.meanError, 1e-3);
        EXPECT_LT(converted.meanBlurredError, 1e-3);
    }
}

// Where no palette colour is near, the dithers mix two: seen from a
// distance their cells come much nearer than the best plain attribute.
// A mid grey lies between black and white; an orange between red and
// yellow.
TEST(PictureConversion, DithersMixAPairWhereNoColourIsNear) {
    const Palette& palette = *paletteNamed("fuse");
    for (const LinearRgb colour : {LinearRgb{0.25f, 0.25f, 0.25f}, LinearRgb{0.55f, 0.2f, 0.0f}}) {
        const Picture picture = pictureOf([&](int, int) { return colour; });
        // The undithered blurred error of the flat picture is the baseline each dither must halve.
        const double plain = convertPicture(picture, palette, Dither::None).meanBlurredError;
        for (Dither dither : {Dither::FloydSteinberg, Dither::Atkinson, Dither::Ordered}) {
            SCOPED_TRACE(std::string(ditherName(dither)));
            const ConvertedScreen converted = convertPicture(picture, palette, dither);
            EXPECT_LT(converted.meanBlurredError, 0.5 * plain);
        }
    }
}

TEST(PictureConversion, NamesDithers) {
    for (std::string_view name : ditherNames()) {
        // Every listed name must parse and map back to the same name.
        ASSERT_TRUE(ditherNamed(name).has_value()) << name;
        EXPECT_EQ(ditherName(*ditherNamed(name)), name);
    }
    EXPECT_EQ(ditherNames().front(), "none");
    // An abbreviation is not accepted: parsing gives an empty optional.
    EXPECT_FALSE(ditherNamed("floyd").has_value());
}
