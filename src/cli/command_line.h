// Reading the batch tool's command line into a request, from the rows of
// the command table.
//
// The first argument names the command; options may come anywhere after it,
// and "--" makes every later argument an operand. "--help" or "--version"
// anywhere before "--" asks for that text and nothing else. A token that
// starts with "-" followed by a digit is an operand, so that a negative
// cell column is reported as out of range rather than as an option.
#pragma once

#include <string>
#include <vector>

#include "cli/request.h"

enum class Action { Run, ShowHelp, ShowVersion, UsageError };

struct CommandLine {
    Action action = Action::UsageError;
    // Meaningful when action is Run.
    Request request;
    // Why the command line cannot be run, when action is UsageError.
    std::string problem;
};

// `arguments` are the program's arguments without the program name.
CommandLine readCommandLine(const std::vector<std::string>& arguments);
