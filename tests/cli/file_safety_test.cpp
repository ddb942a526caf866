// What the batch tool does with files an attacker planted or a user did not
// expect: every output whole or not at all, nothing written through a link
// the kernel would refuse, nothing written for an output that fails, one
// file given twice done once, and the leftovers of an interrupted run
// reported.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "files/snapshot_tape_fixtures.h"
#include "screen/operations.h"
#include "support/child_process.h"

namespace fs = std::filesystem;

namespace {

using FileSafety = CliTest;

Image inverted(Image image) {
    invertScreen(image);
    return image;
}

TEST_F(FileSafety, AFileThatARenameCannotReplaceIsRefusedWithTheReasonAndKept) {
    const Bytes screen = bytesOf(patternImage());
    writeFile("linked.scr", screen);
    fs::create_hard_link(path("linked.scr"), path("other-name.scr"));
    const CliResult result = run({"invert", "--in-place", "linked.scr"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, failureLine("linked.scr",
                                      "cannot be written: has 2 hard links: a replacement would "
                                      "part them, and it is never written in place, where a "
                                      "fault could damage it"));
    EXPECT_EQ(readFile("linked.scr"), screen);
    EXPECT_EQ(readFile("other-name.scr"), screen);
}

// Outputs that are not regular files are refused, and nothing is written
// for them: a FIFO nobody reads is never waited for, and a folder given as
// a tape's output leaves no "-2" beside it.
TEST_F(FileSafety, AnOutputThatIsNotARegularFileIsRefusedAndNothingIsWrittenForIt) {
    writeFile("in.scr", bytesOf(patternImage()));
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
    fs::create_directory(path("folder"));
    std::vector<TapeBlockContents> blocks;
    for (const std::uint32_t seed : {1u, 2u}) {
        blocks.push_back({LIBSPECTRUM_TAPE_BLOCK_ROM, headerPayload("screen", 6912), 0x00});
        blocks.push_back({LIBSPECTRUM_TAPE_BLOCK_ROM, bytesOf(patternImage(seed)), 0xFF});
    }
    writeFile("two.tap", tapeFile(blocks, LIBSPECTRUM_ID_TAPE_TAP));
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{"png", "in.scr", "-o", "fifo"},
         failureLine("fifo", "cannot be written: is not a regular file")},
        {{"invert", "in.scr", "-o", "fifo"},
         failureLine("fifo", "cannot be written: is not a regular file")},
        {{"extract", "two.tap", "-o", "folder"},
         failureLine("folder", "cannot be written: Is a directory")},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const CliResult result = run(c.arguments);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, c.line);
    }
    EXPECT_FALSE(exists("folder-2"));
    EXPECT_TRUE(fs::is_empty(path("folder")));
}

TEST_F(FileSafety, OneFileGivenTwiceByAnyNameIsEditedOnce) {
    const Image original = patternImage();
    writeFile("a.scr", bytesOf(original));
    fs::create_symlink("a.scr", path("link.scr"));
    const CliResult result =
        run({"invert", "--in-place", "a.scr", "./a.scr", path("a.scr"), "link.scr"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readFile("a.scr"), bytesOf(inverted(original)));
    EXPECT_TRUE(fs::is_symlink(path("link.scr")));
}

// The temporary file a killed run left beside a file is named by the next
// run that replaces the file, and left alone; others are not its business.
TEST_F(FileSafety, TheLeftoverOfAnInterruptedRunIsReportedWhenItsFileIsReplaced) {
    const Image original = patternImage();
    writeFile("a.scr", bytesOf(original));
    writeFile("b.scr", bytesOf(original));
    writeFile(".a.scr.scrfix.tmp", Bytes(100, 1));
    writeFile(".c.scr.scrfix.tmp", Bytes(10, 2));
    fs::create_directory(path("out"));
    writeFile("out/.b.scr.scrfix.tmp", Bytes(10, 3));
    const CliResult result = run({"invert", "--in-place", "a.scr", "b.scr"});
    EXPECT_EQ(result.exitCode, 0);
    const std::string why =
        "left by an interrupted run; the file it was replacing is whole and this one is not needed";
    EXPECT_EQ(result.err, failureLine(".a.scr.scrfix.tmp", why));
    EXPECT_EQ(readFile("a.scr"), bytesOf(inverted(original)));
    EXPECT_EQ(readFile(".a.scr.scrfix.tmp"), Bytes(100, 1));

    const CliResult intoFolder = run({"invert", "b.scr", "-d", "out"});
    EXPECT_EQ(intoFolder.exitCode, 0);
    EXPECT_EQ(intoFolder.err, failureLine("out/.b.scr.scrfix.tmp", why));
    EXPECT_EQ(readFile("out/b.scr"), bytesOf(original));  // inverted twice
}

// Another user's link planted in a world-writable sticky folder: a shell
// redirect would be refused by the kernel, and so is the output.
TEST_F(FileSafety, APlantedLinkInAStickyFolderIsNotWrittenThrough) {
    std::string setting;
    std::ifstream("/proc/sys/fs/protected_symlinks") >> setting;
    if (setting != "1" && runningAsRoot()) {
        std::ofstream("/proc/sys/fs/protected_symlinks") << "1";
    }
    std::string now;
    std::ifstream("/proc/sys/fs/protected_symlinks") >> now;
    if (!runningAsRoot() || now != "1") {
        GTEST_SKIP() << "needs root and fs.protected_symlinks = 1";
    }
    writeFile("title.scr", bytesOf(patternImage()));
    const Bytes victim = Bytes(50, 9);
    writeFile("victim", victim);
    fs::create_directory(path("sticky"));
    ::chmod(path("sticky").c_str(), 01777);
    fs::create_symlink(path("victim"), path("sticky/out.png"));
    ::lchown(path("sticky/out.png").c_str(), 65534, 65534);
    const CliResult result = run({"png", "title.scr", "-o", "sticky/out.png"});
    if (setting != "1") {
        std::ofstream("/proc/sys/fs/protected_symlinks") << setting;
    }
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, failureLine("sticky/out.png", "cannot be written: Permission denied"));
    EXPECT_EQ(readFile("victim"), victim);
}

}  // namespace
