// Replacing a file through a temporary file and a rename, over POSIX.

#include "platform/file_replacement.h"

#include "platform/file_faults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// As many links as the system itself follows before it gives up.
constexpr int MostLinksFollowed = 40;

// Attempts at a temporary name before giving up: only names already taken
// (by another program saving the same file at the same moment) cause a retry.
constexpr int TemporaryNameAttempts = 100;

// Enough of the target's name to recognise it, leaving room for the rest of
// the temporary name within the 255 bytes a name may have.
constexpr std::size_t LongestNamePart = 200;

// "" for a name in the current folder, else everything up to the last "/".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string namePartOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The text of a symbolic link, byte for byte; false when it cannot be read.
bool readLink(const std::string& path, std::string& text) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0) {
            return false;
        }
        if (static_cast<std::size_t>(length) < buffer.size()) {
            text.assign(buffer.data(), static_cast<std::size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The path of the file that `name` leads to through symbolic links; a
// relative link counts from the link's own folder. False for a loop or a
// link that cannot be read.
bool followLinks(const std::string& name, std::string& path) {
    path = name;
    for (int hop = 0; hop < MostLinksFollowed; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return true;
        }
        std::string link;
        if (!readLink(path, link) || link.empty()) {
            return false;
        }
        // A relative link counts from the link's own folder.
        path = link.front() == '/' ? link : folderOf(path).append(link);
    }
    return false;
}

// Opening for writing, without truncating, is the one sure test that the
// file may be written: it covers permission bits, access lists, read-only
// mounts and immutable files alike. 0, or why not.
int writeAccessError(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return errno;
    }
    ::close(descriptor);
    return 0;
}

int openNewFile(const std::string& path) {
    int descriptor;
    do {
        descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// A hidden name beside the target: "." + the target's name + "." + a random
// part + ".tmp".
std::string temporaryNameFor(const std::string& targetPath) {
    static std::mt19937_64 generator{std::random_device{}()};
    static constexpr char Digits[] = "0123456789abcdef";
    std::uint64_t random = generator();
    std::string unique;
    for (int digit = 0; digit < 12; ++digit, random >>= 4) {
        unique.push_back(Digits[random & 15]);
    }
    const std::string name = namePartOf(targetPath).substr(0, LongestNamePart);
    return folderOf(targetPath) + "." + name + "." + unique + ".tmp";
}

// Gives the new file the target's owner, then its permission bits (in this
// order: a change of owner may clear the set-user-ID and set-group-ID bits).
bool takeOverAttributes(int descriptor, const struct stat& target) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        return false;
    }
    if ((status.st_uid != target.st_uid || status.st_gid != target.st_gid) &&
        ::fchown(descriptor, target.st_uid, target.st_gid) != 0) {
        return false;
    }
    return ::fchmod(descriptor, target.st_mode & 07777) == 0;
}

// Makes the rename itself durable; a failure here leaves either the old or
// the new file in place, both whole, so it is not reported.
void flushFolder(const std::string& targetPath) {
    const std::string folder = folderOf(targetPath);
    const int descriptor =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

// 0, or why the data could not be flushed.
int flushToDisk(int descriptor) {
    if (const int injected = injectedFileError(FileCall::Sync)) {
        return injected;
    }
    int result;
    do {
        result = ::fsync(descriptor);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

int openWithoutWaiting(const std::string& path, int flags) {
    int descriptor;
    do {
        descriptor = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// Opens a file to be written in place: created or truncated, for reading as
// well where that is allowed, without waiting for the other end of a FIFO
// (reads and writes block again afterwards).
int openTruncated(const std::string& path) {
    int descriptor = openWithoutWaiting(path, O_RDWR | O_CREAT | O_TRUNC);
    if (descriptor < 0 && errno == EACCES) {
        descriptor = openWithoutWaiting(path, O_WRONLY | O_TRUNC);
    }
    if (descriptor >= 0) {
        const int status = ::fcntl(descriptor, F_GETFL);
        if (status >= 0) {
            ::fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK);
        }
    }
    return descriptor;
}

// One system call moves at most this much, well inside ssize_t.
constexpr std::size_t LargestTransfer = std::size_t{1} << 30;

}  // namespace

FileReplacement::~FileReplacement() {
    abandon();
}

void FileReplacement::abandon() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    if (!temporaryPath_.empty()) {
        ::unlink(temporaryPath_.c_str());
        temporaryPath_.clear();
    }
}

int FileReplacement::begin(const std::string& name) {
    abandon();
    if (name.empty() || name.find('\0') != std::string::npos) {
        return ENOENT;
    }
    if (!followLinks(name, targetPath_)) {
        return ELOOP;
    }
    if (namePartOf(targetPath_).empty()) {
        return EISDIR;
    }
    struct stat status {};
    const bool exists = ::lstat(targetPath_.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) {
        return errno;
    }
    if (exists && S_ISDIR(status.st_mode)) {
        return EISDIR;
    }
    const bool inPlace = exists && (!S_ISREG(status.st_mode) || status.st_nlink > 1);
    if (!inPlace) {
        if (exists) {
            if (const int error = writeAccessError(targetPath_)) {
                return error;
            }
        }
        for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
            temporaryPath_ = temporaryNameFor(targetPath_);
            descriptor_ = openNewFile(temporaryPath_);
            if (descriptor_ >= 0 || errno != EEXIST) {
                break;
            }
        }
        if (descriptor_ >= 0 && (!exists || takeOverAttributes(descriptor_, status))) {
            replacesAFile_ = exists;
            return 0;
        }
        // The folder allows no new file, or the owner cannot be kept: writing
        // in place may still work, and is judged below.
        const int error = descriptor_ >= 0 ? EPERM : errno;
        abandon();
        if (error != EACCES && error != EPERM) {
            return error;
        }
    }
    temporaryPath_.clear();
    descriptor_ = openTruncated(targetPath_);
    return descriptor_ >= 0 ? 0 : errno;
}

int FileReplacement::write(const std::uint8_t* data, std::size_t length) {
    std::size_t total = 0;
    while (total < length) {
        if (const int injected = injectedFileError(FileCall::Write)) {
            return injected;
        }
        const ssize_t written =
            ::write(descriptor_, data + total, std::min(length - total, LargestTransfer));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return errno;
        }
        if (written == 0) {
            return ENOSPC;
        }
        total += static_cast<std::size_t>(written);
    }
    return 0;
}

int FileReplacement::finish(bool dataComplete) {
    if (descriptor_ < 0) {
        return EBADF;
    }
    if (!dataComplete) {
        abandon();
        return EIO;
    }
    int error = 0;
    if (!temporaryPath_.empty() && replacesAFile_) {
        error = flushToDisk(descriptor_);
    }
    // Not retried after EINTR: the descriptor is released by then.
    if (::close(descriptor_) != 0 && error == 0) {
        error = errno;
    }
    descriptor_ = -1;
    if (temporaryPath_.empty()) {
        return error;  // written in place: nothing more to do
    }
    if (error == 0) {
        error = injectedFileError(FileCall::Rename);
    }
    if (error == 0 && ::rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporaryPath_.c_str());
    } else if (replacesAFile_) {
        flushFolder(targetPath_);
    }
    temporaryPath_.clear();
    return error;
}
