// The figures of packing over a folder of screens: for each order, the total
// size of the streams of the screens as they are and as packed at an effort
// level, the spread of the per-screen gain, and the time a screen takes.
//
//   pack_totals FOLDER [EFFORT]
//
// Every file of exactly 6912 bytes in FOLDER is a screen; other files are
// left out. Times are the process's processor time per screen, which other
// work on a shared machine disturbs less than the clock on the wall.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/screen_packing.h"

namespace {

std::vector<Screen> screensIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.file_size() == ScreenSize) {
            paths.push_back(entry.path());
        }
    }
    std::sort(paths.begin(), paths.end());
    std::vector<Screen> screens;
    for (const auto& path : paths) {
        std::ifstream file(path, std::ios::binary);
        Screen screen{};
        file.read(reinterpret_cast<char*>(screen.data()), ScreenSize);
        screens.push_back(screen);
    }
    return screens;
}

double processorMilliseconds() {
    return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

void report(const std::vector<Screen>& screens, ScreenOrder order, int effort) {
    long asIsTotal = 0;
    long packedTotal = 0;
    int changed = 0;
    std::vector<double> gains;
    std::vector<double> times;
    for (const Screen& screen : screens) {
        PackSettings settings;
        settings.order = order;
        settings.asIs = true;
        const PackedScreen asIs = packScreen(screen, settings);
        settings.asIs = false;
        settings.effort = effort;
        const double start = processorMilliseconds();
        const PackedScreen packed = packScreen(screen, settings);
        times.push_back(processorMilliseconds() - start);
        if (!packed.problem.empty() || !asIs.problem.empty()) {
            std::printf("problem: %s%s\n", packed.problem.c_str(), asIs.problem.c_str());
            continue;
        }
        const auto before = static_cast<long>(asIs.stream.size());
        const auto after = static_cast<long>(packed.stream.size());
        asIsTotal += before;
        packedTotal += after;
        changed += packed.changedCells;
        gains.push_back(100.0 * static_cast<double>(before - after) / static_cast<double>(before));
    }
    std::sort(gains.begin(), gains.end());
    std::sort(times.begin(), times.end());
    if (gains.empty()) {
        return;
    }
    std::printf(
        "%-6s effort %d: %zu screens, as is %ld bytes, packed %ld bytes (%.2f%% less); gain per "
        "screen min %.2f%% median %.2f%% max %.2f%%; %d cells re-encoded; time per screen median "
        "%.0f ms, max %.0f ms\n",
        order == ScreenOrder::Rcs ? "rcs" : "linear", effort, gains.size(), asIsTotal, packedTotal,
        100.0 * static_cast<double>(asIsTotal - packedTotal) / static_cast<double>(asIsTotal),
        gains.front(), gains[gains.size() / 2], gains.back(), changed, times[times.size() / 2],
        times.back());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pack_totals FOLDER [EFFORT]\n");
        return 2;
    }
    const std::vector<Screen> screens = screensIn(argv[1]);
    const int effort = argc > 2 ? std::stoi(argv[2]) : 1;
    report(screens, ScreenOrder::Linear, effort);
    report(screens, ScreenOrder::Rcs, effort);
    return 0;
}
