/*
 * Builds the help, version and usage-error texts from fixed sections and from the command and
 * option tables, wrapping table text to 78 columns. wordsOf splits a text into words, and wrapped
 * joins them into lines that start with one prefix on the first line and another on the rest.
 * optionLine and the command list use wrapped to line help up in a column. Each print function
 * builds one whole string and writes it with a single fwrite; flushing and checking for errors is
 * left to the caller. Only usage errors go to standard error.
 */
#include "cli/help_text.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "cli/command_table.h"

namespace {

constexpr std::string_view ProgramName = "scrfix-cli";

constexpr std::string_view Introduction = R"(Usage: scrfix-cli COMMAND [OPTION]... FILE...
Works on ZX Spectrum screen files in bulk: 6912 bytes, the 6144-byte bitmap
followed by 768 attribute bytes. The same 6912 bytes behind a valid 128-byte
+3DOS header are read too, and such a file keeps its header when rewritten.
)";

constexpr std::string_view ProgramOptions =
    R"(  -h, --help    show the list of commands, or after a COMMAND its help
  --help-all    show the help of every command
  --version     show the version
  --            every later argument is a file name
)";

// The leading newline puts a blank line between this section and the one before it; Environment,
// ExitStatus and Examples start the same way.
constexpr std::string_view Files = R"(
A FILE of - is standard input, and -o - writes the result to standard output
(which must not be a terminal); a file whose name starts with - is ./-NAME.
A file is never written over an input unless --in-place is given, one file
given twice by any name is done once, no file is written twice in one run,
and every output is written whole or not at all: a new file is renamed over
the old one once complete, so a fault, a full disk or a kill leaves the old
file or the new one, never a mixture. A file that cannot be replaced so is
left alone with the reason: a file with several hard links, one whose folder
takes no new file or whose owner a new file cannot get, and anything that is
not a regular file. A link is followed only where the system lets the user
follow it. The temporary file a killed run left beside a file
(.NAME.scrfix.tmp) is reported when the file is next written, and left alone.
)";

constexpr std::string_view Environment = R"(
Environment:
  SCRFIX_LIBSPECTRUM  the libspectrum library file that extract loads,
                      instead of the one scrfix-cli was built with
)";

// The man page has this in a section of its own (packaging/man/scrfix-cli.h2m).
constexpr std::string_view ExitStatus = R"(
Exit status: 0 when everything succeeded; 1 when a file failed (the other
files were still processed) or standard output could not be written; 2
when the command line is wrong.
)";

