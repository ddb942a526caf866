// Replacing a file whole or not at all (internal to the file service).
//
// The new contents go to a temporary file in the target's own folder, which
// is renamed over the target once complete: a reader, a fault, a full disk
// or a program killed part way leave either the old file whole or the new
// one whole, never a mixture and never an empty file. Killed before the
// rename, the program leaves at most the temporary file, which the next
// replacement of the file finds and isLeftoverName() recognises.
//
// What may be written is judged by the kernel, not by hand: the target is
// opened for writing as it stands, so that a symbolic link is followed only
// where the kernel itself would follow it for this user (as with
// fs.protected_symlinks in a sticky folder), and a link stays a link while
// the file it leads to is replaced.
//
// The temporary file is ".NAME.scrfix.tmp" beside the target. Found there
// already, it is what a run killed while replacing the file left behind (or,
// rarely, another program's replacement in progress): it is left alone and
// told (leftover()), and a name with a random part is taken instead.
//
// A file that cannot be replaced by a rename is refused with the reason,
// never written in place: a file with several hard links (a replacement
// would part them), one whose folder takes no new file, one whose owner or
// group a new file cannot be given, and anything that is not a regular file.
//
// The temporary file is readable by its owner alone until it is complete;
// then it takes the target's owner, group, permission bits, access list and
// extended attributes (a new file: 0666 less the umask), and only then the
// target's name.
//
// Both the value functions (file_contents.h) and the numbered files
// (files.h) replace files through this one class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_error.h"

class FileReplacement {
  public:
    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    // An unfinished replacement is abandoned: its temporary file is removed.
    ~FileReplacement();

    // Prepares to replace `name`, or to create it: makes the temporary file.
    // On failure nothing is left and nothing changed.
    FileError begin(const std::string& name);

    // The descriptor the new contents go to, once begun; -1 before.
    int descriptor() const { return temporary_; }

    // Once begun, or begun and refused: the path of a temporary file that an interrupted
    // replacement of the target left beside it, or empty.
    const std::string& leftover() const { return leftover_; }

    // Writes the bytes, resuming after interruptions and short writes. A
    // write that makes no progress counts as ENOSPC.
    FileError write(const std::uint8_t* data, std::size_t length);

    // Puts the new contents in place when `dataComplete`: the temporary file
    // takes the target's attributes; when it replaces an existing file it is
    // flushed to the disk first and the folder afterwards, so that the old
    // file is only ever replaced by a whole new one, even across a power cut
    // (a new file has nothing to lose and skips both, which take
    // milliseconds); then it is renamed over the target. On any failure the
    // temporary file is removed and the target is as it was. Without
    // `dataComplete` the replacement is abandoned and EIO is returned.
    FileError finish(bool dataComplete);

  private:
    FileError beginNewFile(const std::string& name);
    FileError beginOverExisting(const std::string& name, bool throughLink);
    FileError createTemporary();
    FileError takeOverAttributes();
    // Removes the temporary file, if any, and closes every descriptor.
    void abandon();

    int folder_ = -1;     // the target's folder
    int old_ = -1;        // the file replaced, open for writing; -1 for a new file
    int temporary_ = -1;  // the new contents
    std::string folderPath_;
    std::string targetName_;
    std::string temporaryName_;
    std::string leftover_;
    unsigned int mode_ = 0;
};

// True for the name of a temporary file this class makes: ".NAME.scrfix.tmp",
// or ".NAME.scrfix-" twelve hexadecimal digits ".tmp". Found beside a file,
// it is what a program killed while replacing the file left behind.
bool isLeftoverName(const std::string& name);
