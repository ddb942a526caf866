// The batch tool's help, version and usage errors, made from the command
// table.
#pragma once

#include <string>

// The whole help on standard output: every command, the general options,
// the environment, examples and the exit status. The man page is made from it.
void printHelp();

// "scrfix-cli " followed by the project's version.
void printVersion();

// A command line that cannot be run, on standard error with a pointer to --help.
void reportUsageError(const std::string& problem);
