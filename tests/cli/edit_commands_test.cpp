/*
 * Checks that optimize, invert and flip, run through scrfix-cli, write exactly what the in-process
 * screen operations give. Each EditCase pairs command-line arguments with the same edit applied to
 * a copy of the screen, and the tests compare the CLI's files against that copy. They cover
 * writing with -o, --in-place, -d into a folder, and keeping a +3DOS header. They also check that
 * one failing file does not stop the others, that an output which is also an input is refused, and
 * that an unwritable output leaves nothing behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "screen/operations.h"

namespace {

// Each case is run through the CLI and compared with `edit` applied in-process, so a new command
// needs only a new row here.
struct EditCase {
    std::vector<std::string> command;  // the arguments before the files
    // The edit changes the bytes it is given in place; it returns nothing.
    std::function<void(ScreenBytes)> edit;
    // The in-place and folder tests pass this many files, using seeds 1 to mostFiles.
    int mostFiles;  // flip takes one file, the others any number
};

// Flip appears twice with different cells, so a command that ignored its cell arguments would fail
// at least one row.
const EditCase EditCases[] = {
    {{"optimize"}, optimizeScreen, 3},
    {{"invert"}, invertScreen, 3},
    {{"flip", "5", "9"}, [](ScreenBytes image) { flipCell(image, 5, 9); }, 1},
    {{"flip", "31", "23"}, [](ScreenBytes image) { flipCell(image, 31, 23); }, 1},
};

// The image is taken by value, so the caller's original stays unedited for later comparisons.
Image edited(Image image, const EditCase& c) {
    c.edit(image);
    return image;
}

std::vector<std::string> withArguments(std::vector<std::string> arguments,
                                       const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

}  // namespace

using EditCommands = CliTest;

TEST_F(EditCommands, WriteWhatTheScreenOperationGivesToTheOutput) {
    const Image original = patternImage();
    for (const EditCase& c : EditCases) {
        writeFile("in.scr", bytesOf(original));
        // The input is rewritten before each case, so every case starts from the same original.
        // Checking in.scr afterwards shows that -o left the input alone.
        const CliResult result = run(withArguments(c.command, {"in.scr", "-o", "out.scr"}));
        EXPECT_EQ(result.exitCode, 0) << c.command[0] << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(readFile("out.scr"), bytesOf(edited(original, c))) << c.command[0];
        EXPECT_EQ(readFile("in.scr"), bytesOf(original)) << c.command[0];
    }
}

// Each file gets its own seed, so the screens differ. A result written to the wrong file, or files
// swapped, would show.
TEST_F(EditCommands, InPlaceReplacesEachInputWithItsOwnResult) {
    for (const EditCase& c : EditCases) {
        std::vector<std::string> arguments = withArguments(c.command, {"--in-place"});
        for (int seed = 1; seed <= c.mostFiles; ++seed) {
            writeFile(std::to_string(seed) + ".scr",
                      bytesOf(patternImage(static_cast<std::uint32_t>(seed))));
            arguments.push_back(std::to_string(seed) + ".scr");
        }
        const CliResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 0) << c.command[0] << result.err;
        for (int seed = 1; seed <= c.mostFiles; ++seed) {
            EXPECT_EQ(readFile(std::to_string(seed) + ".scr"),
                      bytesOf(edited(patternImage(static_cast<std::uint32_t>(seed)), c)))
                << c.command[0] << " " << seed;
        }
    }
}

// plus3Header() defaults to a length of 7040, which fits a header plus one screen. The expected
// file is that same header before the edited screen, so the 128 header bytes must come out
// unchanged both with -o and with --in-place.
TEST_F(EditCommands, AScreenBehindAPlus3HeaderKeepsItsHeader) {
    const Image original = patternImage();
    for (const EditCase& c : EditCases) {
        writeFile("in.p3d", concatenated(plus3Header(), bytesOf(original)));
        writeFile("both.p3d", concatenated(plus3Header(), bytesOf(original)));
        EXPECT_EQ(run(withArguments(c.command, {"in.p3d", "-o", "out.p3d"})).exitCode, 0);
        EXPECT_EQ(run(withArguments(c.command, {"--in-place", "both.p3d"})).exitCode, 0);
        const Bytes expected = concatenated(plus3Header(), bytesOf(edited(original, c)));
        EXPECT_EQ(readFile("out.p3d"), expected) << c.command[0];
        EXPECT_EQ(readFile("both.p3d"), expected) << c.command[0];
    }
}

TEST_F(EditCommands, AFailingFileIsReportedAndTheOthersAreStillProcessed) {
    const Bytes shortFile(ScreenSize - 1, 7);
    writeFile("first.scr", bytesOf(patternImage(1)));
    writeFile("short.scr", shortFile);
    std::filesystem::create_directory(path("folder"));
    writeFile("last.scr", bytesOf(patternImage(2)));

    const CliResult result = run(
        {"optimize", "--in-place", "first.scr", "missing.scr", "short.scr", "folder", "last.scr"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              failureLine("missing.scr", "no such file") +
                  failureLine("short.scr",
                              "not a screen file: 6911 bytes (a screen is 6912 bytes, or 7040 "
                              "with a +3DOS header)") +
                  failureLine("folder", "is a folder"));
    Image first = patternImage(1);
    Image last = patternImage(2);
    optimizeScreen(ScreenBytes(first.data(), ScreenSize));
    optimizeScreen(ScreenBytes(last.data(), ScreenSize));
    EXPECT_EQ(readFile("first.scr"), bytesOf(first));
    EXPECT_EQ(readFile("last.scr"), bytesOf(last));
    EXPECT_EQ(readFile("short.scr"), shortFile);
    EXPECT_FALSE(exists("missing.scr"));
}

// All five outputs name in.scr: directly, through "./", through "sub/..", by hard link and by
// symbolic link. Each is refused with exit 1 and in.scr left unchanged, so the check has to
// compare files rather than spellings of paths.
TEST_F(EditCommands, AnOutputThatIsAlsoTheInputIsRefusedWithoutInPlace) {
    const Bytes original = bytesOf(patternImage());
    writeFile("in.scr", original);
    std::filesystem::create_directory(path("sub"));
    std::filesystem::create_hard_link(path("in.scr"), path("hard-link.scr"));
    std::filesystem::create_symlink(path("in.scr"), path("symbolic-link.scr"));
    for (const std::string output :
         {"in.scr", "./in.scr", "sub/../in.scr", "hard-link.scr", "symbolic-link.scr"}) {
        for (const char* command : {"optimize", "invert"}) {
            const CliResult result = run({command, "in.scr", "-o", output});
            EXPECT_EQ(result.exitCode, 1) << output;
            EXPECT_EQ(result.err, failureLine(output,
                                              "is also an input file (only --in-place "
                                              "writes over inputs)"));
            EXPECT_EQ(readFile("in.scr"), original) << output;
        }
    }
}

// Inputs sit in different folders (in1/1.scr, in2/2.scr, ...). Only the file name is kept under
// -d, so the results land as out/1.scr and so on.
TEST_F(EditCommands, AFolderTakesEachResultUnderItsInputsName) {
    std::filesystem::create_directory(path("out"));
    for (const EditCase& c : EditCases) {
        std::vector<std::string> arguments = withArguments(c.command, {"-d", "out"});
        for (int seed = 1; seed <= c.mostFiles; ++seed) {
            std::filesystem::create_directory(path("in" + std::to_string(seed)));
            const std::string input =
                "in" + std::to_string(seed) + "/" + std::to_string(seed) + ".scr";
            writeFile(input, bytesOf(patternImage(static_cast<std::uint32_t>(seed))));
            arguments.push_back(input);
        }
        const CliResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 0) << c.command[0] << result.err;
        for (int seed = 1; seed <= c.mostFiles; ++seed) {
            EXPECT_EQ(readFile("out/" + std::to_string(seed) + ".scr"),
                      bytesOf(edited(patternImage(static_cast<std::uint32_t>(seed)), c)))
                << c.command[0];
        }
    }
}

// The failure line ends with the system's own reason.
TEST_F(EditCommands, AnOutputThatCannotBeWrittenIsReportedAndNothingIsLeft) {
    writeFile("in.scr", bytesOf(patternImage()));
    std::filesystem::create_directory(path("folder"));
    const struct {
        std::string output;
        std::string reason;
    } cases[] = {
        {"missing/out.scr", "cannot be written: No such file or directory"},
        {"folder", "cannot be written: Is a directory"},
    };
    for (const auto& c : cases) {
        const CliResult result = run({"invert", "in.scr", "-o", c.output});
        EXPECT_EQ(result.exitCode, 1) << c.output;
        EXPECT_EQ(result.err, failureLine(c.output, c.reason));
    }
    // Nothing but what the test made: no output, no partial or temporary file.
    std::vector<std::string> left;
    // Listing the whole test folder catches any stray output, partial file or temporary file,
    // whatever its name. The sort makes the comparison independent of directory order.
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"folder", "in.scr"}));
    EXPECT_TRUE(std::filesystem::is_empty(path("folder")));
}
