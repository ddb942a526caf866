/*
 * Checks the picture store, which gives out numbered targets for white pictures and turns freed or
 * refused ones into null views and spans, and the owned Picture class, whose rows are padded and
 * aligned and whose constructor throws std::bad_alloc on sizes it cannot hold. A span writes the
 * stored pixel form made by pixelOf, and a view reads it back as a colour, also for pixels set by
 * the drawing primitives.
 */
#include "platform/pictures.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>

namespace {

constexpr ColourValue White = rgb(255, 255, 255);

TEST(PictureStore, ANewPictureIsWhiteAndItsTargetIsNeverGivenOutAgain) {
    const DrawingTarget first = createPicture(3, 2);
    ASSERT_NE(first, 0u);
    const PictureView view = pictureView(first);
    ASSERT_NE(view.pixels, nullptr);
    EXPECT_EQ(view.width, 3);
    EXPECT_EQ(view.height, 2);
    EXPECT_EQ(view.colourAt(0, 0), White);
    EXPECT_EQ(view.colourAt(2, 1), White);
    freePicture(first);
    EXPECT_EQ(pictureView(first).pixels, nullptr);
    EXPECT_EQ(pictureSpan(first).pixels, nullptr);
    const DrawingTarget second = createPicture(3, 2);
    EXPECT_NE(second, first);
    freePicture(second);
}

TEST(PictureStore, SizesBelowOneOrTooLargeAreRefused) {
    EXPECT_EQ(createPicture(0, 5), 0u);
    EXPECT_EQ(createPicture(5, -1), 0u);
    EXPECT_EQ(createPicture(INT_MAX, INT_MAX), 0u);
    // Each side fits an int, but one pixel past MaxPicturePixels is refused.
    EXPECT_EQ(createPicture(1, static_cast<int>(MaxPicturePixels) + 1), 0u);
}

TEST(PictureStore, WhatIsWrittenThroughTheSpanIsWhatTheViewAndTheDrawingSee) {
    const DrawingTarget target = createPicture(16, 8);
    const PictureSpan span = pictureSpan(target);
    span.row(2)[3] = picture_pixels::pixelOf(rgb(0, 0, 255));
    EXPECT_EQ(pictureView(target).colourAt(3, 2), rgb(0, 0, 255));
    ASSERT_NE(startDrawing(target), 0);
    drawLine(0, 7, 15, 7, rgb(127, 0, 0));
    stopDrawing();
    EXPECT_EQ(span.row(7)[9], picture_pixels::pixelOf(rgb(127, 0, 0)));
    freePicture(target);
}

TEST(OwnedPicture, IsWhiteWithRowsOnCacheLines) {
    Picture picture(17, 3);
    const PictureView view = picture.view();
    EXPECT_EQ(view.width, 17);
    EXPECT_EQ(view.height, 3);
    // 17 four-byte pixels, rounded up to whole 64-byte lines of 16 pixels, give 32.
    EXPECT_EQ(view.stride, 32);  // two lines of 16 pixels
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(view.pixels) % 64, 0u);
    EXPECT_EQ(view.colourAt(16, 2), White);
}

TEST(OwnedPicture, RefusesSizesItCannotHold) {
    EXPECT_THROW(Picture(0, 1), std::bad_alloc);
    EXPECT_THROW(Picture(1, -3), std::bad_alloc);
    EXPECT_THROW(Picture(INT_MAX, INT_MAX), std::bad_alloc);
}

}  // namespace
