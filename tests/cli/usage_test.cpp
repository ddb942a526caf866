/*
 * Runs the built tool with help, version and malformed command lines, and checks what reaches each
 * stream. The general help, a single command's help and --version must exit 0 and use standard
 * output alone. Every rejected command line must exit 2 with one fixed line on standard error and
 * nothing on standard output. It must also leave its input untouched and write no output file. Two
 * smaller tests check that --opt=value equals --opt value, and that -- makes a following
 * option-like word a file name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"

using Usage = CliTest;

// The general help must list each of these, each found as a line that starts with two spaces and
// the name followed by a space.
const char* const CommandNames[] = {"info", "optimize", "invert",  "flip",    "split",
                                    "join", "png",      "extract", "from-png"};

TEST_F(Usage, TheListOfCommandsTheHelpOfOneAndTheVersionGoToStandardOutput) {
    // --help, -h and help are three spellings of the general help.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"-h"}, {"help"}}) {
        const CliResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out.rfind("Usage: scrfix-cli COMMAND", 0), 0u) << result.out;
        for (const char* command : CommandNames) {
            EXPECT_NE(result.out.find(std::string("\n  ") + command + " "), std::string::npos)
                << command;
        }
    }
    // A command's help wins wherever --help or -h appears, even with a FILE or an unknown option
    // around it, and it still exits 0.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"png", "--help"},
          {"png", "a.scr", "-h"},
          {"help", "png"},
          {"png", "--scale", "2", "--help", "--frob"}}) {
        const CliResult result = run(arguments);
        // arguments[1] tells apart which spelling failed.
        EXPECT_EQ(result.exitCode, 0) << arguments[1];
        EXPECT_EQ(result.err, "");
        // The png page starts with its own usage line and lists only png's options. --in-place,
        // which png does not take, and the other commands stay out.
        EXPECT_EQ(result.out.rfind("Usage: scrfix-cli png FILE...", 0), 0u) << result.out;
        EXPECT_NE(result.out.find("\n  --scale N "), std::string::npos) << result.out;
        EXPECT_EQ(result.out.find("--in-place"), std::string::npos) << result.out;
        EXPECT_EQ(result.out.find("extract"), std::string::npos) << result.out;
    }
    // --help-all lists every command as the general help does and adds more text, checked here by
    // one phrase.
    const CliResult all = run({"--help-all"});
    EXPECT_EQ(all.exitCode, 0);
    for (const char* command : CommandNames) {
        EXPECT_NE(all.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
    }
    EXPECT_NE(all.out.find("libspectrum identifies"), std::string::npos);
    const CliResult version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("scrfix-cli ") + SCRFIX_PROJECT_VERSION + "\n");
    // --version after a command still prints only the version.
    EXPECT_EQ(run({"info", "--version"}).out, version.out);
}

// A value joined to a long option by "=" is the same as one that follows it.
TEST_F(Usage, AValueJoinedByAnEqualsSignCountsAsOneThatFollows) {
    writeFile("a.scr", bytesOf(patternImage()));
    ASSERT_EQ(
        run({"png", "a.scr", "--scale=2", "--highlight=3,4", "--palette=fuse", "-o", "joined.png"})
            .exitCode,
        0);
    ASSERT_EQ(run({"png", "a.scr", "--scale", "2", "--highlight", "3,4", "--palette", "fuse", "-o",
                   "apart.png"})
                  .exitCode,
              0);
    // Both spellings must give byte-identical PNGs, showing that each joined value was read the
    // same way.
    EXPECT_EQ(readFile("joined.png"), readFile("apart.png"));
}

TEST_F(Usage, AWrongCommandLineExitsWithTwoAndWritesNothing) {
    const Bytes screen = bytesOf(patternImage());
    const struct {
        std::vector<std::string> arguments;
        std::string problem;
    } cases[] = {
        {{}, "no command given"},
        {{"frob", "a.scr"}, "unknown command \"frob\""},
        {{"info"}, "info needs at least one FILE"},
        {{"optimize", "a.scr"}, "optimize needs -o OUT, -d DIR or --in-place"},
        {{"invert", "a.scr", "-o", "b.scr", "--in-place"},
         "-o, -d and --in-place exclude each other"},
        {{"invert", "a.scr", "-d", "out", "--in-place"},
         "-o, -d and --in-place exclude each other"},
        {{"optimize", "a.scr", "a2.scr", "-o", "b.scr"},
         "-o takes one input FILE; use -d DIR or --in-place for several"},
        {{"optimize", "a.scr", "-o"}, "option -o needs a value"},
        {{"optimize", "a.scr", "-o", ""}, "option -o needs a value"},
        {{"optimize", "a.scr", "-o", "b.scr", "-o", "c.scr"}, "option -o is given twice"},
        {{"optimize", "a.scr", "--in-plac"}, "unknown option \"--in-plac\""},
        {{"optimize", "a.scr", "-o", "--help"},
         "option -o needs a value, not the option \"--help\" (a file whose name starts with - "
         "is ./-NAME)"},
        {{"png", "a.scr", "--scale", "--grid"},
         "option --scale needs a value, not the option \"--grid\" (a file whose name starts with "
         "- is ./-NAME)"},
        {{"png", "a.scr", "--scale="}, "option --scale needs a value"},
        {{"png", "a.scr", "--grid=yes"}, "option --grid takes no value"},
        {{"png", "a.scr", "--palette", "neon"},
         "--palette \"neon\" is not one of fuse, scrfix, skoolkit, wikipedia"},
        {{"info", "a.scr", std::string("--\x1b[2J")}, "unknown option '--'$'\\033''[2J'"},
        {{std::string("x\ny")}, "unknown command 'x'$'\\n''y'"},
        {{"help", "frob"}, "unknown command \"frob\""},
        {{"help", "png", "info"}, "help takes one COMMAND"},
        {{"info", "-", "-"}, "standard input (-) can be read only once"},
        {{"invert", "-", "--in-place"},
         "standard input (-) cannot be replaced in place; give -o OUT, or -o - for standard "
         "output"},
        {{"png", "-"},
         "standard input (-) has no name to give its result; give -o OUT, or -o - for standard "
         "output"},
        {{"split", "-"},
         "standard input (-) has no name to give its result; give -o OUT, or -o - for standard "
         "output"},
        {{"info", "a.scr", "--in-place"}, "option --in-place does not apply to info"},
        {{"flip", "1", "a.scr", "--in-place"}, "flip needs CX CY FILE"},
        {{"flip", "32", "0", "a.scr", "--in-place"},
         "cell column \"32\" is not a number from 0 to 31"},
        {{"flip", "-1", "0", "a.scr", "--in-place"},
         "cell column \"-1\" is not a number from 0 to 31"},
        {{"flip", "x", "0", "a.scr", "--in-place"},
         "cell column \"x\" is not a number from 0 to 31"},
        {{"flip", "0", "24", "a.scr", "--in-place"},
         "cell row \"24\" is not a number from 0 to 23"},
        {{"flip", "0", "3x", "a.scr", "--in-place"},
         "cell row \"3x\" is not a number from 0 to 23"},
        {{"split"}, "split needs one FILE"},
        {{"split", "a.scr", "a2.scr"}, "split needs one FILE"},
        {{"join", "a.scr"}, "join needs BITMAP and ATTR"},
        {{"join", "a.screen", "a.attr"}, "join needs -o OUT"},
        {{"png", "a.scr", "--scale", "0"}, "--scale \"0\" is not a number from 1 to 8"},
        {{"png", "a.scr", "--scale", "9"}, "--scale \"9\" is not a number from 1 to 8"},
        {{"png", "a.scr", "--highlight", "3"}, "--highlight \"3\" is not CX,CY"},
        {{"png", "a.scr", "--highlight", "3,24"}, "cell row \"24\" is not a number from 0 to 23"},
        {{"png", "a.scr", "--highlight", ",3"}, "cell column \"\" is not a number from 0 to 31"},
        {{"png"}, "png needs at least one FILE"},
        {{"png", "a.scr", "a2.scr", "-o", "b.png"},
         "-o takes one input FILE; several are each written under their own name"},
        {{"png", "a.scr", "-o", "b.png", "-d", "out"}, "-o and -d exclude each other"},
        {{"extract"}, "extract needs at least one FILE"},
        {{"extract", "a.tap", "a2.z80", "-o", "b.scr"},
         "-o takes one input FILE; several are each written under their own name"},
        {{"extract", "a.tap", "-o", "b.scr", "-d", "out"}, "-o and -d exclude each other"},
        {{"extract", "a.tap", "--scale", "2"}, "option --scale does not apply to extract"},
        {{"extract", "a.tap", "--in-place"}, "option --in-place does not apply to extract"},
        {{"from-png"}, "from-png needs at least one FILE"},
        {{"from-png", "a.png", "a2.png", "-o", "b.scr"},
         "-o takes one input FILE; several are each written under their own name"},
        {{"from-png", "a.png", "-d", "out", "-o", "b.scr"}, "-o and -d exclude each other"},
        {{"from-png", "a.png", "--mono"}, "option --mono does not apply to from-png"},
        {{"from-png", "a.png", "-d"}, "option -d needs a value"},
    };
    // a.scr is rewritten before each case, so a case that changed it is caught on its own.
    for (const auto& c : cases) {
        writeFile("a.scr", screen);
        // Usage checks come before any file is read: a.screen, a.tap and a.png do not exist, yet
        // the expected message is the usage one.
        const CliResult result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.problem;
        // Names with control characters, as in the escape and line-feed cases, appear shell-quoted
        // inside the message.
        EXPECT_EQ(result.err, "scrfix-cli: " + c.problem + " (see scrfix-cli --help)\n");
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(readFile("a.scr"), screen) << c.problem;
        // b.scr, a.scr.screen and a.scr.png are outputs the cases could make; none of them may
        // exist.
        EXPECT_FALSE(exists("b.scr") || exists("a.scr.screen") || exists("a.scr.png")) << c.problem;
    }
}

TEST_F(Usage, AfterADoubleDashANameThatLooksLikeAnOptionIsAFile) {
    writeFile("--in-place", bytesOf(patternImage()));
    // Without --, --in-place would be read as an option and info would have no FILE.
    const CliResult result = run({"info", "--", "--in-place"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.rfind("--in-place: screen file;", 0), 0u) << result.out;
}
