// What a command line asks the batch tool to do: a command, its input
// files, where its results go and the options that shape them.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct CommandSpec;

struct PngOptions {
    bool mono = false;
    int scale = 1;
    bool grid = false;
    // The highlighted cell; -1, -1 for none.
    int column = -1;
    int row = -1;
    // Compressed as hard as libdeflate can, rather than quickly.
    bool smallest = false;
};

struct ConvertOptions {
    std::string geometry = "fit";
    bool geometryGiven = false;
    std::string dither = "none";
    // Also the result's picture, as a PNG file beside the screen.
    bool png = false;
};

struct PackOptions {
    // "linear" or "rcs".
    std::string order = "linear";
    bool classic = false;
    bool asIs = false;
    int effort = 1;
    // Also the screen the stream holds, as NAME.packed.scr.
    bool keepScreen = false;
};

struct Request {
    const CommandSpec* command = nullptr;
    // The input files in command-line order (join: the bitmap, then the
    // attributes); "-" is standard input.
    std::vector<std::string> inputs;
    // -o; empty when not given, "-" for standard output.
    std::string output;
    bool inPlace = false;
    // -d: the folder for the outputs; empty for the current folder.
    std::string folder;
    // The cell that flip re-encodes.
    int column = 0;
    int row = 0;
    PngOptions png;
    ConvertOptions convert;
    PackOptions pack;
    // --palette: the levels of the colours; each command has its own default.
    std::optional<std::string> palette;
};
