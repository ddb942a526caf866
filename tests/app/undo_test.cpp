// Undo and Redo through the real program: the Edit menu and its shortcuts
// take the screen back through the changes made by clicks, Invert and
// Optimize and forward again, and both panes show what the plain model draws
// from the screen each time.

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/program_state.h"
#include "platform/qt_access.h"
#include "program_driver.h"
#include "screen/layout.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace {

using ScreenCopy = std::vector<std::uint8_t>;

ScreenCopy currentScreen() {
    return ScreenCopy(ScreenBuffer, ScreenBuffer + ScreenSize);
}

QPoint cellCentre(int cx, int cy) {
    return {16 * cx + 8, 16 * cy + 8};
}

// Undo and Redo are chosen from the menu or pressed as their shortcuts.
enum class Via { Menu, Keys };

void undo(Via via) {
    if (via == Via::Menu) {
        chooseMenuItem("Undo");
    } else {
        pressOnMainWindow(Qt::Key_Z, Qt::ControlModifier);
    }
}

void redo(Via via) {
    if (via == Via::Menu) {
        chooseMenuItem("Redo");
    } else {
        pressOnMainWindow(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }
}

class UndoTest : public ProgramTest, protected ScratchFolder {
  protected:
    UndoTest() : ScratchFolder("undo") {}

    // Loads `screen` from a file dropped on a pane, as a user would.
    void load(const ScreenCopy& screen, const std::string& name = "loaded.scr") {
        writeBytes(path(name), screen);
        dropFiles(pane(MonoPane), {path(name)});
        ASSERT_TRUE(serveEvents());
        ASSERT_EQ(currentScreen(), screen);
    }

    void click(int cx, int cy) {
        clickPane(ColourPane, cellCentre(cx, cy));
        ASSERT_TRUE(serveEvents());
    }

    void choose(const char* label) {
        chooseMenuItem(label);
        ASSERT_TRUE(serveEvents());
    }

    void step(void (*action)(Via), Via via) {
        action(via);
        ASSERT_TRUE(serveEvents());
    }

    // Both panes show ScreenBuffer, no cell highlighted, no grid.
    void expectPanesShowTheScreen(const std::string& when) {
        PaneSettings settings{false, -1, -1, false, 2};
        EXPECT_EQ(firstPixelUnlikeTheModel(ColourPane, settings), "") << when;
        settings.mono = true;
        EXPECT_EQ(firstPixelUnlikeTheModel(MonoPane, settings), "") << when;
    }
};

TEST_F(UndoTest, TheEditMenuFollowsTheOtherTwoWithUndoAndRedo) {
    QStringList titles;
    QStringList editItems;
    for (const QAction* title : windowWidget(MainWindow)->menuBar()->actions()) {
        titles << title->text();
        if (title->text() == "Edit") {
            for (const QAction* item : title->menu()->actions()) {
                editItems << item->text();
            }
        }
    }
    EXPECT_EQ(titles, QStringList({"File", "Operations", "Edit"}));
    EXPECT_EQ(editItems, QStringList({"Undo\tCtrl+Z", "Redo\tCtrl+Shift+Z"}));
}

// A click, Optimize and Invert, undone one by one back to the loaded screen
// and redone one by one, alternately from the menu and by the shortcuts.
TEST_F(UndoTest, UndoGoesBackThroughEveryChangeAndRedoReplaysThem) {
    load(sampleScreen());
    std::vector<ScreenCopy> states{currentScreen()};
    click(5, 7);
    states.push_back(currentScreen());
    choose("Optimize");
    states.push_back(currentScreen());
    choose("Invert");
    states.push_back(currentScreen());
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_NE(states[i], states[i - 1]) << "change " << i << " changed nothing";
    }

    for (std::size_t i = states.size() - 1; i > 0; --i) {
        step(undo, i % 2 == 0 ? Via::Menu : Via::Keys);
        EXPECT_EQ(currentScreen(), states[i - 1]) << "undo back to state " << i - 1;
        expectPanesShowTheScreen("after undoing back to state " + std::to_string(i - 1));
    }
    for (std::size_t i = 1; i < states.size(); ++i) {
        step(redo, i % 2 == 0 ? Via::Menu : Via::Keys);
        EXPECT_EQ(currentScreen(), states[i]) << "redo of state " << i;
        expectPanesShowTheScreen("after redoing state " + std::to_string(i));
    }
    EXPECT_TRUE(dialogs().messages().empty());
}

