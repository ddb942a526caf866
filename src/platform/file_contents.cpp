// Whole files over POSIX descriptors.

#include "platform/file_contents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/descriptor_reading.h"
#include "platform/file_replacement.h"

namespace {

// What one read asks for when the size is not known beforehand.
constexpr std::size_t ReadChunk = 64 * 1024;

// Closes the descriptor when it leaves scope, so every return of readFileContents releases it;
// copying is deleted so it is never closed twice.
class Descriptor {
  public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    int get() const { return descriptor_; }

  private:
    int descriptor_;
};

// A result with empty bytes that carries only the error number and, for EFBIG, the size.
FileContents failure(int code, std::int64_t tooLargeSize = 0) {
    FileContents contents;
    contents.error.code = code;
    contents.tooLargeSize = tooLargeSize;
    return contents;
}

// Reads until the end of the file or `limit` bytes, whichever comes first,
// into `bytes`; 0, or why not.
int readUpTo(int descriptor, std::size_t limit, std::vector<std::uint8_t>& bytes) {
    while (bytes.size() < limit) {
        const std::size_t before = bytes.size();
        // Grows by at most ReadChunk per pass: with limit 100001 and a 150000-byte stream, the
        // passes ask for 65536 then 34465 bytes and stop at 100001.
        bytes.resize(std::min(limit, before + ReadChunk));
        const ssize_t got = ::read(descriptor, bytes.data() + before, bytes.size() - before);
        if (got < 0) {
            // Drops the unread tail so bytes holds only what was read; an interrupted read is
            // simply retried.
            bytes.resize(before);
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        // A short read keeps just the bytes received, and the loop goes on reading until end of
        // file (0) or the limit.
        bytes.resize(before + static_cast<std::size_t>(got));
        if (got == 0) {
            break;
        }
    }
    return 0;
}

}  // namespace

FileContents readOpenFile(int descriptor, std::int64_t largest) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        return failure(errno);
    }
    if (S_ISDIR(status.st_mode)) {
        return failure(EISDIR);
    }
    // A negative largest becomes 0 so the conversion to size_t cannot wrap.
    const auto limit = static_cast<std::size_t>(std::max<std::int64_t>(largest, 0));
    // A regular file's reported size lets it be refused unread; streams report none worth
    // trusting, so they are read.
    if (S_ISREG(status.st_mode) && status.st_size > largest) {
        return failure(EFBIG, static_cast<std::int64_t>(status.st_size));
    }
    FileContents contents;
    // One byte past the limit tells a stream that holds too much.
    if (const int error = readUpTo(descriptor, limit + 1, contents.bytes)) {
        return failure(error);
    }
    // With largest 10, up to 11 bytes are read and 11 means too much; a regular file that grew
    // after fstat lands here too.
    if (contents.bytes.size() > limit) {
        return failure(EFBIG, S_ISREG(status.st_mode) ? status.st_size : -1);
    }
    return contents;
}

FileContents readFileContents(const std::string& name, std::int64_t largest) {
    // An embedded NUL would cut the name short at c_str(), so such names are refused as ENOENT.
    if (name.empty() || name.find('\0') != std::string::npos) {
        return failure(ENOENT);
    }
    int opened;
    do {
        opened = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) {
        return failure(errno);
    }
    const Descriptor file(opened);
    return readOpenFile(file.get(), largest);
}

FileError replaceFileContents(const std::string& name, std::span<const std::uint8_t> bytes,
                              std::string* leftover) {
    FileReplacement replacement;
    FileError begun = replacement.begin(name);
    // Filled even when begin fails, since the leftover is noted while the temporary name is being
    // chosen.
    if (leftover != nullptr) {
        *leftover = replacement.leftover();
    }
    if (begun) {
        return begun;
    }
    FileError written = replacement.write(bytes.data(), bytes.size());
    // Passing false makes finish remove the temporary; the write's own error is reported ahead of
    // finish's EIO.
    FileError finished = replacement.finish(!written);
    return written ? written : finished;
}

std::optional<FileIdentity> fileIdentity(const std::string& name) {
    struct stat status {};
    if (name.empty() || name.find('\0') != std::string::npos ||
        ::stat(name.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
}

PathKind pathKind(const std::string& name) {
    struct stat status {};
    if (name.empty() || name.find('\0') != std::string::npos ||
        ::stat(name.c_str(), &status) != 0) {
        return PathKind::Nothing;
    }
    // Anything that is not a folder, a device or FIFO included, counts as File.
    return S_ISDIR(status.st_mode) ? PathKind::Folder : PathKind::File;
}
