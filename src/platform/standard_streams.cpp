/*
 * Reads standard input through readOpenFile and writes standard output in a loop until every byte
 * is out or the system reports a reason.
 */
#include "platform/standard_streams.h"

#include "platform/descriptor_reading.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

FileContents readStandardInput(std::int64_t largest) {
    return readOpenFile(STDIN_FILENO, largest);
}

FileError writeStandardOutput(std::span<const std::uint8_t> bytes) {
    std::size_t total = 0;
    while (total < bytes.size()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data() + total,
                                        std::min<std::size_t>(bytes.size() - total, 1u << 30));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return FileError{errno, {}};
        }
        // A zero-byte write would otherwise repeat forever, so it ends the loop as ENOSPC.
        if (written == 0) {
            return FileError{ENOSPC, {}};
        }
        total += static_cast<std::size_t>(written);
    }
    return {};
}

bool standardOutputIsTerminal() {
    return ::isatty(STDOUT_FILENO) != 0;
}
