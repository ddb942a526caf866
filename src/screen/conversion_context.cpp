#include "screen/conversion_context.h"

#include <thread>

PaletteColours paletteColours(const Palette& palette) {
    PaletteColours colours;
    for (int slot = 0; slot < PaletteSlots; ++slot) {
        colours.linear[slot] = linearFromSrgb(palette.colours[slot]);
        colours.lab[slot] = labFromLinear(colours.linear[slot]);
    }
    return colours;
}

std::vector<Lab> labPicture(const std::vector<LinearRgb>& picture) {
    std::vector<Lab> lab(picture.size());
    for (std::size_t i = 0; i < picture.size(); ++i) {
        lab[i] = labFromLinear(picture[i]);
    }
    return lab;
}

// Sixteen CIEDE2000 differences a pixel are most of a conversion's work, so
// the pixels are shared between two threads. Slots of equal colour (the two
// blacks) are computed once.
std::vector<SlotDistances> distancesToPalette(const std::vector<Lab>& pixels,
                                              const PaletteColours& colours) {
    std::array<int, PaletteSlots> sameAs{};
    for (int slot = 0; slot < PaletteSlots; ++slot) {
        sameAs[slot] = slot;
        for (int earlier = 0; earlier < slot; ++earlier) {
            const Lab& a = colours.lab[earlier];
            const Lab& b = colours.lab[slot];
            if (a.lightness == b.lightness && a.a == b.a && a.b == b.b) {
                sameAs[slot] = earlier;
                break;
            }
        }
    }
    std::vector<SlotDistances> distances(pixels.size());
    const auto work = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            for (int slot = 0; slot < PaletteSlots; ++slot) {
                distances[i][slot] = sameAs[slot] != slot
                                         ? distances[i][sameAs[slot]]
                                         : static_cast<float>(ciede2000(pixels[i], colours.lab[slot]));
            }
        }
    };
    const std::size_t half = pixels.size() / 2;
    std::thread helper(work, half, pixels.size());
    work(0, half);
    helper.join();
    return distances;
}
