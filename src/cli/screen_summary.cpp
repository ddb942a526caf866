#include "cli/screen_summary.h"

#include <algorithm>
#include <array>
#include <bitset>

#include "screen/layout.h"
#include "screen/operations.h"

namespace {

// Optimize is run on a copy; a re-encoded cell is told by its first bitmap
// byte, which a flip always changes (no byte equals 255 minus itself).
int countOptimizeFlips(ScreenView image) {
    Screen optimized{};
    std::copy(image.begin(), image.end(), optimized.begin());
    optimizeScreen(optimized);
    int flips = 0;
    for (int cy = 0; cy < CellRows; ++cy) {
        for (int cx = 0; cx < CellColumns; ++cx) {
            const auto offset = static_cast<std::size_t>(cellRowOffset(cx, cy, 0));
            flips += optimized[offset] != image[offset] ? 1 : 0;
        }
    }
    return flips;
}

}  // namespace

ScreenSummary summarizeScreen(ScreenView image) {
    ScreenSummary summary;
    std::bitset<256> seen;
    for (std::size_t offset = AttributeStart; offset < ScreenSize; ++offset) {
        const std::uint8_t attribute = image[offset];
        seen.set(attribute);
        summary.inkEqualsPaperCells += attributeInk(attribute) == attributePaper(attribute);
        summary.brightCells += attributeBright(attribute);
        summary.flashCells += attributeFlash(attribute);
    }
    summary.distinctAttributes = static_cast<int>(seen.count());
    summary.optimizeFlips = countOptimizeFlips(image);
    return summary;
}
