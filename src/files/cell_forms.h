// The encodings of one cell that show the same picture (screen_picture.h),
// grouped by bitmap: the freedoms a packer may use.
//
// A cell whose pixels show two different looks (a look is the colours of
// both flash phases) has two forms: its bitmap with the attributes that keep
// the looks, and the bitmap inverted with ink and paper exchanged. A cell
// whose pixels all look alike has up to three: every bit clear, with the
// attributes whose paper shows that look; every bit set, with those whose
// ink does; and any bitmap at all, with those whose ink and paper both do.
// So the ink of a clear cell is free when it does not flash, as is the
// bitmap where ink equals paper, the bright bit where all is black, and the
// flash bit where ink equals paper.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "screen/layout.h"

struct CellForm {
    bool anyBitmap = false;              // every bitmap shows the picture
    std::array<std::uint8_t, 8> rows{};  // the bitmap, rows top down, when not anyBitmap
    std::bitset<256> attributes;         // the attribute values allowed with it
};

struct CellForms {
    std::vector<CellForm> forms;  // one to three, none empty
    int current = 0;              // the form the cell's own encoding has
};

// The forms of cell (cx, cy) of `screen`.
CellForms cellForms(const Screen& screen, int cx, int cy);
