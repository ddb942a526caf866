// Replacing a file whole or not at all (internal to the file service).
//
// The new contents go to a hidden temporary file in the target's own folder,
// so that renaming it over the target stays on one filesystem and is atomic:
// a reader, or a program killed part way, sees either the old file whole or
// the new one whole, never a mixture. Killed before the rename, the program
// leaves at most the temporary file behind, never a damaged target.
//
// Both the value functions (file_contents.h) and the numbered files
// (files.h) replace files through this one class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class FileReplacement {
  public:
    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    // An unfinished replacement is abandoned: its temporary file is removed.
    ~FileReplacement();

    // Prepares to replace `name`, or to create it. Follows symbolic links,
    // so a link stays a link and the file it leads to is replaced. Most
    // targets are written to a temporary file beside them; written in place
    // (truncated first) are a target that is not a regular file (a device,
    // a FIFO: never turned into a regular file), a file with several hard
    // links (they keep sharing it), a file whose owner a new file cannot be
    // given, and a file whose folder allows no new file while the file
    // itself may be written. 0, or the system's error number (errno) when
    // the target cannot be written at all.
    int begin(const std::string& name);

    // The descriptor to write the new contents to, once begun; -1 before.
    int descriptor() const { return descriptor_; }

    // Writes the bytes, resuming after interruptions and short writes; 0, or
    // the system's error number. A write that makes no progress counts as
    // ENOSPC.
    int write(const std::uint8_t* data, std::size_t length);

    // Puts the new contents in place when `dataComplete`: a replacement that
    // overwrites an existing file is first flushed to the disk, and the
    // folder afterwards, so that the old file is only ever replaced by a
    // whole new one, even across a power cut; a new file has nothing to lose
    // and skips both, which take milliseconds. Then the temporary file is
    // renamed over the target. 0 when every step worked; otherwise the
    // system's error number, the temporary file is removed and the target is
    // as it was (a target written in place holds what reached it). Without
    // `dataComplete` the replacement is abandoned and EIO is returned.
    int finish(bool dataComplete);

  private:
    // Removes the temporary file, if any, and closes the descriptor.
    void abandon();

    int descriptor_ = -1;
    // Empty when written in place.
    std::string temporaryPath_;
    std::string targetPath_;
    bool replacesAFile_ = false;
};
