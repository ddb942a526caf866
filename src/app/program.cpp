/*
 * Runs the program: the start arguments are read, and when they ask for no window they are
 * answered at once. Otherwise services, the screen buffer and the main window are set up, an
 * optional start file is loaded, and the event loop runs until the window is to close; then
 * everything is released. startProgram undoes what it set up when a later step fails. Menu items,
 * dropped files and gadget events all pass through runLoopTurn.
 */
#include "app/program.h"

#include <cstdio>

#include "app/arguments.h"
#include "app/main_window.h"
#include "app/pane_interaction.h"
#include "app/panes.h"
#include "app/program_state.h"
#include "app/screen_file_commands.h"
#include "app/screen_history.h"
#include "platform/file_url.h"
#include "platform/gadgets.h"
#include "platform/memory.h"
#include "platform/services.h"
#include "platform/text.h"
#include "platform/window.h"
#include "screen/layout.h"
#include "screen/operations.h"

namespace {

void reportStartFailure(const char* reason) {
    std::fprintf(stderr, "scrfix: %s\n", reason);
}

void releaseScreenBuffer() {
    freeMemory(ScreenBuffer);
    // Cleared so ScreenBuffer never keeps a released address.
    ScreenBuffer = nullptr;
}

void enableDropAndShortcuts() {
    acceptDropOnGadget(MonoPane, DropFormatFiles, DropActionCopy);
    acceptDropOnGadget(ColourPane, DropFormatFiles, DropActionCopy);
    bindShortcut(MainWindow, OpenShortcut, OpenItem);
    bindShortcut(MainWindow, SaveShortcut, SaveItem);
    bindShortcut(MainWindow, QuitShortcut, QuitItem);
    bindShortcut(MainWindow, UndoShortcut, UndoItem);
    bindShortcut(MainWindow, RedoShortcut, RedoItem);
}

void runMenuCommand(int item) {
    switch (item) {
        case OpenItem:
            openScreenFile();
            break;
        case SaveItem:
            saveScreenFile();
            break;
        case QuitItem:
            // This makes runLoopTurn return false after this turn, just as closing the window
            // does.
            CurrentEventCode = CloseWindowEvent;
            break;
        case OptimizeItem:
            // editScreen records the change as a step of the edit history; the panes are then
            // redrawn with no cell highlighted.
            editScreen(optimizeScreen);
            renderPanes(-1, -1);
            break;
        case InvertItem:
            editScreen(invertScreen);
            renderPanes(-1, -1);
            break;
        case SaveSplitItem:
            saveSplitFiles();
            break;
        case UndoItem:
            // The panes are redrawn only when there was a step to undo.
            if (undoScreenEdit()) {
                renderPanes(-1, -1);
            }
            break;
        case RedoItem:
            if (redoScreenEdit()) {
                renderPanes(-1, -1);
            }
            break;
        default:
            break;
    }
}

// Only the first of the dropped files is loaded; the rest are ignored.
void loadFirstDroppedFile() {
    // Field 1 is the text before the first newline, or the whole text when there is none.
    loadScreenFile(stringField(droppedFiles(), 1, "\n"));
}

}  // namespace

bool startProgram() {
    CurrentEventCode = 0;
    if (!initServices()) {
        reportStartFailure("cannot start the graphical interface");
        return false;
    }
    ScreenBuffer = allocateMemory(ScreenSize);
    if (ScreenBuffer == nullptr) {
        reportStartFailure("not enough memory for the screen image");
        shutdownServices();
        return false;
    }
    CurrentFileName = "";
    // The edit history starts empty, so Undo has nothing to return to before the first edit.
    forgetScreenEdits();
    buildMainWindow();
    // buildMainWindow gives no result, so a zero native handle is the sign that the window did not
    // open.
    if (nativeWindowHandle(MainWindow) == 0) {
        reportStartFailure("cannot open the main window");
        releaseScreenBuffer();
        shutdownServices();
        return false;
    }
    enableDropAndShortcuts();
    return true;
}

void loadStartFile(const std::string& argument) {
    loadScreenFile(localFileOfArgument(argument));
}

bool runLoopTurn() {
    // Separate tests in this order: Quit changes the code before the last one.
    CurrentEventCode = waitEvent();
    if (CurrentEventCode == MenuEvent) {
        runMenuCommand(eventMenuItem());
    }
    if (CurrentEventCode == GadgetDropEvent) {
        loadFirstDroppedFile();
    }
    if (CurrentEventCode == GadgetEvent) {
        const int gadget = eventGadgetNumber();
        if (gadget == GridBox) {
            renderPanes(-1, -1);
        } else if (gadget == MonoPane || gadget == ColourPane) {
            handlePaneEvent();
        }
    }
    // Every event but the close keeps the loop turning.
    return CurrentEventCode != CloseWindowEvent;
}

void endProgram() {
    forgetScreenEdits();
    releaseScreenBuffer();
    shutdownServices();
}

int runProgram(const std::vector<std::string>& arguments) {
    const StartArguments start = readStartArguments(arguments);
    if (start.action != StartAction::OpenWindow) {
        // The answer's result becomes the exit code without any service being started.
        return answerWithoutWindow(start);
    }
    if (!startProgram()) {
        return 1;
    }
    if (start.file) {
        loadStartFile(*start.file);
    }
    // Each turn waits for and serves one event; the body is empty.
    while (runLoopTurn()) {
    }
    endProgram();
    return 0;
}
