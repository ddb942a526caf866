// Files replaced whole or not at all, through the numbered files
// (createReplacement) and the value function (replaceFileContents), which
// share one replacement: what is replaced, what is refused and why, what is
// kept of the old file, and that no fault at any step leaves anything but
// the old or the new contents.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_contents.h"
#include "platform/file_faults.h"
#include "platform/file_replacement.h"
#include "platform/files.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

struct stat statusOf(const fs::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status;
}

unsigned int permissionsOf(const fs::path& path) {
    return statusOf(path).st_mode & 07777;
}

// The names in the folder, hidden ones included.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The names in the folder that are temporary files of a replacement.
std::vector<std::string> leftoversIn(const fs::path& folder) {
    std::vector<std::string> names = namesIn(folder);
    std::erase_if(names, [](const std::string& name) { return !isLeftoverName(name); });
    return names;
}

// The whole replacement in one go, as a save does it.
bool replaceWith(const std::string& name, const Bytes& bytes) {
    if (createReplacement(0, name) == 0) {
        return false;
    }
    const bool written = writeBlock(0, bytes.data(), static_cast<std::int64_t>(bytes.size())) ==
                         static_cast<std::int64_t>(bytes.size());
    return closeFile(0) && written;
}

// What a child that tried a replacement reports.
enum ChildOutcome { Refused = 0, Completed = 1, FailedAtClose = 2 };

int replaceAndReport(const std::string& name, const Bytes& bytes) {
    if (createReplacement(0, name) == 0) {
        return Refused;
    }
    writeBlock(0, bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return closeFile(0) ? Completed : FailedAtClose;
}

// Each test works in a fresh folder of its own that an unprivileged user may
// enter, and leaves no file open.
class Replacement : public ::testing::Test, protected ScratchFolder {
  protected:
    Replacement() : ScratchFolder("replace") {
        fs::permissions(folder(), static_cast<fs::perms>(0755));
    }

    void TearDown() override { closeAllFiles(); }

    const Bytes old_ = bytePattern(6912, 1);
    const Bytes new_ = bytePattern(6912, 2);
};

}  // namespace

TEST_F(Replacement, TheTargetKeepsItsOldContentsUntilCloseThenHoldsTheNewOnes) {
    writeBytes(path("game.scr"), bytePattern(10000, 1));
    ASSERT_NE(createReplacement(0, path("game.scr")), 0);
    ASSERT_EQ(writeBlock(0, new_.data(), 6912), 6912);
    EXPECT_EQ(readBytes(path("game.scr")), bytePattern(10000, 1));
    EXPECT_TRUE(closeFile(0));
    EXPECT_EQ(readBytes(path("game.scr")), new_);
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"game.scr"});
}

TEST_F(Replacement, SmallAndLargeWritesAndANewFileAllArrive) {
    const Bytes attributes = bytePattern(768, 3);
    EXPECT_TRUE(replaceWith(path("new.attr"), attributes));
    EXPECT_TRUE(replaceWith(path("new.screen"), bytePattern(6144, 4)));
    EXPECT_TRUE(replaceWith(path("empty"), {}));
    EXPECT_EQ(readBytes(path("new.attr")), attributes);
    EXPECT_EQ(readBytes(path("new.screen")), bytePattern(6144, 4));
    EXPECT_EQ(fileSize(path("empty")), 0);
    EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{"empty", "new.attr", "new.screen"}));
}

TEST_F(Replacement, TheTargetKeepsItsPermissionBits) {
    for (const unsigned int mode : {0600u, 0640u, 0751u, 0604u, 0666u}) {
        writeBytes(path("kept.scr"), old_);
        ::chmod(path("kept.scr").c_str(), mode);
        EXPECT_TRUE(replaceWith(path("kept.scr"), new_)) << std::oct << mode;
        EXPECT_EQ(permissionsOf(path("kept.scr")), mode) << std::oct << mode;
        EXPECT_EQ(readBytes(path("kept.scr")), new_);
    }
}

TEST_F(Replacement, ANewFileGetsTheUsualPermissionsLessTheUmask) {
    const mode_t previous = ::umask(027);
    const bool replaced = replaceWith(path("fresh.scr"), new_);
    ::umask(previous);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(permissionsOf(path("fresh.scr")), 0640u);
}

