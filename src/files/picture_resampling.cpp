/*
 * Resamples in two stages, used in order. linearBoxShrunk converts sRGB samples to linear light
 * through a lookup table for each bit depth, weights each colour by its opacity and averages whole
 * blocks. lanczosScaled then resizes in two passes, rows into an intermediate buffer and then
 * columns, using the tap weights precomputed by tapsFor. The weights of each output are
 * normalised, so a flat image stays flat even where an edge cuts off some taps.
 */
#include "files/picture_resampling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double LanczosLobes = 3.0;

// The product of sinc(x) and sinc(x/3). At x = 0 the formula would be 0/0, hence the early 1. For
// example x = 1.5 gives 3 * sin(4.712) * sin(1.571) / 22.21, which is about -0.135.
double lanczos(double x) {
    if (x == 0.0) {
        return 1.0;
    }
    if (std::fabs(x) >= LanczosLobes) {
        return 0.0;
    }
    const double pix = std::numbers::pi * x;
    return LanczosLobes * std::sin(pix) * std::sin(pix / LanczosLobes) / (pix * pix);
}

// The taps of one output position: the first source index and the weights.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

// For each of `outputs` positions along a line of `inputs` samples.
std::vector<Taps> tapsFor(int inputs, int outputs) {
    // When the line shrinks, the kernel is stretched by 1/scale. For example, 572 to 256 gives
    // scale 0.4476, widening 2.234 and radius 6.70; when the line grows, the radius stays 3.
    const double scale = static_cast<double>(outputs) / inputs;
    const double widening = scale < 1.0 ? 1.0 / scale : 1.0;
    const double radius = LanczosLobes * widening;
    std::vector<Taps> all(static_cast<std::size_t>(outputs));
    for (int out = 0; out < outputs; ++out) {
        // Maps the centre of output pixel `out` into input coordinates; for the example above, out
        // 0 lands at 0.617.
        const double centre = (out + 0.5) / scale - 0.5;
        // The range is clamped to the line, so the taps that would fall beyond an edge are dropped
        // rather than mirrored.
        const int first = std::max(0, static_cast<int>(std::ceil(centre - radius)));
        const int last = std::min(inputs - 1, static_cast<int>(std::floor(centre + radius)));
        Taps& taps = all[static_cast<std::size_t>(out)];
        taps.first = first;
        double sum = 0.0;
        std::vector<double> raw;
        for (int in = first; in <= last; ++in) {
            raw.push_back(lanczos((in - centre) / widening));
            sum += raw.back();
        }
        for (double weight : raw) {
            // Dividing by the sum makes the kept weights add up to 1; when they sum to zero, every
            // weight becomes 0.
            taps.weights.push_back(static_cast<float>(sum != 0.0 ? weight / sum : 0.0));
        }
    }
    return all;
}

// sRGB sample values to linear light, by table.
std::vector<float> linearTable(int levels) {
    std::vector<float> table(static_cast<std::size_t>(levels));
    for (int value = 0; value < levels; ++value) {
        // Sample value / (levels - 1) spreads the values over 0 to 1, so the highest value maps to
        // full light.
        table[static_cast<std::size_t>(value)] =
            static_cast<float>(linearFromSrgb(static_cast<double>(value) / (levels - 1)));
    }
    return table;
}

template <typename Sample>
LinearImage boxShrunk(const Sample* samples, const SrgbSamples& shape, int levels, int across,
                      int down) {
    // Built on the first call of each instantiation; linearBoxShrunk always pairs 8-bit samples
    // with 256 levels and 16-bit samples with 65536, so the table fits every later call.
    static const std::vector<float> table = linearTable(levels);
    const float fullAlpha = static_cast<float>(levels - 1);
    LinearImage image;
    // Ceiling division: a width of 10 with across 4 gives 3 columns, the last of them averaging
    // only 2 pixels.
    image.width = (shape.width + across - 1) / across;
    image.height = (shape.height + down - 1) / down;
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, LinearRgb{});
    std::vector<int> counts(image.pixels.size(), 0);
    const bool alpha = shape.channels == 4;
    for (int y = 0; y < shape.height; ++y) {
        const Sample* row = samples + static_cast<std::size_t>(y) * shape.width * shape.channels;
        LinearRgb* to = image.pixels.data() + static_cast<std::size_t>(y / down) * image.width;
        int* count = counts.data() + static_cast<std::size_t>(y / down) * image.width;
        for (int x = 0; x < shape.width; ++x) {
            const Sample* p = row + static_cast<std::size_t>(x) * shape.channels;
            // The colour is multiplied by the opacity, so a half-transparent pixel adds half its
            // light: composited over black.
            const float opacity = alpha ? static_cast<float>(p[3]) / fullAlpha : 1.0f;
            LinearRgb& sum = to[x / across];
            sum.red += opacity * table[p[0]];
            sum.green += opacity * table[p[1]];
            sum.blue += opacity * table[p[2]];
            ++count[x / across];
        }
    }
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        // The ceiling division gives every output pixel at least one source pixel, so the count is
        // never 0.
        const float share = 1.0f / static_cast<float>(counts[i]);
        image.pixels[i] = {image.pixels[i].red * share, image.pixels[i].green * share,
                           image.pixels[i].blue * share};
    }
    return image;
}

}  // namespace

LinearImage linearBoxShrunk(const SrgbSamples& samples, int across, int down) {
    // The 16-bit samples are used when present; otherwise the 8-bit ones are.
    return samples.words != nullptr ? boxShrunk(samples.words, samples, 65536, across, down)
                                    : boxShrunk(samples.bytes, samples, 256, across, down);
}

LinearImage lanczosScaled(const LinearImage& image, int width, int height) {
    // The taps are computed once for each axis and reused for every row or column.
    const std::vector<Taps> acrossTaps = tapsFor(image.width, width);
    const std::vector<Taps> downTaps = tapsFor(image.height, height);
    // Along the rows first: image.height rows of `width` pixels.
    std::vector<LinearRgb> rows(static_cast<std::size_t>(image.height) * width);
    for (int y = 0; y < image.height; ++y) {
        const LinearRgb* from = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        for (int x = 0; x < width; ++x) {
            const Taps& taps = acrossTaps[static_cast<std::size_t>(x)];
            float r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < taps.weights.size(); ++k) {
                // tapsFor clamps each range to 0 .. inputs - 1, so this index stays inside the
                // row.
                const LinearRgb& p = from[taps.first + static_cast<int>(k)];
                r += taps.weights[k] * p.red;
                g += taps.weights[k] * p.green;
                b += taps.weights[k] * p.blue;
            }
            rows[static_cast<std::size_t>(y) * width + x] = {r, g, b};
        }
    }
    LinearImage scaled;
    scaled.width = width;
    scaled.height = height;
    scaled.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const Taps& taps = downTaps[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            float r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < taps.weights.size(); ++k) {
                const LinearRgb& p =
                    rows[static_cast<std::size_t>(taps.first + static_cast<int>(k)) * width + x];
                r += taps.weights[k] * p.red;
                g += taps.weights[k] * p.green;
                b += taps.weights[k] * p.blue;
            }
            scaled.pixels[static_cast<std::size_t>(y) * width + x] = {r, g, b};
        }
    }
    return scaled;
}
