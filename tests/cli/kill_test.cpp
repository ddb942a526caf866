// `optimize --in-place` over 1,000 files killed with SIGKILL at random
// moments, on each way a file can be replaced or refused: afterwards every
// file holds its old contents or its new ones, as a model of Optimize
// written here gives them, and any temporary file left behind is reported
// by the next run that writes into that folder.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cli_fixture.h"
#include "support/child_process.h"
#include "support/run_program.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int FileCount = 1000;
constexpr uid_t Nobody = 65534;

// Optimize as its description has it: along each row, the right cell of a
// pair is re-encoded when the left ink is the right paper or the right ink
// is the left paper, each pair as the screen stands at that step.
Bytes modelOptimize(Bytes screen) {
    const auto ink = [](int attribute) { return attribute & 7; };
    const auto paper = [](int attribute) { return (attribute >> 3) & 7; };
    for (int cy = 0; cy < 24; ++cy) {
        for (int cx = 0; cx + 1 < 32; ++cx) {
            const int left = screen[static_cast<std::size_t>(6144 + 32 * cy + cx)];
            std::uint8_t& right = screen[static_cast<std::size_t>(6144 + 32 * cy + cx + 1)];
            if (ink(left) != paper(right) && ink(right) != paper(left)) {
                continue;
            }
            for (int r = 0; r < 8; ++r) {
                const int third = cy / 8;
                const int offset = third * 2048 + r * 256 + (cy % 8) * 32 + cx + 1;
                screen[static_cast<std::size_t>(offset)] ^= 0xFF;
            }
            right = static_cast<std::uint8_t>((right & 0xC0) | ((right & 7) << 3) | paper(right));
        }
    }
    return screen;
}

// ".NAME.scrfix.tmp", or ".NAME.scrfix-" and a random part ".tmp".
bool isTemporaryName(const std::string& name) {
    return name.starts_with(".") && name.find(".scrfix") != std::string::npos &&
           name.ends_with(".tmp");
}

// One way a file is written: how the folder and its files are set up, and
// whether the run replaces them or refuses them.
struct ReplacementPath {
    const char* name;
    bool replaced;
    bool unprivileged;  // the run is made by user 65534
    unsigned int folderMode;
    uid_t fileOwner;
    bool hardLinked;
};

class KillTest : public CliTest {
  protected:
    void SetUp() override {
        std::mt19937 random(1234);
        for (int i = 0; i < FileCount; ++i) {
            Bytes screen(6912);
            for (std::uint8_t& byte : screen) {
                byte = static_cast<std::uint8_t>(random());
            }
            names_.push_back("f" + std::to_string(i) + ".scr");
            old_.push_back(screen);
            new_.push_back(modelOptimize(screen));
        }
    }

    // Makes the folder of the path afresh, every file in its old contents.
    void prepare(const ReplacementPath& path) {
        fs::remove_all(path_("files"));
        fs::remove_all(path_("links"));
        fs::create_directory(path_("files"));
        fs::create_directory(path_("links"));
        for (int i = 0; i < FileCount; ++i) {
            const std::string file = path_("files/" + names_[i]);
            writeBytes(file, old_[i]);
            ::chmod(file.c_str(), 0666);
            if (runningAsRoot()) {
                ::chown(file.c_str(), path.fileOwner, path.fileOwner);
            }
            if (path.hardLinked) {
                fs::create_hard_link(file, path_("links/" + names_[i]));
            }
        }
        if (runningAsRoot()) {
            ::chown(path_("files").c_str(), Nobody, Nobody);
        }
        ::chmod(path_("files").c_str(), path.folderMode);
    }

