// Packing a screen: its bytes in a chosen order compressed as one ZX0
// stream, after a search for the encoding of the same picture that
// compresses best; and unpacking such a stream back into a screen.
//
// The search (packing_search.h) weighs its choices with an optimal parse
// that looks back a limited distance; each encoding it finds, and the
// screen as given, is then measured with the optimal encoder, and the
// shortest stream wins (the screen as given on a tie). Before a result is
// returned its stream is decoded again and the screen that comes out is
// compared with the input picture for picture, in both flash phases: a
// fault anywhere on the way gives a problem instead of a result. The same
// input always gives the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/screen_order.h"
#include "files/zx0.h"
#include "screen/layout.h"

struct PackSettings {
    ScreenOrder order = ScreenOrder::Linear;
    Zx0Version version = Zx0Version::Current;
    // The bytes as they are, just compressed: no search.
    bool asIs = false;
    // How long to search: 1, the default, takes well under a second for a
    // screen; each level above searches longer (more encodings tried, copies
    // looked for further back).
    int effort = 1;
};

struct PackedScreen {
    // The encoding that was compressed: the input, or one that shows the
    // same picture.
    Screen screen{};
    std::vector<std::uint8_t> stream;
    // Cells whose bitmap bytes or attribute differ from the input.
    int changedCells = 0;
    // Why no stream could be made; empty when `stream` holds one.
    std::string problem;
};

PackedScreen packScreen(const Screen& screen, const PackSettings& settings);

struct UnpackedScreen {
    Screen screen{};
    // Why the stream does not hold a screen; empty when `screen` is it.
    std::string problem;
};

// The screen held by `stream`, compressed in `order`: exactly 6912 bytes.
UnpackedScreen unpackScreen(std::span<const std::uint8_t> stream, ScreenOrder order,
                            Zx0Version version = Zx0Version::Current);
