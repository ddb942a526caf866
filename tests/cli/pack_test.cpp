// pack and unpack as a script runs them: screens of every kind come back
// showing the same picture in both flash phases, in each order and version;
// the options do what they say; every refusal has its line and leaves no file.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "support/flash_picture_model.h"

namespace {

using Pack = CliTest;

// Screens of the kinds that give the search its freedoms, and one that
// gives it none to speak of.
std::vector<std::pair<std::string, Bytes>> screensOfEveryKind() {
    // A fixed seed gives the same random screens on every run, so a failure can be repeated.
    std::mt19937 random(19);
    // Builds a 6912-byte screen from two generators. bitmap(i) fills the first 6144 bytes and
    // attribute(cell) fills the 768 bytes after them. Each value is cut to its low byte, so i * 37
    // at i = 7 gives 259 and stores 3.
    const auto screenOf = [&](auto attribute, auto bitmap) {
        Bytes screen(6912);
        for (int i = 0; i < 6144; ++i) {
            screen[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bitmap(i));
        }
        for (int cell = 0; cell < 768; ++cell) {
            screen[static_cast<std::size_t>(6144 + cell)] =
                static_cast<std::uint8_t>(attribute(cell));
        }
        return screen;
    };
    // Worked values: "flashing" gives cell 70 the attribute 0x80 | 6 = 0x86. "ink-equals-paper"
    // gives cell 3 the value (3 * 9) | (1 << 6) = 0x5B, whose ink and paper fields are both 3.
    // "full" counts 0x47 down to 0x41 every 7 cells over an all-set bitmap.
    return {
        {"random", screenOf([&](int) { return random(); }, [&](int) { return random(); })},
        {"flashing",
         screenOf([&](int cell) { return 0x80 | (cell % 64); }, [&](int i) { return i * 37; })},
        {"ink-equals-paper", screenOf([&](int cell) { return (cell % 8) * 9 | (cell % 2) << 6; },
                                      [&](int) { return random(); })},
        {"empty", Bytes(6912, 0)},
        {"full", screenOf([](int cell) { return 0x47 - (cell % 7); }, [](int) { return 0xFF; })},
        {"bright-black", screenOf([&](int) { return 0x40 | (random() % 2 ? 0 : 0x80); },
                                  [&](int) { return random() % 2 ? 0 : 0xFF; })},
    };
}

TEST_F(Pack, EveryKindOfScreenComesBackWithItsPictureInEachOrderAndVersion) {
    // Each order and each version once, in two runs.
    const std::vector<std::vector<std::string>> settings = {{}, {"--order=rcs", "--classic"}};
    // Each kind is written once, then packed and unpacked with each setting. s.zx0 and back.scr
    // are overwritten on every pass.
    for (const auto& [kind, screen] : screensOfEveryKind()) {
        writeFile(kind + ".scr", screen);
        for (const std::vector<std::string>& options : settings) {
            SCOPED_TRACE(kind + (options.empty() ? "" : " " + options[0]));
            std::vector<std::string> packing = {"pack", kind + ".scr", "-o", "s.zx0"};
            std::vector<std::string> unpacking = {"unpack", "s.zx0", "-o", "back.scr"};
            // Pack and unpack get the same options, so each stream is read back with the settings
            // it was made with.
            packing.insert(packing.end(), options.begin(), options.end());
            unpacking.insert(unpacking.end(), options.begin(), options.end());
            const CliResult packed = run(packing);
            ASSERT_EQ(packed.exitCode, 0) << packed.err;
            // The summary must be the whole of standard output, on one line: the input name, 6912,
            // the packed size, a share with one decimal, and the count of re-encoded cells.
            EXPECT_TRUE(std::regex_match(
                packed.out, std::regex(kind + "\\.scr: 6912 -> [0-9]+ bytes \\([0-9]+\\.[0-9]%\\), "
                                              "[0-9]+ cells re-encoded\n")))
                << packed.out;
            ASSERT_EQ(run(unpacking).exitCode, 0);
            const Bytes back = readFile("back.scr");
            ASSERT_EQ(back.size(), 6912u);
            // The bytes may differ, since cells can be re-encoded; only what each flash phase
            // shows has to match.
            EXPECT_EQ(flashPhasePictures(back.data()), flashPhasePictures(screen.data()));
        }
    }
}

TEST_F(Pack, AsIsKeepsTheBytesAndKeepScreenWritesWhatTheStreamHolds) {
    // Index 2 is the ink-equals-paper screen.
    const Bytes screen = screensOfEveryKind()[2].second;
    writeFile("title.scr", screen);
    const CliResult packed = run({"pack", "title.scr", "--as-is"});
    // With no -o, the stream is named after the input, so title.scr gives title.zx0.
    const std::size_t size = readFile("title.zx0").size();
    char share[16];
    // The share is the packed size over 6912 with one decimal; for example, 3456 bytes gives 50.0.
    std::snprintf(share, sizeof share, "%.1f", 100.0 * static_cast<double>(size) / 6912);
    EXPECT_EQ(packed.out, "title.scr: 6912 -> " + std::to_string(size) + " bytes (" + share +
                              "%), 0 cells re-encoded\n");
    // With --as-is no cell is re-encoded, so unpacking must return the input byte for byte.
    ASSERT_EQ(run({"unpack", "title.zx0", "-o", "as-is.scr"}).exitCode, 0);
    EXPECT_EQ(readFile("as-is.scr"), screen);

    // This pack rewrites title.zx0. --keep-screen with -d . also writes title.packed.scr, which
    // must equal what the new stream unpacks to.
    ASSERT_EQ(run({"pack", "title.scr", "--keep-screen", "-d", "."}).exitCode, 0);
    ASSERT_EQ(run({"unpack", "title.zx0", "-o", "unpacked.scr"}).exitCode, 0);
    EXPECT_EQ(readFile("title.packed.scr"), readFile("unpacked.scr"));
}

TEST_F(Pack, StreamsGoThroughAPipe) {
    writeFile("title.scr", screensOfEveryKind()[1].second);
    ASSERT_EQ(run({"pack", "title.scr", "-o", "file.zx0"}).exitCode, 0);
    // Standard input and output carry the screen and the stream, so the stream must equal
    // file.zx0. The summary line then goes to standard error under the name -.
    const CliResult piped = runWithStreams({"pack", "-", "-o", "-"}, "title.scr");
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    const Bytes file = readFile("file.zx0");
    EXPECT_EQ(piped.out, std::string(file.begin(), file.end()));
    // rfind at position 0 checks only that standard error begins with this prefix.
    EXPECT_EQ(piped.err.rfind("-: 6912 -> ", 0), 0u) << piped.err;
    const CliResult unpacked = runWithStreams({"unpack", "-", "-o", "-"}, "file.zx0");
    EXPECT_EQ(unpacked.exitCode, 0);
    EXPECT_EQ(unpacked.out.size(), 6912u);
}

// Each damaged stream gives its reason, and no file.
TEST_F(Pack, UnpackRefusesAStreamThatIsNotAScreensWithTheReason) {
    writeFile("title.scr", screensOfEveryKind()[0].second);
    // An --as-is stream of the random screen is the base for the cut and lengthened cases.
    ASSERT_EQ(run({"pack", "title.scr", "--as-is"}).exitCode, 0);
    const Bytes stream = readFile("title.zx0");
    Bytes longer = stream;
    longer.push_back(0);
    const struct {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"cut.zx0", Bytes(stream.begin(), stream.begin() + 100), "truncated ZX0 stream"},
        {"tail.zx0", longer, "bytes after the end of the ZX0 stream"},
        // Literals of one byte, then a copy from 2 bytes back: before the start.
        {"back.zx0", Bytes{0xF5, 0x41, 0xFD, 0x55, 0x55, 0x60},
         "ZX0 stream copies from before its start"},
        // "a" alone: a stream of one byte, not of a screen.
        {"short.zx0", Bytes{0xD5, 0x61, 0x55, 0x60},
         "ZX0 stream decodes to 1 byte, not a screen's 6912"},
    };
    // Each case must exit with 1, print exactly its own failure line, and leave out.scr unwritten.
    for (const auto& c : cases) {
        writeFile(c.name, c.bytes);
        const CliResult result = run({"unpack", c.name, "-o", "out.scr"});
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_EQ(result.err, failureLine(c.name, c.reason));
        EXPECT_FALSE(exists("out.scr")) << c.name;
    }
}

TEST_F(Pack, OptionsOutsideTheirRangeAreUsageErrors) {
    writeFile("title.scr", Bytes(6912, 0));
    const struct {
        std::vector<std::string> arguments;
        std::string problem;
    } cases[] = {
        {{"pack", "title.scr", "--order", "zigzag"}, "--order \"zigzag\" is not linear or rcs"},
        {{"pack", "title.scr", "--effort", "4"}, "--effort \"4\" is not a number from 1 to 3"},
        {{"pack", "title.scr", "--keep-screen", "-o", "-"},
         "--keep-screen writes a file beside the stream's: give -o OUT, not -o -"},
        {{"unpack", "title.zx0", "--as-is"}, "option --as-is does not apply to unpack"},
    };
    // Out-of-range options exit with 2 and one fixed usage line. The unpack case gets that line
    // rather than a missing-file failure, even though title.zx0 does not exist.
    for (const auto& c : cases) {
        const CliResult result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.problem;
        EXPECT_EQ(result.err, "scrfix-cli: " + c.problem + " (see scrfix-cli --help)\n");
    }
    // No case got far enough to write a stream.
    EXPECT_FALSE(exists("title.zx0"));
}

}  // namespace
