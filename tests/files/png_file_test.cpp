/*
 * Tests the PNG encoder and decoder behind png_file.h. encodePng is checked by writing its output
 * to a scratch folder and reading it back with readPng. The checks cover exact pixels, the palette
 * depth chosen, and size against 8-bit RGB files of screen-like pictures. decodePng is driven
 * through decode, which copies every reported pixel run into an RGBA buffer and counts how often
 * each pixel came, so each kind, depth and interlacing can be checked pixel by pixel. Further
 * tests cover 16-bit rounding, tRNS, stopping early, image-data bombs and damaged files.
 */
#include "files/png_file.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "files/png_writing.h"

#include "support/file_bytes.h"
#include "support/png_reading.h"
#include "support/scratch_folder.h"

namespace {

// Gives each test a scratch folder named png, reached through folder(), for the files that readPng
// reads back.
class PngFile : public ::testing::Test, protected ScratchFolder {
  protected:
    PngFile() : ScratchFolder("png") {}
};

// A picture of `colours` colours, every pixel its own mixture of them, as
// RGB bytes.
RgbImage pictureOfColours(int colours, int width, int height) {
    RgbImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        // Spreads the colours over the picture. The colour number becomes red and green as its low
        // and high bytes, with blue fixed at 7. For example, width 37 and i 40 give 280 + 1 = 281,
        // which is colour 24 when there are 257.
        const int colour = (i * 7 + i / width) % colours;
        image.bytes.insert(image.bytes.end(), {static_cast<std::uint8_t>(colour & 255),
                                               static_cast<std::uint8_t>(colour >> 8), 7});
    }
    return image;
}

// Indexed at the smallest depth that holds the colours; RGB beyond 256. The
// width leaves part of the last byte of a row unused.
TEST_F(PngFile, HoldsEveryPixelAsLibpngReadsItAtTheSmallestDepth) {
    // In PNG, colour type 3 is indexed and 2 is RGB. The expected depth is the smallest that holds
    // the count: 2 colours in 1 bit, 4 in 2, 16 in 4 and 256 in 8, while 257 need RGB.
    const struct {
        int colours;
        int colourType;
        int bitDepth;
    } cases[] = {
        {1, 3, 1},  {2, 3, 1},  {3, 3, 2},   {4, 3, 2},   {5, 3, 4},
        {16, 3, 4}, {17, 3, 8}, {256, 3, 8}, {257, 2, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colours);
        // Width 37 leaves part of the last byte of each row unused: 37 bits need 5 bytes, 74 bits
        // need 10, and 148 bits need 19.
        const RgbImage image = pictureOfColours(c.colours, 37, 11);
        const Bytes png = encodePng(image);
        ASSERT_FALSE(png.empty());
        writeBytes(folder() / "picture.png", png);
        const DecodedPng read = readPng(folder() / "picture.png");
        ASSERT_EQ(read.problem, "");
        EXPECT_EQ(read.width, 37);
        EXPECT_EQ(read.height, 11);
        EXPECT_EQ(read.colourType, c.colourType);
        EXPECT_EQ(read.bitDepth, c.bitDepth);
        EXPECT_EQ(read.rgb, image.bytes);
    }
}

