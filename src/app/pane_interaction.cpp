/*
 * Maps pointer events on either pane to a screen cell: a left-button press flips the cell as an
 * edit-history step, a move writes the cell's read-out into the window title, and both redraw the
 * panes with that cell highlighted. The read-out takes the attribute straight from ScreenBuffer.
 */
#include "app/pane_interaction.h"

#include "app/main_window.h"
#include "app/panes.h"
#include "app/program_state.h"
#include "app/screen_history.h"
#include "platform/gadgets.h"
#include "platform/memory.h"
#include "platform/text.h"
#include "platform/window.h"
#include "screen/layout.h"
#include "screen/operations.h"

std::optional<Cell> cellUnderPointer(int gadget) {
    // A cell is 8 screen pixels of PaneScale pane pixels each; a position
    // left of or above the pane gives no cell.
    const auto cellOf = [](std::int32_t position) {
        // Negative positions need their own case: division rounds toward zero and would put
        // -1..-15 in cell 0. Example: 47 / 16 gives cell 2.
        return position < 0 ? -1 : position / (8 * PaneScale);
    };
    const Cell cell{cellOf(gadgetAttribute(gadget, PointerX)),
                    cellOf(gadgetAttribute(gadget, PointerY))};
    if (cell.cx < 0 || cell.cx >= CellColumns || cell.cy < 0 || cell.cy >= CellRows) {
        return std::nullopt;
    }
    return cell;
}

std::string titleReadout(Cell cell, int attribute, const std::string& fileName) {
    // Example: attribute 0x47 gives "01000111", grouped as 01:000:111.
    const std::string digits = padLeft(binaryText(attribute, 8), 8, "0");
    const std::string groups =
        midText(digits, 1, 2) + ":" + midText(digits, 3, 3) + ":" + midText(digits, 6, 3);
    return "x:" + decimalText(cell.cx) + " y:" + decimalText(cell.cy) + " attribute:" + groups +
           " file:" + fileName;
}

void handlePaneEvent() {
    const int type = eventType();
    if (type != LeftButtonDown && type != MouseMove) {
        return;
    }
    const std::optional<Cell> cell = cellUnderPointer(eventGadgetNumber());
    if (!cell) {
        return;
    }
    if (type == LeftButtonDown) {
        editScreen([&](ScreenBytes screen) { flipCell(screen, cell->cx, cell->cy); });
    } else {
        const int attribute = peekByte(ScreenBuffer + attributeOffset(cell->cx, cell->cy));
        setWindowTitle(MainWindow, titleReadout(*cell, attribute, CurrentFileName));
    }
    renderPanes(cell->cx, cell->cy);
}
