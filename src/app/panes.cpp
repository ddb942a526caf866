#include "app/panes.h"

#include "app/main_window.h"
#include "app/program_state.h"
#include "display/pane_redraw.h"
#include "platform/gadgets.h"
#include "platform/pictures.h"
#include "screen/layout.h"

namespace {

// One pane of the window: its gadget and what it last drew on which picture.
struct WindowPane {
    int gadget;
    PaneRedraw redraw;
    DrawingTarget drawnOn = 0;
};

WindowPane panes[] = {{MonoPane, PaneRedraw(PaneKind::Mono, PaneScale)},
                      {ColourPane, PaneRedraw(PaneKind::Colour, PaneScale)}};

}  // namespace

void renderPanes(int column, int row) {
    const bool grid = gadgetState(GridBox) != 0;
    const ScreenView screen(ScreenBuffer, ScreenSize);
    for (WindowPane& pane : panes) {
        const DrawingTarget target = canvasOutput(pane.gadget);
        if (target == 0) {
            continue;
        }
        // A new canvas has a new picture: it holds nothing drawn yet.
        if (target != pane.drawnOn) {
            pane.redraw.forget();
            pane.drawnOn = target;
        }
        showCanvasAreas(pane.gadget,
                        pane.redraw.redraw(screen, column, row, grid, pictureSpan(target)));
    }
}
