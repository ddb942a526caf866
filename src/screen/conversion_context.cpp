/*
 * Prepares the colours a conversion compares and measures them. paletteColours gives each palette
 * slot its linear and CIELAB forms, and labPicture turns linear pixels into CIELAB columns.
 * summedDifference totals two pictures' CIEDE2000 differences, and distancesToPalette gives each
 * pixel its difference to every slot, splitting the pixels between the calling thread and a
 * helper.
 */
#include "screen/conversion_context.h"

#include <algorithm>
#include <thread>

namespace {

// Pixels are taken this many at a time, so that their columns stay in cache.
constexpr std::size_t Chunk = 512;

// The slot whose colour is the same as this one's, itself if none earlier.
std::array<int, PaletteSlots> firstOfSameColour(const PaletteColours& colours) {
    std::array<int, PaletteSlots> sameAs{};
    // Each slot points at the lowest slot with exactly equal Lab components, so the slot pointed
    // at points at itself: when slots 3 and 5 match and none before them does, sameAs[5] and
    // sameAs[3] are both 3.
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
    return sameAs;
}

}  // namespace

PaletteColours paletteColours(const Palette& palette) {
    PaletteColours colours;
    for (int slot = 0; slot < PaletteSlots; ++slot) {
        colours.linear[slot] = linearFromSrgb(palette.colours[slot]);
        colours.lab[slot] = labFromLinear(colours.linear[slot]);
    }
    return colours;
}

LabPicture labPicture(const std::vector<LinearRgb>& picture) {
    LabPicture lab;
    lab.lightness.resize(picture.size());
    lab.a.resize(picture.size());
    lab.b.resize(picture.size());
    labFromLinearMany(picture.data(), picture.size(), lab.lightness.data(), lab.a.data(),
                      lab.b.data());
    return lab;
}

// The sum runs over first's pixel count, so second must hold at least as many pixels; an empty
// picture gives 0.
double summedDifference(const LabPicture& first, const LabPicture& second) {
    std::vector<double> differences(first.size());
    ciede2000Many(first.from(0), second.from(0), first.size(), differences.data());
    double sum = 0;
    for (double difference : differences) {
        sum += difference;
    }
    return sum;
}

// Sixteen CIEDE2000 differences a pixel are most of a conversion's work:
// they are taken in single precision, the pixels shared between two
// threads, and slots of equal colour (the two blacks) computed once.
std::vector<SlotDistances> distancesToPalette(const LabPicture& pixels,
                                              const PaletteColours& colours) {
    const std::array<int, PaletteSlots> sameAs = firstOfSameColour(colours);
    std::vector<SlotDistances> distances(pixels.size());
    const auto work = [&](std::size_t begin, std::size_t end) {
        std::array<float, Chunk> lightness{}, a{}, b{};
        std::array<float, Chunk> slotLightness{}, slotA{}, slotB{};
        std::array<float, Chunk> out{};
        for (std::size_t first = begin; first < end; first += Chunk) {
            // The last chunk may be short: a range of 1300 pixels is taken as 512, 512 and 276.
            const std::size_t count = std::min(Chunk, end - first);
            for (std::size_t i = 0; i < count; ++i) {
                lightness[i] = static_cast<float>(pixels.lightness[first + i]);
                a[i] = static_cast<float>(pixels.a[first + i]);
                b[i] = static_cast<float>(pixels.b[first + i]);
            }
            for (int slot = 0; slot < PaletteSlots; ++slot) {
                // A slot that repeats an earlier colour copies that slot's distances for this
                // chunk, already written because sameAs[slot] is below slot and slots go in
                // ascending order.
                if (sameAs[slot] != slot) {
                    for (std::size_t i = first; i < first + count; ++i) {
                        distances[i][slot] = distances[i][sameAs[slot]];
                    }
                    continue;
                }
                // ciede2000ManyFloat compares element by element, so the slot's colour fills a
                // whole column.
                slotLightness.fill(static_cast<float>(colours.lab[slot].lightness));
                slotA.fill(static_cast<float>(colours.lab[slot].a));
                slotB.fill(static_cast<float>(colours.lab[slot].b));
                ciede2000ManyFloat({lightness.data(), a.data(), b.data()},
                                   {slotLightness.data(), slotA.data(), slotB.data()}, count,
                                   out.data());
                for (std::size_t i = 0; i < count; ++i) {
                    distances[first + i][slot] = out[i];
                }
            }
        }
    };
    // For an odd count the helper takes the extra pixel, so 7 pixels split as 0..3 here and 3..7
    // there. The ranges never overlap and distances is sized first, so neither thread needs a
    // lock. The join must come before the return because work refers to this function's locals.
    const std::size_t half = pixels.size() / 2;
    std::thread helper(work, half, pixels.size());
    work(0, half);
    helper.join();
    return distances;
}
