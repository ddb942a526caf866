// What a screen shows in both phases of flash, worked out pixel by pixel in
// the plainest way, for tests to compare packed screens with. It shares no
// code with the program: the layout, the colours and flash are written out
// here again from their definitions.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The red, green and blue levels of screen pixel (x, y) of the 6912-byte
// `screen` in flash phase 0 (as when not flashing) or 1 (ink and paper
// exchanged in flashing cells): 0, 127, or 255 when bright.
std::array<std::uint8_t, 3> flashPhasePixel(const std::uint8_t* screen, int phase, int x, int y);

// Every pixel of both phases, phase 0 first, row by row.
std::vector<std::array<std::uint8_t, 3>> flashPhasePictures(const std::uint8_t* screen);