TEST_F(Replacement, TheTargetKeepsItsOwner) {
    if (!runningAsRoot()) {
        GTEST_SKIP() << "only root can give a file another owner";
    }
    writeBytes(path("theirs.scr"), old_);
    ASSERT_EQ(::chown(path("theirs.scr").c_str(), 65534, 65534), 0);
    EXPECT_TRUE(replaceWith(path("theirs.scr"), new_));
    EXPECT_EQ(statusOf(path("theirs.scr")).st_uid, 65534u);
    EXPECT_EQ(statusOf(path("theirs.scr")).st_gid, 65534u);
    EXPECT_EQ(readBytes(path("theirs.scr")), new_);
}

TEST_F(Replacement, ASymbolicLinkStaysALinkAndTheFileItLeadsToIsReplaced) {
    fs::create_directory(path("real"));
    fs::create_directory(path("links"));
    const struct {
        const char* link;
        std::string leadsTo;
        const char* file;
    } cases[] = {
        {"links/absolute", path("real/a.scr"), "real/a.scr"},
        {"links/relative", "../real/b.scr", "real/b.scr"},
        {"links/chain", "relative", "real/b.scr"},
    };
    writeBytes(path("real/a.scr"), old_);
    writeBytes(path("real/b.scr"), old_);
    ::chmod(path("real/b.scr").c_str(), 0604);
    for (const auto& c : cases) {
        fs::create_symlink(c.leadsTo, path(c.link));
    }
    for (const auto& c : cases) {
        // Replaced by a new file, not written in place through the link.
        const ino_t inodeBefore = statusOf(path(c.file)).st_ino;
        EXPECT_TRUE(replaceWith(path(c.link), bytePattern(6912, 9))) << c.link;
        EXPECT_NE(statusOf(path(c.file)).st_ino, inodeBefore) << c.link;
        EXPECT_TRUE(fs::is_symlink(path(c.link))) << c.link;
        EXPECT_EQ(fs::read_symlink(path(c.link)), c.leadsTo) << c.link;
        EXPECT_EQ(readBytes(path(c.file)), bytePattern(6912, 9)) << c.link;
    }
    EXPECT_EQ(permissionsOf(path("real/b.scr")), 0604u);
    EXPECT_EQ(namesIn(path("real")), (std::vector<std::string>{"a.scr", "b.scr"}));
    EXPECT_EQ(namesIn(path("links")).size(), std::size(cases));
}

TEST_F(Replacement, ALinkLoopIsRefusedAndLeftAlone) {
    fs::create_symlink("loop-b", path("loop-a"));
    fs::create_symlink("loop-a", path("loop-b"));
    EXPECT_EQ(createReplacement(0, path("loop-a")), 0);
    EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{"loop-a", "loop-b"}));
}

// What cannot be replaced by a rename is refused with the reason, never
// written in place, where a fault or a kill could leave it empty or partial.
TEST_F(Replacement, WhatARenameCannotReplaceIsRefusedAndLeftAsItWas) {
    writeBytes(path("one.scr"), old_);
    fs::create_hard_link(path("one.scr"), path("two.scr"));
    fs::create_symlink("one.scr", path("link-to-linked"));
    fs::create_symlink("nowhere.scr", path("dangling"));
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
    fs::create_directory(path("folder"));
    // A null device node of our own, never the system's /dev/null.
    const bool device = ::mknod(path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"one.scr",
         "has 2 hard links: a replacement would part them, and it is never written in place, "
         "where a fault could damage it"},
        {"link-to-linked",
         "has 2 hard links: a replacement would part them, and it is never written in place, "
         "where a fault could damage it"},
        {"dangling", "is a symbolic link to nothing: not written through it"},
        {"fifo", "is not a regular file"},  // and no reader: never waited for
        {"folder", "Is a directory"},
        {"null", "is not a regular file"},
    };
    for (const auto& c : cases) {
        if (std::string(c.name) == "null" && !device) {
            continue;
        }
        EXPECT_EQ(replaceFileContents(path(c.name), new_).reason(), c.reason) << c.name;
        EXPECT_EQ(createReplacement(0, path(c.name)), 0) << c.name;
    }
    EXPECT_EQ(readBytes(path("two.scr")), old_);
    EXPECT_TRUE(S_ISFIFO(statusOf(path("fifo")).st_mode));
    EXPECT_EQ(namesIn(path("folder")), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(path("nowhere.scr")));
    std::vector<std::string> expected = {"dangling",       "fifo",    "folder",
                                         "link-to-linked", "one.scr", "two.scr"};
    if (device) {
        expected.insert(expected.begin() + 4, "null");
    }
    EXPECT_EQ(namesIn(folder()), expected);
}

