// info, optimize, invert and flip: the window program's operations on
// screen files.

#include <functional>

#include "cli/command_runners.h"
#include "cli/command_support.h"
#include "cli/outputs.h"
#include "cli/reports.h"
#include "cli/screen_summary.h"
#include "platform/text.h"
#include "screen/operations.h"

namespace {

using ScreenEdit = std::function<void(ScreenBytes image)>;

// Edits each input's screen and writes it to the output, under its own name
// into the folder, or back to the input when in place.
bool editEachScreen(const Request& request, OutputFiles& outputs, const ScreenEdit& edit) {
    return forEachInput(request, [&](const std::string& path) {
        ScreenInput screen;
        if (!readScreen(path, screen)) {
            return false;
        }
        edit(screen.image);
        const Bytes bytes = fileBytes(screen);
        const auto length = static_cast<std::int64_t>(bytes.size());
        if (request.inPlace) {
            return outputs.replaceInput(path, bytes.data(), length);
        }
        return outputs.writeFile(outputFor(request, filePart(path)), bytes.data(), length);
    });
}

}  // namespace

bool runInfo(const Request& request, OutputFiles& outputs) {
    return forEachInput(request, [&](const std::string& path) {
        ScreenInput screen;
        if (!readScreen(path, screen)) {
            return false;
        }
        outputs.printLine(
            screenInfoLine(path, !screen.header.empty(), summarizeScreen(screen.image)));
        return true;
    });
}

bool runOptimize(const Request& request, OutputFiles& outputs) {
    return editEachScreen(request, outputs, optimizeScreen);
}

bool runInvert(const Request& request, OutputFiles& outputs) {
    return editEachScreen(request, outputs, invertScreen);
}

bool runFlip(const Request& request, OutputFiles& outputs) {
    return editEachScreen(request, outputs,
                          [&](ScreenBytes image) { flipCell(image, request.column, request.row); });
}
