/*
 * Wraps the input readers so that a command gets either the bytes it asked for or one failure line
 * naming the file, and supplies the input loop and output naming the runners share.
 */
#include "cli/command_support.h"

#include "cli/outputs.h"
#include "cli/reports.h"

namespace {

// The bytes of an input that was read, or its problem reported.
bool takeInput(const std::string& path, SizedInput input, Bytes& bytes) {
    // The input is taken by value so its bytes can be moved out rather than copied.
    if (!input.problem.empty()) {
        reportFileFailure(path, input.problem);
        return false;
    }
    bytes = std::move(input.bytes);
    return true;
}

}  // namespace

bool readScreen(const std::string& path, ScreenInput& screen) {
    screen = readScreenInput(path);
    if (!screen.problem.empty()) {
        reportFileFailure(path, screen.problem);
        return false;
    }
    return true;
}

Bytes fileBytes(const ScreenInput& screen) {
    Bytes bytes = screen.header;
    bytes.insert(bytes.end(), screen.image.begin(), screen.image.end());
    return bytes;
}

bool readPart(const std::string& path, std::int64_t size, const std::string& kind, Bytes& bytes) {
    return takeInput(path, readSizedInput(path, size, kind), bytes);
}

bool readImport(const std::string& path, const std::string& kind, Bytes& bytes,
                std::int64_t largest) {
    return takeInput(path, readWholeInput(path, largest, kind), bytes);
}

bool forEachInput(const Request& request, const std::function<bool(const std::string&)>& step) {
    bool allSucceeded = true;
    for (const std::string& path : request.inputs) {
        // step runs before the && so that an earlier failure never skips a later input.
        allSucceeded = step(path) && allSucceeded;
    }
    return allSucceeded;
}

std::string outputFor(const Request& request, const std::string& name) {
    // -o wins when given; otherwise the name goes into -d's folder, which is empty when -d was
    // absent.
    return request.output.empty() ? inFolder(request.folder, name) : request.output;
}
