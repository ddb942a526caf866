/*
 * Gives a failure's words: its own explanation when set, else strerror's.
 */
#include "platform/file_error.h"

#include <cstring>

std::string FileError::reason() const {
    if (code == 0) {
        return {};
    }
    return explanation.empty() ? std::string(std::strerror(code)) : explanation;
}