TEST_F(Replacement, NamesThatCannotBeFilesAreRefusedAndCreateNothing) {
    writeBytes(path("plain"), old_);
    const std::string names[] = {
        "",
        path("missing-folder/game.scr"),
        path("ends-in-slash/"),
        path("plain/below"),
        path("plain") + std::string(1, '\0') + "x",
    };
    for (const std::string& name : names) {
        EXPECT_EQ(createReplacement(0, name), 0) << name;
    }
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"plain"});
    EXPECT_EQ(readBytes(path("plain")), old_);
}

TEST_F(Replacement, NamesReachTheSystemByteForByte) {
    fs::current_path(folder());
    const std::string names[] = {
        "with space.scr",  "caf\xc3\xa9.scr", "\xff\xfe latin.scr",  "\"quoted\".scr",
        "back\\slash.scr", ".hidden.scr",     std::string(255, 'n'), "in-current-folder.scr",
    };
    for (const std::string& name : names) {
        writeBytes(folder() / name, old_);
        const std::string given = name == "in-current-folder.scr" ? name : path(name);
        EXPECT_TRUE(replaceWith(given, new_)) << name;
        EXPECT_EQ(readBytes(folder() / name), new_) << name;
    }
    EXPECT_EQ(namesIn(folder()).size(), std::size(names));
}

TEST_F(Replacement, CloseAllFilesCompletesAReplacement) {
    writeBytes(path("open.scr"), old_);
    ASSERT_NE(createReplacement(0, path("open.scr")), 0);
    ASSERT_NE(createReplacement(2, path("other.scr")), 0);
    writeBlock(0, new_.data(), 6912);
    writeBlock(2, new_.data(), 100);
    EXPECT_TRUE(closeAllFiles());
    EXPECT_EQ(readBytes(path("open.scr")), new_);
    EXPECT_EQ(readBytes(path("other.scr")), Bytes(new_.begin(), new_.begin() + 100));
    EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{"open.scr", "other.scr"}));
}

TEST_F(Replacement, ADiskThatFillsUpLeavesThePreviousFileAndNoTemporaryFile) {
    // A large write fails at once; a small one is collected and fails only
    // when closing writes it out. The limit stands in for a full disk.
    const struct {
        std::int64_t limit;
        std::size_t size;
        bool targetExists;
    } cases[] = {
        {4096, 6912, true},
        {512, 768, true},
        {4096, 6912, false},
    };
    for (const auto& c : cases) {
        fs::remove(path("full.scr"));
        if (c.targetExists) {
            writeBytes(path("full.scr"), old_);
        }
        const int outcome = runInChild([&] {
            limitFileSize(c.limit);
            return replaceAndReport(path("full.scr"), bytePattern(c.size, 7));
        });
        EXPECT_EQ(outcome, FailedAtClose) << c.size;
        if (c.targetExists) {
            EXPECT_EQ(readBytes(path("full.scr")), old_) << c.size;
            EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"full.scr"}) << c.size;
        } else {
            EXPECT_EQ(namesIn(folder()), std::vector<std::string>{}) << c.size;
        }
    }
}

