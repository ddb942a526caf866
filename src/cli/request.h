// What a command line asks the batch tool to do: a command, its input
// files, where its results go and the options that shape them.
#pragma once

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
    // The name of the palette whose levels the picture takes.
    std::string palette = "scrfix";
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
};
