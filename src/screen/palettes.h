// The named palettes: the RGB levels a screen's fifteen colours are taken to
// have when a picture is matched against them (convert) or a screen is drawn
// with them.
//
// Each palette gives all sixteen attribute colours, slot 8 x bright + index
// (index bit 0 blue, bit 1 red, bit 2 green). Sources, as found in public
// code and pages:
//  - fuse: 192 for the non-bright colours, 255 for bright: the palette of
//    the Fuse emulator's displays (ui/gtk, ui/sdl, ui/win32: rgb_colours)
//    and of ImageMagick's SCREEN$ reader (coders/scr.c). The levels
//    emulators most often use; convert's default.
//  - scrfix: 127 and 255, this program's own colours (paletteColour).
//  - skoolkit: SkoolKit's image writer's defaults, which are not one level:
//    197 for red and blue, 198 for green, 205 for the red and blue of white
//    (205, 198, 205); 255 for bright.
//  - wikipedia: 215 (0xD7) and 255, the attribute tables of Wikipedia's
//    "ZX Spectrum graphic modes", also used by the higan and ares emulators.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "screen/layout.h"

struct Palette {
    std::string_view name;
    // Slot 8 x bright + index.
    std::array<Rgb, 16> colours;

    Rgb colour(int index, bool bright) const { return colours[(bright ? 8 : 0) + index]; }
};

// Every named palette, in the order help texts list them.
std::span<const Palette> palettes();

// The palette of that name; null for none.
const Palette* paletteNamed(std::string_view name);

// The palette convert uses unless told otherwise, and png's.
constexpr std::string_view DefaultConvertPalette = "fuse";
constexpr std::string_view DefaultPngPalette = "scrfix";
