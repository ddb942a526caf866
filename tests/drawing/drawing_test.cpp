/*
 * Checks the drawing primitives by the pixels they leave in a 508 x 380 picture from the picture
 * store. Each fixture test creates a white picture, starts drawing on it, draws in Ink, then
 * compares every pixel with the union of expected rectangles: Ink inside, White outside. The box
 * and line tables push corners and sizes to the ends of the int range to test clipping. Which
 * picture is being drawn on is state shared by all calls: startDrawing sets it, and stopDrawing, a
 * refused start or a second start end it.
 */
#include "platform/drawing.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/pictures.h"

namespace {

// The size of the program's pane pictures.
constexpr int Width = 508;
constexpr int Height = 380;
// The picture each test draws on.
DrawingTarget picture = 0;
constexpr ColourValue White = rgb(255, 255, 255);
constexpr ColourValue Ink = rgb(200, 30, 90);

// Half-open: a Rect of width or height 0 contains no pixel.
struct Rect {
    int x, y, width, height;
    bool contains(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

const Rect Everything{0, 0, Width, Height};
const Rect Row7{0, 7, Width, 1};
const Rect Nothing{0, 0, 0, 0};

ColourValue pixelAt(DrawingTarget target, int x, int y) {
    return pictureView(target).colourAt(x, y);
}

// A test name made of the case's description.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char c : std::string(info.param.name)) {
        // Test names may hold only letters, digits and underscores, so every other character
        // becomes an underscore: "two by two at the origin" gives two_by_two_at_the_origin. The
        // cast keeps negative chars out of isalnum.
        name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
    return name;
}

// Pixels that differ from the expectation, "(x,y)" each, at most a few.
std::string unexpectedPixels(const std::vector<Rect>& expected) {
    std::string wrong;
    int count = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            bool inside = false;
            for (const Rect& r : expected) {
                inside = inside || r.contains(x, y);
            }
            // Every pixel is still checked, but only the first eight wrong ones are listed; an
            // empty string means the picture is right.
            if (pixelAt(picture, x, y) != (inside ? Ink : White) && count++ < 8) {
                wrong += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
            }
        }
    }
    return wrong;
}

class DrawingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        picture = createPicture(Width, Height);
        ASSERT_NE(picture, 0u);
        // startDrawing returns nonzero on success; a failed assertion in SetUp skips the test
        // body.
        ASSERT_NE(startDrawing(picture), 0);
    }
    void TearDown() override {
        stopDrawing();
        freePicture(picture);
    }
};

struct BoxCase {
    const char* name;
    int x, y, width, height;
    std::vector<Rect> expected;
};

void PrintTo(const BoxCase& c, std::ostream* out) {
    *out << c.name;
}

// A negative size reaches back from the corner: x 10 with width -3 covers 7 to 9. Corner and size
// from opposite ends of the int range add to -1, so INT_MIN with INT_MAX ends left of the picture,
// while INT_MAX with INT_MIN runs from -1 to INT_MAX and covers it all; 500 with INT_MIN covers
// columns 0 to 499.
const BoxCase boxCases[] = {
    {"two by two at the origin", 0, 0, 2, 2, {{0, 0, 2, 2}}},
    {"two by two from minus one keeps the origin only", -1, -1, 2, 2, {{0, 0, 1, 1}}},
    {"right and bottom limits are exclusive", 10, 20, 2, 2, {{10, 20, 2, 2}}},
    {"negative width extends to the left", 10, 5, -3, 1, {{7, 5, 3, 1}}},
    {"negative height extends upwards", 4, 10, 1, -4, {{4, 6, 1, 4}}},
    {"cut at the right edge", 506, 0, 2, 2, {{506, 0, 2, 2}}},
    {"wholly past the right edge", 508, 0, 2, 2, {Nothing}},
    {"cut at the bottom edge", 0, 379, 3, 5, {{0, 379, 3, 1}}},
    {"wholly above", 0, -2, 5, 2, {Nothing}},
    {"zero width", 3, 3, 0, 5, {Nothing}},
    {"zero height", 3, 3, 5, 0, {Nothing}},
    {"larger than the picture on every side", -100, -100, 1000, 1000, {Everything}},
    {"largest size from the origin", 0, 0, INT_MAX, INT_MAX, {Everything}},
    {"largest size from the smallest corner ends left of the picture",
     INT_MIN,
     INT_MIN,
     INT_MAX,
     INT_MAX,
     {Nothing}},
    {"smallest sizes from the largest corner cover the picture",
     INT_MAX,
     INT_MAX,
     INT_MIN,
     INT_MIN,
     {Everything}},
    {"smallest width reaching back from inside", 500, 0, INT_MIN, 1, {{0, 0, 500, 1}}},
    {"smallest width from left of the picture", -5, 3, INT_MIN, 1, {Nothing}},
    {"largest width from the far right", INT_MAX, 2, INT_MAX, 1, {Nothing}},
};

