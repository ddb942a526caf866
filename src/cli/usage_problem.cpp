/*
 * Turns bad command-line values into a thrown UsageProblem with a readable text. numberIn parses
 * values strictly, and the cell readers name the rejected text through quoted().
 */
#include "cli/usage_problem.h"

#include <charconv>

#include "cli/printable.h"
#include "screen/layout.h"

void failUsage(std::string text) {
    throw UsageProblem{std::move(text)};
}

std::string quoted(std::string_view text) {
    const std::string shown = printable(text);
    // A text that needed quoting for the terminal is quoted already.
    return shown == text ? "\"" + shown + "\"" : shown;
}

std::optional<int> numberIn(std::string_view text, int lowest, int highest) {
    int number = 0;
    const char* end = text.data() + text.size();
    // from_chars accepts no leading space or plus sign, and "stop != end" rejects trailing text
    // such as "12x". A value too large for an int sets error, and "-1" with lowest 0 fails the
    // range check.
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc{} || stop != end || number < lowest || number > highest) {
        return std::nullopt;
    }
    return number;
}

int cellColumnOf(const std::string& text) {
    const auto column = numberIn(text, 0, CellColumns - 1);
    if (!column) {
        // failUsage throws, so the dereference below is reached only when a valid number was
        // found.
        failUsage("cell column " + quoted(text) + " is not a number from 0 to 31");
    }
    return *column;
}

int cellRowOf(const std::string& text) {
    const auto row = numberIn(text, 0, CellRows - 1);
    if (!row) {
        failUsage("cell row " + quoted(text) + " is not a number from 0 to 23");
    }
    return *row;
}