    // Runs optimize over every file; kills it after `delay` unless it ended.
    void runAndKill(const ReplacementPath& path, std::chrono::microseconds delay) {
        std::vector<std::string> arguments = {SCRFIX_CLI_PATH, "optimize", "--in-place"};
        arguments.insert(arguments.end(), names_.begin(), names_.end());
        const pid_t child = ::fork();
        if (child == 0) {
            if (::chdir(path_("files").c_str()) != 0 ||
                (path.unprivileged && !becomeUnprivileged())) {
                ::_exit(ChildCannotDropPrivileges);
            }
            ::close(2);  // refusals are not this test's business
            std::vector<char*> argv;
            for (std::string& argument : arguments) {
                argv.push_back(argument.data());
            }
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        const Clock::time_point end = Clock::now() + delay;
        int status = 0;
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (Clock::now() >= end) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    // Every file old or new (new only where the path replaces files); the
    // temporary files left in the folder.
    std::vector<std::string> checkFiles(const ReplacementPath& path) {
        int wrong = 0;
        for (int i = 0; i < FileCount && wrong < 5; ++i) {
            const Bytes now = readBytes(path_("files/" + names_[i]));
            const bool allowed = now == old_[i] || (path.replaced && now == new_[i]);
            if (!allowed) {
                ++wrong;
                ADD_FAILURE() << names_[i] << " is neither its old nor its new contents ("
                              << now.size() << " bytes)";
            }
            if (path.hardLinked) {
                EXPECT_EQ(readBytes(path_("links/" + names_[i])), now) << names_[i];
            }
        }
        std::vector<std::string> leftovers;
        for (const auto& entry : fs::directory_iterator(path_("files"))) {
            if (isTemporaryName(entry.path().filename().string())) {
                leftovers.push_back(entry.path().filename().string());
            }
        }
        return leftovers;
    }

    // The next run replacing the files names every leftover, each beside
    // the file it was a replacement of.
    void expectLeftoversReported(const std::vector<std::string>& leftovers) {
        ::chmod(path_("files").c_str(), 0777);
        std::vector<std::string> arguments = {"invert", "--in-place"};
        for (const std::string& leftover : leftovers) {
            ASSERT_TRUE(leftover.ends_with(".scrfix.tmp")) << leftover;
            arguments.push_back(leftover.substr(1, leftover.size() - 1 - 11));
        }
        const ProgramRun probe = runProgram(SCRFIX_CLI_PATH, arguments, path_("files"));
        EXPECT_EQ(probe.exitCode, 0) << probe.err;
        for (const std::string& leftover : leftovers) {
            EXPECT_NE(probe.err.find(leftover + ": left by an interrupted run"), std::string::npos)
                << leftover << " not reported: " << probe.err;
        }
    }

    std::string path_(const std::string& name) const { return path(name); }

    std::vector<std::string> names_;
    std::vector<Bytes> old_;
    std::vector<Bytes> new_;
};

TEST_F(KillTest, EveryFileIsOldOrNewAfterAKillOnEveryPath) {
    const ReplacementPath paths[] = {
        {"renamed over", true, false, 0755, 0, false},
        {"several hard links: refused", false, false, 0755, 0, true},
        {"a folder that takes no new file: refused", false, true, 0555, Nobody, false},
        {"an owner a new file cannot get: refused", false, true, 0755, 0, false},
    };
    std::mt19937 random(6912);
    for (const ReplacementPath& path : paths) {
        SCOPED_TRACE(path.name);
        if (path.unprivileged && !runningAsRoot()) {
            continue;  // these paths need another user than the files' owner
        }
        // A whole run first: it takes as long as a kill may wait, and it
        // shows the model and the program agree.
        prepare(path);
        const Clock::time_point start = Clock::now();
        runAndKill(path, std::chrono::seconds(60));
        const auto whole =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
        for (int i = 0; i < FileCount; i += 97) {
            EXPECT_EQ(readBytes(path_("files/" + names_[i])), path.replaced ? new_[i] : old_[i])
                << names_[i];
        }
        for (int round = 0; round < 4; ++round) {
            prepare(path);
            const auto delay = std::chrono::microseconds(random() % (whole.count() + 1));
            runAndKill(path, delay);
            const std::vector<std::string> leftovers = checkFiles(path);
            if (!leftovers.empty()) {
                expectLeftoversReported(leftovers);
            }
            if (HasFailure()) {
                return;
            }
        }
    }
}

}  // namespace
