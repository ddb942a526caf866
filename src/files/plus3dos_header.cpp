/*
 * Validates a 128-byte +3DOS header in three checks, stopping at the first that fails: the
 * signature with its end-of-file mark, the checksum of bytes 0 to 126, and the recorded file
 * length against the real one.
 */
#include "files/plus3dos_header.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view Signature = "PLUS3DOS";
constexpr std::uint8_t EndOfFileMark = 0x1A;
constexpr int FileLengthOffset = 11;
constexpr int ChecksumOffset = 127;

bool hasSignature(const std::uint8_t* header) {
    return std::equal(Signature.begin(), Signature.end(), header) &&
           header[Signature.size()] == EndOfFileMark;
}

std::uint8_t checksumOf(const std::uint8_t* header) {
    unsigned sum = 0;
    for (int i = 0; i < ChecksumOffset; ++i) {
        sum += header[i];
    }
    return static_cast<std::uint8_t>(sum);
}

std::uint32_t recordedFileLength(const std::uint8_t* header) {
    std::uint32_t length = 0;
    for (int i = 3; i >= 0; --i) {
        // Read from byte 14 down to byte 11: the bytes 0x80, 0x01, 0, 0 give 0x0180, that is 384.
        length = (length << 8) | header[FileLengthOffset + i];
    }
    return length;
}

}  // namespace

std::string plus3HeaderProblem(const std::uint8_t* header, std::int64_t fileLength) {
    if (!hasSignature(header)) {
        return "no +3DOS header";
    }
    if (checksumOf(header) != header[ChecksumOffset]) {
        return "the +3DOS header's checksum is wrong";
    }
    const std::uint32_t recorded = recordedFileLength(header);
    // The uint32 is widened to int64 for the comparison, so a negative fileLength never matches.
    if (recorded != fileLength) {
        return "the +3DOS header gives a file length of " + std::to_string(recorded) + " bytes";
    }
    return {};
}
