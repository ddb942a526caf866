#include "app/screen_history.h"

#include <algorithm>
#include <cstddef>
#include <deque>

#include "app/program_state.h"

namespace {

// The screens from before each step, the latest at the back; and the screens
// that Undo replaced, the one undone last at the back. Together they never
// hold more than HistorySteps screens: Undo and Redo only move one across.
std::deque<Screen> undoable;
std::deque<Screen> redoable;

Screen screenNow() {
    Screen screen;
    std::copy_n(ScreenBuffer, ScreenSize, screen.begin());
    return screen;
}

// Shows the screen at the back of `from`, which moves there from ScreenBuffer
// into `to`.
bool stepBetween(std::deque<Screen>& from, std::deque<Screen>& to) {
    if (from.empty()) {
        return false;
    }
    to.push_back(screenNow());
    std::copy(from.back().begin(), from.back().end(), ScreenBuffer);
    from.pop_back();
    return true;
}

}  // namespace

void editScreen(const std::function<void(ScreenBytes)>& edit) {
    const Screen before = screenNow();
    edit(ScreenBytes(ScreenBuffer, ScreenSize));
    if (std::equal(before.begin(), before.end(), ScreenBuffer)) {
        return;
    }
    if (undoable.size() == static_cast<std::size_t>(HistorySteps)) {
        undoable.pop_front();
    }
    undoable.push_back(before);
    redoable.clear();
}

bool undoScreenEdit() {
    return stepBetween(undoable, redoable);
}

bool redoScreenEdit() {
    return stepBetween(redoable, undoable);
}

void forgetScreenEdits() {
    undoable = {};
    redoable = {};
}
