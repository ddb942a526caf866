// The speed of convert as it will run: whole processes of convert_probe
// (read, decode and scale with libvips loaded at run time, convert, write)
// interleaved with /bin/true and ImageMagick's `convert PHOTO -resize
// 256x192 out.png` of the same file, medians over the rounds; a probe of a
// 1 x 1 picture gives the start-up with libvips loaded and initialised. Then
// the conversion alone, in process, for each dither.
//
// Usage: convert_timing [ROUNDS [PHOTO.jpg]]   (default 30 rounds; without a
// photo, a 1155 x 866 JPEG is made from scikit-image's astronaut)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "files/picture_reader.h"
#include "process_timing.h"
#include "screen/palettes.h"
#include "screen/picture_conversion.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct Command {
    std::string label;
    std::vector<std::string> argv;
    std::vector<double> milliseconds;
};

double millisecondsOf(const Command& command, const fs::path& folder) {
    return millisecondsToRun(command.argv, folder, "convert_timing: " + command.label + " failed");
}

std::vector<std::uint8_t> fileBytes(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const fs::path folder = fs::temp_directory_path() /
                            ("scrfix-convert-timing-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    fs::path photo = argc > 2 ? fs::absolute(argv[2]) : folder / "photo.jpg";
    if (argc <= 2) {
        const std::string make =
            "convert /usr/lib/python3/dist-packages/skimage/data/astronaut.png "
            "-resize 1155x866! -quality 90 " +
            photo.string();
        if (std::system(make.c_str()) != 0) {
            std::fprintf(stderr, "convert_timing: cannot make %s\n", photo.c_str());
            return 1;
        }
    }
    std::system(("convert -size 1x1 xc:gray " + (folder / "dot.png").string()).c_str());

    std::vector<Command> commands = {
        {"/bin/true", {"/bin/true"}, {}},
        {"probe of a 1 x 1 PNG (start-up, libvips loaded)",
         {CONVERT_PROBE_PATH, "dot.png", "dot.scr"},
         {}},
        {"probe PHOTO (none)", {CONVERT_PROBE_PATH, photo.string(), "none.scr"}, {}},
        {"convert PHOTO -resize 256x192 out.png",
         {"/usr/bin/convert", photo.string(), "-resize", "256x192", "out.png"},
         {}},
        {"probe PHOTO floyd-steinberg",
         {CONVERT_PROBE_PATH, photo.string(), "fs.scr", "floyd-steinberg"},
         {}},
    };
    for (int round = 0; round < rounds; ++round) {
        for (Command& command : commands) {
            command.milliseconds.push_back(millisecondsOf(command, folder));
        }
    }
    std::printf("medians of %d interleaved rounds, whole process, PHOTO %s:\n", rounds,
                photo.c_str());
    for (const Command& command : commands) {
        std::printf("  %-52s %8.2f ms\n", command.label.c_str(), median(command.milliseconds));
    }
    std::printf("  probe PHOTO / ImageMagick: %.2f\n",
                median(commands[2].milliseconds) / median(commands[3].milliseconds));

    // In process: the picture read once, then converted again and again.
    const std::vector<std::uint8_t> file = fileBytes(photo);
    auto start = Clock::now();
    ScaledPicture picture = readScaledPicture(file.data(), file.size(), Geometry::Fit);
    const double firstRead =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::vector<double> reads;
    for (int i = 0; i < 9; ++i) {
        start = Clock::now();
        picture = readScaledPicture(file.data(), file.size(), Geometry::Fit);
        reads.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::printf(
        "in process: first read (libvips loaded and initialised) %.1f ms, later reads %.1f ms\n",
        firstRead, median(reads));
    const Palette& palette = *paletteNamed(DefaultConvertPalette);
    for (std::string_view name : ditherNames()) {
        std::vector<double> times;
        for (int i = 0; i < 9; ++i) {
            start = Clock::now();
            convertPicture(picture.pixels, palette, *ditherNamed(name));
            times.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::printf("  convertPicture %-16s %7.1f ms (median of 9)\n", std::string(name).c_str(),
                    median(times));
    }
    fs::remove_all(folder);
    return 0;
}
