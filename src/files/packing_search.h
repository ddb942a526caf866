// The search of a screen's encodings (cell_forms.h) for a short stream.
//
// The search walks the bytes in stream order while the optimal parse of the
// bytes before grows with them (zx0_parse.h): the parse of a prefix does not
// depend on what follows, so each choice is weighed by the bits of the best
// stream of everything up to it, plus a few bytes after it as they stand.
//  - At the first byte of a cell, each of its forms is tried, with the
//    bytes after it (the rest of the cell in RCS order, the same pixel line
//    of the next cells in linear order), plus an estimate of what its
//    attribute will cost (nothing when it can equal the attribute before
//    it, a little when it can equal the one above, a byte otherwise).
//  - A bitmap byte of a cell whose bitmap is free is chosen among the byte
//    as it stands, 0, 255 and the bytes at a few distances back in the
//    stream.
//  - Each attribute is chosen among all the values its cell's form allows.
// A choice is changed only when the change saves more than a few bits, so
// that the parse's view of the bytes ahead, which are not final, does not
// swap encodings for nothing.
#pragma once

#include "files/screen_order.h"
#include "screen/layout.h"

struct SearchSettings {
    ScreenOrder order = ScreenOrder::Linear;
    // How far back copies are looked for while searching: a shorter reach
    // is faster and sees most of what matters.
    int reach = 512;
    int formLookahead = 16;  // bytes weighed after a cell's first byte
    int byteLookahead = 4;   // bytes weighed after a free bitmap byte
    int keepMargin = 5;      // bits a change must save
    int passes = 1;          // walks over the whole stream
};

// An encoding of `screen` with the same picture, chosen for a short stream
// in `settings.order`.
Screen searchEncoding(const Screen& screen, const SearchSettings& settings);
