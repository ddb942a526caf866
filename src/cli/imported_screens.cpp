/*
 * Makes output file names from input paths. extensionStart finds where the last extension of the
 * file part begins, using filePart for the part after the folder, and each function cuts the name
 * there and appends or inserts text.
 */
#include "cli/imported_screens.h"

#include <algorithm>
#include <cctype>

#include "platform/text.h"

namespace {

// Where the last extension of the name's file part starts, or the name's length.
std::size_t extensionStart(const std::string& name) {
    // A dot at or before the start of the file part is no extension: "a.b/c" (part starts at 4,
    // dot at 1) and ".profile" (dot at 0) keep their whole name.
    const std::size_t partStart = name.size() - filePart(name).size();
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot <= partStart ? name.size() : dot;
}

bool endsWithPng(const std::string& name) {
    const std::string ending = ".png";
    if (name.size() < ending.size()) {
        return false;
    }
    // The last four characters are compared after lowercasing, so "TITLE.PNG" and "a.Png" both
    // match.
    return std::equal(
        ending.begin(), ending.end(), name.end() - ending.size(),
        [](char wanted, char c) { return wanted == std::tolower(static_cast<unsigned char>(c)); });
}

}  // namespace

std::string renamedFile(const std::string& path, const std::string& ending) {
    const std::string name = filePart(path);
    return name.substr(0, extensionStart(name)) + ending;
}

std::string withEnding(const std::string& path, const std::string& ending) {
    return path.substr(0, extensionStart(path)) + ending;
}

std::string extractedScreenName(const std::string& path) {
    return renamedFile(path, ".scr");
}

std::string pictureScreenName(const std::string& path) {
    const std::string name = filePart(path);
    // Only ".png" is cut (its 4 characters), so "photo.jpg" gives "photo.jpg.scr".
    return (endsWithPng(name) ? name.substr(0, name.size() - 4) : name) + ".scr";
}

std::string numberedName(const std::string& name, int number) {
    const std::size_t at = extensionStart(name);
    // The number goes before the last extension only: ("a.b.scr", 3) gives "a.b-3.scr".
    return name.substr(0, at) + "-" + std::to_string(number) + name.substr(at);
}
