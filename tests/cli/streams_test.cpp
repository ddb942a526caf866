// The batch tool in a pipeline: "-" as an input reads standard input, -o -
// writes standard output; what cannot go there is refused; a failed write
// to standard output is a failure; names reach the terminal escaped.

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "files/png_writing.h"
#include "files/snapshot_tape_fixtures.h"

namespace {

using Streams = CliTest;

std::string textOf(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Every command that can read standard input and write standard output
// gives there exactly what it writes to a file.
TEST_F(Streams, StandardInputToStandardOutputGivesWhatFilesGive) {
    writeFile("screen.scr", bytesOf(patternImage()));
    ASSERT_EQ(run({"png", "screen.scr", "-o", "picture.png"}).exitCode, 0);
    writeFile("attr", Bytes(768, 0x38));
    writeFile("bitmap", Bytes(6144, 0xAA));
    const struct {
        std::vector<std::string> throughFiles;
        std::vector<std::string> throughStreams;
        std::string input;
    } cases[] = {
        {{"optimize", "screen.scr", "-o", "out"}, {"optimize", "-", "-o", "-"}, "screen.scr"},
        {{"invert", "screen.scr", "-o", "out"}, {"invert", "-", "-o", "-"}, "screen.scr"},
        {{"flip", "3", "4", "screen.scr", "-o", "out"},
         {"flip", "3", "4", "-", "-o", "-"},
         "screen.scr"},
        {{"png", "screen.scr", "--scale", "2", "-o", "out"},
         {"png", "-", "--scale", "2", "-o", "-"},
         "screen.scr"},
        {{"from-png", "picture.png", "-o", "out"}, {"from-png", "-", "-o", "-"}, "picture.png"},
        {{"join", "bitmap", "attr", "-o", "out"}, {"join", "-", "attr", "-o", "-"}, "bitmap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.throughStreams[0]);
        std::filesystem::remove(path("out"));
        ASSERT_EQ(run(c.throughFiles).exitCode, 0);
        const CliResult piped = runWithStreams(c.throughStreams, c.input);
        EXPECT_EQ(piped.exitCode, 0) << piped.err;
        EXPECT_EQ(piped.err, "");
        EXPECT_EQ(piped.out, textOf(readFile("out")));
    }
    const CliResult info = runWithStreams({"info", "-"}, "screen.scr");
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_EQ(info.out.substr(0, info.out.find(';')), "-: screen file");
    EXPECT_EQ(info.out.substr(info.out.find(';')),
              run({"info", "screen.scr"}).out.substr(std::string("screen.scr").size() + 13));
}

TEST_F(Streams, AFileNamedDashIsWrittenAsDotSlashDash) {
    writeFile("screen.scr", bytesOf(patternImage()));
    const CliResult result = run({"invert", "screen.scr", "-o", "./-"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(exists("-"));
}

// /dev/full takes nothing: every write fails with "No space left on device".
TEST_F(Streams, AFailedWriteToStandardOutputIsAFailureOfOneLine) {
    writeFile("screen.scr", bytesOf(patternImage()));
    const std::string line =
        failureLine("standard output", "cannot be written: No space left on device");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"info", "screen.scr", "screen.scr"},
          {"png", "screen.scr", "-o", "-"}}) {
        const CliResult result = runWithStreams(arguments, "", "/dev/full");
        EXPECT_EQ(result.exitCode, 1) << arguments[0];
        EXPECT_EQ(result.err, line) << arguments[0];
    }
    const CliResult help = runWithStreams({"--help"}, "", "/dev/full");
    EXPECT_EQ(help.exitCode, 1);
    EXPECT_EQ(help.err, line);
}

// A terminal is no place for a screen or a picture.
TEST_F(Streams, ABinaryResultIsNotWrittenToATerminal) {
    writeFile("screen.scr", bytesOf(patternImage()));
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::chdir(folder().c_str()) == 0) {
            ::execl(SCRFIX_CLI_PATH, SCRFIX_CLI_PATH, "png", "screen.scr", "-o", "-", nullptr);
        }
        ::_exit(127);
    }
    std::string shown;
    char buffer[4096];
    for (ssize_t got; (got = ::read(terminal, buffer, sizeof buffer)) > 0;) {
        shown.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(terminal);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(shown.find("standard output is a terminal"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("PNG"), std::string::npos);
}

// A name with an escape sequence, a line feed or bytes that are not UTF-8
// is shown as a shell would read it back, on one line that moves nothing.
TEST_F(Streams, NamesReachTheTerminalEscaped) {
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"x\x1b[2J.scr", "'x'$'\\033''[2J.scr'"},     {"two\nlines.scr", "'two'$'\\n''lines.scr'"},
        {"caf\xe9.scr", "'caf'$'\\351''.scr'"},       {"it's\x07.scr", "'it'\\''s'$'\\a''.scr'"},
        {"caf\xc3\xa9 ok.scr", "caf\xc3\xa9 ok.scr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const CliResult missing = run({"info", c.name});
        EXPECT_EQ(missing.err, failureLine(c.shown, "no such file"));
        writeFile(c.name, bytesOf(patternImage()));
        const CliResult found = run({"info", c.name});
        EXPECT_EQ(found.out.rfind(c.shown + ": screen file;", 0), 0u) << found.out;
        EXPECT_EQ(found.out.find('\n'), found.out.size() - 1);
        // A reason that names the file names it the same way.
        writeFile(c.name + ".tap", Bytes{});
        const CliResult noScreen = run({"extract", c.name + ".tap"});
        const std::string tapeShown = c.shown.back() == '\''
                                          ? c.shown.substr(0, c.shown.size() - 1) + ".tap'"
                                          : c.shown + ".tap";
        EXPECT_EQ(noScreen.err, failureLine(tapeShown, "no screen in " + tapeShown +
                                                           " (no data block holds 6912 bytes)"));
    }
}

}  // namespace
