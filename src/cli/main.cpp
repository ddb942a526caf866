// scrfix-cli: the window program's screen operations for scripts.

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_line.h"
#include "cli/command_table.h"
#include "cli/help_text.h"
#include "cli/outputs.h"
#include "cli/reports.h"
#include "platform/file_error.h"
#include "platform/standard_streams.h"

namespace {

constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsageError = 2;

// A text asked for: written, or a failure to write standard output.
int textWritten() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        reportFileFailure("standard output", "cannot be written: " + FileError{errno, {}}.reason());
        return ExitFailure;
    }
    return ExitSuccess;
}

int run(Request request) {
    if (request.output == "-" && standardOutputIsTerminal()) {
        reportUsageError(
            "standard output is a terminal, and the result is not text: send it to "
            "a file or a pipe");
        return ExitUsageError;
    }
    InputFiles inputs = lookUpInputs(request.inputs);
    // A file given twice, by any name, is done once.
    if (request.command->operands < 0 && request.command->destination != Destination::None) {
        request.inputs = std::move(inputs.distinct);
    }
    // A folder that cannot take the results fails the run before any input is read.
    if (!isUsableFolder(request.folder)) {
        return ExitFailure;
    }
    OutputFiles outputs(std::move(inputs.files));
    const bool succeeded = request.command->run(request, outputs);
    return succeeded && !outputs.standardOutputFailed() ? ExitSuccess : ExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine commandLine =
        readCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (commandLine.action) {
        case Action::ShowHelp:
            printHelp();
            return textWritten();
        case Action::ShowCommandHelp:
            printCommandHelp(*commandLine.helpFor);
            return textWritten();
        case Action::ShowAllHelp:
            printAllHelp();
            return textWritten();
        case Action::ShowVersion:
            printVersion();
            return textWritten();
        case Action::UsageError:
            reportUsageError(commandLine.problem);
            return ExitUsageError;
        case Action::Run:
            break;
    }
    return run(commandLine.request);
}
