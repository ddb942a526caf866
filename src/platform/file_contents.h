// Whole files as bytes in memory: read whole, or replaced whole or not at
// all, each failure with the system's reason. For code that holds its data
// by value and may have several files in hand at once (the batch tool). The
// window program's numbered files (files.h) replace files through the same
// code.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_error.h"

struct FileContents {
    std::vector<std::uint8_t> bytes;
    // Set, and `bytes` empty, when the file could not be read whole: ENOENT
    // for nothing there, EISDIR for a folder, EFBIG for more bytes than the
    // caller takes, or whatever else the system said.
    FileError error;
    // The file's size in bytes when it was too large: the size the system
    // reports for a regular file, or -1 for a stream (a pipe, a device) that
    // held more than the caller takes.
    std::int64_t tooLargeSize = 0;
};

// Reads the file whole when it holds at most `largest` bytes. A regular
// file larger than that is not read at all; a stream is read no further
// than one byte past it. Names reach the system byte for byte.
FileContents readFileContents(const std::string& name, std::int64_t largest);

// Replaces the file, or creates it, with `bytes`, whole or not at all,
// through a temporary file renamed over it (see file_replacement.h for what
// is refused and why). On failure the previous file is left as it was and
// the error says why. When an earlier replacement of the same file was
// killed part way, `leftover`, if given, receives the path of the temporary
// file it left (not needed: the file is whole, old or new); otherwise it is
// emptied.
FileError replaceFileContents(const std::string& name, std::span<const std::uint8_t> bytes,
                              std::string* leftover = nullptr);

// What tells one existing file from every other on the system, whatever
// name leads to it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file the name leads to, through symbolic links; none
// when it leads to nothing.
std::optional<FileIdentity> fileIdentity(const std::string& name);

// What a name leads to, through symbolic links.
enum class PathKind { Nothing, Folder, File };
PathKind pathKind(const std::string& name);
