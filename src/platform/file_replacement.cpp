// Replacing a file through a temporary file and a rename, over POSIX and the
// folder's descriptor, so that every step after the first acts on the
// folder the kernel resolved.

#include "platform/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <vector>

#include "platform/file_faults.h"
#include "platform/text.h"

namespace {

// Enough of the target's name to recognise it, leaving room for the rest of
// the temporary name within the 255 bytes a name may have.
constexpr std::size_t LongestNamePart = 200;
constexpr std::string_view TemporaryMark = ".scrfix";
constexpr std::string_view UniqueMark = "-";
constexpr std::string_view TemporaryEnding = ".tmp";
constexpr std::size_t UniqueDigits = 12;

// Attempts at a temporary name before giving up: only names already taken
// (by another program saving the same file at the same moment) cause a retry.
constexpr int TemporaryNameAttempts = 100;

// One system call moves at most this much, well inside ssize_t.
constexpr std::size_t LargestTransfer = std::size_t{1} << 30;

FileError fromErrno() {
    return FileError{errno, {}};
}

FileError explained(int code, std::string explanation) {
    return FileError{code, std::move(explanation)};
}

// "." for a name without a folder, else everything up to the last "/"
// (the root "/" for "/name").
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

int openFolder(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The path the kernel resolved an open descriptor to; empty when it cannot
// tell (a file deleted meanwhile).
std::string resolvedPath(int descriptor) {
    std::vector<char> buffer(4096);
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size() || buffer[0] != '/') {
        return {};
    }
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// `name` in `folder` as the user would write it: bare in the current folder.
std::string pathInFolder(const std::string& folder, const std::string& name) {
    if (folder == ".") {
        return name;
    }
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// ".NAME.scrfix.tmp", or with `unique` a random part before ".tmp".
std::string temporaryNameFor(const std::string& targetName, bool unique) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string name = "." + targetName.substr(0, LongestNamePart) + std::string(TemporaryMark);
    if (unique) {
        // Seeded only when needed: most runs never take a random name.
        static std::mt19937_64 generator{std::random_device{}()};
        name += UniqueMark;
        std::uint64_t random = generator();
        for (std::size_t digit = 0; digit < UniqueDigits; ++digit, random >>= 4) {
            name.push_back(Digits[random & 15]);
        }
    }
    return name + std::string(TemporaryEnding);
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Copies every extended attribute of one file to another: the access list
// (system.posix_acl_access) among them. 0, or why not.
int copyExtendedAttributes(int from, int to) {
    const ssize_t listSize = ::flistxattr(from, nullptr, 0);
    if (listSize < 0) {
        return errno == ENOTSUP ? 0 : errno;  // a filesystem without them has none
    }
    std::vector<char> names(static_cast<std::size_t>(listSize));
    const ssize_t listed = ::flistxattr(from, names.data(), names.size());
    if (listed < 0) {
        return errno;
    }
    for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
        const char* name = names.data() + at;
        at += std::char_traits<char>::length(name) + 1;
        const ssize_t valueSize = ::fgetxattr(from, name, nullptr, 0);
        if (valueSize < 0) {
            return errno;
        }
        std::vector<char> value(static_cast<std::size_t>(valueSize));
        if (::fgetxattr(from, name, value.data(), value.size()) < 0) {
            return errno;
        }
        if (const int injected = injectedFileError(FileCall::CopyAttributes)) {
            return injected;
        }
        if (::fsetxattr(to, name, value.data(), value.size(), 0) != 0) {
            return errno;
        }
    }
    return 0;
}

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

void closeIfOpen(int& descriptor) {
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
}

}  // namespace

FileReplacement::~FileReplacement() {
    abandon();
}

void FileReplacement::abandon() {
    if (temporary_ >= 0) {
        ::unlinkat(folder_, temporaryName_.c_str(), 0);
    }
    closeIfOpen(temporary_);
    closeIfOpen(old_);
    closeIfOpen(folder_);
}

FileError FileReplacement::begin(const std::string& name) {
    abandon();
    leftover_.clear();
    if (name.empty() || name.find('\0') != std::string::npos) {
        return FileError{ENOENT, {}};
    }
    struct stat entry {};
    FileError error;
    if (::lstat(name.c_str(), &entry) != 0) {
        error = errno == ENOENT ? beginNewFile(name) : fromErrno();
    } else if (S_ISDIR(entry.st_mode)) {
        error = FileError{EISDIR, {}};
    } else {
        error = beginOverExisting(name, S_ISLNK(entry.st_mode));
    }
    if (error) {
        abandon();
    }
    return error;
}

FileError FileReplacement::beginNewFile(const std::string& name) {
    targetName_ = filePart(name);
    if (targetName_.empty()) {
        return FileError{EISDIR, {}};  // "name/": a folder that is not there
    }
    folderPath_ = folderOf(name);
    folder_ = openFolder(folderPath_);
    if (folder_ < 0) {
        return fromErrno();
    }
    mode_ = 0666 & ~currentUmask();
    return createTemporary();
}

FileError FileReplacement::beginOverExisting(const std::string& name, bool throughLink) {
    // The kernel judges, links and their protections included; O_NONBLOCK
    // keeps a FIFO without a reader from holding the program.
    const int noFollow = throughLink ? 0 : O_NOFOLLOW;
    old_ = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | noFollow);
    if (old_ < 0) {
        if (throughLink && errno == ENOENT) {
            return explained(ENOENT, "is a symbolic link to nothing: not written through it");
        }
        if (errno == ENXIO) {
            return explained(ENXIO, "is not a regular file");
        }
        return fromErrno();
    }
    struct stat old {};
    if (::fstat(old_, &old) != 0) {
        return fromErrno();
    }
    if (!S_ISREG(old.st_mode)) {
        return explained(EINVAL, "is not a regular file");
    }
    if (old.st_nlink > 1) {
        return explained(EMLINK, "has " + std::to_string(old.st_nlink) +
                                     " hard links: a replacement would part them, and it is "
                                     "never written in place, where a fault could damage it");
    }
    const std::string path = resolvedPath(old_);
    targetName_ = filePart(path);
    folderPath_ = throughLink ? folderOf(path) : folderOf(name);
    folder_ = path.empty() ? -1 : openFolder(folderOf(path));
    struct stat there {};
    if (folder_ < 0 || ::fstatat(folder_, targetName_.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        there.st_dev != old.st_dev || there.st_ino != old.st_ino) {
        return explained(EAGAIN, "was moved while it was being replaced");
    }
    mode_ = old.st_mode & 07777;
    if (FileError error = createTemporary()) {
        if (error.code == EACCES || error.code == EPERM || error.code == EROFS) {
            error.explanation = "its folder takes no new file, so it cannot be replaced whole (" +
                                error.reason() + ")";
        }
        return error;
    }
    // The owner and group are kept, or the file is not replaced.
    if (const int injected = injectedFileError(FileCall::ChangeOwner)) {
        return FileError{injected, {}};
    }
    struct stat made {};
    if (::fstat(temporary_, &made) != 0 ||
        ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
         ::fchown(temporary_, old.st_uid, old.st_gid) != 0)) {
        return explained(errno,
                         "belongs to an owner or group that a new file cannot be given, "
                         "so it cannot be replaced whole");
    }
    return {};
}

