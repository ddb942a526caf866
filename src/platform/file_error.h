// Why a file operation failed: the system's error number and, where the
// system's own words would not say it, words of this program's.
#pragma once

#include <string>

struct FileError {
    // The system's error number (errno); 0 for success.
    int code = 0;
    // Used instead of the system's words when set ("has 2 hard links ...").
    std::string explanation;

    explicit operator bool() const { return code != 0; }
    // The explanation, or the system's own words as strerror() gives them
    // ("No space left on device"); empty for success.
    std::string reason() const;
};