// Screen-like pictures of 256 x 192: 8 x 8 cells of two colours each, some
// plain, some repeating one of a few glyphs (text, tiles), some dithered, as
// artists draw them; the colours change from cell to cell.
IndexedImage screenLikePicture(unsigned int seed) {
    // The 15 palette colours all have blue 99, with red and green stepping by colour, so the
    // picture fits 4-bit indexed.
    IndexedImage image{256, 192, {}, std::vector<std::uint8_t>(256 * 192)};
    for (int colour = 0; colour < 15; ++colour) {
        image.palette.insert(image.palette.end(), {static_cast<std::uint8_t>(colour * 17),
                                                   static_cast<std::uint8_t>(colour * 5), 99});
    }
    std::uint32_t state = seed;
    // A linear congruential generator with its own state, so each seed gives the same picture on
    // every run; the shift keeps its upper bits.
    const auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
    // Four random 8 x 8 glyphs shared by all cells, so cell contents repeat as text does.
    std::uint8_t glyphs[4][8];
    for (auto& glyph : glyphs) {
        for (std::uint8_t& row : glyph) {
            row = static_cast<std::uint8_t>(next());
        }
    }
    for (int cy = 0; cy < 24; ++cy) {
        for (int cx = 0; cx < 32; ++cx) {
            const auto ink = static_cast<std::uint8_t>(next() % 15);
            // Paper changes only every six character rows and takes four values, while ink is
            // random for each cell.
            const auto paper = static_cast<std::uint8_t>((cy / 6) % 15);
            const unsigned int kind = next() % 4;
            const unsigned int glyph = next() % 4;
            for (int r = 0; r < 8; ++r) {
                // Bit 7 of each row is its leftmost pixel. Kind 0 is plain paper, 1 is a glyph
                // row, 2 is a 0x55 and 0xAA checker, and 3 is a sparse dither shifted right by one
                // on rows 4 to 7.
                const unsigned int bits = kind == 0   ? 0u
                                          : kind == 1 ? glyphs[glyph][r]
                                          : kind == 2 ? ((r % 2) != 0 ? 0xAAu : 0x55u)
                                                      : (r % 2 != 0 ? 0x88u : 0x22u) >> (r / 4);
                for (int x = 0; x < 8; ++x) {
                    // Shifting by x brings the pixel's bit to bit 7, reading the row from the
                    // left.
                    image.indices[static_cast<std::size_t>((cy * 8 + r) * 256 + cx * 8 + x)] =
                        ((bits << x) & 0x80u) != 0 ? ink : paper;
                }
            }
        }
    }
    return image;
}

// The image's pixels as red, green and blue bytes.
Bytes rgbOf(const IndexedImage& image) {
    Bytes rgb;
    for (const std::uint8_t index : image.indices) {
        // Palette entries are three bytes, so index * 3 is the start of a colour.
        rgb.insert(rgb.end(), image.palette.begin() + index * 3,
                   image.palette.begin() + index * 3 + 3);
    }
    return rgb;
}

// The same picture as libpng's own writer makes it at its defaults, in
// 8-bit RGB, as png wrote screens before.
Bytes libpngRgbFile(const IndexedImage& image) {
    // Expands each index to its palette colour, so the baseline holds the same pixels as 8-bit
    // RGB.
    Picture picture = blankPicture(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t index = image.indices[static_cast<std::size_t>(y * image.width + x)];
            picture.set8(x, y, image.palette[index * 3u], image.palette[index * 3u + 1],
                         image.palette[index * 3u + 2]);
        }
    }
    return pngFile(picture, {PngKind::Rgb, 8, false});
}

// Sizes on generated screens: two thirds of libpng's RGB files of the same
// pictures at most, --smallest smaller still, and a plain screen a handful
// of bytes. Each file holds its picture.
TEST_F(PngFile, ScreenLikePicturesAreSmallAndTheSmallestSmaller) {
    std::size_t ours = 0;
    std::size_t smallest = 0;
    std::size_t rgb = 0;
    // The sizes of eight seeds are summed, so the ratios below judge the whole set rather than one
    // picture.
    for (unsigned int seed = 1; seed <= 8; ++seed) {
        const IndexedImage image = screenLikePicture(seed);
        const Bytes quick = encodePng(image);
        const Bytes small = encodePng(image, PngCompression::Smallest);
        ASSERT_FALSE(quick.empty());
        ASSERT_FALSE(small.empty());
        // For each picture, Smallest is never larger than the default.
        EXPECT_LE(small.size(), quick.size()) << seed;
        ours += quick.size();
        smallest += small.size();
        rgb += libpngRgbFile(image).size();
        // Both encodings must read back as the same pixels, at 4 bits because 15 colours fit in
        // 16.
        for (const Bytes* file : {&quick, &small}) {
            writeBytes(folder() / "picture.png", *file);
            const DecodedPng read = readPng(folder() / "picture.png");
            ASSERT_EQ(read.problem, "");
            EXPECT_EQ(read.bitDepth, 4);
            EXPECT_EQ(read.rgb, rgbOf(image));
        }
    }
    // ours / rgb below 2/3, in integers. For example, 10,000 against 15,000 fails and 10,000
    // against 15,001 passes.
    EXPECT_LT(ours * 3, rgb * 2);
    // Smallest must save more than 3 per cent over the default across the set.
    EXPECT_LT(smallest * 100, ours * 97);

    // A single black colour with every index 0: the whole screen must encode in under 120 bytes.
    IndexedImage plain{256, 192, {0, 0, 0}, std::vector<std::uint8_t>(256 * 192, 0)};
    EXPECT_LT(encodePng(plain).size(), 120u);
}

