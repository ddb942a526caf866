#include "cli/help_text.h"

#include <iostream>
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

constexpr std::string_view Closing = R"(
A file is never written over an input unless --in-place is given, no file is
written twice in one run, and every output is written whole or not at all.

Environment:
  SCRFIX_LIBSPECTRUM  the libspectrum library file that extract loads,
                      instead of the one scrfix-cli was built with

Examples:
  scrfix-cli extract game.z80 tapes/*.tzx -d screens
      the screen game.z80 shows, and every screen of each tape, in screens/
  scrfix-cli from-png title.png
      title.scr, the screen that shows the picture title.png

Exit status: 0 when everything succeeded; 1 when a file failed (the other
files were still processed); 2 when the command line is wrong.
)";

// The general options: those of where results go, and those of the program.
constexpr std::string_view GeneralOptions[] = {"-o", "--in-place", "-d"};

constexpr std::size_t LineWidth = 78;
constexpr std::size_t OptionColumn = 16;

// The words of the text: runs between spaces, except that a group in
// brackets or parentheses ("[--scale N]") stays one word.
std::vector<std::string> wordsOf(std::string_view text) {
    std::vector<std::string> words(1);
    int depth = 0;
    for (const char c : text) {
        depth += (c == '[' || c == '(') ? 1 : (c == ']' || c == ')') ? -1 : 0;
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
std::string wrapped(std::string_view text, const std::string& first, const std::string& rest) {
    std::string out = first;
    std::size_t lineStart = 0;
    bool lineEmpty = true;
    for (const std::string& word : wordsOf(text)) {
        if (!lineEmpty && out.size() - lineStart + 1 + word.size() > LineWidth) {
            out += "\n";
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
        const std::size_t end = std::min(text.find('\n', start), text.size());
        out += std::string(indent, ' ') + std::string(text.substr(start, end - start)) + "\n";
        start = end + 1;
    }
    return out;
}

std::string commandSection(const CommandSpec& command) {
    return wrapped(std::string(command.name) + " " + std::string(command.synopsis), "  ",
                   "      ") +
           indented(command.help, 6);
}

std::string optionLine(const OptionSpec& option) {
    std::string name = "  " + std::string(option.name);
    if (!option.value.empty()) {
        name += " " + std::string(option.value);
    }
    name.resize(std::max(name.size() + 1, OptionColumn), ' ');
    return wrapped(option.help, name, std::string(OptionColumn, ' '));
}

}  // namespace

void printHelp() {
    std::cout << Introduction << "\nCommands:\n";
    for (const CommandSpec& command : commandTable()) {
        std::cout << commandSection(command);
    }
    std::cout << "\nOptions:\n";
    for (const std::string_view name : GeneralOptions) {
        std::cout << optionLine(*findOption(name));
    }
    std::cout << "  --            every later argument is a file name\n"
                 "  --help        show this text\n"
                 "  --version     show the version\n"
              << Closing;
}

void printVersion() {
    std::cout << ProgramName << " " << SCRFIX_VERSION << "\n";
}

void reportUsageError(const std::string& problem) {
    std::cerr << ProgramName << ": " << problem << " (see " << ProgramName << " --help)\n";
}
