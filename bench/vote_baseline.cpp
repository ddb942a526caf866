/*
 * Builds the reference slots one 8 x 8 cell at a time. Each cell's pixels are converted to sRGB
 * levels once and kept, so the voting pass and the final pass compare the same values. Only
 * voteBaselineSlots uses the helpers in the unnamed namespace.
 */
#include "vote_baseline.h"

#include <algorithm>
#include <array>

#include "screen/layout.h"

namespace {

struct Srgb {
    double red, green, blue;
};

Srgb srgbOf(const LinearRgb& colour) {
    // Linear values are clamped to 0..1 first, so out-of-range input lands on level 0 or 255.
    return {255.0 * srgbFromLinear(std::clamp(colour.red, 0.0f, 1.0f)),
            255.0 * srgbFromLinear(std::clamp(colour.green, 0.0f, 1.0f)),
            255.0 * srgbFromLinear(std::clamp(colour.blue, 0.0f, 1.0f))};
}

double squaredDistance(const Srgb& pixel, const Rgb& colour) {
    const double r = pixel.red - colour.red;
    const double g = pixel.green - colour.green;
    const double b = pixel.blue - colour.blue;
    return r * r + g * g + b * b;
}

// The nearest of the fifteen colours: slots 0 to 15 but bright black.
int nearestSlot(const Srgb& pixel, const Palette& palette) {
    // Starting from slot 0 and replacing only on a strictly smaller distance keeps the lower slot
    // on a tie.
    int best = 0;
    for (int slot = 1; slot < 16; ++slot) {
        if (slot != 8 && squaredDistance(pixel, palette.colours[slot]) <
                             squaredDistance(pixel, palette.colours[best])) {
            best = slot;
        }
    }
    return best;
}

}  // namespace

std::vector<std::uint8_t> voteBaselineSlots(const std::vector<LinearRgb>& picture,
                                            const Palette& palette) {
    // The indexing below assumes the picture is ScreenWidth pixels wide and CellRows x 8 rows
    // high.
    std::vector<std::uint8_t> slots(picture.size());
    for (int cy = 0; cy < CellRows; ++cy) {
        for (int cx = 0; cx < CellColumns; ++cx) {
            std::array<Srgb, 64> pixels{};
            std::array<int, 8> votes{};
            int brightVotes = 0;
            int plainVotes = 0;
            for (int k = 0; k < 64; ++k) {
                pixels[k] = srgbOf(picture[static_cast<std::size_t>(cy * 8 + k / 8) * ScreenWidth +
                                           cx * 8 + k % 8]);
                const int slot = nearestSlot(pixels[k], palette);
                // Votes pool a colour's plain and bright slots: slots 2 and 10 both count for
                // index 2.
                ++votes[slot % 8];
                // Index 0 votes do not count towards the bright decision.
                if (slot % 8 != 0) {
                    ++(slot >= 8 ? brightVotes : plainVotes);
                }
            }
            int first = 0;
            for (int index = 1; index < 8; ++index) {
                first = votes[index] > votes[first] ? index : first;
            }
            // Starting the second choice off the first keeps the two apart; the strict comparison
            // leaves ties on the lower index.
            int second = first == 0 ? 1 : 0;
            for (int index = 0; index < 8; ++index) {
                if (index != first && votes[index] > votes[second]) {
                    second = index;
                }
            }
            // When every pixel voted for one index, both choices become that index and every pixel
            // gets it.
            if (votes[second] == 0) {
                second = first;
            }
            // A tie stays plain: 20 bright votes against 20 plain gives 0.
            const int bright = brightVotes > plainVotes ? 8 : 0;
            for (int k = 0; k < 64; ++k) {
                const int a = bright + first;
                const int b = bright + second;
                // The strict comparison gives a tie to the first choice.
                const bool nearerSecond = squaredDistance(pixels[k], palette.colours[b]) <
                                          squaredDistance(pixels[k], palette.colours[a]);
                slots[static_cast<std::size_t>(cy * 8 + k / 8) * ScreenWidth + cx * 8 + k % 8] =
                    static_cast<std::uint8_t>(nearerSecond ? b : a);
            }
        }
    }
    return slots;
}
