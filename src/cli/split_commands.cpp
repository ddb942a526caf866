// split and join: a screen as a bitmap file and an attribute file, and back.

#include "cli/command_runners.h"
#include "cli/command_support.h"
#include "cli/outputs.h"
#include "files/split_names.h"
#include "screen/layout.h"

// Only the first input is split. Both files go into request.folder under names derived from the
// input path.
bool runSplit(const Request& request, OutputFiles& outputs) {
    const std::string& path = request.inputs[0];
    ScreenInput screen;
    if (!readScreen(path, screen)) {
        return false;
    }
    const std::uint8_t* image = screen.image.data();
    // Both files are attempted, like the window program's split save.
    const bool bitmapWritten =
        outputs.writeFile(inFolder(request.folder, splitBitmapName(path)), image, BitmapSize);
    // The attribute file is the AttributeSize bytes that start at AttributeStart in the screen.
    const bool attributesWritten = outputs.writeFile(
        inFolder(request.folder, splitAttributeName(path)), image + AttributeStart, AttributeSize);
    return bitmapWritten && attributesWritten;
}

bool runJoin(const Request& request, OutputFiles& outputs) {
    Bytes bitmap;
    Bytes attributes;
    // Both parts are read before either failure ends the command, so both inputs are checked in a
    // single run.
    const bool bitmapRead = readPart(request.inputs[0], BitmapSize, "a bitmap file", bitmap);
    const bool attributesRead =
        readPart(request.inputs[1], AttributeSize, "an attribute file", attributes);
    if (!bitmapRead || !attributesRead) {
        return false;
    }
    // The bitmap's buffer is reused, and the attributes are appended after its BitmapSize bytes to
    // form the whole screen.
    Bytes screen = std::move(bitmap);
    screen.insert(screen.end(), attributes.begin(), attributes.end());
    // The output goes straight to request.output and is not passed through outputFor.
    return outputs.writeFile(request.output, screen.data(), ScreenSize);
}