FileError FileReplacement::createTemporary() {
    if (const int injected = injectedFileError(FileCall::CreateTemporary)) {
        return FileError{injected, {}};
    }
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        temporaryName_ = temporaryNameFor(targetName_, attempt > 0);
        temporary_ = ::openat(folder_, temporaryName_.c_str(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (temporary_ >= 0) {
            return {};
        }
        if (errno != EEXIST) {
            break;
        }
        if (attempt == 0) {
            leftover_ = pathInFolder(folderPath_, temporaryName_);
        }
    }
    return fromErrno();
}

FileError FileReplacement::write(const std::uint8_t* data, std::size_t length) {
    std::size_t total = 0;
    while (total < length) {
        if (const int injected = injectedFileError(FileCall::Write)) {
            return FileError{injected, {}};
        }
        const ssize_t written =
            ::write(temporary_, data + total, std::min(length - total, LargestTransfer));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return fromErrno();
        }
        if (written == 0) {
            return FileError{ENOSPC, {}};
        }
        total += static_cast<std::size_t>(written);
    }
    return {};
}

FileError FileReplacement::takeOverAttributes() {
    if (const int injected = injectedFileError(FileCall::ChangeMode)) {
        return FileError{injected, {}};
    }
    if (::fchmod(temporary_, static_cast<mode_t>(mode_)) != 0) {
        return fromErrno();
    }
    if (old_ >= 0) {
        if (const int code = copyExtendedAttributes(old_, temporary_)) {
            return explained(code, "its access list or extended attributes could not be kept (" +
                                       FileError{code, {}}.reason() + ")");
        }
    }
    return {};
}

FileError FileReplacement::finish(bool dataComplete) {
    if (temporary_ < 0) {
        return FileError{EBADF, {}};
    }
    if (!dataComplete) {
        abandon();
        return FileError{EIO, {}};
    }
    const bool replacesAFile = old_ >= 0;
    FileError error = takeOverAttributes();
    if (!error && replacesAFile) {
        error.code = flushToDisk(temporary_);
    }
    // Not retried after EINTR: the descriptor is released by then.
    const int closed = ::close(temporary_);
    temporary_ = -1;
    if (!error && closed != 0) {
        error = fromErrno();
    }
    if (!error) {
        error.code = injectedFileError(FileCall::Rename);
    }
    if (!error && ::renameat(folder_, temporaryName_.c_str(), folder_, targetName_.c_str()) != 0) {
        error = fromErrno();
    }
    if (error) {
        ::unlinkat(folder_, temporaryName_.c_str(), 0);
    } else if (replacesAFile) {
        // Makes the rename itself durable; a failure here leaves either the
        // old or the new file in place, both whole, so it is not reported.
        flushToDisk(folder_);
    }
    closeIfOpen(old_);
    closeIfOpen(folder_);
    return error;
}

bool isLeftoverName(const std::string& name) {
    if (name.size() < 1 + TemporaryMark.size() + TemporaryEnding.size() || name.front() != '.' ||
        !name.ends_with(TemporaryEnding)) {
        return false;
    }
    const std::string_view rest(name.data(), name.size() - TemporaryEnding.size());
    if (rest.ends_with(TemporaryMark)) {
        return true;
    }
    const std::size_t digits = rest.size() - std::min(rest.size(), UniqueDigits);
    const std::string mark = std::string(TemporaryMark) + std::string(UniqueMark);
    return digits >= 1 + mark.size() && rest.substr(digits - mark.size(), mark.size()) == mark &&
           std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(digits), rest.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}
