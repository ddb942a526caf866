// Writes scrfix-cli's bash completion, made from its command table, to
// standard output; the build installs what it writes.

#include <iostream>

#include "cli/completion.h"

int main() {
    std::cout << bashCompletion();
    return std::cout ? 0 : 1;
}
