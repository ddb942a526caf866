// The batch tool's help, version and usage errors, made from the command
// table.
#pragma once

#include <string>

struct CommandSpec;

// The list of commands and the general options, on standard output.
void printHelp();

// One command's help: its synopsis, what it does and the options it takes.
void printCommandHelp(const CommandSpec& command);

// Every command's help in one text, with the general options, the
// environment, the exit status and examples: the man page is made from it.
void printAllHelp();

// "scrfix-cli " followed by the project's version.
void printVersion();

// A command line that cannot be run, on standard error with a pointer to --help.
void reportUsageError(const std::string& problem);