// A kill part way leaves the target whole and one hidden file, which the
// next replacement of the target names and leaves alone; killed again, that
// one leaves a second, with a random part.
TEST_F(Replacement, AProgramKilledWhileSavingLeavesTheTargetWholeAndAHiddenFileTheNextSaveNames) {
    const auto killedWhileSaving = [&] {
        runInChild([&] {
            createReplacement(0, path("game.scr"));
            writeBlock(0, new_.data(), 6912);
            ::kill(::getpid(), SIGKILL);
            return 0;
        });
    };
    writeBytes(path("game.scr"), old_);
    killedWhileSaving();
    EXPECT_EQ(readBytes(path("game.scr")), old_);
    EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{".game.scr.scrfix.tmp", "game.scr"}));
    EXPECT_EQ(readBytes(path(".game.scr.scrfix.tmp")), new_);

    std::string leftover = "not told";
    EXPECT_FALSE(replaceFileContents(path("game.scr"), old_, &leftover));
    EXPECT_EQ(leftover, path(".game.scr.scrfix.tmp"));
    EXPECT_EQ(readBytes(path(".game.scr.scrfix.tmp")), new_);

    killedWhileSaving();
    EXPECT_EQ(readBytes(path("game.scr")), old_);
    const std::vector<std::string> leftovers = leftoversIn(folder());
    ASSERT_EQ(leftovers.size(), 2u);
    EXPECT_EQ(leftovers[0].rfind(".game.scr.scrfix-", 0), 0u) << leftovers[0];
    EXPECT_EQ(leftovers[1], ".game.scr.scrfix.tmp");

    std::string none = "not told";
    EXPECT_FALSE(replaceFileContents(path("other.scr"), old_, &none));
    EXPECT_EQ(none, "");
}

TEST(LeftoverNames, AreRecognisedByTheirMarkAndDigits) {
    for (const char* leftover : {".game.scr.scrfix.tmp", ".game.scr.scrfix-0123456789ab.tmp",
                                 "..scrfix-0123456789ab.tmp", ".a.scrfix.tmp"}) {
        EXPECT_TRUE(isLeftoverName(leftover)) << leftover;
    }
    for (const char* other :
         {"game.scr.scrfix.tmp", "game.scr.scrfix-0123456789ab.tmp",
          ".game.scr.scrfix-0123456789a.tmp", ".game.scr.scrfix-0123456789AB.tmp",
          ".game.scr.0123456789ab.tmp", ".game.scr.scrfix-0123456789ab.tmp~",
          ".game.scr.scrfix-.tmp", ".scrfix-0123456789ab.tmp", ".scrfix.tmp", ".tmp"}) {
        EXPECT_FALSE(isLeftoverName(other)) << other;
    }
}

// While the new contents are written, only their owner can read them.
TEST_F(Replacement, TheTemporaryFileIsTheOwnersAloneUntilItIsComplete) {
    writeBytes(path("secret.scr"), old_);
    ::chmod(path("secret.scr").c_str(), 0644);
    ASSERT_NE(createReplacement(0, path("secret.scr")), 0);
    ASSERT_EQ(writeBlock(0, new_.data(), 6912), 6912);
    const std::vector<std::string> inTransit = leftoversIn(folder());
    ASSERT_EQ(inTransit.size(), 1u);
    EXPECT_EQ(permissionsOf(folder() / inTransit[0]), 0600u);
    EXPECT_TRUE(closeFile(0));
    EXPECT_EQ(permissionsOf(path("secret.scr")), 0644u);
}

// Another user's link in a world-writable sticky folder (like /tmp) is not
// followed where the kernel would not follow it: the file it leads to,
// which only root may write, is left alone.
// The kernel's protection, switched on for the test where it is off and
// the test may switch it; off again afterwards.
class ProtectedSymlinks {
  public:
    ProtectedSymlinks() {
        std::ifstream("/proc/sys/fs/protected_symlinks") >> before_;
        if (before_ != "1") {
            std::ofstream("/proc/sys/fs/protected_symlinks") << "1";
        }
        std::string now;
        std::ifstream("/proc/sys/fs/protected_symlinks") >> now;
        on_ = now == "1";
    }
    ~ProtectedSymlinks() {
        if (!before_.empty() && before_ != "1") {
            std::ofstream("/proc/sys/fs/protected_symlinks") << before_;
        }
    }
    bool on() const { return on_; }

  private:
    std::string before_;
    bool on_ = false;
};

