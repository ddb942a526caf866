// File names and other text from the command line or the disk, made safe to
// print: a name can hold any byte but "/" and NUL, and one holding control
// characters (an escape sequence, a line feed) or bytes that are not UTF-8
// could move the cursor, clear the screen or forge a line of its own.
#pragma once

#include <string>
#include <string_view>

// The text as it is when it holds no control character and is valid UTF-8;
// otherwise quoted as GNU ls quotes it for a shell: printable runs in single
// quotes, every other byte as $'\n', $'\t' or $'\ooo', so that the result
// is one line that a shell reads back as the same bytes ('x'$'\033''[2J').
std::string printable(std::string_view text);
