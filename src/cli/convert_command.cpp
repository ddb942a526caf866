// convert: any picture into the screen that shows it best.

#include <cstdio>

#include "cli/command_runners.h"
#include "cli/command_support.h"
#include "cli/imported_screens.h"
#include "cli/outputs.h"
#include "cli/printable.h"
#include "cli/reports.h"
#include "files/picture_reader.h"
#include "files/png_file.h"
#include "screen/palettes.h"
#include "screen/picture_conversion.h"

namespace {

// "photo.jpg: 1155 x 866; mean error 12.01, blurred 11.05 (CIEDE2000 a pixel)"
std::string reportLine(const std::string& path, const ScaledPicture& picture,
                       const ConvertedScreen& converted) {
    // 160 bytes holds the fixed text, two sizes and two two-decimal errors; snprintf cuts longer
    // output short instead of writing past the buffer.
    char figures[160];
    std::snprintf(figures, sizeof figures,
                  ": %d x %d; mean error %.2f, blurred %.2f (CIEDE2000 a pixel)", picture.width,
                  picture.height, converted.meanError, converted.meanBlurredError);
    // Only the path goes through printable(); the figures are appended as they are.
    return printable(path) + figures;
}

bool convertOne(const std::string& path, const Request& request, const Palette& palette,
                Dither dither, Geometry geometry, OutputFiles& outputs) {
    Bytes bytes;
    if (!readImport(path, "a picture", bytes)) {
        return false;
    }
    const ScaledPicture picture = readScaledPicture(bytes.data(), bytes.size(), geometry);
    // A picture that cannot be decoded or scaled fails this input before anything is written.
    if (!picture.problem.empty()) {
        reportFileFailure(path, picture.problem);
        return false;
    }
    const ConvertedScreen converted = convertPicture(picture.pixels, palette, dither);
    // The default name is the input's file part with ".scr" in place of its last extension
    // ("photo.jpg" gives "photo.scr"), which outputFor then resolves against the request.
    const std::string output = outputFor(request, extractedScreenName(path));
    if (!outputs.writeFile(output, converted.screen.data(), ScreenSize)) {
        return false;
    }
    // When the screen itself went to standard output, the report goes through reportNote instead
    // of printLine, so the text is not mixed into the screen's bytes.
    if (output == "-") {
        reportNote(reportLine(path, picture, converted));
    } else {
        outputs.printLine(reportLine(path, picture, converted));
    }
    // With the png option, a failure to write the PNG fails the input even though the screen was
    // written.
    if (!request.convert.png) {
        return true;
    }
    // The PNG is the full screen size and is built from converted.shownRgb, not from the source
    // picture.
    const Bytes png = encodePng(RgbImage{ScreenWidth, ScreenHeight, converted.shownRgb});
    return outputs.writeFile(output + ".png", png.data(), static_cast<std::int64_t>(png.size()));
}

}  // namespace

bool runConvert(const Request& request, OutputFiles& outputs) {
    // Each look-up's result is dereferenced without a check, so only names those look-ups know may
    // reach here.
    const Palette& palette =
        *paletteNamed(request.palette.value_or(std::string(DefaultConvertPalette)));
    const Dither dither = *ditherNamed(request.convert.dither);
    const Geometry geometry = *geometryNamed(request.convert.geometry);
    // The palette, dither and geometry are resolved once for the whole run, then convertOne uses
    // them for every input path.
    return forEachInput(request, [&](const std::string& path) {
        return convertOne(path, request, palette, dither, geometry, outputs);
    });
}
