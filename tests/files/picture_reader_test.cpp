/*
 * Tests readScaledPicture, which turns a picture file's bytes into a 256 x 192 grid of
 * linear-light RGB pixels, or into an empty grid with a one-line problem. Helpers build one
 * red-and-blue picture several ways: as PNG through pngFile, as a BMP written by hand, and as
 * JPEG, GIF, WebP and TIFF through libvips' savers. Every decoder is then checked against the same
 * known image, with a tolerance for each format. Further tests cover placement by geometry,
 * scaling in linear light, alpha over black, EXIF orientation, refusals and geometry names.
 */
#include "files/picture_reader.h"

#include <gtest/gtest.h>
#include <vips/vips.h>
#include <zlib.h>

#include <cmath>
#include <functional>
#include <string>

#include "files/png_writing.h"

namespace {

// The size of the scaled output. expectColour indexes pixels as y * Width + x and expects exactly
// Width * Height of them, whatever the source size.
constexpr int Width = 256;
constexpr int Height = 192;

// Reads from a byte vector, with Fit unless told otherwise, so tests need not pass data and size
// apart.
ScaledPicture scaled(const Bytes& file, Geometry geometry = Geometry::Fit) {
    return readScaledPicture(file.data(), file.size(), geometry);
}

// sRGB 0..255 in linear light, from the sRGB definition.
float linear(int value) {
    const double v = value / 255.0;
    // Below 0.04045 the curve is a straight segment. For example, 188 gives v of about 0.737 and
    // about 0.503 in linear light, which is why half the light shows as 188.
    return static_cast<float>(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
}

// The ASSERT on the pixel count returns from this helper before an empty vector is indexed after a
// failed read, and it prints the reader's problem.
void expectColour(const ScaledPicture& picture, int x, int y, float red, float green, float blue,
                  float tolerance = 0.02f) {
    ASSERT_EQ(picture.pixels.size(), std::size_t{Width} * Height) << picture.problem;
    const LinearRgb& pixel = picture.pixels[static_cast<std::size_t>(y) * Width + x];
    EXPECT_NEAR(pixel.red, red, tolerance) << "at " << x << ", " << y;
    EXPECT_NEAR(pixel.green, green, tolerance) << "at " << x << ", " << y;
    EXPECT_NEAR(pixel.blue, blue, tolerance) << "at " << x << ", " << y;
}

// A picture whose left half is red and right half blue.
Picture halves(int width, int height) {
    Picture picture = blankPicture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red where x is below width / 2: with a width of 256, columns 0 to 127 are red and
            // 128 to 255 blue.
            x < width / 2 ? picture.set8(x, y, 255, 0, 0) : picture.set8(x, y, 0, 0, 255);
        }
    }
    return picture;
}

Bytes png(const Picture& picture, PngKind kind = PngKind::Rgb, int depth = 8) {
    // The third PngFormat field is the interlace flag; these files are written without
    // interlacing.
    return pngFile(picture, PngFormat{kind, depth, false});
}

