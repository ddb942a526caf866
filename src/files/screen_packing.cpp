/*
 * Compresses a screen's bytes, in the chosen order, as one ZX0 stream, and decodes such a stream
 * back. packScreen measures the screen as given and then each encoding found by the effort level's
 * searches, all with one shared Zx0Parser. The fewest bits wins, and that stream is decoded again
 * and checked byte for byte and picture for picture before it is returned.
 */
#include "files/screen_packing.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "files/packing_search.h"
#include "files/screen_picture.h"
#include "files/zx0_parse.h"

namespace {

// The searches of each effort level, all of which run; what they find is
// measured exactly and the shortest kept. The default looks 512 bytes back,
// which keeps nearly all of what looking further finds, in half the time.
std::vector<SearchSettings> searchesFor(ScreenOrder order, int effort) {
    SearchSettings base;
    base.order = order;
    base.reach = 512;
    base.formLookahead = order == ScreenOrder::Rcs ? 15 : 16;
    std::vector<SearchSettings> searches{base};
    // Effort 1 runs one search. Level 2 adds two at reach 2048, the second with keepMargin 2.
    // Level 3 and above add one more that reaches as far as a ZX0 offset can, with two passes, for
    // four searches in all.
    if (effort >= 2) {
        SearchSettings further = base;
        further.reach = 2048;
        searches.push_back(further);
        further.keepMargin = 2;
        searches.push_back(further);
    }
    if (effort >= 3) {
        SearchSettings whole = base;
        whole.reach = Zx0MaxOffset;
        whole.passes = 2;
        searches.push_back(whole);
    }
    return searches;
}

// A cell counts once if its attribute or any of its eight bitmap rows differ; the row loop stops
// at the first difference.
int changedCells(const Screen& a, const Screen& b) {
    int changed = 0;
    for (int cy = 0; cy < CellRows; ++cy) {
        for (int cx = 0; cx < CellColumns; ++cx) {
            bool same = a[attributeOffset(cx, cy)] == b[attributeOffset(cx, cy)];
            for (int r = 0; r < 8 && same; ++r) {
                same = a[cellRowOffset(cx, cy, r)] == b[cellRowOffset(cx, cy, r)];
            }
            changed += same ? 0 : 1;
        }
    }
    return changed;
}

// One candidate encoding with the optimal parse of its bytes.
struct Measured {
    Screen screen;
    std::vector<std::uint8_t> bytes;
    long bits;
    std::vector<Zx0Block> blocks;
};

// The parser is cleared first, so the bits count these bytes alone. The blocks are left empty and
// must be taken from the parser before it measures anything else.
Measured measure(const Screen& screen, ScreenOrder order, Zx0Parser& parser) {
    std::vector<std::uint8_t> bytes = bytesInOrder(screen, order);
    parser.clear();
    parser.append(bytes);
    return {screen, std::move(bytes), parser.bits(), {}};
}

}  // namespace

PackedScreen packScreen(const Screen& screen, const PackSettings& settings) {
    Zx0Parser parser(ScreenSize);
    Measured best = measure(screen, settings.order, parser);
    best.blocks = parser.blocks();
    if (!settings.asIs) {
        for (const SearchSettings& search : searchesFor(settings.order, settings.effort)) {
            const Screen encoding = searchEncoding(screen, search);
            // An encoding equal to the best so far cannot be shorter, so it is not parsed again.
            if (encoding == best.screen) {
                continue;
            }
            Measured found = measure(encoding, settings.order, parser);
            // Only a strictly shorter stream replaces the best, so on a tie the earlier one stays,
            // and the screen as given comes before any found encoding.
            if (found.bits < best.bits) {
                best = std::move(found);
                best.blocks = parser.blocks();
            }
        }
    }

    PackedScreen packed;
    packed.stream = zx0StreamOf(best.bytes, best.blocks, settings.version);
    const Zx0Decoded decoded = decodeZx0(packed.stream, ScreenSize, settings.version);
    // On a fault the result is the input screen with an empty stream, 0 changed cells and the
    // problem.
    if (!decoded.problem.empty() || decoded.bytes != best.bytes) {
        return {screen, {}, 0, "packing fault: the stream does not decode to the screen packed"};
    }
    packed.screen = screenFromOrder(decoded.bytes, settings.order);
    if (!samePicture(packed.screen, screen)) {
        return {screen, {}, 0, "packing fault: the packed screen shows another picture"};
    }
    packed.changedCells = changedCells(packed.screen, screen);
    return packed;
}

UnpackedScreen unpackScreen(std::span<const std::uint8_t> stream, ScreenOrder order,
                            Zx0Version version) {
    const Zx0Decoded decoded = decodeZx0(stream, ScreenSize, version);
    if (!decoded.problem.empty()) {
        return {{}, decoded.problem};
    }
    if (decoded.bytes.size() != ScreenSize) {
        const std::size_t size = decoded.bytes.size();
        return {{},
                "ZX0 stream decodes to " + std::to_string(size) + (size == 1 ? " byte" : " bytes") +
                    ", not a screen's 6912"};
    }
    return {screenFromOrder(decoded.bytes, order), ""};
}
