// Whole files read into memory and replaced whole or not at all, each
// failure with the system's own reason.

#include "platform/file_contents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_faults.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// The seed picks the pattern, so the tests tell old contents (seed 1) from new ones (seed 2) by
// comparing whole 6912-byte screens.
Bytes screen(std::uint8_t seed) {
    return bytePattern(6912, seed);
}

class FileContentsTest : public ::testing::Test, protected ScratchFolder {
  protected:
    FileContentsTest() : ScratchFolder("contents") {}
    // Fault injection is switched off after every test, so a test that stops part way through a
    // loop cannot leave file calls failing for the next one.
    void TearDown() override { stopFailingFileCalls(); }

    // Every entry in the scratch folder is counted, hidden ones included, so a leftover temporary
    // file shows up as one entry too many.
    std::size_t entries() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder()), fs::directory_iterator()));
    }
};

TEST_F(FileContentsTest, AReplacedFileReadsBackByteForByteAndKeepsItsPermissions) {
    const std::string file = path("game.scr");
    // A falsy FileError means success; this first call creates the file, so that the chmod below
    // has a file to act on and the second call shows the mode surviving a replacement.
    ASSERT_FALSE(replaceFileContents(file, screen(1)));
    ::chmod(file.c_str(), 0640);
    ASSERT_FALSE(replaceFileContents(file, screen(2)));
    const FileContents back = readFileContents(file, 6912);
    EXPECT_FALSE(back.error);
    EXPECT_EQ(back.bytes, screen(2));
    EXPECT_EQ(fs::status(file).permissions(), static_cast<fs::perms>(0640));
    // Exactly one entry means the replacement left no temporary file beside the target.
    EXPECT_EQ(entries(), 1u);
}

// Each failure names the system's reason; a file that was there is left as
// it was, and nothing else is left behind.
TEST_F(FileContentsTest, AFailedReplacementSaysWhyAndLeavesThePreviousFile) {
    const std::string file = path("game.scr");
    // The folder is a case of its own and the second entry that the count below expects.
    fs::create_directory(path("folder"));
    const struct {
        const char* situation;
        std::string name;
        FileCall failing;
        int error;
        const char* reason;
    } cases[] = {
        {"the disk fills up on the first write", file, FileCall::Write, ENOSPC,
         "No space left on device"},
        {"the medium fails while flushing", file, FileCall::Sync, EIO, "Input/output error"},
        {"the rename is refused", file, FileCall::Rename, EXDEV, "Invalid cross-device link"},
        {"a folder given as the file", path("folder"), FileCall::Write, 0, "Is a directory"},
        {"a folder that does not exist", path("missing/game.scr"), FileCall::Write, 0,
         "No such file or directory"},
        {"an empty name", "", FileCall::Write, 0, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        // The old contents are written again before each case, so every case starts from the same
        // file.
        writeBytes(file, screen(1));
        if (c.error != 0) {
            // An error of 0 means nothing is injected: those cases rely on the system failing by
            // itself.
            failFileCall(c.failing, 1, c.error);
        }
        const FileError error = replaceFileContents(c.name, screen(2));
        // Injection is stopped at once, so the checks below read the files through calls that
        // really succeed.
        stopFailingFileCalls();
        EXPECT_EQ(error.reason(), c.reason);
        EXPECT_EQ(readBytes(file), screen(1));
        EXPECT_EQ(entries(), 2u);  // the file and the folder, no temporary file
    }
}

TEST_F(FileContentsTest, AFileThatMayNotBeWrittenOrReadSaysPermissionDenied) {
    const std::string file = path("game.scr");
    writeBytes(file, screen(1));
    ::chmod(file.c_str(), 0);
    const int outcome = runInChild([&] {
        if (!becomeUnprivileged()) {
            return ChildCannotDropPrivileges;
        }
        const FileError written = replaceFileContents(file, screen(2));
        const FileContents read = readFileContents(file, 6912);
        // Only 0 means success: both the write and the read must be refused, and the read must
        // return no bytes.
        return written.reason() == "Permission denied" && read.error.code == EACCES &&
                       read.bytes.empty()
                   ? 0
                   : 1;
    });
    if (outcome == ChildCannotDropPrivileges) {
        GTEST_SKIP() << "cannot become an unprivileged user to test permissions";
    }
    EXPECT_EQ(outcome, 0);
    ::chmod(file.c_str(), 0644);
    EXPECT_EQ(readBytes(file), screen(1));
}

TEST_F(FileContentsTest, AFileLargerThanTheCallerTakesIsNotRead) {
    const std::string file = path("big.scr");
    writeBytes(file, screen(1));
    // The limit is one byte below the file's size, so the read is refused with EFBIG and reports
    // the real size of 6912; at a limit of 6912 the same file reads normally.
    const FileContents contents = readFileContents(file, 6911);
    EXPECT_EQ(contents.error.code, EFBIG);
    EXPECT_EQ(contents.tooLargeSize, 6912);
    EXPECT_TRUE(contents.bytes.empty());
    EXPECT_EQ(readFileContents(file, 6912).bytes, screen(1));
}

// A pipe has no size beforehand: it is read one byte past the limit at most.
TEST_F(FileContentsTest, AStreamIsReadToItsEndOrOneBytePastTheLimit) {
    // The sizes are empty, exactly at the limit of 100, and one byte past it.
    for (const std::size_t size : {std::size_t{0}, std::size_t{100}, std::size_t{101}}) {
        SCOPED_TRACE(size);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        const Bytes sent = bytePattern(size, 3);
        ASSERT_EQ(::write(ends[1], sent.data(), sent.size()), static_cast<ssize_t>(size));
        ::close(ends[1]);
        const FileContents contents =
            readFileContents("/proc/self/fd/" + std::to_string(ends[0]), 100);
        ::close(ends[0]);
        if (size <= 100) {
            EXPECT_FALSE(contents.error);
            EXPECT_EQ(contents.bytes, sent);
        } else {
            EXPECT_EQ(contents.error.code, EFBIG);
            // For a stream the size stays unknown, which is reported as -1.
            EXPECT_EQ(contents.tooLargeSize, -1);
        }
    }
}

TEST_F(FileContentsTest, ReadingNothingOrAFolderSaysWhy) {
    EXPECT_EQ(readFileContents(path("missing"), 10).error.reason(), "No such file or directory");
    EXPECT_EQ(readFileContents(folder().string(), 10).error.reason(), "Is a directory");
    EXPECT_EQ(readFileContents("", 10).error.code, ENOENT);
}

}  // namespace
