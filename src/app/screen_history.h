// Undo and Redo of the changes a click, Invert and Optimize make to
// ScreenBuffer. The history holds whole screens in memory, at most
// HistorySteps of them, and is never written anywhere.
#pragma once

#include <functional>

#include "screen/layout.h"

constexpr int HistorySteps = 1000;

// Applies `edit` to ScreenBuffer as one step that Undo takes back. An edit
// that changes no byte is no step. Once a step is made, what was undone can
// no longer be redone. Beyond HistorySteps steps the oldest is forgotten.
void editScreen(const std::function<void(ScreenBytes)>& edit);

// Puts ScreenBuffer back as it was before the latest step not yet undone, and
// keeps what it replaced for Redo. False, with nothing changed, when there is
// no step to undo. The caller redraws.
bool undoScreenEdit();

// Makes the step undone last again. False, with nothing changed, when nothing
// was undone since the latest step. The caller redraws.
bool redoScreenEdit();

// Forgets every step: a loaded screen starts a history of its own.
void forgetScreenEdits();
