/*
 * Checks the png command against a pixel model of the pane. Each run's PNG is decoded and
 * compared, pixel by pixel, with modelPanePixel for the PaneSettings that the options should
 * select. A palette's Levels function can first map each model channel to that palette's values.
 * everyAttributeImage gives a screen on which every attribute is drawn, so each ink and paper
 * appears in the picture. Other tests cover compression, bit depth, output names and folders, and
 * failures that must leave no picture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "support/pane_model.h"
#include "support/png_reading.h"

namespace {

// One png command line and the pane settings it should show. As the cases fill it, the settings
// are mono, highlighted column, highlighted row, grid and scale, with -1 for no highlight.
struct PngCase {
    std::vector<std::string> options;
    PaneSettings expected;
};

// Decodes the PNG file and compares every pixel with the pane model; the
// first differing pixel is reported.
// A channel of the model's colours (0, 127 or 255) at a palette's levels.
using Levels = std::uint8_t (*)(std::uint8_t channel);

// Identity mapping, for a PNG that should show the model's own levels.
std::uint8_t ownLevels(std::uint8_t channel) {
    return channel;
}

// The ASSERTs return from this helper only, so the calling test goes on to its next case. The PNG
// must be the screen's size times the scale before any pixel is read. Returning after the first
// mismatch keeps one wrong option to one failure.
void expectPngShows(const std::filesystem::path& file, const Image& screen,
                    const PaneSettings& settings, Levels levels = ownLevels) {
    const DecodedPng png = readPng(file);
    ASSERT_EQ(png.problem, "") << file;
    ASSERT_EQ(png.width, ScreenWidth * settings.scale);
    ASSERT_EQ(png.height, ScreenHeight * settings.scale);
    for (int y = 0; y < png.height; ++y) {
        for (int x = 0; x < png.width; ++x) {
            const ModelColour shown{png.channel(x, y, 0), png.channel(x, y, 1),
                                    png.channel(x, y, 2)};
            const ModelColour model = modelPanePixel(screen.data(), settings, x, y);
            // Levels maps each channel; for example, the fuse palette turns a model 127 into 192
            // and keeps 0 and 255.
            const ModelColour expected{levels(model.red), levels(model.green), levels(model.blue)};
            if (!(shown == expected)) {
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << int{shown.red} << ","
                              << int{shown.green} << "," << int{shown.blue} << ", expected "
                              << int{expected.red} << "," << int{expected.green} << ","
                              << int{expected.blue};
                return;
            }
        }
    }
}

// A screen in which every attribute value occurs three times and the bitmap
// varies from byte to byte, so that every ink and paper of every brightness
// is drawn with both set and clear pixels.
Image everyAttributeImage() {
    // Because 7 is odd, cell * 7 taken as a byte runs through all 256 values once in every 256
    // cells. patternImage(77) supplies the varied bitmap.
    Image screen = patternImage(77);
    for (int cell = 0; cell < AttributeSize; ++cell) {
        screen[AttributeStart + cell] = static_cast<std::uint8_t>(cell * 7);
    }
    return screen;
}

}  // namespace

using Png = CliTest;

TEST_F(Png, ShowsThePictureAsAPaneShowsIt) {
    const Image screen = everyAttributeImage();
    writeFile("game.scr", bytesOf(screen));
    // Options may come in any order. --smallest changes only compression, so its expected picture
    // is the plain grid at scale 2.
    const PngCase cases[] = {
        {{}, {false, -1, -1, false, 1}},
        {{"--scale", "2"}, {false, -1, -1, false, 2}},
        {{"--mono", "--scale", "2"}, {true, -1, -1, false, 2}},
        {{"--scale", "2", "--grid", "--highlight", "31,23"}, {false, 31, 23, true, 2}},
        {{"--mono", "--grid", "--highlight", "0,0", "--scale", "2"}, {true, 0, 0, true, 2}},
        {{"--grid", "--highlight", "7,12"}, {false, 7, 12, true, 1}},
        {{"--scale", "3", "--mono", "--grid"}, {true, -1, -1, true, 3}},
        {{"--scale", "8", "--highlight", "16,8"}, {false, 16, 8, false, 8}},
        {{"--smallest", "--grid", "--scale", "2"}, {false, -1, -1, true, 2}},
    };
    for (const PngCase& c : cases) {
        std::vector<std::string> arguments = {"png", "game.scr", "-o", "picture.png"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliResult result = run(arguments);
        // The trace names the options, so any failure shows which command line it came from.
        SCOPED_TRACE(testing::PrintToString(c.options));
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // A successful png writes nothing to standard error.
        EXPECT_EQ(result.err, "");
        expectPngShows(path("picture.png"), screen, c.expected);
    }
}

// The same picture at the levels emulators show (non-bright 192) and at
// Wikipedia's (215); bright stays 255 and black 0.
TEST_F(Png, APaletteGivesTheColoursItsLevels) {
    const Image screen = everyAttributeImage();
    writeFile("every.scr", bytesOf(screen));
    // Each palette is checked once with the grid and once on the mono pane, reusing one settings
    // object.
    const struct {
        const char* palette;
        Levels levels;
    } cases[] = {
        {"fuse", [](std::uint8_t c) -> std::uint8_t { return c == 127 ? 192 : c; }},
        {"wikipedia", [](std::uint8_t c) -> std::uint8_t { return c == 127 ? 215 : c; }},
        {"scrfix", ownLevels},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.palette);
        ASSERT_EQ(
            run({"png", "every.scr", "--palette", c.palette, "--grid", "-o", "p.png"}).exitCode, 0);
        // Default PaneSettings stand for a run with no other options; here grid is switched on to
        // match --grid.
        PaneSettings settings;
        settings.grid = true;
        expectPngShows(path("p.png"), screen, settings, c.levels);
        ASSERT_EQ(
            run({"png", "every.scr", "--palette", c.palette, "--mono", "-o", "m.png"}).exitCode, 0);
        // mono is set and grid cleared so this check matches the --mono run, which has no --grid.
        settings.mono = true;
        settings.grid = false;
        expectPngShows(path("m.png"), screen, settings, c.levels);
    }
}

// --smallest trades time for size: the same picture, in fewer bytes.
TEST_F(Png, TheSmallestCompressionMakesASmallerFileOfTheSamePicture) {
    writeFile("every.scr", bytesOf(everyAttributeImage()));
    // Both files come from the same screen and options except --smallest. The pixels and bit depth
    // must match, while small.png must be strictly smaller.
    ASSERT_EQ(run({"png", "every.scr", "-o", "quick.png"}).exitCode, 0);
    ASSERT_EQ(run({"png", "every.scr", "--smallest", "-o", "small.png"}).exitCode, 0);
    EXPECT_LT(std::filesystem::file_size(path("small.png")),
              std::filesystem::file_size(path("quick.png")));
    const DecodedPng quick = readPng(path("quick.png"));
    const DecodedPng small = readPng(path("small.png"));
    EXPECT_EQ(small.bitDepth, quick.bitDepth);
    EXPECT_EQ(small.rgb, quick.rgb);
}

// Indexed colour at the smallest bit depth that holds the picture's colours.
TEST_F(Png, IsIndexedAtTheSmallestBitDepthForItsColours) {
    Image blank{};
    Image twoColours{};
    twoColours[100] = 0xFF;  // white ink on black: two colours
    Image fourColours = twoColours;
    // Cells 0 and 1 get attributes 0x0A and 0x0B: paper 1 with inks 2 and 3. Bitmap bytes 0 and 1
    // are 0x0F, so both ink and paper show. With the black of the rest, that makes four colours,
    // which need 2 bits.
    for (int cell = 0; cell < 2; ++cell) {
        fourColours[static_cast<std::size_t>(6144 + cell)] = static_cast<std::uint8_t>(0x0A + cell);
        fourColours[static_cast<std::size_t>(cell)] = 0x0F;
    }
    // The expected depths follow the colour count: up to 2 colours take 1 bit and up to 4 take 2.
    // The full attribute range takes 4, while the mono pane of that same screen needs only 1.
    const struct {
        const char* name;
        Image screen;
        bool mono;
        int bitDepth;
    } cases[] = {
        {"blank", blank, false, 1},
        {"ink on paper", twoColours, false, 1},
        {"three colours and black", fourColours, false, 2},
        {"every attribute", everyAttributeImage(), false, 4},
        {"every attribute on the bitmap pane", everyAttributeImage(), true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("s.scr", bytesOf(c.screen));
        std::vector<std::string> arguments = {"png", "s.scr", "-o", "s.png"};
        if (c.mono) {
            arguments.push_back("--mono");
        }
        ASSERT_EQ(run(arguments).exitCode, 0);
        const DecodedPng png = readPng(path("s.png"));
        EXPECT_EQ(png.colourType, 3);  // palette
        EXPECT_EQ(png.bitDepth, c.bitDepth);
        // Default settings with only mono set match a run with or without --mono.
        PaneSettings settings;
        settings.mono = c.mono;
        expectPngShows(path("s.png"), c.screen, settings);
    }
}

TEST_F(Png, IsNamedAfterTheScreenInTheCurrentFolderUnlessOtherwiseAsked) {
    const Image screen = patternImage();
    std::filesystem::create_directory(path("screens"));
    // The input lies in screens/ and carries a +3DOS header. The picture goes to the current
    // folder, named by appending .png to the whole file name, and must show the screen without the
    // header.
    writeFile("screens/title.p3d", concatenated(plus3Header(), bytesOf(screen)));
    const CliResult result = run({"png", "screens/title.p3d"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    expectPngShows(path("title.p3d.png"), screen, PaneSettings{});
}

TEST_F(Png, EveryScreenGivesItsOwnPictureInOneRun) {
    std::filesystem::create_directory(path("pictures"));
    const std::vector<std::string> names = {"a.scr", "b.scr", "c.scr"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        writeFile(names[i], bytesOf(patternImage(static_cast<std::uint32_t>(i + 1))));
    }
    const struct {
        std::vector<std::string> folderArguments;
        std::string folder;
    } cases[] = {{{}, ""}, {{"-d", "pictures"}, "pictures/"}};
    for (const auto& c : cases) {
        // One run converts all three screens. With no -d the pictures land in the current folder;
        // with -d they land in pictures/.
        std::vector<std::string> arguments = {"png", "--scale", "2"};
        arguments.insert(arguments.end(), names.begin(), names.end());
        arguments.insert(arguments.end(), c.folderArguments.begin(), c.folderArguments.end());
        const CliResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // A successful batch prints nothing on either stream.
        EXPECT_EQ(result.out + result.err, "");
        // Each picture must match its own seed, so names and contents are not swapped.
        for (std::size_t i = 0; i < names.size(); ++i) {
            expectPngShows(path(c.folder + names[i] + ".png"),
                           patternImage(static_cast<std::uint32_t>(i + 1)),
                           {false, -1, -1, false, 2});
        }
    }
}

// A screen that fails is reported and the others are still converted; two
// screens of one name in different folders would give one picture name, and
// the second must not replace the first.
TEST_F(Png, AFailingScreenLeavesTheOthersDoneAndNoPictureIsWrittenTwice) {
    std::filesystem::create_directory(path("one"));
    std::filesystem::create_directory(path("two"));
    writeFile("one/x.scr", bytesOf(patternImage(1)));
    writeFile("two/x.scr", bytesOf(patternImage(2)));
    writeFile("short.scr", Bytes(10, 0));
    writeFile("y.scr", bytesOf(patternImage(3)));
    // Failures are reported in command-line order. one/x.scr claims x.scr.png first and two/x.scr
    // is refused, while the short and missing inputs do not stop y.scr.
    const CliResult result =
        run({"png", "one/x.scr", "short.scr", "two/x.scr", "missing.scr", "y.scr"});
    // Any failure makes the exit code 1, even though other pictures were written.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              failureLine("short.scr",
                          "not a screen file: 10 bytes (a screen is 6912 bytes, or 7040 with a "
                          "+3DOS header)") +
                  failureLine("x.scr.png", "was already written in this run by another input") +
                  failureLine("missing.scr", "no such file"));
    // x.scr.png holds the first input's picture (seed 1), not the second's.
    expectPngShows(path("x.scr.png"), patternImage(1), PaneSettings{});
    expectPngShows(path("y.scr.png"), patternImage(3), PaneSettings{});
    EXPECT_FALSE(exists("short.scr.png") || exists("missing.scr.png"));
}

TEST_F(Png, FailuresAreReportedAndLeaveNoPicture) {
    const Bytes screen = bytesOf(patternImage());
    writeFile("game.scr", screen);
    writeFile("short.scr", Bytes(100, 0));
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{"png", "game.scr", "-o", "game.scr"},
         failureLine("game.scr", "is also an input file (only --in-place writes over inputs)")},
        {{"png", "game.scr", "-o", "missing/picture.png"},
         failureLine("missing/picture.png", "cannot be written: No such file or directory")},
        {{"png", "game.scr", "-d", "missing"}, failureLine("missing", "no such folder")},
        {{"png", "game.scr", "-d", "short.scr"}, failureLine("short.scr", "is not a folder")},
        {{"png", "short.scr"},
         failureLine("short.scr",
                     "not a screen file: 100 bytes (a screen is 6912 bytes, or "
                     "7040 with a +3DOS header)")},
    };
    // Each refusal exits with 1 and prints only its own line, naming the path as it was given.
    for (const auto& c : cases) {
        const CliResult result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, c.line);
    }
    // Writing onto an input is refused, so game.scr keeps its bytes.
    EXPECT_EQ(readFile("game.scr"), screen);
    // The check on "missing" shows that -d missing did not create the folder.
    EXPECT_FALSE(exists("short.scr.png") || exists("missing") || exists("game.scr.png"));
}
