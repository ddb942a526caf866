/*
 * Opens the main window, then adds its menu bar and menus, two canvas panes and two checkboxes at
 * fixed places. The menus depend on a menu bar built on the window's native handle, and nothing is
 * created when the window does not open.
 */
#include "app/main_window.h"

#include "platform/gadgets.h"
#include "platform/window.h"

namespace {

constexpr int MenuBar = 0;
constexpr std::uint32_t WindowFlags = WindowTitleBar | WindowSystemMenu | WindowSizable;
// A bordered canvas that keeps the pointer while a button pressed on it is held.
constexpr int PaneFlags = CanvasBorder | CanvasClipPointer;

void buildMenus() {
    addMenuTitle("File");
    addMenuItem(OpenItem, "Open..\tCtrl+O");
    addMenuItem(SaveItem, "Save\tCtrl+S");
    addMenuSeparator();
    addMenuItem(QuitItem, "Quit\tCtrl+Q");
    addMenuTitle("Operations");
    addMenuItem(OptimizeItem, "Optimize");
    addMenuItem(InvertItem, "Invert");
    addMenuItem(SaveSplitItem, "Save picture+attributes");
    addMenuTitle("Edit");
    addMenuItem(UndoItem, "Undo\tCtrl+Z");
    addMenuItem(RedoItem, "Redo\tCtrl+Shift+Z");
}

}  // namespace

void buildMainWindow() {
    // Any change to the flag constants stops the build here.
    static_assert(WindowFlags == 0xCC0000);
    if (openWindow(MainWindow, 381, 118, 1073, 510, "New window ( 0 )", WindowFlags) == 0) {
        return;
    }
    if (createMenuBar(MenuBar, nativeWindowHandle(MainWindow)) != 0) {
        buildMenus();
    }
    // 512 x 384 is the 256 x 192 screen at PaneScale 2, below the 20-pixel checkbox row.
    createCanvas(MonoPane, 0, 20, 512, 384, PaneFlags);
    createCanvas(ColourPane, 530, 20, 512, 384, PaneFlags);
    createCheckBox(CorrectModeBox, 10, 0, 270, 20, "Correct Mode");
    createCheckBox(GridBox, 280, 0, 270, 20, "Grid");
}
