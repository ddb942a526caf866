// The batch tool's commands and options, one row each.
//
// A command's row binds its name, its operands, the options it takes, where
// its results may go, its help text and the function that runs it; the
// command line is read (command_line.h), the help printed (messages.h) and
// the command run from these rows alone. A new command is a row, a
// function, its tests and its README lines.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/request.h"

class OutputFiles;

// Where a command's results may go.
enum class Destination {
    // Nothing is written.
    None,
    // -o OUT for one input, -d DIR for each input's result under its own
    // name, or --in-place for any number.
    OutputFolderOrInPlace,
    // -o OUT for one input, or each input's result under its own name in
    // -d DIR or the current folder.
    OutputOrFolder,
    // Under their own names in -d DIR or the current folder.
    Folder,
    // -o OUT, which is required.
    Output,
};

// What an option's value is, for completing it in a shell.
enum class ValueKind { None, File, Folder, Number, Choice, Cell };

struct OptionSpec {
    // "-o", "--scale".
    std::string_view name;
    // What its value is called in the help ("OUT"); empty for an option without one.
    std::string_view value;
    ValueKind kind;
    // One line for the help: what it does.
    std::string_view help;
    // The values a Choice option takes; null for other kinds.
    std::vector<std::string_view> (*choices)();
    // Checks the value and puts it into the request; throws UsageProblem
    // (usage_problem.h) for a value it cannot take. Null for -o, -d and
    // --in-place, which the destination rules read.
    void (*apply)(Request& request, const std::string& value);
};

struct CommandSpec {
    std::string_view name;
    // One line for the list of commands.
    std::string_view summary;
    // What follows the name in the help's synopsis: operands and options.
    std::string_view synopsis;
    // The file name extensions of what it reads, separated by spaces, for
    // completing its operands in a shell ("scr").
    std::string_view reads;
    // How many operands it takes, -1 for one or more, and how a command line
    // without them is told: "at least one FILE", "one FILE", "CX CY FILE".
    int operands;
    std::string_view operandsNeeded;
    // Turns the operands into the request's inputs (and whatever else they
    // carry); null when every operand is an input file.
    void (*readOperands)(const std::vector<std::string>& operands, Request& request);
    Destination destination;
    // The options it takes besides those of its destination.
    std::span<const std::string_view> options;
    // Its description for the help, lines of at most 72 characters.
    std::string_view help;
    // Checks what its options and destination allow together, once they are
    // read; throws UsageProblem. Null when there is nothing to check.
    void (*check)(const Request& request);
    // Runs it over the request's inputs; false when any file failed.
    bool (*run)(const Request& request, OutputFiles& outputs);
};

std::span<const CommandSpec> commandTable();
std::span<const OptionSpec> optionTable();

// The row of a command or option; null when there is none of that name.
const CommandSpec* findCommand(std::string_view name);
const OptionSpec* findOption(std::string_view name);

// The options a command takes: its destination's, then its own.
std::vector<const OptionSpec*> optionsOf(const CommandSpec& command);
