// Reading an open descriptor whole (internal to the file service): what
// readFileContents() does once the file is open, and readStandardInput()
// with descriptor 0.
#pragma once

#include <cstdint>

#include "platform/file_contents.h"

FileContents readOpenFile(int descriptor, std::int64_t largest);