// A 24-bit BMP written out by hand: the headers, then rows bottom up in
// blue, green, red order, each padded to four bytes.
Bytes bmp(const Picture& picture) {
    // Each row takes 3 bytes a pixel, rounded up to a multiple of four. A width of 4 gives 12
    // bytes; a width of 5 gives 15, rounded to 16.
    const int rowSize = (picture.width * 3 + 3) / 4 * 4;
    // 54 is the 14-byte file header plus the 40-byte info header.
    const std::uint32_t size = 54 + static_cast<std::uint32_t>(rowSize * picture.height);
    Bytes file(size, 0);
    // Stores a value little-endian over the given number of bytes, as BMP header fields are kept.
    const auto put = [&file](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    file[0] = 'B';
    file[1] = 'M';
    // The file size goes at offset 2, the pixel data offset at 10, and the info header size at 14,
    // followed by width, height, one plane and 24 bits a pixel. The other fields, compression
    // among them, stay zero.
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(picture.width), 4);
    put(22, static_cast<std::uint32_t>(picture.height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < picture.height; ++y) {
        // A positive height means rows are stored bottom up, so picture row 0 goes to the last
        // stored row.
        const std::size_t row = 54 + static_cast<std::size_t>(picture.height - 1 - y) * rowSize;
        for (int x = 0; x < picture.width; ++x) {
            const std::uint16_t* p = picture.at(x, y);
            // Picture samples are 16-bit, and their high byte gives the 8-bit value. Blue is
            // stored first.
            file[row + 3 * x] = static_cast<std::uint8_t>(p[2] >> 8);
            file[row + 3 * x + 1] = static_cast<std::uint8_t>(p[1] >> 8);
            file[row + 3 * x + 2] = static_cast<std::uint8_t>(p[0] >> 8);
        }
    }
    return file;
}

// The picture saved by libvips' own writer of a format, with an EXIF
// orientation when one is given.
Bytes savedByVips(const Picture& picture, const std::string& saver, int orientation = 0) {
    // libvips must be started before the image below is made.
    VIPS_INIT("picture_reader_test");
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                // Packs the picture as interleaved 8-bit RGB, the three-band unsigned-char layout
                // that the image is told of below.
                rgb.push_back(static_cast<std::uint8_t>(picture.at(x, y)[c] >> 8));
            }
        }
    }
    VipsImage* image = vips_image_new_from_memory_copy(rgb.data(), rgb.size(), picture.width,
                                                       picture.height, 3, VIPS_FORMAT_UCHAR);
    if (orientation != 0) {
        // Set only when asked; the orientation test stores 6 here on a JPEG.
        vips_image_set_int(image, "orientation", orientation);
    }
    void* buffer = nullptr;
    std::size_t length = 0;
    // Starts as a failure, so an unknown saver name is reported by the EXPECT below.
    int failed = 1;
    if (saver == "jpeg") {
        // Quality 95 keeps the JPEG close, though the test still allows 0.05 for its losses.
        failed = vips_jpegsave_buffer(image, &buffer, &length, "Q", 95, nullptr);
    } else if (saver == "gif") {
        failed = vips_gifsave_buffer(image, &buffer, &length, nullptr);
    } else if (saver == "webp") {
        // Lossless, so WebP is held to the same 0.001 as PNG.
        failed = vips_webpsave_buffer(image, &buffer, &length, "lossless", TRUE, nullptr);
    } else if (saver == "tiff") {
        failed = vips_tiffsave_buffer(image, &buffer, &length, nullptr);
    }
    g_object_unref(image);
    EXPECT_EQ(failed, 0) << saver << ": " << vips_error_buffer();
    // The bytes are copied out before g_free releases libvips' buffer. On failure the buffer stays
    // null and the length zero, so the result is empty.
    Bytes file(static_cast<std::uint8_t*>(buffer), static_cast<std::uint8_t*>(buffer) + length);
    g_free(buffer);
    return file;
}

// A PNG that claims this size, its image data empty.
Bytes pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    // The PNG signature, then IHDR's length of 13 and its type. The width and height follow as
    // big-endian words.
    Bytes file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            file.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }
    // Bit depth and colour type, then the compression, filter and interlace methods, all zero.
    for (std::uint8_t byte : {8, 2, 0, 0, 0}) {  // 8-bit RGB
        file.push_back(byte);
    }
    // Appends the CRC of the bytes from start to the end. PNG takes a chunk's CRC over its type
    // and data but not its length, so start 12 skips the signature and IHDR's length.
    const auto endChunk = [&file](std::size_t start) {
        const std::uint32_t crc = static_cast<std::uint32_t>(
            crc32(0, file.data() + start, static_cast<uInt>(file.size() - start)));
        for (int shift = 24; shift >= 0; shift -= 8) {
            file.push_back(static_cast<std::uint8_t>(crc >> shift));
        }
    };
    endChunk(12);
    for (const char* chunk : {"IDAT", "IEND"}) {
        // Both chunks have length zero, so IDAT holds no compressed data and the picture's rows
        // are missing.
        file.insert(file.end(), {0, 0, 0, 0});
        const std::size_t start = file.size();
        file.insert(file.end(), chunk, chunk + 4);
        endChunk(start);
    }
    return file;
}

}  // namespace

