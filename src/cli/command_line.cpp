/*
 * Turns the batch tool's argument list into a CommandLine, looking commands and options up in the
 * command table. readCommand answers the help and version words and finds the command.
 * scanArguments then sorts the remaining arguments into operands and option values. The request is
 * filled in a fixed order: operands, destination, standard-stream checks, option handlers, and
 * last the command's own check, each step reading what earlier ones set. Each problem found is
 * reported through failUsage, and readCommandLine turns a UsageProblem into a CommandLine whose
 * problem holds its text while its action stays UsageError.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <map>
#include <optional>

#include "cli/command_table.h"
#include "cli/usage_problem.h"

namespace {

// A lone "-" means standard input among the inputs and standard output as -o's value; having one
// character, it is never taken for an option by looksLikeOption.
constexpr std::string_view StandardStream = "-";

// The arguments after the command, sorted into operands and option values.
struct Scan {
    // Operands keep their command-line order. Option values are keyed by the table's own name for
    // each option, so a key refers to a name in the static option table.
    std::vector<std::string> operands;
    // Being a std::map, it is ordered by name, so applyOptions runs the handlers alphabetically,
    // not in command-line order: "--fit --fill" reaches --fill's handler first.
    std::map<std::string_view, std::string> values;  // "" for an option without a value
    // Set when the arguments ask for the command's help or the version.
    std::optional<Action> textRequest;

    // value() uses at(), which throws std::out_of_range for an option not given, so callers test
    // has() first, as readDestination does.
    bool has(std::string_view option) const { return values.count(option) != 0; }
    const std::string& value(std::string_view option) const { return values.at(option); }
};

// Example: "-o" and "--" look like options; "-", "-3" and "file" do not, so a negative number goes
// on to the operands or a value check instead of the option lookup.
bool looksLikeOption(const std::string& argument) {
    const bool negativeNumber =
        argument.size() > 1 && argument[0] == '-' && argument[1] >= '0' && argument[1] <= '9';
    return argument.size() > 1 && argument[0] == '-' && !negativeNumber;
}

// Compares addresses, which works because optionsOf and the scan both take their pointers from
// findOption, so each option has one address, its row in the static table.
bool takes(const CommandSpec& command, const OptionSpec& option) {
    const std::vector<const OptionSpec*> options = optionsOf(command);
    return std::find(options.begin(), options.end(), &option) != options.end();
}

// The option's name and, for "--name=value", its joined value.
std::pair<std::string, std::optional<std::string>> splitJoinedValue(const std::string& argument) {
    // Only a long option is split, at its first "=": "--order=rcs" gives ("--order", "rcs"),
    // "--x=a=b" gives ("--x", "a=b"), and "--scale=" gives an empty joined value that valueOf
    // refuses. A short "-o=x" stays whole and is then an unknown option.
    const std::size_t equals = argument.find('=');
    if (argument.starts_with("--") && equals != std::string::npos) {
        return {argument.substr(0, equals), argument.substr(equals + 1)};
    }
    return {argument, std::nullopt};
}

// The value of the option at arguments[i], joined or the next argument
// (then i moves past it).
std::string valueOf(const std::string& name, const std::optional<std::string>& joined,
                    const std::vector<std::string>& arguments, std::size_t& i) {
    // A joined value is taken as written, even one that starts with "-"; only an empty one is
    // refused.
    if (joined) {
        if (joined->empty()) {
            failUsage("option " + name + " needs a value");
        }
        return *joined;
    }
    // A missing or empty next argument is refused. An argument such as "-3" passes on as the
    // value, leaving the option's handler to judge it.
    if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
        failUsage("option " + name + " needs a value");
    }
    const std::string& next = arguments[i + 1];
    // A value that looks like an option is refused rather than consumed, so "-o --mono" reports
    // the missing value instead of writing to a file named "--mono".
    if (next != StandardStream && looksLikeOption(next)) {
        failUsage("option " + name + " needs a value, not the option " + quoted(next) +
                  " (a file whose name starts with - is ./-NAME)");
    }
    // Moving i past the value makes the scan's loop skip it: for "png a.scr --scale 2", i goes
    // from 2 to 3 here, and the loop's increment ends the scan at 4.
    ++i;
    return next;
}

Scan scanArguments(const std::vector<std::string>& arguments, const CommandSpec& command) {
    Scan scan;
    bool optionsEnded = false;
    // Index 0 is the command's name, already looked up by readCommand.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // After "--", every argument, including "--help" and "-o", is an operand.
        if (optionsEnded || !looksLikeOption(argument)) {
            scan.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Help and version stop the scan at once: "png --help --bogus" shows png's help, while
        // "png --bogus --help" fails on the unknown option first.
        if (argument == "--help" || argument == "-h") {
            scan.textRequest = Action::ShowCommandHelp;
            return scan;
        }
        if (argument == "--version") {
            scan.textRequest = Action::ShowVersion;
            return scan;
        }
        const auto [name, joined] = splitJoinedValue(argument);
        // The lookup uses the name before any "=", so "--scale=2" finds --scale.
        const OptionSpec* option = findOption(name);
        if (option == nullptr) {
            failUsage("unknown option " + quoted(name));
        }
        // An option from the table that this command does not take, such as --effort for unpack,
        // is refused here rather than as unknown.
        if (!takes(command, *option)) {
            failUsage("option " + name + " does not apply to " + std::string(command.name));
        }
        // Repeats are found by the table's name, so "--scale 2 --scale=3" counts as given twice.
        if (scan.has(option->name)) {
            failUsage("option " + name + " is given twice");
        }
        // An option whose placeholder is empty takes no value, so "--mono=yes" is refused. Without
        // "=", a word after such an option is treated as an operand.
        if (option->value.empty() && joined) {
            failUsage("option " + name + " takes no value");
        }
        // Flags are stored as an empty string; has(), not the value, tells that they were given.
        scan.values[option->name] =
            option->value.empty() ? std::string() : valueOf(name, joined, arguments, i);
    }
    return scan;
}

void readOperands(const Scan& scan, const CommandSpec& command, Request& request) {
    // A negative operand count in the table means one or more; any other count must match exactly,
    // so "flip 3 4", with two operands, fails with "flip needs CX CY FILE".
    const auto count = static_cast<int>(scan.operands.size());
    if ((command.operands < 0 && count == 0) ||
        (command.operands >= 0 && count != command.operands)) {
        failUsage(std::string(command.name) + " needs " + std::string(command.operandsNeeded));
    }
    // A command with its own operand reader, like flip, turns its operands into request fields
    // itself; the others take every operand as an input file.
    if (command.readOperands != nullptr) {
        command.readOperands(scan.operands, request);
    } else {
        request.inputs = scan.operands;
    }
}

void readDestination(const Scan& scan, const CommandSpec& command, Request& request) {
    // Only the options this command takes can be present, since the scan refused the others; so
    // Folder and None need no test below.
    const bool output = scan.has("-o");
    const bool inPlace = scan.has("--in-place");
    const bool folder = scan.has("-d");
    switch (command.destination) {
        case Destination::OutputFolderOrInPlace:
            // Counting the three bools: any two of -o, -d and --in-place together give a sum above
            // 1.
            if (static_cast<int>(output) + static_cast<int>(inPlace) + static_cast<int>(folder) >
                1) {
                failUsage("-o, -d and --in-place exclude each other");
            }
            if (!output && !inPlace && !folder) {
                failUsage(std::string(command.name) + " needs -o OUT, -d DIR or --in-place");
            }
            // This runs after readOperands because it counts request.inputs: "optimize a.scr b.scr
            // -o c.scr" fails, as one output cannot hold two results.
            if (output && request.inputs.size() != 1) {
                failUsage("-o takes one input FILE; use -d DIR or --in-place for several");
            }
            break;
        case Destination::OutputOrFolder:
            if (output && folder) {
                failUsage("-o and -d exclude each other");
            }
            if (output && request.inputs.size() != 1) {
                failUsage("-o takes one input FILE; several are each written under their own name");
            }
            break;
        case Destination::Output:
            if (!output) {
                failUsage(std::string(command.name) + " needs -o OUT");
            }
            break;
        case Destination::Folder:
        case Destination::None:
            break;
    }
    // An absent option leaves an empty string. Because valueOf refuses an empty value, an empty
    // output means -o was absent, which checkStandardStreams relies on.
    request.inPlace = inPlace;
    request.output = output ? scan.value("-o") : std::string();
    request.folder = folder ? scan.value("-d") : std::string();
}

// Standard input can be read once and has no name to make an output's
// name from; it cannot be replaced in place.
void checkStandardStreams(const CommandSpec& command, const Request& request) {
    // flip's inputs hold only its FILE operand, so its CX and CY texts never count here.
    const auto fromInput = std::count(request.inputs.begin(), request.inputs.end(), StandardStream);
    if (fromInput > 1) {
        failUsage("standard input (-) can be read only once");
    }
    if (fromInput == 0) {
        return;
    }
    if (request.inPlace) {
        failUsage(
            "standard input (-) cannot be replaced in place; give -o OUT, or -o - for "
            "standard output");
    }
    // These destinations can make an output's name from the input's name. Output already required
    // -o, and None takes no destination option, so neither needs this test.
    const bool namesOutputs = command.destination == Destination::OutputFolderOrInPlace ||
                              command.destination == Destination::OutputOrFolder ||
                              command.destination == Destination::Folder;
    // Example: "png - -d out" fails here, while "png - -o pic.png" and "png - -o -" pass.
    if (namesOutputs && request.output.empty()) {
        failUsage(
            "standard input (-) has no name to give its result; give -o OUT, or -o - for "
            "standard output");
    }
}

void applyOptions(const Scan& scan, Request& request) {
    // Each key came from a findOption result, so this lookup finds the same row again. -o, -d and
    // --in-place have no handler, having been read by readDestination.
    for (const auto& [name, value] : scan.values) {
        const OptionSpec* option = findOption(name);
        if (option->apply != nullptr) {
            option->apply(request, value);
        }
    }
}

// Builds a line that asks for text instead of a run. The request stays default, and helpFor names
// the command whose help is asked for, or stays null.
CommandLine text(Action action, const CommandSpec* command = nullptr) {
    CommandLine line;
    line.action = action;
    line.helpFor = command;
    return line;
}

CommandLine readCommand(const std::vector<std::string>& arguments) {
    // readCommandLine has already refused an empty list, so arguments[0] exists.
    const std::string& first = arguments[0];
    if (first == "--help" || first == "-h") {
        return text(Action::ShowHelp);
    }
    if (first == "--help-all") {
        return text(Action::ShowAllHelp);
    }
    if (first == "--version") {
        return text(Action::ShowVersion);
    }
    // "help" alone lists the commands, like "--help".
    if (first == "help") {
        if (arguments.size() == 1) {
            return text(Action::ShowHelp);
        }
        const CommandSpec* command = findCommand(arguments[1]);
        // An unknown name is reported before extra arguments, so "help bogus x" says unknown
        // command.
        if (command == nullptr || arguments.size() > 2) {
            failUsage(command == nullptr ? "unknown command " + quoted(arguments[1])
                                         : "help takes one COMMAND");
        }
        return text(Action::ShowCommandHelp, command);
    }
    const CommandSpec* command = findCommand(first);
    if (command == nullptr) {
        failUsage("unknown command " + quoted(first));
    }
    const Scan scan = scanArguments(arguments, *command);
    // A help or version request found after the command wins over the request being built, and the
    // command is passed along for its help.
    if (scan.textRequest) {
        return text(*scan.textRequest, command);
    }
    CommandLine line;
    line.action = Action::Run;
    line.request.command = command;
    // The order of these steps matters. readDestination counts the inputs readOperands set, and
    // checkStandardStreams reads the output and inPlace set by readDestination. The command's
    // check sees the fields the handlers wrote, as checkPack reads keepScreen and output.
    readOperands(scan, *command, line.request);
    readDestination(scan, *command, line.request);
    checkStandardStreams(*command, line.request);
    applyOptions(scan, line.request);
    if (command->check != nullptr) {
        command->check(line.request);
    }
    return line;
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    try {
        // An empty list is reported like any other usage problem.
        if (arguments.empty()) {
            failUsage("no command given");
        }
        return readCommand(arguments);
    } catch (const UsageProblem& problem) {
        CommandLine line;
        line.problem = problem.text;
        return line;
    }
}
