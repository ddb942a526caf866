// The pictures the drawing service draws on. Canvases and off-screen images
// make theirs here; other code reads them through those (images.h).
//
// A picture is plain memory owned here: 32 bits a pixel, 0xFFRRGGBB, rows top
// to bottom. Canvases show theirs through the window system; off-screen
// images are the same memory with nothing showing it. Each picture is named
// by the DrawingTarget that startDrawing() takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/changed_areas.h"
#include "platform/drawing.h"

namespace picture_pixels {

// A colour and a pixel hold red and blue the other way round: one byte swap
// turns either into the other.
constexpr std::uint32_t pixelOf(ColourValue colour) {
    return 0xFF000000u | (__builtin_bswap32(colour) >> 8);
}
constexpr ColourValue colourOf(std::uint32_t pixel) {
    return __builtin_bswap32(pixel) >> 8;
}

}  // namespace picture_pixels

// Read access to a picture's pixels. `pixels` is null, and the sizes 0, for
// a target that is 0 or no longer exists.
struct PictureView {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;  // in pixels

    // The colour of pixel (x, y), which must lie inside the picture.
    ColourValue colourAt(int x, int y) const {
        return picture_pixels::colourOf(pixels[y * stride + x]);
    }
};

// Pixels a caller may write: `width` x `height` of them, 0xFFRRGGBB each,
// rows `stride` pixels apart. It does not own them.
struct PictureSpan {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;  // in pixels

    std::uint32_t* row(int y) const { return pixels + y * stride; }
};

// Larger pictures are refused rather than risking an allocation that cannot
// be served: 64 Mi pixels are 256 MiB.
constexpr std::int64_t MaxPicturePixels = std::int64_t{64} * 1024 * 1024;

// A picture held by its owner, white at first, each row starting on a cache
// line of its own (16 pixels), so that a 16-pixel box row fills one line.
class Picture {
  public:
    // Throws std::bad_alloc when a side is below 1, the picture is larger
    // than MaxPicturePixels, or the memory cannot be had.
    Picture(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    PictureSpan span() { return {pixels_.get(), width_, height_, stride_}; }
    PictureView view() const { return {pixels_.get(), width_, height_, stride_}; }

  private:
    struct FreeMemory {
        void operator()(std::uint32_t* pixels) const;
    };
    int width_;
    int height_;
    std::ptrdiff_t stride_;
    std::unique_ptr<std::uint32_t[], FreeMemory> pixels_;
};

// Makes a white picture of width x height pixels and returns its target, a
// nonzero number never given out twice; 0 when a side is below 1, the picture
// is larger than MaxPicturePixels, or the memory cannot be had.
DrawingTarget createPicture(int width, int height);

// Releases the picture. A drawing in progress on it ends at once, without
// its handler, so that no primitive can write into memory that is gone.
// Does nothing for 0 or a target that no longer exists.
void freePicture(DrawingTarget target);

PictureView pictureView(DrawingTarget target);

// The same pixels for writing, by code that draws a whole picture itself
// and shows what it changed (a canvas's showCanvasAreas()).
PictureSpan pictureSpan(DrawingTarget target);

// Called by stopDrawing() when a drawing on the picture ends, with the tiles
// a primitive wrote another colour into (none when every pixel kept its
// colour): a canvas shows those. Replaces an earlier handler; an empty one removes it.
using DrawingEndedHandler = std::function<void(const std::vector<PictureArea>& changed)>;
void setDrawingEndedHandler(DrawingTarget target, DrawingEndedHandler handler);

// Between the picture store and the drawing module only: the store keeps
// which picture a drawing is in progress on, so that freeing that picture
// ends the drawing.
namespace picture_detail {

// The picture being drawn on; all empty (pixels null, target 0) while none
// is. The sizes are not of type int on purpose: a pixel store may not alias
// them, so the compiler keeps them in registers across a row.
struct PictureMemory {
    DrawingTarget target = 0;
    std::uint32_t* pixels = nullptr;
    std::ptrdiff_t width = 0;
    std::ptrdiff_t height = 0;
    std::ptrdiff_t stride = 0;  // in pixels
    ChangedAreas* changes = nullptr;
};
const PictureMemory& pictureBeingDrawn();

// Makes the target's picture the one being drawn on; false, and none is,
// for a target that is 0 or does not exist.
bool beginDrawingOn(DrawingTarget target);

// Ends the drawing in progress, if any: takes the areas it changed and runs
// the picture's drawing-ended handler, if it has one.
void endDrawing();

}  // namespace picture_detail
