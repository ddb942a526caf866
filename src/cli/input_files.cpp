/*
 * Reads a file, or standard input for "-", whole up to a byte limit through readInput, then turns
 * the FileContents into either bytes or one reason. readProblem words failures to open or read. A
 * read that was only too large (EFBIG) passes it with no problem, and each reader words that case
 * itself using sizeOf. readScreenInput also checks a +3DOS header and keeps it apart from the
 * image.
 */
#include "cli/input_files.h"

#include <algorithm>
#include <cerrno>

#include "files/plus3dos_header.h"
#include "platform/file_contents.h"
#include "platform/standard_streams.h"

namespace {

// 7040 bytes, the largest screen input. Reading stops past it, so a larger file is reported as too
// large and is not read in full.
constexpr std::int64_t HeaderedScreenSize = Plus3HeaderSize + ScreenSize;

std::string byteCount(std::int64_t size) {
    return std::to_string(size) + " bytes";
}

// The size of a file read whole, or of one too large to be read: "N bytes",
// or "more than N bytes" for a stream that went on past `largest`.
std::string sizeOf(const FileContents& contents, std::int64_t largest) {
    if (!contents.error) {
        return byteCount(static_cast<std::int64_t>(contents.bytes.size()));
    }
    // tooLargeSize is not negative when the real size is known; otherwise, such as standard input
    // going past 7040, the text is "more than 7040 bytes".
    return contents.tooLargeSize >= 0 ? byteCount(contents.tooLargeSize)
                                      : "more than " + byteCount(largest);
}

// Why a file could not be read, as the failure line says it; empty when it
// was read, or was only too large (each reader words that itself).
std::string readProblem(const FileError& error) {
    // Both 0 (no error) and EFBIG give an empty text, so callers must still check contents.error
    // to catch a file that was too large.
    switch (error.code) {
        case 0:
        case EFBIG:
            return {};
        case ENOENT:
        case ENOTDIR:
            return "no such file";
        case EISDIR:
            return "is a folder";
        default:
            return "cannot be read: " + error.reason();
    }
}

// The file whole, or standard input for "-".
FileContents readInput(const std::string& path, std::int64_t largest) {
    return path == "-" ? readStandardInput(largest) : readFileContents(path, largest);
}

}  // namespace

ScreenInput readScreenInput(const std::string& path) {
    ScreenInput input;
    const FileContents contents = readInput(path, HeaderedScreenSize);
    // On a read failure the result has an all-zero image, an empty header and the reason.
    input.problem = readProblem(contents.error);
    if (!input.problem.empty()) {
        return input;
    }
    const std::string size = sizeOf(contents, HeaderedScreenSize);
    const std::vector<std::uint8_t>& bytes = contents.bytes;
    // Any error left here is the too-large case, since the other errors returned above. A
    // 6913-byte file gives "not a screen file: 6913 bytes (...)".
    if (contents.error || (bytes.size() != ScreenSize && bytes.size() != HeaderedScreenSize)) {
        input.problem =
            "not a screen file: " + size + " (a screen is 6912 bytes, or 7040 with a +3DOS header)";
        return input;
    }
    if (bytes.size() == HeaderedScreenSize) {
        const std::string headerProblem = plus3HeaderProblem(bytes.data(), HeaderedScreenSize);
        if (!headerProblem.empty()) {
            input.problem = "not a screen file: " + size + ", " + headerProblem;
            return input;
        }
        // The header bytes are kept so the result can be written back behind them.
        input.header.assign(bytes.begin(), bytes.begin() + Plus3HeaderSize);
    }
    // The screen is the last ScreenSize bytes in both sizes, which skips the header when there is
    // one.
    std::copy(bytes.end() - ScreenSize, bytes.end(), input.image.begin());
    return input;
}

SizedInput readSizedInput(const std::string& path, std::int64_t size, const std::string& kind) {
    SizedInput input;
    FileContents contents = readInput(path, size);
    input.problem = readProblem(contents.error);
    if (!input.problem.empty()) {
        return input;
    }
    // Only the exact size passes. The read limit is the size itself, so a longer file arrives as a
    // too-large error and a shorter one with its real byte count.
    if (contents.error || static_cast<std::int64_t>(contents.bytes.size()) != size) {
        input.problem = "not " + kind + ": " + sizeOf(contents, size) + " (" + kind + " is " +
                        byteCount(size) + ")";
        return input;
    }
    input.bytes = std::move(contents.bytes);
    return input;
}

SizedInput readWholeInput(const std::string& path, std::int64_t largest, const std::string& kind) {
    SizedInput input;
    FileContents contents = readInput(path, largest);
    input.problem = readProblem(contents.error);
    if (!input.problem.empty()) {
        return input;
    }
    // After readProblem, any error left here can only mean the file held more than `largest`
    // bytes.
    if (contents.error) {
        input.problem = "too large for " + kind + ": " + sizeOf(contents, largest) + " (at most " +
                        byteCount(largest) + " are read)";
        return input;
    }
    input.bytes = std::move(contents.bytes);
    return input;
}
