/*
 * Times one child program on the steady clock from spawn to reaped exit, and separately picks the
 * middle of a set of such timings; the two functions share no state.
 */
#include "process_timing.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

double millisecondsToRun(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                         const std::string& failureLine) {
    std::vector<char*> pointers;
    for (const std::string& argument : argv) {
        // posix_spawn takes non-const pointers; the strings of argv outlive the call, so these
        // pointers stay valid throughout it.
        pointers.push_back(const_cast<char*>(argument.c_str()));
    }
    // The argument list passed to the program must end with a null pointer.
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The change of folder happens in the child before the program starts.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // The measured time includes the cost of spawning, not just the program's own run.
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    // Starting at -1 makes a spawn that never started count as a failure below, since -1 does not
    // read as a normal exit.
    int status = -1;
    if (posix_spawn(&child, pointers[0], &actions, nullptr, pointers.data(), environ) == 0) {
        waitpid(child, &status, 0);
    }
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s\n", failureLine.c_str());
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // For {4, 1, 3, 2} the sorted values are 1, 2, 3, 4; size 4 / 2 = 2 picks 3, the upper middle.
    return values[values.size() / 2];
}
