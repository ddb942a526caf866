// Checks that only the sanitizers can see: a write into freed memory does
// not change anything a test could read, so in a default build these fail
// only by crashing. `make test PRESET=sanitize` runs them under
// AddressSanitizer, which reports such a write at once. They carry the CTest
// label "sanitizer" (ctest -L sanitizer).

#include <gtest/gtest.h>

#include "platform/drawing.h"
#include "platform/pictures.h"

namespace {

TEST(SanitizerOnly, PrimitivesAfterThePictureBeingDrawnOnWasFreedWriteNowhere) {
    const DrawingTarget picture = createPicture(4, 4);
    ASSERT_NE(startDrawing(picture), 0);
    freePicture(picture);
    // These would write into freed memory if the drawing had survived.
    drawBox(0, 0, 4, 4, rgb(1, 2, 3));
    drawLine(0, 0, 3, 3, rgb(1, 2, 3));
    drawLine(0, 1, 3, 1, rgb(1, 2, 3));
    stopDrawing();
    SUCCEED();
}

}  // namespace
