// extract: the screens inside snapshots and tapes.

#include "cli/command_runners.h"
#include "cli/command_support.h"
#include "cli/imported_screens.h"
#include "cli/outputs.h"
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
    const SpectrumScreens found = screensInSpectrumFile(bytes.data(), bytes.size(), path);
    if (!found.problem.empty()) {
        reportFileFailure(path, found.problem);
        return false;
    }
    const std::string name = outputFor(request, extractedScreenName(path));
    bool allWritten = true;
    for (std::size_t i = 0; i < found.screens.size(); ++i) {
        const std::string output = i == 0 ? name : numberedName(name, static_cast<int>(i + 1));
        allWritten = outputs.writeFile(output, found.screens[i].data(), ScreenSize) && allWritten;
    }
    return allWritten;
}

}  // namespace

bool runExtract(const Request& request, OutputFiles& outputs) {
    if (!isUsableFolder(request.folder)) {
        return false;
    }
    return forEachInput(
        request, [&](const std::string& path) { return extractScreens(path, request, outputs); });
}
