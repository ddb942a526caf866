/*
 * Checks text one UTF-8 sequence at a time and returns it unchanged when every sequence is valid
 * and is not a control character. Otherwise it rebuilds the text in shell quoting. printableLength
 * judges a single sequence, and needsQuoting uses it to scan the whole text. printable then opens
 * and closes single quotes around runs of printable sequences, and writes each other byte, and
 * each apostrophe, outside the quotes as an escape.
 */
#include "cli/printable.h"

#include <cstdint>

namespace {

// The length of the valid UTF-8 sequence at `at` that is not a control
// character (C0, DEL or C1); 0 when there is none.
std::size_t printableLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t first = byte(at);
    // A single ASCII byte is printable from space (0x20) upward, except DEL (0x7F).
    if (first < 0x80) {
        return first >= 0x20 && first != 0x7F ? 1 : 0;
    }
    std::size_t length = 0;
    std::uint32_t code = 0;
    // Lead bytes 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms,
    // and 0xF5 and above would start code points beyond U+10FFFF; stray continuation bytes (0x80
    // to 0xBF) fall to the last branch as well.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        code = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        code = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        code = first & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is not printable, and it also stops the loop
    // below from reading past the end.
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Two-byte overlongs are already excluded by the 0xC2 floor, so only three- and four-byte
    // forms are checked here: E0 80 80 decodes to 0, which is below 0x800, so it gives 0.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // The C1 controls U+0080 to U+009F are encoded as C2 80 to C2 9F, so they pass the checks
    // above and are caught only here.
    const bool control = code >= 0x80 && code <= 0x9F;
    return overlong || surrogate || control || code > 0x10FFFF ? 0 : length;
}

std::string escaped(std::uint8_t byte) {
    switch (byte) {
        case '\a':
            return "\\a";
        case '\b':
            return "\\b";
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\v':
            return "\\v";
        case '\f':
            return "\\f";
        case '\r':
            return "\\r";
        default: {
            static constexpr char Digits[] = "01234567";
            // Any other byte becomes three octal digits: ESC, 0x1B = 27, gives 0, 3, 3, which is
            // \033.
            return {'\\', Digits[byte >> 6], Digits[(byte >> 3) & 7], Digits[byte & 7]};
        }
    }
}

bool needsQuoting(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = printableLength(text, at);
        if (length == 0) {
            return true;
        }
        at += length;
    }
    return false;
}

}  // namespace

std::string printable(std::string_view text) {
    if (!needsQuoting(text)) {
        return std::string(text);
    }
    std::string out;
    bool inQuotes = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = printableLength(text, at);
        // An apostrophe cannot appear inside single quotes, so it is handled like an unprintable
        // byte: the quotes are closed and it is written as \'.
        if (length > 0 && text[at] != '\'') {
            if (!inQuotes) {
                out += '\'';
                inQuotes = true;
            }
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        if (inQuotes) {
            out += '\'';
            inQuotes = false;
        }
        // Escapes work one byte at a time, so "a\nb" becomes 'a'$'\n''b', and each byte of a
        // broken sequence gets its own $'\ooo'.
        out += text[at] == '\'' ? "\\'" : "$'" + escaped(static_cast<std::uint8_t>(text[at])) + "'";
        ++at;
    }
    if (inQuotes) {
        out += '\'';
    }
    return out;
}