TEST_F(PngFile, NothingIsMadeOfAnEmptyOrInconsistentImage) {
    // 2 x 2 RGB needs 12 bytes, so 11 and 13 both fail. Indices must fall in the palette, which
    // must be whole colours, not empty and at most 256. Four pixels need four indices, not three.
    EXPECT_TRUE(encodePng(RgbImage{}).empty());
    EXPECT_TRUE(encodePng(RgbImage{0, 5, {}}).empty());
    EXPECT_TRUE(encodePng(RgbImage{2, 2, Bytes(11, 0)}).empty());
    EXPECT_TRUE(encodePng(RgbImage{2, 2, Bytes(13, 0)}).empty());
    EXPECT_TRUE(
        encodePng(IndexedImage{2, 1, {1, 2, 3}, {0, 1}}).empty());       // index past the palette
    EXPECT_TRUE(encodePng(IndexedImage{2, 1, {1, 2}, {0, 0}}).empty());  // two thirds of a colour
    EXPECT_TRUE(encodePng(IndexedImage{2, 1, {}, {0, 0}}).empty());
    EXPECT_TRUE(encodePng(IndexedImage{2, 1, Bytes(3 * 257, 0), {0, 0}}).empty());
    EXPECT_TRUE(encodePng(IndexedImage{2, 2, {1, 2, 3}, {0, 0, 0}}).empty());
}

// Every pixel of a decoded picture, as 8-bit RGBA, and how often each came.
struct Decoded {
    std::string problem;
    std::vector<std::uint8_t> rgba;
    // Counts the runs covering each pixel, so a pixel given twice or never stands out.
    std::vector<int> visits;
    // The number of times the sink was called.
    int runs = 0;
};

// Runs decodePng with a size check that accepts only width x height, and a sink that copies each
// run into rgba and counts its pixels.
Decoded decode(const Bytes& png, int width, int height) {
    Decoded decoded;
    decoded.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    decoded.visits.assign(static_cast<std::size_t>(width) * height, 0);
    decoded.problem = decodePng(
        png.data(), png.size(),
        [&](int w, int h) {
            // An empty string accepts the size; any other text comes back from decodePng as its
            // problem.
            return w == width && h == height ? std::string() : std::string("other size");
        },
        [&](const PngPixelRun& run) {
            ++decoded.runs;
            for (int i = 0; i < run.count; ++i) {
                // A run holds count pixels of row y, from firstX and stepX apart, packed four
                // bytes each in run.rgba.
                const int x = run.firstX + i * run.stepX;
                const std::ptrdiff_t at = std::ptrdiff_t{run.y} * width + x;
                ++decoded.visits[static_cast<std::size_t>(at)];
                const std::uint8_t* pixel = run.rgba + std::ptrdiff_t{4} * i;
                std::copy(pixel, pixel + 4, decoded.rgba.begin() + 4 * at);
            }
            // true lets decoding go on; false stops it, as StopsWhereTheSizeCheckOrTheSinkSays
            // shows.
            return true;
        });
    return decoded;
}

// 13 x 7 pixels (so that the passes of an interlaced picture are uneven)
// whose samples step through the values `levels` holds.
Picture levelPicture(const std::vector<std::uint16_t>& levels, bool grey) {
    Picture picture = blankPicture(13, 7);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 13; ++x) {
            const auto i = static_cast<std::size_t>(y) * 13 + static_cast<std::size_t>(x);
            // Red steps through the levels at every pixel, green at every second pixel and blue at
            // every third, so the channels differ unless the picture is grey.
            const std::uint16_t r = levels[i % levels.size()];
            const std::uint16_t g = grey ? r : levels[(i / 2) % levels.size()];
            const std::uint16_t b = grey ? r : levels[(i / 3) % levels.size()];
            picture.set(x, y, r, g, b);
        }
    }
    return picture;
}