TEST_F(Replacement, APlantedLinkInAStickyFolderIsFollowedOnlyWhereTheKernelWould) {
    const ProtectedSymlinks protection;
    if (!runningAsRoot() || !protection.on()) {
        GTEST_SKIP() << "needs root and fs.protected_symlinks = 1";
    }
    fs::create_directory(path("sticky"));
    ::chmod(path("sticky").c_str(), 01777);
    writeBytes(path("victim.scr"), old_);
    ::chmod(path("victim.scr").c_str(), 0644);
    fs::create_symlink(path("victim.scr"), path("sticky/planted.png"));
    ASSERT_EQ(::lchown(path("sticky/planted.png").c_str(), 65534, 65534), 0);
    EXPECT_EQ(replaceFileContents(path("sticky/planted.png"), new_).reason(), "Permission denied");
    EXPECT_EQ(readBytes(path("victim.scr")), old_);
    EXPECT_TRUE(fs::is_symlink(path("sticky/planted.png")));
    EXPECT_EQ(namesIn(path("sticky")), std::vector<std::string>{"planted.png"});

    // A link of the writer's own is followed as before.
    fs::create_symlink(path("victim.scr"), path("sticky/own.png"));
    EXPECT_FALSE(replaceFileContents(path("sticky/own.png"), new_));
    EXPECT_EQ(readBytes(path("victim.scr")), new_);
}

// Access lists and extended attributes stay with the file: a replacement
// must not widen or narrow who may use it.
TEST_F(Replacement, AccessListsAndExtendedAttributesAreKept) {
    const std::string file = path("shared.scr");
    writeBytes(file, old_);
    ::chmod(file.c_str(), 0640);
    const std::string note = "kept";
    if (::setxattr(file.c_str(), "user.scrfix.note", note.data(), note.size(), 0) != 0) {
        GTEST_SKIP() << "this filesystem has no extended attributes";
    }
    const bool withAcl =
        std::system(("setfacl -m u:65534:rw- '" + file + "' 2>/dev/null").c_str()) == 0;
    const auto attribute = [&](const char* name) {
        std::string value(256, '\0');
        const ssize_t size = ::getxattr(file.c_str(), name, value.data(), value.size());
        value.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
        return value;
    };
    const std::string acl = attribute("system.posix_acl_access");
    const unsigned int mode = permissionsOf(file);
    EXPECT_FALSE(replaceFileContents(file, new_));
    EXPECT_EQ(readBytes(file), new_);
    EXPECT_EQ(attribute("user.scrfix.note"), note);
    EXPECT_EQ(permissionsOf(file), mode);
    if (withAcl) {
        EXPECT_FALSE(acl.empty());
        EXPECT_EQ(attribute("system.posix_acl_access"), acl);
    }
}

// A fault at any call of a replacement, on every kind of target, leaves
// the old contents (or no file, for a new one) and no temporary file; a
// replacement that reports success left the new contents.
TEST_F(Replacement, AFaultAtAnyStepLeavesTheOldOrTheNewContentsAndNothingElse) {
    fs::create_directory(path("real"));
    const struct {
        const char* kind;
        const char* written;  // the name written to
        const char* holder;   // the file that holds the contents
        bool exists;
    } targets[] = {
        {"a new file", "new.scr", "new.scr", false},
        {"an existing file", "old.scr", "old.scr", true},
        {"a file through a link", "link.scr", "real/target.scr", true},
    };
    const FileCall calls[] = {FileCall::CreateTemporary, FileCall::ChangeOwner,    FileCall::Write,
                              FileCall::ChangeMode,      FileCall::CopyAttributes, FileCall::Sync,
                              FileCall::Rename};
    fs::create_symlink("real/target.scr", path("link.scr"));
    for (const auto& target : targets) {
        for (const FileCall call : calls) {
            for (int nth = 1; nth <= 2; ++nth) {
                SCOPED_TRACE(std::string(target.kind) + ", call " +
                             std::to_string(static_cast<int>(call)) + " #" + std::to_string(nth));
                fs::remove(path(target.holder));
                if (target.exists) {
                    writeBytes(path(target.holder), old_);
                    ::setxattr(path(target.holder).c_str(), "user.a", "1", 1, 0);
                    ::setxattr(path(target.holder).c_str(), "user.b", "2", 1, 0);
                }
                failFileCall(call, nth, EIO);
                const FileError error = replaceFileContents(path(target.written), new_);
                stopFailingFileCalls();
                if (error) {
                    EXPECT_EQ(error.code, EIO);
                    EXPECT_EQ(fs::exists(path(target.holder)), target.exists);
                    if (target.exists) {
                        EXPECT_EQ(readBytes(path(target.holder)), old_);
                    }
                } else {
                    EXPECT_EQ(readBytes(path(target.holder)), new_);
                }
                EXPECT_EQ(leftoversIn(folder()), std::vector<std::string>{});
                EXPECT_EQ(leftoversIn(fs::path(path("real"))), std::vector<std::string>{});
            }
        }
    }
}

