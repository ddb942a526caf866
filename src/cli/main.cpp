// scrfix-cli: the window program's screen operations for scripts.

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/command_table.h"
#include "cli/help_text.h"
#include "cli/outputs.h"

namespace {

constexpr int ExitSuccess = 0;
constexpr int ExitFileFailure = 1;
constexpr int ExitUsageError = 2;

}  // namespace

int main(int argc, char** argv) {
    const CommandLine commandLine =
        readCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (commandLine.action) {
        case Action::ShowHelp:
            printHelp();
            return ExitSuccess;
        case Action::ShowVersion:
            printVersion();
            return ExitSuccess;
        case Action::UsageError:
            reportUsageError(commandLine.problem);
            return ExitUsageError;
        case Action::Run:
            break;
    }
    Request request = commandLine.request;
    // A file given twice, by any name, is done once.
    if (request.command->operands < 0 && request.command->destination != Destination::None) {
        request.inputs = distinctInputs(request.inputs);
    }
    OutputFiles outputs(request.inputs);
    return request.command->run(request, outputs) ? ExitSuccess : ExitFileFailure;
}
