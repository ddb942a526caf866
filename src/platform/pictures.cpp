// Pictures: every picture's pixels in a buffer of its own; the store keys
// the drawing service's pictures by drawing target.

#include "platform/pictures.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t WhitePixel = 0xFFFFFFFFu;
// 16 pixels of 4 bytes make 64 bytes, so a stride that is a multiple of 16 starts every row of a
// CacheLine-aligned buffer on a line of its own.
constexpr int RowAlignment = 16;  // pixels of 4 bytes in a 64-byte cache line
constexpr std::size_t CacheLine = 64;

// Rounds the width up to a multiple of RowAlignment: a width of 17 gives (17 + 15) / 16 * 16 = 32
// pixels, and a width of 16 stays 16.
std::ptrdiff_t strideFor(int width) {
    return (std::ptrdiff_t{width} + RowAlignment - 1) / RowAlignment * RowAlignment;
}

bool sizeAllowed(int width, int height) {
    // The product is taken in 64 bits, so two large sides cannot overflow int before being
    // compared with MaxPicturePixels.
    return width >= 1 && height >= 1 && std::int64_t{width} * height <= MaxPicturePixels;
}

// A picture of the store with what the drawing service keeps about it.
struct StoredPicture {
    StoredPicture(int width, int height) : picture(width, height), changes(width, height) {}
    Picture picture;
    ChangedAreas changes;
    DrawingEndedHandler drawingEnded;
};

// Targets come from ++lastTarget and are never reused, so a freed target finds nothing here rather
// than another picture.
std::map<DrawingTarget, std::unique_ptr<StoredPicture>> pictures;
DrawingTarget lastTarget = 0;
picture_detail::PictureMemory beingDrawn;

StoredPicture* findPicture(DrawingTarget target) {
    const auto it = pictures.find(target);
    return it == pictures.end() ? nullptr : it->second.get();
}

}  // namespace

void Picture::FreeMemory::operator()(std::uint32_t* pixels) const {
    std::free(pixels);
}

Picture::Picture(int width, int height)
    : width_(width), height_(height), stride_(strideFor(width)) {
    if (!sizeAllowed(width, height)) {
        throw std::bad_alloc();
    }
    const std::size_t count = static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height);
    // aligned_alloc takes a size that is a multiple of the alignment, so the byte count is rounded
    // up to whole 64-byte lines.
    const std::size_t bytes =
        (count * sizeof(std::uint32_t) + CacheLine - 1) / CacheLine * CacheLine;
    pixels_.reset(static_cast<std::uint32_t*>(std::aligned_alloc(CacheLine, bytes)));
    if (!pixels_) {
        throw std::bad_alloc();
    }
    // The padding pixels past the width in each row are filled white too.
    std::fill_n(pixels_.get(), count, WhitePixel);
}

DrawingTarget createPicture(int width, int height) {
    if (!sizeAllowed(width, height)) {
        return 0;
    }
    std::unique_ptr<StoredPicture> picture;
    try {
        picture = std::make_unique<StoredPicture>(width, height);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const DrawingTarget target = ++lastTarget;
    pictures.emplace(target, std::move(picture));
    return target;
}

void freePicture(DrawingTarget target) {
    const auto it = pictures.find(target);
    if (it == pictures.end()) {
        return;
    }
    if (beingDrawn.target == target) {
        beingDrawn = {};  // the drawing ends without its handler
    }
    pictures.erase(it);
}

PictureView pictureView(DrawingTarget target) {
    const StoredPicture* stored = findPicture(target);
    return stored == nullptr ? PictureView{} : stored->picture.view();
}

PictureSpan pictureSpan(DrawingTarget target) {
    StoredPicture* stored = findPicture(target);
    return stored == nullptr ? PictureSpan{} : stored->picture.span();
}

void setDrawingEndedHandler(DrawingTarget target, DrawingEndedHandler handler) {
    if (StoredPicture* stored = findPicture(target)) {
        stored->drawingEnded = std::move(handler);
    }
}

namespace picture_detail {

const PictureMemory& pictureBeingDrawn() {
    return beingDrawn;
}

bool beginDrawingOn(DrawingTarget target) {
    // Ending the earlier drawing first runs its handler with that picture's changes before another
    // picture becomes the one drawn on.
    endDrawing();
    StoredPicture* stored = findPicture(target);
    if (stored == nullptr) {
        return false;
    }
    const PictureSpan span = stored->picture.span();
    beingDrawn =
        PictureMemory{target, span.pixels, span.width, span.height, span.stride, &stored->changes};
    return true;
}

void endDrawing() {
    if (beingDrawn.target == 0) {
        return;
    }
    // Not null: freePicture() clears beingDrawn whenever it erases that target.
    StoredPicture* stored = findPicture(beingDrawn.target);
    // Cleared before the handler runs, so a handler that starts or ends a drawing finds none in
    // progress.
    beingDrawn = {};
    const std::vector<PictureArea> changed = stored->changes.take();
    if (stored->drawingEnded) {
        // A copy: the handler may replace itself or free the picture.
        const DrawingEndedHandler handler = stored->drawingEnded;
        handler(changed);
    }
}

}  // namespace picture_detail