// At either end of the history Undo and Redo change nothing, draw nothing
// and say nothing: on a fresh start the panes stay blank.
TEST_F(UndoTest, WithNothingToUndoOrRedoNothingHappens) {
    for (const Via via : {Via::Menu, Via::Keys}) {
        step(undo, via);
        step(redo, via);
    }
    EXPECT_EQ(currentScreen(), ScreenCopy(ScreenSize, 0));
    EXPECT_TRUE(dialogs().messages().empty());
    for (const int gadget : {MonoPane, ColourPane}) {
        EXPECT_EQ(panePicture(gadget).pixel(0, 0), qRgb(255, 255, 255)) << gadget;
        EXPECT_EQ(panePicture(gadget).pixel(507, 379), qRgb(255, 255, 255)) << gadget;
    }

    load(sampleScreen());
    click(1, 1);
    const ScreenCopy clicked = currentScreen();
    step(redo, Via::Menu);  // nothing was undone
    EXPECT_EQ(currentScreen(), clicked);
    step(undo, Via::Menu);
    step(undo, Via::Keys);  // one step only
    EXPECT_EQ(currentScreen(), sampleScreen());
    EXPECT_TRUE(dialogs().messages().empty());
}

TEST_F(UndoTest, ANewChangeAfterUndoDropsWhatWasUndone) {
    load(sampleScreen());
    click(3, 3);
    const ScreenCopy firstClick = currentScreen();
    click(4, 4);
    step(undo, Via::Keys);
    ASSERT_EQ(currentScreen(), firstClick);

    click(20, 10);
    const ScreenCopy newChange = currentScreen();
    step(redo, Via::Keys);  // the click on (4, 4) is gone
    EXPECT_EQ(currentScreen(), newChange);
    step(undo, Via::Keys);  // the new change is the step undone
    EXPECT_EQ(currentScreen(), firstClick);
}

// A screen that is refused leaves the history as it was; a loaded one
// starts afresh, with nothing to undo or redo.
TEST_F(UndoTest, ALoadClearsTheHistoryAndARefusedFileDoesNot) {
    load(sampleScreen());
    click(6, 6);
    choose("Invert");
    step(undo, Via::Menu);  // Invert undone, ready to be redone
    writeBytes(path("short.scr"), ScreenCopy(ScreenSize - 1, 1));
    dropFiles(pane(ColourPane), {path("short.scr")});
    ASSERT_TRUE(serveEvents());
    ASSERT_EQ(dialogs().messages(),
              (std::vector<ShownMessage>{{"Error", "this is not ZX Spectrum picture!"}}));
    step(redo, Via::Menu);
    step(undo, Via::Menu);
    step(undo, Via::Menu);
    EXPECT_EQ(currentScreen(), sampleScreen()) << "the history survives a refused file";

    click(6, 6);
    choose("Invert");
    step(undo, Via::Menu);
    const ScreenCopy other = bytePattern(ScreenSize, 7);
    load(other, "other.scr");
    for (void (*action)(Via) : {undo, redo}) {
        step(action, Via::Menu);
        EXPECT_EQ(currentScreen(), other);
    }
    expectPanesShowTheScreen("after a load, Undo and Redo");
}

// Optimize that finds nothing to re-encode changes no byte: it is no step
// to undo, and what was undone before it can still be redone.
TEST_F(UndoTest, ACommandThatChangesNoByteIsNoStep) {
    // Ink 1 and paper 2 in every cell: no neighbour shares a colour in the
    // other role, so Optimize re-encodes nothing.
    ScreenCopy screen = bytePattern(ScreenSize, 3);
    std::fill(screen.begin() + AttributeStart, screen.end(), 0x11);
    load(screen);
    click(3, 3);
    const ScreenCopy clicked = currentScreen();
    step(undo, Via::Keys);
    choose("Optimize");
    ASSERT_EQ(currentScreen(), screen);
    step(redo, Via::Keys);
    EXPECT_EQ(currentScreen(), clicked);
    step(undo, Via::Keys);
    step(undo, Via::Keys);
    EXPECT_EQ(currentScreen(), screen);
}

// The history keeps the latest 1,000 steps: after 1,001 clicks, Undo goes
// back to the screen after the first click and no further.
TEST_F(UndoTest, TheHistoryKeepsTheLatestThousandSteps) {
    constexpr int Steps = 1000;
    load(sampleScreen());
    ScreenCopy afterFirst;
    for (int i = 0; i <= Steps; ++i) {
        // Cells in turn: the 769th click flips the first cell back, but every
        // screen on the way differs from the one before.
        click(i % CellColumns, (i / CellColumns) % CellRows);
        if (i == 0) {
            afterFirst = currentScreen();
        }
    }
    for (int i = 0; i < Steps; ++i) {
        chooseMenuItem("Undo");
    }
    ASSERT_TRUE(serveEvents());
    EXPECT_EQ(currentScreen(), afterFirst);
    step(undo, Via::Keys);
    EXPECT_EQ(currentScreen(), afterFirst);
}

}  // namespace
