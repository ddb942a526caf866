// png and from-png: a screen's picture as a PNG file, and a picture that
// shows a screen back into that screen.

#include "cli/command_runners.h"
#include "cli/command_support.h"
#include "cli/imported_screens.h"
#include "cli/outputs.h"
#include "cli/png_export.h"
#include "cli/reports.h"
#include "files/png_screen.h"
#include "screen/layout.h"
#include "screen/palettes.h"

// The PNG's default name is the input's file part with ".png" added. The palette is
// DefaultPngPalette unless --palette names another.
bool runPng(const Request& request, OutputFiles& outputs) {
    return forEachInput(request, [&](const std::string& path) {
        ScreenInput screen;
        if (!readScreen(path, screen)) {
            return false;
        }
        const std::string output = outputFor(request, defaultPngName(path));
        const Bytes png =
            screenPng(screen.image, request.png,
                      *paletteNamed(request.palette.value_or(std::string(DefaultPngPalette))));
        // screenPng returns an empty result when the picture cannot be made, such as when memory
        // runs out. The failure is reported under the output's name because the input was read
        // without trouble.
        if (png.empty()) {
            reportFileFailure(output, "the picture could not be made");
            return false;
        }
        return outputs.writeFile(output, png.data(), static_cast<std::int64_t>(png.size()));
    });
}

bool runFromPng(const Request& request, OutputFiles& outputs) {
    return forEachInput(request, [&](const std::string& path) {
        Bytes bytes;
        if (!readImport(path, "a PNG picture", bytes)) {
            return false;
        }
        // A PNG that does not show a screen comes back with a problem text and produces no output.
        const PictureScreen screen = screenFromPng(bytes.data(), bytes.size());
        if (!screen.problem.empty()) {
            reportFileFailure(path, screen.problem);
            return false;
        }
        // The screen is written as exactly ScreenSize bytes under pictureScreenName's default
        // name.
        return outputs.writeFile(outputFor(request, pictureScreenName(path)), screen.image.data(),
                                 ScreenSize);
    });
}
