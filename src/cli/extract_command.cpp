// extract: the screens inside snapshots and tapes.

#include "cli/command_runners.h"
#include "cli/command_support.h"
#include "cli/imported_screens.h"
#include "cli/outputs.h"
#include "cli/printable.h"
#include "cli/reports.h"
#include "files/snapshot_tape_screens.h"
#include "screen/layout.h"

namespace {

// Writes every screen a snapshot or tape holds: NAME.scr, NAME-2.scr, ...
bool extractScreens(const std::string& path, const Request& request, OutputFiles& outputs) {
    Bytes bytes;
    if (!readImport(path, "a snapshot or tape", bytes)) {
        return false;
    }
    const SpectrumScreens found =
        screensInSpectrumFile(bytes.data(), bytes.size(), path, printable(path));
    if (!found.problem.empty()) {
        reportFileFailure(path, found.problem);
        return false;
    }
    const std::string name = outputFor(request, extractedScreenName(path));
    // The further screens are named after the first: when its name cannot be
    // written, none of them is.
    if (!outputs.writeFile(name, found.screens[0].data(), ScreenSize)) {
        return false;
    }
    bool allWritten = true;
    for (std::size_t i = 1; i < found.screens.size(); ++i) {
        const std::string output = numberedName(name, static_cast<int>(i + 1));
        allWritten = outputs.writeFile(output, found.screens[i].data(), ScreenSize) && allWritten;
    }
    return allWritten;
}

}  // namespace

bool runExtract(const Request& request, OutputFiles& outputs) {
    return forEachInput(
        request, [&](const std::string& path) { return extractScreens(path, request, outputs); });
}
