/*
 * String helpers over bytes with positions counted from 1. Each checks its numeric arguments first
 * and gives an empty or cut result for numbers out of range.
 */
#include "platform/text.h"

#include <algorithm>
#include <cstddef>

std::string binaryText(std::int64_t value, int width) {
    const int bits = std::clamp(width, 0, 64);
    std::uint64_t number = static_cast<std::uint64_t>(value);
    if (bits < 64) {
        // The mask is skipped at 64 because shifting a 64-bit value by 64 is undefined. Width 8
        // gives mask 0xFF, so -56 becomes 200.
        number &= (std::uint64_t{1} << bits) - 1;
    }
    if (number == 0) {
        return "0";
    }
    std::string digits;
    // Digits come out least significant first and are reversed afterwards: 6 yields 0, 1, 1, then
    // "110".
    for (; number != 0; number >>= 1) {
        digits.push_back((number & 1) ? '1' : '0');
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::string padLeft(const std::string& text, int width, const std::string& pad) {
    const std::size_t size = static_cast<std::size_t>(std::max(width, 0));
    if (text.size() >= size) {
        return text.substr(0, size);
    }
    const char fill = pad.empty() ? ' ' : pad.front();
    return std::string(size - text.size(), fill) + text;
}

std::string midText(const std::string& text, std::int64_t start, std::int64_t length) {
    // The comparison is unsigned: start 5 on a 4-byte text tests 4 >= 4 and returns empty.
    if (length <= 0 || (start > 1 && static_cast<std::uint64_t>(start - 1) >= text.size())) {
        return "";
    }
    const std::size_t first = start < 1 ? 0 : static_cast<std::size_t>(start - 1);
    // The count is capped at the text's size only to fit size_t; substr itself stops at the end of
    // the text.
    const std::size_t count =
        std::min(static_cast<std::uint64_t>(length), std::uint64_t{text.size()});
    return text.substr(first, count);
}

std::string decimalText(std::int64_t value) {
    return std::to_string(value);
}

std::string stringField(const std::string& text, std::int64_t index, const std::string& separator) {
    if (index < 1) {
        return "";
    }
    if (separator.empty()) {
        return index == 1 ? text : "";
    }
    std::size_t fieldStart = 0;
    for (std::int64_t field = 1; field < index; ++field) {
        // Only the separator's first character is searched: with separator ",;" and text "a,b",
        // field 2 is "b".
        const std::size_t next = text.find(separator.front(), fieldStart);
        if (next == std::string::npos) {
            return "";
        }
        fieldStart = next + 1;
    }
    const std::size_t fieldEnd = text.find(separator.front(), fieldStart);
    return text.substr(fieldStart,
                       fieldEnd == std::string::npos ? std::string::npos : fieldEnd - fieldStart);
}

std::string filePart(const std::string& path) {
    const std::size_t lastSeparator = path.rfind('/');
    return lastSeparator == std::string::npos ? path : path.substr(lastSeparator + 1);
}

std::string oneLine(const char* text) {
    std::string line(text != nullptr ? text : "");
    for (char& c : line) {
        // Bytes 128 and above pass unchanged, since the unsigned cast keeps them out of the
        // control range.
        if (static_cast<unsigned char>(c) < 32 || c == 127) {
            c = ' ';
        }
    }
    const std::size_t end = line.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}
