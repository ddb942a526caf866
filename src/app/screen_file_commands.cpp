#include "app/screen_file_commands.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "app/panes.h"
#include "app/program_state.h"
#include "app/screen_history.h"
#include "files/split_names.h"
#include "platform/files.h"
#include "platform/requesters.h"
#include "screen/layout.h"

namespace {

// The one file number every file operation of the program uses.
constexpr int FileNumber = 0;

// Reads exactly `length` bytes from the start of the file. False when the
// file cannot be opened or holds fewer bytes; `data` may then hold part of
// the file, so callers read into a block of their own.
bool readWholeFile(const std::string& name, std::uint8_t* data, std::int64_t length) {
    if (openFileForReading(FileNumber, name) == 0) {
        return false;
    }
    const bool complete = readBlock(FileNumber, data, length) == length;
    closeFile(FileNumber);
    return complete;
}

// Replaces the file with the `length` bytes at `data`, whole or not at all
// (see createReplacement()). True only when every byte reached the file.
bool writeWholeFile(const std::string& name, const std::uint8_t* data, std::int64_t length) {
    if (createReplacement(FileNumber, name) == 0) {
        return false;
    }
    const bool complete = writeBlock(FileNumber, data, length) == length;
    // Closing writes out the buffered rest: its failure is a failed save too.
    const bool closed = closeFile(FileNumber);
    return complete && closed;
}

void showError(const std::string& text) {
    messageBox("Error", text, MessageBoxOk);
}

}  // namespace

void openScreenFile() {
    const std::string path =
        openFileRequester("Please choose file to load", "",
                          "All files (*.*)|*.*|ZX Spectrum screens (*.scr)|*.scr;*.bat", 0);
    if (path.empty()) {
        messageBox("Information", "The requester was canceled.", MessageBoxOk);
        return;
    }
    loadScreenFile(path);
}

void loadScreenFile(const std::string& path) {
    if (fileSize(path) != ScreenSize) {
        showError("this is not ZX Spectrum picture!");
        return;
    }
    // Read aside first: a file that fails part way must not leave half of it on screen.
    std::array<std::uint8_t, ScreenSize> loaded{};
    if (!readWholeFile(path, loaded.data(), ScreenSize)) {
        showError("error reading file!");
        return;
    }
    std::copy(loaded.begin(), loaded.end(), ScreenBuffer);
    forgetScreenEdits();
    renderPanes(-1, -1);
    CurrentFileName = path;
}

void saveScreenFile() {
    if (!writeWholeFile(CurrentFileName, ScreenBuffer, ScreenSize)) {
        showError("error saving file!");
    }
}

void saveSplitFiles() {
    if (CurrentFileName.empty()) {
        showError("load screen first!");
        return;
    }
    const bool bitmapSaved =
        writeWholeFile(splitBitmapName(CurrentFileName), ScreenBuffer, BitmapSize);
    const bool attributesSaved = writeWholeFile(splitAttributeName(CurrentFileName),
                                                ScreenBuffer + AttributeStart, AttributeSize);
    if (!bitmapSaved || !attributesSaved) {
        showError("error saving file!");
    }
}
