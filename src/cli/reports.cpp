/*
 * Writes the tool's human-readable lines to standard error, and builds the info line. Every file
 * name passes through printable() so that it cannot disturb the terminal.
 */
#include "cli/reports.h"

#include <cstdio>
#include <sstream>

#include "cli/printable.h"
#include "cli/screen_summary.h"

void reportFileFailure(const std::string& file, const std::string& reason) {
    reportNote("scrfix-cli: " + printable(file) + ": " + reason);
}

void reportNote(const std::string& line) {
    // One write, so that lines of programs run side by side do not mix.
    const std::string text = line + "\n";
    // The whole line, newline included, goes out in a single fwrite call rather than in pieces.
    std::fwrite(text.data(), 1, text.size(), stderr);
}

std::string screenInfoLine(const std::string& file, bool behindHeader,
                           const ScreenSummary& summary) {
    std::ostringstream line;
    // The header clause appears only when the screen came behind a header; the counts are written
    // in the order ScreenSummary gives them.
    line << printable(file) << ": screen file" << (behindHeader ? " behind a +3DOS header" : "")
         << "; " << summary.distinctAttributes
         << " distinct attributes; cells: " << summary.inkEqualsPaperCells << " ink = paper, "
         << summary.brightCells << " bright, " << summary.flashCells << " flash, "
         << summary.optimizeFlips << " flipped by Optimize";
    return line.str();
}
