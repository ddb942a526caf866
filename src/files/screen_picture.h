// What a screen shows: the colour of every pixel in both phases of flash.
//
// A pixel whose bit is set shows its cell's ink, a clear one its paper; a
// cell with the flash bit shows the two exchanged in its second phase. A
// colour is an index (0-7) and the cell's bright bit, except black, which
// is the same colour whether bright or not. Two screens show the same
// picture when every pixel shows the same colour in both phases: the
// encodings that do are what packing may choose among.
#pragma once

#include <cstdint>

#include "screen/layout.h"

// The colours a pixel shows, set or clear, under `attribute`: the first
// phase in the low nibble, the second in the high one; each 0 for black,
// else index + 8 when bright.
std::uint8_t pixelLook(std::uint8_t attribute, bool set);

// Whether cell (cx, cy) shows the same picture in `a` and in `b`.
bool sameCellPicture(const Screen& a, const Screen& b, int cx, int cy);

// Whether every cell does.
bool samePicture(const Screen& a, const Screen& b);
