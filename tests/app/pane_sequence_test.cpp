// The panes through the real program: after every step of a random sequence
// of user actions (movements, clicks, Invert, Optimize, the grid on and off,
// files dropped, the pointer leaving the panes and coming back) both
// pictures are, pixel for pixel, what the plain model draws from the screen
// image; and an expose still repaints a whole pane.

#include <gtest/gtest.h>

#include <QImage>
#include <QMainWindow>
#include <QRegion>
#include <QTest>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/program_state.h"
#include "platform/gadgets.h"
#include "platform/qt_access.h"
#include "program_driver.h"
#include "support/file_bytes.h"
#include "support/pane_model.h"
#include "support/scratch_folder.h"

namespace {

constexpr int Width = 508;
constexpr int Height = 380;

QPoint cellCentre(int cx, int cy) {
    return {16 * cx + 8, 16 * cy + 8};
}

class PaneSequence : public ProgramTest, protected ScratchFolder {
  protected:
    PaneSequence() : ScratchFolder("sequence") {}

    // Both panes against the model, with the cell the test expects highlighted.
    void expectPanes(const std::string& step) {
        PaneSettings settings{false, column_, row_, gadgetState(GridBox) != 0, 2};
        EXPECT_EQ(firstPixelUnlikeTheModel(ColourPane, settings), "") << step;
        settings.mono = true;
        EXPECT_EQ(firstPixelUnlikeTheModel(MonoPane, settings), "") << step;
    }

    void highlight(int cx, int cy) {
        column_ = cx;
        row_ = cy;
    }

    int column_ = -1;
    int row_ = -1;
};

TEST_F(PaneSequence, EveryStepShowsWhatTheModelDraws) {
    std::mt19937 random(6912);
    const auto any = [&](int count) { return static_cast<int>(random() % count); };
    const std::vector<std::string> files = {path("a.scr"), path("b.scr")};
    writeBytes(files[0], bytePattern(6912, 1));
    writeBytes(files[1], bytePattern(6912, 2));
    // The pane the pointer has moved over since it entered it, if any: only
    // there does a single movement reach the program (the first movement
    // after the pointer comes onto a pane only enters it).
    int trackedPane = -1;
    for (int step = 0; step < 60; ++step) {
        const int gadget = any(2) == 0 ? MonoPane : ColourPane;
        const int cx = any(32);
        const int cy = any(24);
        std::string what;
        switch (any(9)) {
            case 0:
            case 1:
            case 2:
                what = "move";
                if (trackedPane == gadget) {
                    QTest::mouseMove(pane(gadget), cellCentre(cx, cy));
                } else {
                    movePointerOnto(gadget, cellCentre(cx, cy));
                }
                trackedPane = gadget;
                highlight(cx, cy);
                break;
            case 3:
                what = "click";
                clickPane(gadget, cellCentre(cx, cy));
                if (trackedPane != gadget) {
                    trackedPane = -1;
                }
                highlight(cx, cy);
                break;
            case 4:
                what = any(2) == 0 ? "Invert" : "Optimize";
                chooseMenuItem(QString::fromStdString(what));
                highlight(-1, -1);
                break;
            case 5:
                what = "grid";
                QTest::mouseClick(gadgetWidget(GridBox), Qt::LeftButton);
                trackedPane = -1;  // the pointer went to the box
                highlight(-1, -1);
                break;
            case 6:
                what = "drop";
                dropFiles(pane(gadget), {files[static_cast<std::size_t>(any(2))]});
                highlight(-1, -1);
                break;
            default:
                // Off the panes: the highlight stays where it was.
                what = "leave";
                QTest::mouseMove(windowWidget(MainWindow), QPoint(1060, 480));
                trackedPane = -1;
                break;
        }
        ASSERT_TRUE(serveEvents());
        expectPanes("step " + std::to_string(step) + ": " + what);
        if (HasFailure()) {
            return;
        }
    }
}

TEST_F(PaneSequence, AnExposeRepaintsBothPanesWhole) {
    writeBytes(path("a.scr"), bytePattern(6912, 3));
    dropFiles(pane(MonoPane), {path("a.scr")});
    movePointerOnto(ColourPane, cellCentre(5, 6));
    ASSERT_TRUE(serveEvents());
    QMainWindow* window = windowWidget(MainWindow);
    PanePaints mono(pane(MonoPane));
    PanePaints colour(pane(ColourPane));
    window->hide();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    EXPECT_EQ(mono.painted, QRegion(0, 0, Width, Height));
    EXPECT_EQ(colour.painted, QRegion(0, 0, Width, Height));
    highlight(5, 6);
    expectPanes("after the expose");
}

}  // namespace
