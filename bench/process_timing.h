// Whole-process timing for the benchmarks that start programs.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Runs `argv` (the program's path first) in `folder` with its output thrown
// away, the cheapest way the system offers (no copy of this process is
// made), and waits for it: the milliseconds from start to end. A run that
// fails or exits other than with 0 prints `failureLine` on standard error.
double millisecondsToRun(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                         const std::string& failureLine);

// The middle value (the upper one of an even count); `values` must not be empty.
double median(std::vector<double> values);
