// convert as a script runs it: a picture becomes NAME.scr with a report line,
// its picture with --png, through a pipe too; every refusal has its line and
// leaves no file.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "files/png_writing.h"
#include "support/png_reading.h"

namespace {

using Convert = CliTest;

// A picture of colour stripes and a grey ramp, not a screen's.
Bytes photoLike(int width, int height) {
    Picture picture = blankPicture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.set8(x, y, static_cast<std::uint8_t>(x * 255 / width),
                         static_cast<std::uint8_t>(y * 255 / height),
                         static_cast<std::uint8_t>((x + y) % 256));
        }
    }
    return pngFile(picture, PngFormat{});
}

// A PNG whose header claims a picture far too large, with no pixels after.
Bytes hugeHeaderOnly() {
    Bytes png = pngFile(blankPicture(1, 1), PngFormat{});
    // IHDR's width and height are the 4-byte big-endian numbers at 16 and 20;
    // its CRC (at 29) no longer matches, which a reader of the header ignores
    // or refuses: either way the picture must give no file.
    for (const auto& [at, value] : {std::pair{16, 20000u}, std::pair{20, 5001u}}) {
        for (int i = 0; i < 4; ++i) {
            png[static_cast<std::size_t>(at + i)] =
                static_cast<std::uint8_t>(value >> (24 - 8 * i));
        }
    }
    return png;
}

TEST_F(Convert, APictureBecomesAScreenWithItsReportLine) {
    writeFile("photo.png", photoLike(400, 300));
    const CliResult result = run({"convert", "photo.png", "--png"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(std::regex_match(
        result.out, std::regex("photo\\.png: 400 x 300; mean error [0-9]+\\.[0-9]{2}, blurred "
                               "[0-9]+\\.[0-9]{2} \\(CIEDE2000 a pixel\\)\n")))
        << result.out;
    EXPECT_EQ(readFile("photo.scr").size(), 6912u);
    // The picture of the result is what png draws of the screen at convert's levels.
    ASSERT_EQ(run({"png", "photo.scr", "--palette", "fuse", "-o", "drawn.png"}).exitCode, 0);
    EXPECT_EQ(readPng(path("photo.scr.png")).rgb, readPng(path("drawn.png")).rgb);
    // Optimize finds nothing to re-encode.
    EXPECT_NE(run({"info", "photo.scr"}).out.find(" 0 flipped by Optimize"), std::string::npos);
}

TEST_F(Convert, WorksThroughAPipeWithTheReportOnStandardError) {
    writeFile("photo.png", photoLike(256, 192));
    ASSERT_EQ(run({"convert", "photo.png", "-o", "file.scr"}).exitCode, 0);
    const CliResult piped = runWithStreams({"convert", "-", "-o", "-"}, "photo.png");
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    const Bytes file = readFile("file.scr");
    EXPECT_EQ(piped.out, std::string(file.begin(), file.end()));
    EXPECT_EQ(piped.err.rfind("-: 256 x 192; mean error ", 0), 0u) << piped.err;
}

TEST_F(Convert, EveryRefusalHasItsLineAndLeavesNoFile) {
    writeFile("notes.png", Bytes{'n', 'o', 't', 'e', 's'});
    writeFile("screen.png", Bytes(6912, 0));
    writeFile("huge.png", hugeHeaderOnly());
    const CliResult result = run({"convert", "notes.png", "screen.png", "huge.png", "missing.jpg"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    const std::vector<std::string> lines = {
        failureLine("notes.png", "not a PNG, JPEG, GIF, BMP, WebP or TIFF picture"),
        failureLine("screen.png", "not a PNG, JPEG, GIF, BMP, WebP or TIFF picture"),
        "scrfix-cli: huge.png: ",
        failureLine("missing.jpg", "no such file"),
    };
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = result.err.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\nin\n" << result.err;
        at = found == std::string::npos ? at : found + line.size();
    }
    for (const char* name : {"notes.scr", "screen.scr", "huge.scr", "missing.scr"}) {
        EXPECT_FALSE(exists(name)) << name;
    }
}

TEST_F(Convert, OptionsThatCannotGoTogetherAreUsageErrors) {
    writeFile("photo.png", photoLike(64, 48));
    const struct {
        std::vector<std::string> arguments;
        std::string problem;
    } cases[] = {
        {{"convert", "photo.png", "--fit", "--fill"},
         "--fit, --fill and --stretch exclude each other"},
        {{"convert", "photo.png", "--dither", "noise"},
         "--dither \"noise\" is not one of none, floyd-steinberg, atkinson, ordered"},
        {{"convert", "photo.png", "--png", "-o", "-"},
         "--png writes a file beside the screen's: give -o OUT, not -o -"},
        {{"convert"}, "convert needs at least one IMAGE"},
    };
    for (const auto& c : cases) {
        const CliResult result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.problem;
        EXPECT_EQ(result.err, "scrfix-cli: " + c.problem + " (see scrfix-cli --help)\n");
    }
    EXPECT_FALSE(exists("photo.scr"));
}

}  // namespace
