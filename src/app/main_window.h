// The program's one window: its numbers, menus, panes and checkboxes.
#pragma once

#include <cstdint>

constexpr int MainWindow = 0;

// Menu item ids; each keyboard shortcut raises the item it is bound to.
constexpr int OpenItem = 0;
constexpr int SaveItem = 1;
constexpr int QuitItem = 2;
constexpr int OptimizeItem = 3;
constexpr int InvertItem = 4;
constexpr int SaveSplitItem = 5;
constexpr int UndoItem = 6;
constexpr int RedoItem = 7;

// Gadget numbers.
// Canvas gadget 0: the bare bitmap, grey on black.
constexpr int MonoPane = 0;
// Canvas gadget 1: the picture in its attribute colours.
constexpr int ColourPane = 1;
// Checkbox gadget 2: changes nothing.
constexpr int CorrectModeBox = 2;
// Checkbox gadget 3: while checked, both panes show the cell grid.
constexpr int GridBox = 3;

// Every screen pixel is a 2 x 2 box on the panes, so a cell is 16 x 16.
constexpr int PaneScale = 2;

// Ctrl+O, Ctrl+S, Ctrl+Q, Ctrl+Z and Ctrl+Shift+Z as shortcut codes: Control
// is 0x20000, Shift 0x10000, plus the letter's code.
constexpr std::uint32_t OpenShortcut = 0x2004F;
constexpr std::uint32_t SaveShortcut = 0x20053;
constexpr std::uint32_t QuitShortcut = 0x20051;
constexpr std::uint32_t UndoShortcut = 0x2005A;
constexpr std::uint32_t RedoShortcut = 0x3005A;

// Opens window 0 with its menu bar (File, Operations, Edit), the two 512 x 384
// panes and the two checkboxes. When the window cannot be opened nothing else is created; when
// only the menu bar fails, the gadgets are still created.
void buildMainWindow();
