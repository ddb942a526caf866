#include "cli/command_line.h"

#include <algorithm>
#include <map>
#include <optional>

#include "cli/command_table.h"
#include "cli/usage_problem.h"

namespace {

// The arguments after the command, sorted into operands and option values.
struct Scan {
    std::vector<std::string> operands;
    std::map<std::string_view, std::string> values;  // "" for an option without a value

    bool has(std::string_view option) const { return values.count(option) != 0; }
    const std::string& value(std::string_view option) const { return values.at(option); }
};

std::optional<Action> textRequest(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--") {
            break;
        }
        if (argument == "--help") {
            return Action::ShowHelp;
        }
        if (argument == "--version") {
            return Action::ShowVersion;
        }
    }
    return std::nullopt;
}

bool looksLikeOption(const std::string& argument) {
    const bool negativeNumber =
        argument.size() > 1 && argument[0] == '-' && argument[1] >= '0' && argument[1] <= '9';
    return argument.size() > 1 && argument[0] == '-' && !negativeNumber;
}

bool takes(const CommandSpec& command, const OptionSpec& option) {
    const std::vector<const OptionSpec*> options = optionsOf(command);
    return std::find(options.begin(), options.end(), &option) != options.end();
}

Scan scanArguments(const std::vector<std::string>& arguments, const CommandSpec& command) {
    Scan scan;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || !looksLikeOption(argument)) {
            scan.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionSpec* option = findOption(argument);
        if (option == nullptr) {
            failUsage("unknown option " + quoted(argument));
        }
        if (!takes(command, *option)) {
            failUsage("option " + argument + " does not apply to " + std::string(command.name));
        }
        if (scan.has(option->name)) {
            failUsage("option " + argument + " is given twice");
        }
        std::string value;
        if (!option->value.empty()) {
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                failUsage("option " + argument + " needs a value");
            }
            value = arguments[++i];
        }
        scan.values[option->name] = value;
    }
    return scan;
}

void readOperands(const Scan& scan, const CommandSpec& command, Request& request) {
    const auto count = static_cast<int>(scan.operands.size());
    if ((command.operands < 0 && count == 0) ||
        (command.operands >= 0 && count != command.operands)) {
        failUsage(std::string(command.name) + " needs " + std::string(command.operandsNeeded));
    }
    if (command.readOperands != nullptr) {
        command.readOperands(scan.operands, request);
    } else {
        request.inputs = scan.operands;
    }
}

void readDestination(const Scan& scan, const CommandSpec& command, Request& request) {
    const bool output = scan.has("-o");
    const bool inPlace = scan.has("--in-place");
    const bool folder = scan.has("-d");
    switch (command.destination) {
        case Destination::OutputOrInPlace:
            if (output && inPlace) {
                failUsage("-o and --in-place exclude each other");
            }
            if (!output && !inPlace) {
                failUsage(std::string(command.name) + " needs -o OUT or --in-place");
            }
            if (output && request.inputs.size() != 1) {
                failUsage("-o takes one input FILE; use --in-place for several");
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
    request.inPlace = inPlace;
    request.output = output ? scan.value("-o") : std::string();
    request.folder = folder ? scan.value("-d") : std::string();
}

void applyOptions(const Scan& scan, Request& request) {
    for (const auto& [name, value] : scan.values) {
        const OptionSpec* option = findOption(name);
        if (option->apply != nullptr) {
            option->apply(request, value);
        }
    }
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    if (const auto action = textRequest(arguments)) {
        return CommandLine{*action, {}, {}};
    }
    try {
        if (arguments.empty()) {
            failUsage("no command given");
        }
        const CommandSpec* command = findCommand(arguments[0]);
        if (command == nullptr) {
            failUsage("unknown command " + quoted(arguments[0]));
        }
        const Scan scan = scanArguments(arguments, *command);
        Request request;
        request.command = command;
        readOperands(scan, *command, request);
        readDestination(scan, *command, request);
        applyOptions(scan, request);
        return CommandLine{Action::Run, std::move(request), {}};
    } catch (const UsageProblem& problem) {
        return CommandLine{Action::UsageError, {}, problem.text};
    }
}