// Permissions as an ordinary user sees them: in a child that gives up root.
// The folder belongs to the test's own user.
enum class ExpectedWrite { RefusedAndIntact, ReplacedByANewFile };

struct PermissionCase {
    const char* situation;
    unsigned int folderMode;
    unsigned int targetMode;
    bool targetOwnedByTheWriter;
    ExpectedWrite expected;
    const char* reason;  // of a refusal
};

class PermissionReplacement : public Replacement {
  protected:
    // Writes the target as the unprivileged writer and checks the outcome.
    void check(const PermissionCase& c) {
        SCOPED_TRACE(c.situation);
        fs::remove_all(path("area"));
        fs::create_directory(path("area"));
        const std::string target = path("area/game.scr");
        writeBytes(target, old_);
        if (runningAsRoot()) {
            // The writer is user 65534; the test's own files stand for its files.
            const uid_t owner = c.targetOwnedByTheWriter ? 65534 : 0;
            ASSERT_EQ(::chown(target.c_str(), owner, owner), 0);
        }
        ::chmod(target.c_str(), c.targetMode);
        ::chmod(path("area").c_str(), c.folderMode);
        const ino_t inode = statusOf(target).st_ino;

        const std::string expectedReason = c.reason;
        const int outcome = runInChild([&] {
            if (!becomeUnprivileged()) {
                return ChildCannotDropPrivileges;
            }
            const FileError error = replaceFileContents(target, new_);
            if (!error) {
                return 1;
            }
            return error.reason() == expectedReason ? 0 : 2;
        });
        ::chmod(path("area").c_str(), 0755);
        if (outcome == ChildCannotDropPrivileges) {
            GTEST_SKIP() << "cannot become an unprivileged user to test permissions";
        }
        switch (c.expected) {
            case ExpectedWrite::RefusedAndIntact:
                EXPECT_EQ(outcome, 0) << "refused with another reason (2) or replaced (1)";
                EXPECT_EQ(readBytes(target), old_);
                EXPECT_EQ(statusOf(target).st_ino, inode);
                break;
            case ExpectedWrite::ReplacedByANewFile:
                EXPECT_EQ(outcome, 1);
                EXPECT_EQ(readBytes(target), new_);
                EXPECT_NE(statusOf(target).st_ino, inode);
                break;
        }
        EXPECT_EQ(permissionsOf(target), c.targetMode);
        EXPECT_EQ(namesIn(path("area")), std::vector<std::string>{"game.scr"});
    }
};

TEST_F(PermissionReplacement, WhatTheWriterMayWriteDecidesWhetherItsTargetIsReplaced) {
    const PermissionCase cases[] = {
        {"read-only target, writable folder", 0777, 0444, true, ExpectedWrite::RefusedAndIntact,
         "Permission denied"},
        {"read-only target, read-only folder", 0555, 0444, true, ExpectedWrite::RefusedAndIntact,
         "Permission denied"},
        {"writable target, read-only folder", 0555, 0666, true, ExpectedWrite::RefusedAndIntact,
         "its folder takes no new file, so it cannot be replaced whole (Permission denied)"},
        {"writable target, writable folder", 0777, 0644, true, ExpectedWrite::ReplacedByANewFile,
         ""},
    };
    for (const PermissionCase& c : cases) {
        check(c);
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
    }
}

// Only root can give the target to another owner.
TEST_F(PermissionReplacement, AWritableTargetOfAnotherOwnerIsRefused) {
    if (!runningAsRoot()) {
        GTEST_SKIP() << "only root can make a file of another owner";
    }
    check({"writable target of another owner", 0777, 0666, false, ExpectedWrite::RefusedAndIntact,
           "belongs to an owner or group that a new file cannot be given, so it cannot be "
           "replaced whole"});
}
