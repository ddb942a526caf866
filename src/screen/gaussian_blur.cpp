/*
 * Builds the seven normalised Gaussian taps once and applies them in two passes: along rows into a
 * temporary picture, then along columns of that picture, clamping reads at the edges.
 */
#include "screen/gaussian_blur.h"

#include <algorithm>
#include <cmath>

namespace {

// exp(-offset² / 2) gives sigma 1. The raw taps are 1, then about 0.607, 0.135 and 0.011 on each
// side, summing to about 2.506, so the centre weight is about 0.399; the division is done in
// double before narrowing.
std::array<float, 2 * BlurRadius + 1> makeWeights() {
    std::array<double, 2 * BlurRadius + 1> raw{};
    double sum = 0;
    for (int offset = -BlurRadius; offset <= BlurRadius; ++offset) {
        raw[offset + BlurRadius] = std::exp(-0.5 * offset * offset);
        sum += raw[offset + BlurRadius];
    }
    std::array<float, 2 * BlurRadius + 1> weights{};
    for (std::size_t i = 0; i < raw.size(); ++i) {
        weights[i] = static_cast<float>(raw[i] / sum);
    }
    return weights;
}

LinearRgb weighted(const LinearRgb& sum, const LinearRgb& colour, float weight) {
    return {sum.red + weight * colour.red, sum.green + weight * colour.green,
            sum.blue + weight * colour.blue};
}

}  // namespace

const std::array<float, 2 * BlurRadius + 1>& gaussianWeights() {
    // A function-local static, built once on first call and shared by every caller.
    static const auto weights = makeWeights();
    return weights;
}

std::vector<LinearRgb> blurredPicture(const std::vector<LinearRgb>& picture, int width,
                                      int height) {
    const auto& weights = gaussianWeights();
    // picture must hold width x height pixels; the row pass must finish before the column pass
    // reads neighbouring rows of its result.
    std::vector<LinearRgb> rows(picture.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            LinearRgb sum;
            for (int offset = -BlurRadius; offset <= BlurRadius; ++offset) {
                const int from = std::clamp(x + offset, 0, width - 1);
                sum = weighted(sum, picture[static_cast<std::size_t>(y) * width + from],
                               weights[offset + BlurRadius]);
            }
            rows[static_cast<std::size_t>(y) * width + x] = sum;
        }
    }
    std::vector<LinearRgb> blurred(picture.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            LinearRgb sum;
            for (int offset = -BlurRadius; offset <= BlurRadius; ++offset) {
                const int from = std::clamp(y + offset, 0, height - 1);
                sum = weighted(sum, rows[static_cast<std::size_t>(from) * width + x],
                               weights[offset + BlurRadius]);
            }
            blurred[static_cast<std::size_t>(y) * width + x] = sum;
        }
    }
    return blurred;
}
