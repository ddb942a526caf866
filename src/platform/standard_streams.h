// The process's standard input and output as whole files: what a command
// line's "-" names.
#pragma once

#include <cstdint>
#include <span>

#include "platform/file_contents.h"
#include "platform/file_error.h"

// Everything on standard input up to its end, when it holds at most
// `largest` bytes; EFBIG (tooLargeSize -1, or the size of a regular file)
// when it holds more, read no further than one byte past.
FileContents readStandardInput(std::int64_t largest);

// Writes the bytes to standard output, resuming after interruptions and
// short writes; the system's reason when it cannot (a full disk, a closed
// pipe when SIGPIPE is ignored).
FileError writeStandardOutput(std::span<const std::uint8_t> bytes);

// True when standard output is a terminal, where binary data is no use.
bool standardOutputIsTerminal();
