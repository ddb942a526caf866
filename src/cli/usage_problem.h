// A command line that cannot be run, and the small readers of option and
// operand values that find one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Thrown while a command line is read; readCommandLine() turns it into a
// usage error with this text.
struct UsageProblem {
    std::string text;
};

[[noreturn]] void failUsage(std::string text);

// The text in double quotes, for naming a value in a problem; a text with
// control characters or bytes that are not UTF-8 as printable() shows it.
std::string quoted(std::string_view text);

// The whole text as a decimal number from `lowest` to `highest`; none otherwise.
std::optional<int> numberIn(std::string_view text, int lowest, int highest);

// A cell column 0-31 or row 0-23, or a usage problem naming the text.
int cellColumnOf(const std::string& text);
int cellRowOf(const std::string& text);
