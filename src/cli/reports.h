// What the batch tool's commands write for people to read as they run.
//
// Results go to standard output; failures go to standard error, one line
// each, starting with "scrfix-cli: " and the file's name.
#pragma once

#include <string>

struct ScreenSummary;

// A file that could not be read, written or used, and why. The name is
// shown as printable() shows it.
void reportFileFailure(const std::string& file, const std::string& reason);

// A line for people to read on standard error, with no file failing: a
// result's report when the result itself goes to standard output.
void reportNote(const std::string& line);

// The `info` line of a screen file; `behindHeader` when it came behind a +3DOS header.
std::string screenInfoLine(const std::string& file, bool behindHeader,
                           const ScreenSummary& summary);