// Grey, palette and 16-bit files must give every pixel once, each at the level written, with or
// without interlacing.
TEST(DecodePng, GivesTheFileSamplesScaledToEightBits) {
    // Samples of each depth and the 8-bit values they mean: a 1-bit 1 is
    // 255, a 2-bit 1 is 85, a 4-bit 1 is 17.
    const std::vector<std::uint16_t> oneBit = {0, 0xFFFF};
    // Each level can be held at its depth and is a multiple of 257: 0x5555 is 85 * 257 and 0x1111
    // is 17 * 257.
    const std::vector<std::uint16_t> twoBits = {0, 0x5555, 0xAAAA, 0xFFFF};
    const std::vector<std::uint16_t> fourBits = {0, 0x1111, 0x7777, 0xCCCC, 0xFFFF};
    // Values 1 and 205 are 8-bit levels that no lower depth can hold.
    const std::vector<std::uint16_t> eightBits = {0, 1 * 257, 127 * 257, 205 * 257, 255 * 257};
    // A true third field interlaces the file. The 8-bit palette case is the only indexed one in
    // colour, holding up to 5 x 5 x 5 combinations.
    const struct {
        PngFormat format;
        const std::vector<std::uint16_t>* levels;
        bool grey;
    } cases[] = {
        {{PngKind::Grey, 1}, &oneBit, true},
        {{PngKind::Grey, 2}, &twoBits, true},
        {{PngKind::Grey, 4}, &fourBits, true},
        {{PngKind::Grey, 8}, &eightBits, true},
        {{PngKind::Grey, 16}, &eightBits, true},
        {{PngKind::GreyAlpha, 8}, &eightBits, true},
        {{PngKind::GreyAlpha, 16, true}, &eightBits, true},
        {{PngKind::Palette, 1}, &oneBit, true},
        {{PngKind::Palette, 2}, &twoBits, true},
        {{PngKind::Palette, 4}, &fourBits, true},
        {{PngKind::Palette, 8, true}, &eightBits, false},
        {{PngKind::Rgb, 8}, &eightBits, false},
        {{PngKind::Rgb, 16}, &eightBits, false},
        {{PngKind::Rgba, 8, true}, &eightBits, false},
        {{PngKind::Rgba, 16}, &eightBits, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(c.format.kind)) + " depth " +
                     std::to_string(c.format.bitDepth) +
                     (c.format.interlaced ? " interlaced" : ""));
        const Picture picture = levelPicture(*c.levels, c.grey);
        const Decoded decoded = decode(pngFile(picture, c.format), 13, 7);
        ASSERT_EQ(decoded.problem, "");
        // Every pixel must come in exactly one run.
        EXPECT_EQ(decoded.visits, std::vector<int>(std::size_t{13} * 7, 1));
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 13; ++x) {
                const std::uint16_t* wide = picture.at(x, y);
                const std::size_t at = static_cast<std::size_t>(y * 13 + x) * 4;
                for (int channel = 0; channel < 4; ++channel) {
                    // Every level above is a multiple of 257: its 8-bit value is exact.
                    EXPECT_EQ(decoded.rgba[at + channel], wide[channel] / 257)
                        << x << "," << y << " channel " << channel;
                }
            }
        }
    }
}

