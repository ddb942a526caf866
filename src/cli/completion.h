// The batch tool's completion for bash, made from the command table, so that
// a new command or option completes as soon as it has its row.
#pragma once

#include <string>

// A bash script that defines and registers the completion of scrfix-cli:
// the commands, each command's options, the values of options that take a
// file, a folder or one of a list, and the files each command reads
// (filtered by extension, folders always offered).
std::string bashCompletion();
