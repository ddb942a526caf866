// pack and unpack: screens as ZX0 streams, and back.

#include <cstdio>

#include "cli/command_runners.h"
#include "cli/command_support.h"
#include "cli/imported_screens.h"
#include "cli/outputs.h"
#include "cli/printable.h"
#include "cli/reports.h"
#include "files/screen_packing.h"

namespace {

// No stream of a screen comes near this; a larger file is not read.
constexpr std::int64_t LargestStream = 1 << 20;

// Any order other than "rcs" falls back to linear. Both pack and unpack build their settings here,
// so unpack reads a stream with the order and version given on the command line.
PackSettings settingsOf(const PackOptions& options) {
    PackSettings settings;
    settings.order = options.order == "rcs" ? ScreenOrder::Rcs : ScreenOrder::Linear;
    settings.version = options.classic ? Zx0Version::Classic : Zx0Version::Current;
    settings.asIs = options.asIs;
    settings.effort = options.effort;
    return settings;
}

// "title.scr: 6912 -> 1234 bytes (17.9%), 85 cells re-encoded"
std::string reportLine(const std::string& path, const PackedScreen& packed) {
    // The unpacked size is always printed as 6912. The percentage is the stream size over
    // ScreenSize: a 1234-byte stream gives 100 × 1234 / 6912 ≈ 17.9%.
    char figures[120];
    std::snprintf(figures, sizeof figures, ": 6912 -> %zu bytes (%.1f%%), %d cells re-encoded",
                  packed.stream.size(),
                  100.0 * static_cast<double>(packed.stream.size()) / ScreenSize,
                  packed.changedCells);
    // The path goes through printable() so that a name holding control bytes cannot alter the
    // report line.
    return printable(path) + figures;
}

bool packOne(const std::string& path, const Request& request, OutputFiles& outputs) {
    ScreenInput screen;
    if (!readScreen(path, screen)) {
        return false;
    }
    const PackedScreen packed = packScreen(screen.image, settingsOf(request.pack));
    // When packing reports a problem, nothing is written for this input.
    if (!packed.problem.empty()) {
        reportFileFailure(path, "cannot be packed: " + packed.problem);
        return false;
    }
    // renamedFile(path, ".zx0") is the default name that outputFor is given.
    const std::string output = outputFor(request, renamedFile(path, ".zx0"));
    if (!outputs.writeFile(output, packed.stream.data(),
                           static_cast<std::int64_t>(packed.stream.size()))) {
        return false;
    }
    // When the stream itself goes to standard output, the report goes to standard error instead so
    // that it does not mix with the stream's bytes.
    if (output == "-") {
        reportNote(reportLine(path, packed));
    } else {
        outputs.printLine(reportLine(path, packed));
    }
    if (!request.pack.keepScreen) {
        return true;
    }
    // The copy keeps the rest of the input's ScreenInput and swaps in packed.screen, the screen
    // the stream actually holds, which differs where cells were re-encoded.
    ScreenInput kept = screen;
    kept.image = packed.screen;
    const Bytes bytes = fileBytes(kept);
    return outputs.writeFile(withEnding(output, ".packed.scr"), bytes.data(),
                             static_cast<std::int64_t>(bytes.size()));
}

bool unpackOne(const std::string& path, const Request& request, OutputFiles& outputs) {
    Bytes stream;
    // Files larger than LargestStream (1 MiB) are refused before unpacking.
    if (!readImport(path, "a ZX0 stream", stream, LargestStream)) {
        return false;
    }
    const PackSettings settings = settingsOf(request.pack);
    const UnpackedScreen screen = unpackScreen(stream, settings.order, settings.version);
    if (!screen.problem.empty()) {
        reportFileFailure(path, screen.problem);
        return false;
    }
    // The result is always exactly ScreenSize bytes, named after the input with a ".scr" ending by
    // default.
    return outputs.writeFile(outputFor(request, renamedFile(path, ".scr")), screen.screen.data(),
                             ScreenSize);
}

}  // namespace

bool runPack(const Request& request, OutputFiles& outputs) {
    return forEachInput(request,
                        [&](const std::string& path) { return packOne(path, request, outputs); });
}

bool runUnpack(const Request& request, OutputFiles& outputs) {
    return forEachInput(request,
                        [&](const std::string& path) { return unpackOne(path, request, outputs); });
}
