// Whole-process times of short commands on the project's test card,
// measured interleaved so that a change in the machine's load falls on every
// command alike: each round runs every command once, in turn, and the
// medians over the rounds are reported. Used for scrfix-cli's start-up, png
// of one screen, convert of a 1-megapixel JPEG and pack of one screen,
// against /bin/true and ImageMagick's convert (and, with SCRFIX_CLI_BEFORE
// naming an older scrfix-cli, against that one), and for one run over 1,000
// screens.
//
// Usage: cli_timing [ROUNDS]   (default 200)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "process_timing.h"

namespace fs = std::filesystem;

namespace {

struct Command {
    std::string label;
    std::string program;
    std::vector<std::string> arguments;
    // Removed before each run, untimed: every run writes a new file.
    std::string output;
    std::vector<double> milliseconds;
};

double millisecondsOf(const Command& command, const fs::path& folder) {
    if (!command.output.empty()) {
        fs::remove(folder / command.output);
    }
    std::vector<std::string> argv{command.program};
    argv.insert(argv.end(), command.arguments.begin(), command.arguments.end());
    return millisecondsToRun(argv, folder, "cli_timing: " + command.label + " failed");
}

// The test card with the bitmap byte at `variant` inverted, so that every
// screen differs and all are pictures of the kind users convert.
void writeScreen(const fs::path& file, const std::vector<char>& card, int variant) {
    std::vector<char> screen = card;
    screen[static_cast<std::size_t>(variant % 6144)] ^= static_cast<char>(0xFF);
    std::ofstream(file, std::ios::binary).write(screen.data(), 6912);
}

std::string found(const char* program) {
    for (const char* folder : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
        if (fs::exists(std::string(folder) + program)) {
            return std::string(folder) + program;
        }
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const fs::path folder =
        fs::temp_directory_path() / ("scrfix-cli-timing-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder / "many");
    millisecondsOf({"test card", TEST_CARD_PATH, {"card.scr"}, "", {}}, folder);
    std::vector<char> card(6912);
    std::ifstream(folder / "card.scr", std::ios::binary).read(card.data(), 6912);
    writeScreen(folder / "title.scr", card, 0);
    std::vector<std::string> many = {"png", "-d", "pictures"};
    for (int i = 0; i < 1000; ++i) {
        const std::string name = "many/screen" + std::to_string(i) + ".scr";
        writeScreen(folder / name, card, 7 * i + 1);
        many.push_back(name);
    }
    fs::create_directories(folder / "pictures");

    std::vector<Command> commands = {
        {"/bin/true", "/bin/true", {}, "", {}},
        {"scrfix-cli --version", SCRFIX_CLI_PATH, {"--version"}, "", {}},
        {"scrfix-cli png title.scr",
         SCRFIX_CLI_PATH,
         {"png", "title.scr", "-o", "ours.png"},
         "ours.png",
         {}},
    };
    if (const char* before = std::getenv("SCRFIX_CLI_BEFORE")) {
        commands.push_back({"before: scrfix-cli --version", before, {"--version"}, "", {}});
        commands.push_back({"before: scrfix-cli png title.scr",
                            before,
                            {"png", "title.scr", "-o", "before.png"},
                            "before.png",
                            {}});
    }
    const std::string imageMagick = found("convert");
    if (!imageMagick.empty()) {
        commands.push_back({"convert SCR:title.scr title.png (ImageMagick)",
                            imageMagick,
                            {"SCR:title.scr", "theirs.png"},
                            "theirs.png",
                            {}});
        // A photograph of 1.0 megapixel: ImageMagick's own logo, enlarged.
        millisecondsOf(
            {"photo", imageMagick, {"logo:", "-resize", "1155x866!", "photo.jpg"}, "", {}}, folder);
        commands.push_back({"scrfix-cli convert photo.jpg (1 megapixel)",
                            SCRFIX_CLI_PATH,
                            {"convert", "photo.jpg", "-o", "photo.scr"},
                            "photo.scr",
                            {}});
        commands.push_back({"convert photo.jpg -resize 256x192 (ImageMagick)",
                            imageMagick,
                            {"photo.jpg", "-resize", "256x192", "resized.png"},
                            "resized.png",
                            {}});
    }
    commands.push_back({"scrfix-cli pack title.scr",
                        SCRFIX_CLI_PATH,
                        {"pack", "title.scr", "-o", "title.zx0"},
                        "title.zx0",
                        {}});
    for (int round = 0; round < rounds; ++round) {
        for (Command& command : commands) {
            command.milliseconds.push_back(millisecondsOf(command, folder));
        }
    }
    std::printf("medians of %d interleaved rounds, whole process:\n", rounds);
    for (const Command& command : commands) {
        std::printf("  %-52s %8.2f ms\n", command.label.c_str(), median(command.milliseconds));
    }
    const auto medianOf = [&](const std::string& label) {
        for (const Command& command : commands) {
            if (command.label == label) {
                return median(command.milliseconds);
            }
        }
        return 0.0;
    };
    if (!imageMagick.empty()) {
        std::printf("  ImageMagick's png / ours: %.1f times as long\n",
                    medianOf("convert SCR:title.scr title.png (ImageMagick)") /
                        medianOf("scrfix-cli png title.scr"));
        std::printf("  our convert / ImageMagick's resize: %.2f times as long\n",
                    medianOf("scrfix-cli convert photo.jpg (1 megapixel)") /
                        medianOf("convert photo.jpg -resize 256x192 (ImageMagick)"));
    }

    Command thousand{"scrfix-cli png over 1,000 screens in one run", SCRFIX_CLI_PATH, many, "", {}};
    for (int run = 0; run < 5; ++run) {
        fs::remove_all(folder / "pictures");
        fs::create_directories(folder / "pictures");
        thousand.milliseconds.push_back(millisecondsOf(thousand, folder));
    }
    std::printf("  %-48s %8.1f ms (median of 5; %.2f ms a screen)\n", thousand.label.c_str(),
                median(thousand.milliseconds), median(thousand.milliseconds) / 1000);
    fs::remove_all(folder);
    return 0;
}
