// What `scrfix-cli convert` will do with one picture, as a program of its
// own, so that its whole-process time can be measured before the command
// exists: read the file, decode and scale it (libvips, loaded now), convert
// it, write the screen, print the report line.
//
// Usage: convert_probe PICTURE OUT.scr [DITHER [PALETTE [GEOMETRY]]]
//        (defaults: none, fuse, fit). With SCRFIX_PROBE_TIMES set, the time
//        of each step goes to standard error.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/picture_reader.h"
#include "screen/palettes.h"
#include "screen/picture_conversion.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: convert_probe PICTURE OUT.scr [DITHER [PALETTE [GEOMETRY]]]\n");
        return 2;
    }
    const auto dither = ditherNamed(argc > 3 ? argv[3] : "none");
    const Palette* palette = paletteNamed(argc > 4 ? argv[4] : DefaultConvertPalette);
    const auto geometry = geometryNamed(argc > 5 ? argv[5] : "fit");
    if (!dither || palette == nullptr || !geometry) {
        std::fprintf(stderr, "convert_probe: unknown dither, palette or geometry\n");
        return 2;
    }
    const bool times = std::getenv("SCRFIX_PROBE_TIMES") != nullptr;
    auto start = Clock::now();
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    const ScaledPicture picture = readScaledPicture(file.data(), file.size(), *geometry);
    if (times) {
        std::fprintf(stderr, "read and scaled (libvips loaded): %.1f ms\n",
                     millisecondsSince(start));
    }
    if (!picture.problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], picture.problem.c_str());
        return 1;
    }
    start = Clock::now();
    const ConvertedScreen converted = convertPicture(picture.pixels, *palette, *dither);
    if (times) {
        std::fprintf(stderr, "converted: %.1f ms\n", millisecondsSince(start));
    }
    std::ofstream(argv[2], std::ios::binary)
        .write(reinterpret_cast<const char*>(converted.screen.data()), ScreenSize);
    std::printf("%s: %d x %d, mean error %.2f, blurred %.2f\n", argv[1], picture.width,
                picture.height, converted.meanError, converted.meanBlurredError);
    return 0;
}
