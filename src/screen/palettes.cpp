#include "screen/palettes.h"

namespace {

// The sixteen colours of a palette whose lit channels all have one level
// when not bright and another when bright.
constexpr std::array<Rgb, 16> levels(std::uint8_t level, std::uint8_t brightLevel) {
    std::array<Rgb, 16> colours{};
    for (int slot = 0; slot < 16; ++slot) {
        const std::uint8_t lit = slot >= 8 ? brightLevel : level;
        const int index = slot % 8;
        colours[slot] = Rgb{static_cast<std::uint8_t>((index & 2) ? lit : 0),
                            static_cast<std::uint8_t>((index & 4) ? lit : 0),
                            static_cast<std::uint8_t>((index & 1) ? lit : 0)};
    }
    return colours;
}

// SkoolKit's colours differ by channel; its bright colours are at 255.
constexpr std::array<Rgb, 16> skoolKitColours() {
    std::array<Rgb, 16> colours = levels(197, 255);
    colours[4] = Rgb{0, 198, 0};
    colours[5] = Rgb{0, 198, 197};
    colours[6] = Rgb{197, 198, 0};
    colours[7] = Rgb{205, 198, 205};
    return colours;
}

constexpr std::array<Palette, 4> Palettes = {{
    {"fuse", levels(192, 255)},
    {"scrfix", levels(127, 255)},
    {"skoolkit", skoolKitColours()},
    {"wikipedia", levels(215, 255)},
}};

}  // namespace

std::span<const Palette> palettes() {
    return Palettes;
}

const Palette* paletteNamed(std::string_view name) {
    for (const Palette& palette : Palettes) {
        if (palette.name == name) {
            return &palette;
        }
    }
    return nullptr;
}