// Each format the convert command takes, written by its own library (BMP
// by hand), gives the same picture.
TEST(PictureReader, ReadsEveryFormat) {
    const Picture picture = halves(Width, Height);
    struct Case {
        const char* format;
        Bytes file;
        float tolerance;
    };
    // Tolerances follow each format's losses: tight for PNG, BMP, lossless WebP and TIFF, looser
    // for GIF's palette and JPEG's compression.
    const Case cases[] = {
        {"PNG", png(picture), 0.001f},
        {"PNG 16-bit", png(picture, PngKind::Rgb, 16), 0.001f},
        {"BMP", bmp(picture), 0.001f},
        {"JPEG", savedByVips(picture, "jpeg"), 0.05f},
        {"GIF", savedByVips(picture, "gif"), 0.02f},
        {"WebP", savedByVips(picture, "webp"), 0.001f},
        {"TIFF", savedByVips(picture, "tiff"), 0.001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const ScaledPicture read = readScaledPicture(c.file.data(), c.file.size(), Geometry::Fit);
        ASSERT_EQ(read.problem, "");
        EXPECT_EQ(read.width, Width);
        EXPECT_EQ(read.height, Height);
        // Column 20 lies well inside the red half and column 230 inside the blue, away from the
        // edge where scaling and JPEG blur the colours.
        expectColour(read, 20, 100, 1, 0, 0, c.tolerance);
        expectColour(read, 230, 100, 0, 0, 1, c.tolerance);
    }
}

// 512 x 192: twice as wide as a screen.
TEST(PictureReader, PlacesThePictureAsTheGeometrySays) {
    const Bytes file = png(halves(512, 192));
    const ScaledPicture fit = scaled(file, Geometry::Fit);
    // Fit halves the picture to 256 x 96 and centres it on rows 48 to 143, so rows 20 and 170 fall
    // in the bands.
    expectColour(fit, 128, 20, 0, 0, 0);  // black above and below
    expectColour(fit, 128, 170, 0, 0, 0);
    expectColour(fit, 20, 96, 1, 0, 0);  // the whole picture in 256 x 96
    expectColour(fit, 230, 96, 0, 0, 1);
    // Fill keeps the height at 192, making the picture 512 wide and showing source columns 128 to
    // 383. The red-blue edge at source column 256 lands at output column 128, between 120 and 136.
    const ScaledPicture fill = scaled(file, Geometry::Fill);
    expectColour(fill, 20, 5, 1, 0, 0);  // the middle 256 x 192, full size
    expectColour(fill, 120, 96, 1, 0, 0);
    expectColour(fill, 136, 96, 0, 0, 1);
    expectColour(fill, 230, 186, 0, 0, 1);
    // Stretch halves only the width, so the edge again lands at column 128, but every row is
    // covered.
    const ScaledPicture stretch = scaled(file, Geometry::Stretch);
    expectColour(stretch, 20, 5, 1, 0, 0);  // all of it, squeezed across
    expectColour(stretch, 120, 186, 1, 0, 0);
    expectColour(stretch, 136, 5, 0, 0, 1);
    // width and height report the source picture, not the 256 x 192 output.
    EXPECT_EQ(fit.width, 512);
    EXPECT_EQ(fit.height, 192);
}

// Scaled down in linear light: a fine black and white check averages to
// half the light, which sRGB shows as 188, not 128.
TEST(PictureReader, ScalesInLinearLight) {
    // Alternate pixels are black and white, so each 2 x 2 block of this 512 x 384 picture averages
    // to exactly half when halved to 256 x 192.
    Picture check = blankPicture(512, 384);
    for (int y = 0; y < 384; ++y) {
        for (int x = 0; x < 512; ++x) {
            const std::uint8_t level = (x + y) % 2 == 0 ? 255 : 0;
            check.set8(x, y, level, level, level);
        }
    }
    const ScaledPicture picture = scaled(png(check));
    // Averaging the sRGB bytes instead would give 128, which is only about 0.216 in linear light.
    expectColour(picture, 100, 100, 0.5f, 0.5f, 0.5f, 0.01f);
}

// Alpha 128 over black keeps 128/255 of the light of each colour.
TEST(PictureReader, CompositesTransparencyOverBlack) {
    Picture picture = blankPicture(Width, Height);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            // Alpha is 128 on the left 128 columns and 0 on the right.
            picture.set8(x, y, 255, 188, 0, x < 128 ? 128 : 0);
        }
    }
    // Both alpha depths go through compositing.
    for (int depth : {8, 16}) {
        SCOPED_TRACE(depth);
        const ScaledPicture read =
            readScaledPicture(png(picture, PngKind::Rgba, depth).data(),
                              png(picture, PngKind::Rgba, depth).size(), Geometry::Fit);
        // The expected red is about 0.502, and the expected green about 0.503 times 128/255.
        expectColour(read, 40, 100, 128.0f / 255, linear(188) * 128 / 255, 0, 0.005f);
        expectColour(read, 200, 100, 0, 0, 0, 0.005f);
    }
}

