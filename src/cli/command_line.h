// Reading the batch tool's command line into a request, from the rows of
// the command table.
//
// The first argument names the command, or asks for help: "--help" or "-h"
// lists the commands, "help COMMAND" gives one command's help, "--help-all"
// every command's, "--version" the version. After the command, options may
// come anywhere; "--" makes every later argument an operand. "--help" or
// "-h" there asks for the command's help and "--version" for the version.
// An option's value follows it ("--scale 2") or is joined to a long option
// by "=" ("--scale=2"); a following argument that looks like an option is
// never taken as the value (give a file named like an option as ./-NAME).
// A lone "-" is an operand or a value: standard input as an input file,
// standard output as -o's output. A token that starts with "-" followed by
// a digit is an operand, so that a negative cell column is reported as out
// of range rather than as an option.
#pragma once

#include <string>
#include <vector>

#include "cli/request.h"

struct CommandSpec;

enum class Action { Run, ShowHelp, ShowCommandHelp, ShowAllHelp, ShowVersion, UsageError };

struct CommandLine {
    Action action = Action::UsageError;
    // Meaningful when action is Run.
    Request request;
    // The command whose help is asked for, when action is ShowCommandHelp.
    const CommandSpec* helpFor = nullptr;
    // Why the command line cannot be run, when action is UsageError.
    std::string problem;
};

// `arguments` are the program's arguments without the program name.
CommandLine readCommandLine(const std::vector<std::string>& arguments);