class BoxClipping : public DrawingTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxClipping, SetsExactlyThePixelsInsideThePicture) {
    const BoxCase& c = GetParam();
    drawBox(c.x, c.y, c.width, c.height, Ink);
    EXPECT_EQ(unexpectedPixels(c.expected), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxClipping, ::testing::ValuesIn(boxCases), caseName<BoxCase>);

struct LineCase {
    const char* name;
    int x1, y1, x2, y2;
    std::vector<Rect> expected;
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

// Both ends are drawn whichever way a line runs, so 9 to 2 on row 3 is the eight pixels 2 to 9;
// parts outside the picture are cut off, even with ends at the int limits.
const LineCase lineCases[] = {
    {"vertical past the bottom is cut at the last row", 16, 0, 16, 384, {{16, 0, 1, 380}}},
    {"horizontal past the right is cut at the last column", 0, 32, 512, 32, {{0, 32, 508, 1}}},
    {"a single point", 5, 5, 5, 5, {{5, 5, 1, 1}}},
    {"horizontal drawn right to left includes both ends", 9, 3, 2, 3, {{2, 3, 8, 1}}},
    {"horizontal drawn left to right includes both ends", 2, 3, 9, 3, {{2, 3, 8, 1}}},
    {"vertical drawn upwards includes both ends", 4, 9, 4, 6, {{4, 6, 1, 4}}},
    {"horizontal above the picture", 0, -1, 10, -1, {Nothing}},
    {"horizontal below the picture", 0, 380, 10, 380, {Nothing}},
    {"vertical right of the picture", 508, 0, 508, 10, {Nothing}},
    {"horizontal across all of the 32-bit range", INT_MIN, 7, INT_MAX, 7, {Row7}},
    {"vertical across all of the 32-bit range", 3, INT_MAX, 3, INT_MIN, {{3, 0, 1, Height}}},
    {"diagonal", 0, 0, 3, 3, {{0, 0, 1, 1}, {1, 1, 1, 1}, {2, 2, 1, 1}, {3, 3, 1, 1}}},
    {"diagonal from outside keeps its inside part",
     -10,
     -10,
     2,
     2,
     {{0, 0, 1, 1}, {1, 1, 1, 1}, {2, 2, 1, 1}}},
    {"diagonal drawn backwards",
     3,
     0,
     0,
     3,
     {{3, 0, 1, 1}, {2, 1, 1, 1}, {1, 2, 1, 1}, {0, 3, 1, 1}}},
    {"slanted wholly outside", -50, -1, -1, -40, {Nothing}},
};

class LineClipping : public DrawingTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineClipping, SetsExactlyThePixelsOfTheLineInsideThePicture) {
    const LineCase& c = GetParam();
    drawLine(c.x1, c.y1, c.x2, c.y2, Ink);
    EXPECT_EQ(unexpectedPixels(c.expected), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, LineClipping, ::testing::ValuesIn(lineCases), caseName<LineCase>);

TEST_F(DrawingTest, TheFullRangeDiagonalCrossesThePictureOnItsDiagonal) {
    // From corner to corner of the int range the line is y = x, so it takes (i, i) for each i
    // below 380; further right it runs below the picture.
    drawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, Ink);
    std::vector<Rect> diagonal;
    diagonal.reserve(Height);
    for (int i = 0; i < Height; ++i) {
        diagonal.push_back({i, i, 1, 1});
    }
    EXPECT_EQ(unexpectedPixels(diagonal), "");
}

// Which pixels a slanted line takes between its ends is free; it must take
// both ends, one pixel per step along its longer axis, with no gaps.
TEST_F(DrawingTest, ASlantedLineTakesBothEndsAndOnePixelPerColumnWithoutGaps) {
    // The line runs 51 columns and 17 rows, so x is the longer axis: each column 10 to 61 must
    // hold exactly one Ink pixel, its row never falling and rising by at most 1 from the column
    // before.
    drawLine(10, 20, 61, 37, Ink);
    EXPECT_EQ(pixelAt(picture, 10, 20), Ink);
    EXPECT_EQ(pixelAt(picture, 61, 37), Ink);
    int previousRow = 20;
    for (int x = 10; x <= 61; ++x) {
        std::vector<int> rows;
        for (int y = 0; y < Height; ++y) {
            if (pixelAt(picture, x, y) == Ink) {
                rows.push_back(y);
            }
        }
        ASSERT_EQ(rows.size(), 1u) << "column " << x;
        EXPECT_LE(rows[0] - previousRow, 1) << "column " << x;
        EXPECT_GE(rows[0], previousRow) << "column " << x;
        previousRow = rows[0];
    }
}

TEST_F(DrawingTest, ASlantedLineFromFarOutsideTakesOnePixelInEveryColumnItCrosses) {
    // Over its whole length the line rises 100 rows; inside the picture it is
    // at its middle, row 50.
    drawLine(INT_MIN, 0, INT_MAX, 100, Ink);
    // Across its roughly 2^32 columns the line rises 100 rows, so over the picture's 508 columns
    // it moves by far less than a row and stays on row 50.
    EXPECT_EQ(unexpectedPixels({Rect{0, 50, Width, 1}}), "");
}

TEST_F(DrawingTest, TheColourOfEachCallAppliesToThatCallOnly) {
    drawBox(0, 0, 1, 1, rgb(0, 0, 255));
    drawLine(1, 0, 1, 0, rgb(127, 0, 0));
    // rgb puts red in the low byte and blue in bits 16 to 23, as 255 * 65536 and 127 show; the box
    // keeps its blue though the line after it is red.
    EXPECT_EQ(rgb(0, 0, 255), 255u * 65536u);
    EXPECT_EQ(rgb(127, 0, 0), 127u);
    EXPECT_EQ(pixelAt(picture, 0, 0), 255u * 65536u);
    EXPECT_EQ(pixelAt(picture, 1, 0), 127u);
}

TEST_F(DrawingTest, TheTopByteOfAColourIsIgnored) {
    drawBox(0, 0, 1, 1, 0xAB000000u | rgb(1, 2, 3));
    // Only the low three bytes come back from the picture.
    EXPECT_EQ(pixelAt(picture, 0, 0), rgb(1, 2, 3));
}

TEST(DrawingWithoutTarget, PrimitivesDoNothingWhileNoDrawingIsActive) {
    picture = createPicture(4, 4);
    ASSERT_NE(picture, 0u);
    drawBox(0, 0, 4, 4, Ink);
    drawLine(0, 0, 3, 0, Ink);
    drawLine(0, 0, 3, 3, Ink);
    ASSERT_NE(startDrawing(picture), 0);
    stopDrawing();
    drawBox(0, 0, 4, 4, Ink);
    stopDrawing();  // a second stop does nothing either
    EXPECT_EQ(pixelAt(picture, 0, 0), White);
    EXPECT_EQ(pixelAt(picture, 3, 3), White);
    freePicture(picture);
}

TEST(DrawingWithoutTarget, StartingOnNoTargetOrAnUnknownOneFailsAndEndsTheDrawingBefore) {
    picture = createPicture(4, 4);
    ASSERT_NE(picture, 0u);
    for (const DrawingTarget target : {DrawingTarget{0}, DrawingTarget{987654}}) {
        ASSERT_NE(startDrawing(picture), 0);
        // Both the null target and one never created are refused, and the refusal also ends the
        // drawing on picture, so the box and line below leave it white.
        EXPECT_EQ(startDrawing(target), 0) << target;
        drawBox(0, 0, 4, 4, Ink);
        drawLine(0, 0, 3, 3, Ink);
        EXPECT_EQ(pixelAt(picture, 0, 0), White) << target;
    }
    freePicture(picture);
}

TEST(DrawingWithoutTarget, AFreedPictureCannotBeDrawnOnAgain) {
    picture = createPicture(4, 4);
    ASSERT_NE(picture, 0u);
    freePicture(picture);
    // A freed target is refused by startDrawing and has no pixels to view.
    EXPECT_EQ(startDrawing(picture), 0);
    EXPECT_EQ(pictureView(picture).pixels, nullptr);
}

TEST(DrawingWithoutTarget, StartingASecondDrawingEndsTheFirst) {
    const DrawingTarget first = createPicture(4, 4);
    const DrawingTarget second = createPicture(4, 4);
    ASSERT_NE(startDrawing(first), 0);
    // Starting on second ends the drawing on first, so the box lands only on second.
    ASSERT_NE(startDrawing(second), 0);
    drawBox(0, 0, 1, 1, Ink);
    stopDrawing();
    EXPECT_EQ(pixelAt(first, 0, 0), White);
    EXPECT_EQ(pixelAt(second, 0, 0), Ink);
    freePicture(first);
    freePicture(second);
}

}  // namespace