// A JPEG 64 x 32, white on the left, whose EXIF orientation 6 says it is
// shown turned a quarter clockwise: 32 x 64, white on top.
TEST(PictureReader, TurnsThePictureAsItsOrientationSays) {
    Picture picture = blankPicture(64, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            picture.set8(x, y, 255, 255, 255);
        }
    }
    // Orientation 6 turns the 64 x 32 picture into 32 x 64. Fit scales that by 3 to 96 x 192,
    // centred on columns 80 to 175, with white in its top half.
    const ScaledPicture read = scaled(savedByVips(picture, "jpeg", 6));
    ASSERT_EQ(read.problem, "");
    // width and height give the picture as turned, not as stored.
    EXPECT_EQ(read.width, 32);
    EXPECT_EQ(read.height, 64);
    expectColour(read, 128, 40, 1, 1, 1, 0.05f);
    expectColour(read, 128, 150, 0, 0, 0, 0.05f);
    expectColour(read, 40, 100, 0, 0, 0, 0.001f);  // beside it, black
}

TEST(PictureReader, RefusesWhatItCannotRead) {
    Bytes truncated = png(halves(Width, Height));
    truncated.resize(truncated.size() / 2);
    Bytes zeroWide = bmp(halves(4, 4));
    // Offset 18 is the low byte of the BMP width. With a width of 4, the whole field becomes zero.
    zeroWide[18] = 0;
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"></svg>";
    struct Case {
        const char* what;
        Bytes file;
        std::string reason;  // the start of the reason given
    };
    // The first three cases match no known signature and share one reason. The last claims
    // 100,020,000 pixels, just over the limit, so it is refused from its header alone.
    const Case cases[] = {
        {"nothing", {}, "not a PNG, JPEG, GIF, BMP, WebP or TIFF picture"},
        {"a screen file", Bytes(6912, 0), "not a PNG, JPEG, GIF, BMP, WebP or TIFF picture"},
        {"an SVG drawing", Bytes(svg.begin(), svg.end()),
         "not a PNG, JPEG, GIF, BMP, WebP or TIFF picture"},
        {"a truncated PNG", truncated, "the picture cannot be read: "},
        {"a PNG of no pixels", pngHeaderOnly(0, 10), "not a readable PNG picture"},
        {"a BMP of no pixels", zeroWide, "not a readable BMP picture"},
        {"a PNG of 20,000 x 5,001 pixels", pngHeaderOnly(20000, 5001),
         "a picture of 20000 x 5001 pixels, more than the 100 million that are read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScaledPicture read = scaled(c.file);
        // Only the start of the reason is compared, since the rest may carry the decoder's own
        // detail. Every refusal must be a single line and come with no pixels.
        EXPECT_EQ(read.problem.substr(0, c.reason.size()), c.reason) << read.problem;
        EXPECT_TRUE(read.pixels.empty());
        EXPECT_EQ(read.problem.find('\n'), std::string::npos);
    }
}

TEST(PictureReader, NamesGeometries) {
    // fit must come first, every listed name must parse, and an unlisted name must not.
    EXPECT_EQ(geometryNames().front(), "fit");
    for (std::string_view name : geometryNames()) {
        EXPECT_TRUE(geometryNamed(name).has_value()) << name;
    }
    EXPECT_FALSE(geometryNamed("crop").has_value());
}
