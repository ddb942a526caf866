#include "cli/reports.h"

#include <iostream>
#include <sstream>

#include "cli/printable.h"
#include "cli/screen_summary.h"

void reportFileFailure(const std::string& file, const std::string& reason) {
    std::cerr << "scrfix-cli: " << printable(file) << ": " << reason << "\n";
}

void reportNote(const std::string& line) {
    std::cerr << line << "\n";
}

std::string screenInfoLine(const std::string& file, bool behindHeader,
                           const ScreenSummary& summary) {
    std::ostringstream line;
    line << printable(file) << ": screen file" << (behindHeader ? " behind a +3DOS header" : "")
         << "; " << summary.distinctAttributes
         << " distinct attributes; cells: " << summary.inkEqualsPaperCells << " ink = paper, "
         << summary.brightCells << " bright, " << summary.flashCells << " flash, "
         << summary.optimizeFlips << " flipped by Optimize";
    return line.str();
}
