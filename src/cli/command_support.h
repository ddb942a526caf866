// What the batch tool's commands share: reading their inputs with one
// failure line for a file that cannot be used, and going through every input.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/input_files.h"
#include "cli/request.h"

using Bytes = std::vector<std::uint8_t>;

// The screen in `path`; false, with its failure line written, when it is
// not one.
bool readScreen(const std::string& path, ScreenInput& screen);

// The screen as its file holds it: the +3DOS header it came with, if any,
// then the image.
Bytes fileBytes(const ScreenInput& screen);

// A file that must hold exactly `size` bytes; `kind` names it in the failure line.
bool readPart(const std::string& path, std::int64_t size, const std::string& kind, Bytes& bytes);

// A snapshot, tape, picture or stream read whole, of at most `largest`
// bytes; `kind` names what it should be.
bool readImport(const std::string& path, const std::string& kind, Bytes& bytes,
                std::int64_t largest = std::int64_t{64} << 20);

// Runs `step` on every input, whatever the earlier ones gave; true when all succeeded.
bool forEachInput(const Request& request, const std::function<bool(const std::string&)>& step);

// The output of one input: -o's name, or `name` in -d's folder (or the current one).
std::string outputFor(const Request& request, const std::string& name);
