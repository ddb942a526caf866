// The drawing service: one active drawing at a time, on any picture, with
// primitives that write straight into its memory and note which tiles of it
// they changed.

#include "platform/drawing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/pictures.h"

namespace {

using picture_pixels::pixelOf;

// The picture of the drawing in progress, kept by the picture store; empty
// while no drawing is active.
const picture_detail::PictureMemory& activeDrawing = picture_detail::pictureBeingDrawn();

bool drawingActive() {
    return activeDrawing.pixels != nullptr;
}

// Sets `count` pixels from `row` to `pixel`; true when any of them had
// another colour before.
bool fillRun(std::uint32_t* row, std::ptrdiff_t count, std::uint32_t pixel) {
    std::uint32_t difference = 0;
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        difference |= row[i] ^ pixel;
        row[i] = pixel;
    }
    return difference != 0;
}

// Fills left <= px < right, top <= py < bottom, cut to the picture. The bounds
// are 64-bit: sums and differences of any 32-bit arguments fit them.
void fillClipped(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                 std::uint32_t pixel) {
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, activeDrawing.width);
    bottom = std::min<std::int64_t>(bottom, activeDrawing.height);
    if (left >= right || top >= bottom) {
        return;  // also when the box lies wholly outside the picture
    }
    bool changed = false;
    for (std::int64_t y = top; y < bottom; ++y) {
        changed =
            fillRun(activeDrawing.pixels + y * activeDrawing.stride + left, right - left, pixel) ||
            changed;
    }
    if (changed) {
        activeDrawing.changes->mark(left, top, right, bottom);
    }
}

void setPixel(std::int64_t x, std::int64_t y, std::uint32_t pixel) {
    if (x >= 0 && x < activeDrawing.width && y >= 0 && y < activeDrawing.height) {
        std::uint32_t& target = activeDrawing.pixels[y * activeDrawing.stride + x];
        if (target != pixel) {
            target = pixel;
            activeDrawing.changes->mark(x, y, x + 1, y + 1);
        }
    }
}

// A box with a negative size extends to the left of x or above y.
void fillBox(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
             std::uint32_t pixel) {
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    fillClipped(x, y, x + width, y + height, pixel);
}

// A line that is neither horizontal nor vertical: the pixels of the whole
// line, one per step along its longer axis, that lie inside the picture. Only
// the steps whose coordinate on the longer axis is inside the picture are
// walked, so the work is bounded by the picture's size whatever the end points.
void drawSlantedLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                     std::uint32_t pixel) {
    const bool alongX = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
    // a is the longer axis, b the shorter one.
    const std::int64_t a1 = alongX ? x1 : y1;
    const std::int64_t b1 = alongX ? y1 : x1;
    const std::int64_t da = (alongX ? x2 : y2) - a1;
    const std::int64_t db = (alongX ? y2 : x2) - b1;
    const std::int64_t aSize = alongX ? activeDrawing.width : activeDrawing.height;
    const std::int64_t aStep = da < 0 ? -1 : 1;
    const std::int64_t bStep = db < 0 ? -1 : 1;
    // Both below 2^32, so steps * rise + steps / 2 stays below 2^64.
    const std::uint64_t steps = static_cast<std::uint64_t>(std::llabs(da));
    const std::uint64_t rise = static_cast<std::uint64_t>(std::llabs(db));

    // Steps k with 0 <= a1 + aStep * k <= aSize - 1.
    std::int64_t first = aStep > 0 ? -a1 : a1 - (aSize - 1);
    std::int64_t last = aStep > 0 ? aSize - 1 - a1 : a1;
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, static_cast<std::int64_t>(steps));
    for (std::int64_t k = first; k <= last; ++k) {
        // The shorter axis' offset at step k, rounded to the nearest pixel.
        const auto offset =
            static_cast<std::int64_t>((static_cast<std::uint64_t>(k) * rise + steps / 2) / steps);
        const std::int64_t a = a1 + aStep * k;
        const std::int64_t b = b1 + bStep * offset;
        setPixel(alongX ? a : b, alongX ? b : a, pixel);
    }
}

}  // namespace

// One drawing at a time: one still in progress ends here.
int startDrawing(DrawingTarget target) {
    return picture_detail::beginDrawingOn(target) ? 1 : 0;
}

void drawBox(int x, int y, int width, int height, ColourValue colour) {
    if (drawingActive()) {
        fillBox(x, y, width, height, pixelOf(colour));
    }
}

void drawLine(int x1, int y1, int x2, int y2, ColourValue colour) {
    if (!drawingActive()) {
        return;
    }
    const std::uint32_t pixel = pixelOf(colour);
    const std::int64_t left = std::min(x1, x2);
    const std::int64_t right = std::max(x1, x2);
    const std::int64_t top = std::min(y1, y2);
    const std::int64_t bottom = std::max(y1, y2);
    // Runs include both end points, hence the + 1 on the exclusive limit.
    if (y1 == y2) {
        fillClipped(left, top, right + 1, top + 1, pixel);
    } else if (x1 == x2) {
        fillClipped(left, top, left + 1, bottom + 1, pixel);
    } else {
        drawSlantedLine(x1, y1, x2, y2, pixel);
    }
}

void stopDrawing() {
    picture_detail::endDrawing();
}