constexpr std::string_view Examples = R"(
Examples:
  scrfix-cli extract game.z80 tapes/*.tzx -d screens
      the screen game.z80 shows, and every screen of each tape, in screens/
  scrfix-cli from-png title.png
      title.scr, the screen that shows the picture title.png
  cat title.scr | scrfix-cli png - -o - > title.png
      a picture through a pipe
)";

// The longest line wrapped makes, with its prefix counted, unless a single word is longer.
constexpr std::size_t LineWidth = 78;
// Option help starts here: two spaces, the option and its value, padded with spaces to 16
// characters.
constexpr std::size_t OptionColumn = 16;

// Whether a group in brackets ("[--scale N]") may be broken across lines:
// not in a synopsis.
enum class Groups { Kept, Broken };

// The words of the text: runs between spaces, and with Groups::Kept a group
// in brackets or parentheses stays one word.
std::vector<std::string> wordsOf(std::string_view text, Groups groups) {
    // Starts with one empty word so words.back() always exists; empty text gives that single empty
    // word, and wrapped then prints just its prefix and a newline.
    std::vector<std::string> words(1);
    int depth = 0;
    for (const char c : text) {
        if (groups == Groups::Kept) {
            // Depth counts open brackets, so spaces inside them do not split: "[--scale N]
            // FILE..." gives "[--scale N]" and "FILE...".
            depth += (c == '[' || c == '(') ? 1 : (c == ']' || c == ')') ? -1 : 0;
        }
        // A run of spaces gives no empty words, and a newline is not a separator, so it stays
        // inside a word.
        if (c == ' ' && depth == 0) {
            if (!words.back().empty()) {
                words.emplace_back();
            }
        } else {
            words.back() += c;
        }
    }
    return words;
}

// `text` broken into lines of at most LineWidth characters between words,
// the first starting with `first`, the others with `rest`.
std::string wrapped(std::string_view text, const std::string& first, const std::string& rest,
                    Groups groups = Groups::Broken) {
    std::string out = first;
    std::size_t lineStart = 0;
    bool lineEmpty = true;
    for (const std::string& word : wordsOf(text, groups)) {
        // out.size() - lineStart is the current line's length, prefix included. A line that
        // already has text and is 75 long, plus a space and a 3-letter word, makes 79, which is
        // over 78, so it breaks. A word is never moved off an empty line, so a word wider than the
        // line stands alone, over the width.
        if (!lineEmpty && out.size() - lineStart + 1 + word.size() > LineWidth) {
            out += "\n";
            // lineStart is set before the prefix is added, so the continuation prefix counts
            // toward the width.
            lineStart = out.size();
            out += rest;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += " ";
        }
        out += word;
        lineEmpty = false;
    }
    return out + "\n";
}

// Each line of the text indented by `indent` spaces.
std::string indented(std::string_view text, std::size_t indent) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        // find gives npos for the last line and min caps it to the size, so a last line with no
        // newline still gets one. A trailing newline adds no blank line, and a blank line in the
        // middle gives a line of indent spaces alone.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        out += std::string(indent, ' ') + std::string(text.substr(start, end - start)) + "\n";
        start = end + 1;
    }
    return out;
}

std::string synopsisOf(const CommandSpec& command) {
    return std::string(command.name) + " " + std::string(command.synopsis);
}

std::string optionLine(const OptionSpec& option) {
    std::string name = "  " + std::string(option.name);
    if (!option.value.empty()) {
        name += " " + std::string(option.value);
    }
    const std::string indent(OptionColumn, ' ');
    // A name of 16 or more characters leaves no room for a gap, so its help starts on the next
    // line, indented 16. A shorter name such as "  --scale N" is padded to 16 and its help follows
    // on the same line.
    if (name.size() >= OptionColumn) {  // the help starts on a line of its own
        return name + "\n" + wrapped(option.help, indent, indent);
    }
    name.resize(OptionColumn, ' ');
    return wrapped(option.help, name, indent);
}

std::string commandOptions(const CommandSpec& command) {
    std::string out;
    for (const OptionSpec* option : optionsOf(command)) {
        out += optionLine(*option);
    }
    return out;
}

// Help texts go to standard output through stdio, which the caller flushes.
void printText(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace

void printHelp() {
    std::string out = std::string(Introduction) + "\nCommands:\n";
    std::size_t width = 0;
    // The widest command name sets the summary column at width + 5. With "from-png" (8 letters)
    // the widest, the two-space indent and the name fill 10 columns and the summaries start at
    // column 13, at least three spaces after the name.
    for (const CommandSpec& command : commandTable()) {
        width = std::max(width, command.name.size());
    }
    for (const CommandSpec& command : commandTable()) {
        std::string name = "  " + std::string(command.name);
        name.resize(width + 5, ' ');
        out += wrapped(command.summary, name, std::string(width + 5, ' '));
    }
    out +=
        "\nscrfix-cli COMMAND --help (or scrfix-cli help COMMAND) tells what a command\n"
        "does and the options it takes; scrfix-cli --help-all tells them all.\n"
        "\nOptions:\n";
    printText(out + std::string(ProgramOptions) + std::string(Files) + std::string(Environment) +
              std::string(ExitStatus) + std::string(Examples));
}

void printCommandHelp(const CommandSpec& command) {
    // The synopsis is wrapped with its bracket groups kept whole and its later lines indented nine
    // spaces; the general -h and -- lines follow the command's own options.
    printText(wrapped(synopsisOf(command), "Usage: scrfix-cli ", "         ", Groups::Kept) + "\n" +
              std::string(command.help) + "\n\nOptions:\n" + commandOptions(command) +
              "  -h, --help    show this help\n"
              "  --            every later argument is a file name\n");
}

void printAllHelp() {
    std::string out = std::string(Introduction) + "\nCommands:\n";
    // The synopsis is wrapped with six-space continuation lines, while the help text is only
    // indented six spaces line by line, not rewrapped.
    for (const CommandSpec& command : commandTable()) {
        out +=
            wrapped(synopsisOf(command), "  ", "      ", Groups::Kept) + indented(command.help, 6);
    }
    out += "\nOptions:\n";
    // The options are listed from the whole option table, not command by command.
    for (const OptionSpec& option : optionTable()) {
        out += optionLine(option);
    }
    // Unlike printHelp, ExitStatus is not part of this text.
    printText(out + std::string(ProgramOptions) + std::string(Files) + std::string(Environment) +
              std::string(Examples));
}

void printVersion() {
    // SCRFIX_VERSION comes from the build and must be a text, since it is appended to a
    // std::string.
    printText(std::string(ProgramName) + " " + SCRFIX_VERSION + "\n");
}

void reportUsageError(const std::string& problem) {
    const std::string line = std::string(ProgramName) + ": " + problem + " (see " +
                             std::string(ProgramName) + " --help)\n";
    // C's stderr is unbuffered by default, so the line is written at once.
    std::fwrite(line.data(), 1, line.size(), stderr);
}