TEST(DecodePng, RoundsSixteenBitColoursAndTakesOnlyFullAlphaAsOpaque) {
    // value -> 8 bits: value / 257 rounded for colour, rounded down for alpha.
    const struct {
        std::uint16_t sample;
        std::uint8_t colour;
        std::uint8_t alpha;
    } cases[] = {
        {0, 0, 0},         {128, 0, 0},       {129, 1, 0},       {256, 1, 0},
        {257, 1, 1},       {32767, 127, 127}, {32768, 128, 127}, {65278, 254, 254},
        {65406, 254, 254}, {65407, 255, 254}, {65534, 255, 254}, {65535, 255, 255},
    };
    // One pixel per case: red takes the sample, blue its complement and alpha the sample again, so
    // one pixel checks both roundings. For example, 128 / 257 is below one half and gives 0, while
    // 129 gives 1. Alpha is rounded down, so only 65535 gives 255.
    Picture picture = blankPicture(static_cast<int>(std::size(cases)), 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        picture.set(static_cast<int>(i), 0, cases[i].sample, 0, 65535 - cases[i].sample,
                    cases[i].sample);
    }
    const Decoded decoded = decode(pngFile(picture, {PngKind::Rgba, 16}), picture.width, 1);
    ASSERT_EQ(decoded.problem, "");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].sample);
        EXPECT_EQ(decoded.rgba[4 * i], cases[i].colour);
        // Blue is 65535 minus the sample, which rounds to 255 minus red's value; for example,
        // 32768 gives red 128 and blue 127.
        EXPECT_EQ(decoded.rgba[4 * i + 2], 255 - cases[i].colour);
        EXPECT_EQ(decoded.rgba[4 * i + 3], cases[i].alpha);
    }
}

TEST(DecodePng, TurnsTrnsIntoAlpha) {
    Picture picture = blankPicture(4, 2);
    picture.set8(1, 0, 127, 0, 0, 0);
    picture.set8(2, 1, 127, 0, 0, 0);
    // This pixel differs from the transparent colour 127, 0, 0 only in blue, and must stay opaque.
    picture.set8(3, 1, 127, 0, 1);
    // tRNS is tried for RGB at 8 bits, for a 2-bit palette, and for RGB at 16 bits interlaced.
    for (const PngFormat& format : {PngFormat{PngKind::RgbTrns, 8}, PngFormat{PngKind::Palette, 2},
                                    PngFormat{PngKind::RgbTrns, 16, true}}) {
        const Decoded decoded = decode(pngFile(picture, format), 4, 2);
        ASSERT_EQ(decoded.problem, "");
        // The fourth byte of each pixel, in row order: only (1, 0) and (2, 1) are transparent.
        const std::vector<std::uint8_t> alpha = {
            decoded.rgba[3],  decoded.rgba[7],  decoded.rgba[11], decoded.rgba[15],
            decoded.rgba[19], decoded.rgba[23], decoded.rgba[27], decoded.rgba[31]};
        EXPECT_EQ(alpha, (std::vector<std::uint8_t>{255, 0, 255, 255, 255, 255, 0, 255}));
    }
}

TEST(DecodePng, StopsWhereTheSizeCheckOrTheSinkSays) {
    const Bytes png = pngFile(blankPicture(6, 5), {PngKind::Rgb, 8});
    int runs = 0;
    // The size check's text is returned as it stands, and the sink is never called.
    EXPECT_EQ(decodePng(
                  png.data(), png.size(),
                  [](int w, int h) { return w == 6 && h == 5 ? "too small" : ""; },
                  [&](const PngPixelRun&) { return ++runs > 0; }),
              "too small");
    EXPECT_EQ(runs, 0);
    // A sink returning false on its second call stops decoding with no problem, so runs ends at
    // exactly 2.
    EXPECT_EQ(decodePng(
                  png.data(), png.size(), [](int, int) { return std::string(); },
                  [&](const PngPixelRun&) { return ++runs < 2; }),
              "");
    EXPECT_EQ(runs, 2);
}

// A chunk of a PNG file: length, type, data and CRC.
Bytes chunk(const char* type, const Bytes& data) {
    Bytes out;
    const auto length = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(length >> shift));
    }
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and data but not the length.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (!data.empty()) {  // zlib takes a null buffer for a request of its start value
        crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    }
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(crc >> shift));
    }
    return out;
}

