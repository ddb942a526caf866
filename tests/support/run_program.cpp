/*
 * Runs a program in a child process and collects what it writes to standard output and error.
 * runProgram makes two pipes and forks, and the child turns into the program through
 * becomeProgram. The parent closes its write ends, then collectOutput polls both read ends until
 * each reaches end of file or the deadline passes. On a time out the child is killed, and in every
 * case it is reaped with waitpid before the exit code is set.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace {

// Both ends of a pipe, closed when the object goes.
struct Pipe {
    // -1 marks an end that is closed or was never opened; a failed pipe2 leaves both at -1, which
    // runProgram checks.
    int read = -1;
    int write = -1;
    Pipe() {
        std::array<int, 2> ends{};
        // O_CLOEXEC keeps these ends out of the executed program; the dup2 copies on 0, 1 and 2 do
        // not carry the flag, so only they survive exec.
        if (::pipe2(ends.data(), O_CLOEXEC) == 0) {
            read = ends[0];
            write = ends[1];
        }
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void closeRead() {
        if (read >= 0) {
            ::close(read);
            read = -1;
        }
    }
    void closeWrite() {
        if (write >= 0) {
            ::close(write);
            write = -1;
        }
    }
};

long long millisecondsNow() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // A monotonic clock, so a wall-clock change cannot move the deadline; 5 s and 250000000 ns
    // give 5250.
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// In the child: the pipes become standard output and error, standard input
// is empty, and the program replaces the child.
[[noreturn]] void becomeProgram(const std::string& program,
                                const std::vector<std::string>& arguments,
                                const std::filesystem::path& folder,
                                const EnvironmentChanges& environment,
                                const StandardStreams& streams, int out, int err) {
    // Applied in the child only, so the test process's own environment is untouched.
    for (const auto& [name, value] : environment) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    // chdir comes before the opens so that relative stream names resolve inside the folder; any
    // failure ends the child with _exit(127), which skips the inherited stdio buffers and exit
    // handlers.
    if (::chdir(folder.c_str()) != 0) {
        ::_exit(127);
    }
    const int input = ::open(streams.input.empty() ? "/dev/null" : streams.input.c_str(), O_RDONLY);
    // The output file is opened without O_CREAT, so it must already exist, and it is not
    // truncated.
    const int output = streams.output.empty() ? out : ::open(streams.output.c_str(), O_WRONLY);
    if (input < 0 || output < 0 || ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 ||
        ::dup2(err, 2) < 0) {
        ::_exit(127);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

// Reads both pipes until the program closes them or the time is up; false
// when the time ran out.
bool collectOutput(Pipe& out, Pipe& err, ProgramRun& run, long long deadline) {
    std::array<char, 65536> buffer{};
    while (out.read >= 0 || err.read >= 0) {
        const long long left = deadline - millisecondsNow();
        if (left <= 0) {
            return false;
        }
        // A pipe already closed has descriptor -1, which poll skips.
        std::array<pollfd, 2> watched{{{out.read, POLLIN, 0}, {err.read, POLLIN, 0}}};
        // On EINTR the loop runs again and works out the time left afresh.
        if (::poll(watched.data(), watched.size(), static_cast<int>(left)) < 0 && errno != EINTR) {
            return false;
        }
        for (std::size_t i = 0; i < watched.size(); ++i) {
            Pipe& pipe = i == 0 ? out : err;
            if (pipe.read < 0 || watched[i].revents == 0) {
                continue;
            }
            const ssize_t got = ::read(pipe.read, buffer.data(), buffer.size());
            if (got > 0) {
                (i == 0 ? run.out : run.err).append(buffer.data(), static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                pipe.closeRead();
            }
        }
    }
    return true;
}

}  // namespace

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& folder, int seconds,
                      const EnvironmentChanges& environment, const StandardStreams& streams) {
    ProgramRun run;
    Pipe out;
    Pipe err;
    if (out.read < 0 || err.read < 0) {
        return run;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        return run;
    }
    if (child == 0) {
        becomeProgram(program, arguments, folder, environment, streams, out.write, err.write);
    }
    // The parent's write ends must be closed first, or the reads would never see end of file.
    out.closeWrite();
    err.closeWrite();
    // With 60 seconds the deadline is now plus 60000 ms.
    const bool finished = collectOutput(out, err, run, millisecondsNow() + 1000LL * seconds);
    if (!finished) {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A time out gives -1 even if the child had exited normally by the time it was reaped.
    run.exitCode = finished && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
