// The batch tool's command line: arbitrary arguments (the input's bytes
// split at zero bytes) are read into a request, a text request or a usage
// error, never anything else, and a request keeps the rules of its
// command's row: its operands, and where its results may go.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/command_table.h"
#include "contract.h"

namespace {

// The loop stops once a zero byte makes the count exceed this, so at most 25 arguments reach the
// reader.
constexpr std::size_t MostArguments = 24;

std::vector<std::string> argumentsOf(const std::uint8_t* data, std::size_t size) {
    // The first bytes go into an initial empty argument; each zero byte starts a new one, so a
    // trailing zero byte yields an empty last argument.
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size && arguments.size() <= MostArguments; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back().push_back(static_cast<char>(data[i]));
        }
    }
    // Empty input gives no arguments at all rather than one empty one. A single zero byte still
    // gives two empty arguments.
    if (arguments.size() == 1 && arguments[0].empty()) {
        arguments.clear();
    }
    return arguments;
}

void checkRequest(const std::vector<std::string>& arguments, const Request& request) {
    require(request.command != nullptr, "a request names its command");
    const CommandSpec& command = *request.command;
    // The command's name must be exactly the first argument, as read.
    require(!arguments.empty() && arguments[0] == command.name,
            "the command is the first argument");
    require(!request.inputs.empty(), "a command runs over at least one input");
    switch (command.destination) {
        case Destination::OutputFolderOrInPlace: {
            // Counts the destinations given: for example, -o OUT with --in-place counts 2 and is
            // rejected.
            const int given = (request.inPlace ? 1 : 0) + (request.output.empty() ? 0 : 1) +
                              (request.folder.empty() ? 0 : 1);
            require(given == 1, "one of -o OUT, -d DIR and --in-place");
            require(request.output.empty() || request.inputs.size() == 1, "-o takes one input");
            break;
        }
        // Neither -o nor -d is required here, but both together are rejected.
        case Destination::OutputOrFolder:
            require(request.output.empty() || request.folder.empty(),
                    "-o and -d exclude each other");
            require(request.output.empty() || request.inputs.size() == 1, "-o takes one input");
            break;
        case Destination::Output:
            require(!request.output.empty(), "the output is given");
            break;
        case Destination::Folder:
        // Only -o and --in-place are checked for these rows; a folder is not examined.
        case Destination::None:
            require(request.output.empty() && !request.inPlace, "no -o, no --in-place");
            break;
    }
    // The scale bound is checked for every run request, whatever its command.
    require(request.png.scale >= 1 && request.png.scale <= 8, "a scale from 1 to 8");
}

}  // namespace

// Findings come only from the require calls, since the return value is always 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> arguments = argumentsOf(data, size);
    const CommandLine line = readCommandLine(arguments);
    switch (line.action) {
        case Action::Run:
            checkRequest(arguments, line.request);
            break;
        case Action::UsageError:
            require(!line.problem.empty(), "a usage error says what is wrong");
            break;
        // Plain help and version requests carry nothing to check.
        case Action::ShowHelp:
        case Action::ShowVersion:
            break;
        // A command's help must point at the command row it describes.
        case Action::ShowCommandHelp:
            require(line.helpFor != nullptr, "the help of a command names it");
            break;
        case Action::ShowAllHelp:
            break;
    }
    return 0;
}