// A grey 256 x 192 picture whose one zlib stream goes on, after its rows,
// with `trailing` zero bytes: 256 MiB of them compress to a quarter of a
// megabyte, as an image-data bomb is made.
Bytes pictureWithTrailingData(std::size_t trailing) {
    // Width and height are big-endian words; the last three zeros are the compression, filter and
    // interlace methods.
    const Bytes header = {0, 0, 1, 0, 0, 0, 0, 192, 8, 0, 0, 0, 0};  // 256 x 192, 8-bit grey
    z_stream stream{};
    // Maximum compression with Z_RLE shrinks the runs of zeros, so the trailing data adds little
    // to the file.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_RLE);
    // 1 MiB of output room; the test asserts that the file stays under that size.
    Bytes compressed(1 << 20);
    stream.next_out = compressed.data();
    stream.avail_out = static_cast<uInt>(compressed.size());
    // Each row is a filter byte of 0 followed by 256 samples of x ^ y, so the decoder's output can
    // be checked pixel by pixel.
    Bytes rows(257 * 192, 0);
    for (std::size_t y = 0; y < 192; ++y) {
        for (std::size_t x = 0; x < 256; ++x) {
            rows[y * 257 + 1 + x] = static_cast<std::uint8_t>(x ^ y);
        }
    }
    const Bytes zeros(1 << 20, 0);
    stream.next_in = rows.data();
    stream.avail_in = static_cast<uInt>(rows.size());
    deflate(&stream, Z_NO_FLUSH);
    // Zeros are fed a mebibyte at a time, and the last part finishes the stream.
    for (std::size_t left = trailing; left > 0;) {
        const std::size_t part = std::min(left, zeros.size());
        stream.next_in = const_cast<Bytef*>(zeros.data());
        stream.avail_in = static_cast<uInt>(part);
        left -= part;
        deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
    }
    // Keeps only the bytes deflate wrote.
    compressed.resize(compressed.size() - stream.avail_out);
    deflateEnd(&stream);
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Bytes& part :
         {chunk("IHDR", header), chunk("IDAT", compressed), chunk("IEND", {})}) {
        file.insert(file.end(), part.begin(), part.end());
    }
    return file;
}

// Only the rows the picture has are inflated: image data after them, however
// much it would inflate to, costs nothing (256 MiB would take a good part of
// a second).
TEST(DecodePng, InflatesNoImageDataPastThePicturesRows) {
    const Bytes bomb = pictureWithTrailingData(std::size_t{256} << 20);
    ASSERT_LT(bomb.size(), std::size_t{1} << 20);
    int rows = 0;
    bool right = true;
    const auto start = std::chrono::steady_clock::now();
    const std::string problem = decodePng(
        bomb.data(), bomb.size(), [](int, int) { return std::string(); },
        [&](const PngPixelRun& run) {
            for (int i = 0; i < run.count; ++i) {
                // Grey comes back with equal RGB, so the red byte must equal x ^ y as it was
                // written.
                right = right && run.rgba[4 * i] == ((run.firstX + i) ^ run.y);
            }
            ++rows;
            return true;
        });
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(problem, "");
    EXPECT_EQ(rows, 192);
    EXPECT_TRUE(right);
    // The 100 ms bound fails if the trailing data is inflated.
    EXPECT_LT(took, std::chrono::milliseconds(100));
}

TEST(DecodePng, ReportsWhatIsNoPngOrIsDamaged) {
    const Bytes png = pngFile(blankPicture(6, 5), {PngKind::Rgb, 8});
    Bytes corrupt = png;
    corrupt[40] ^= 0xFF;
    // Fewer than eight bytes, or a wrong signature, is no PNG at all. A cut header, a missing end,
    // or a flipped byte is reported as damage.
    const struct {
        Bytes bytes;
        std::string problemStart;
    } cases[] = {
        {Bytes{}, "not a PNG picture"},
        {Bytes(png.begin(), png.begin() + 7), "not a PNG picture"},
        {Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "not a PNG picture"},
        {Bytes(png.begin(), png.begin() + 20), "damaged PNG picture: "},
        {Bytes(png.begin(), png.end() - 30), "damaged PNG picture: "},
        {corrupt, "damaged PNG picture: "},
    };
    for (const auto& c : cases) {
        const std::string problem = decode(c.bytes, 6, 5).problem;
        EXPECT_EQ(problem.rfind(c.problemStart, 0), 0u) << problem;
        // A reason ending in a space must be followed by at least one character of detail.
        EXPECT_GE(problem.size(), c.problemStart.size() + (c.problemStart.back() == ' ' ? 1 : 0));
    }
}

}  // namespace
