// The real program, started in this process: pointer read-out, cell edits,
// the menu commands and their messages, driven through real widgets.

#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QImage>
#include <QMainWindow>
#include <QRegion>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/program_state.h"
#include "platform/gadgets.h"
#include "platform/qt_access.h"
#include "program_driver.h"
#include "screen/layout.h"
#include "screen/operations.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

using ScreenCopy = std::vector<std::uint8_t>;

// The copy holds all ScreenSize bytes of ScreenBuffer, so comparing copies compares whole screens.
ScreenCopy currentScreen() {
    return ScreenCopy(ScreenBuffer, ScreenBuffer + ScreenSize);
}

// Writes straight into ScreenBuffer without any event, so nothing is redrawn by this alone.
// std::copy writes as many bytes as the copy holds, so it must not exceed ScreenSize.
void setScreen(const ScreenCopy& screen) {
    std::copy(screen.begin(), screen.end(), ScreenBuffer);
}

// The centre of cell (cx, cy) in pane pixels: one cell is 16 x 16.
QPoint cellCentre(int cx, int cy) {
    // Each screen pixel is 2 x 2 pane pixels, so cell (3, 2) has its centre at (56, 40).
    return {16 * cx + 8, 16 * cy + 8};
}

// A colour as the pane picture stores it, for readable comparisons.
struct Colour {
    int red, green, blue;
    friend bool operator==(const Colour&, const Colour&) = default;
};
std::ostream& operator<<(std::ostream& out, const Colour& c) {
    return out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

// QColor gives each component in 0..255, matching how the Colour constants are written.
Colour colourAt(const QImage& picture, int x, int y) {
    const QColor c = picture.pixelColor(x, y);
    return {c.red(), c.green(), c.blue()};
}

// The whole pane picture is fetched again on every call, so each reading shows the pane as it is
// right now.
Colour paneColour(int gadget, int x, int y) {
    return colourAt(panePicture(gadget), x, y);
}

constexpr Colour White{255, 255, 255};
constexpr Colour Grey{127, 127, 127};
constexpr Colour Black{0, 0, 0};
constexpr Colour Blue{0, 0, 255};

// Stops at the first pixel of any other colour. Every pixel is read through paneColour.
bool paneIsAll(int gadget, Colour colour) {
    const QImage& picture = panePicture(gadget);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (paneColour(gadget, x, y) != colour) {
                return false;
            }
        }
    }
    return true;
}

// Stops at the first pixel of the given colour, and is false only after every pixel has been
// checked.
bool paneHasColour(int gadget, Colour colour) {
    const QImage& picture = panePicture(gadget);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (paneColour(gadget, x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

// Each test gets a folder of its own, which is also the working directory.
class ProgramWithFiles : public ProgramTest, protected ScratchFolder {
  protected:
    ProgramWithFiles() : ScratchFolder("program") {}

    // The base SetUp starts the program first. The working directory then becomes the test's
    // folder, so files the program writes under relative names land there.
    void SetUp() override {
        ProgramTest::SetUp();
        fs::current_path(folder());
    }

    // Writes a screen file and loads it by dropping it on a pane.
    std::string loadScreen(const ScreenCopy& screen, const std::string& name = "picture.scr") {
        // The checks are EXPECT rather than ASSERT because the function returns a value. The file
        // is always dropped on the bitmap pane.
        std::string file = path(name);
        writeBytes(file, screen);
        dropFiles(pane(MonoPane), {file});
        EXPECT_TRUE(serveEvents());
        EXPECT_EQ(CurrentFileName, file);
        return file;
    }
};

}  // namespace

// A fresh program shows an all-zero screen, the starting title and both panes entirely white.
TEST_F(ProgramTest, StartsWithBlankPanesTheStartingTitleAndNoFile) {
    EXPECT_EQ(windowTitleText(), "New window ( 0 )");
    EXPECT_EQ(CurrentFileName, "");
    EXPECT_EQ(currentScreen(), ScreenCopy(ScreenSize, 0));
    EXPECT_TRUE(paneIsAll(MonoPane, White));
    EXPECT_TRUE(paneIsAll(ColourPane, White));
}

TEST_F(ProgramTest, TitleReadsOutTheCellUnderThePointer) {
    // Each case writes its attribute into ScreenBuffer before the pointer moves, so the read-out
    // reflects it. The cell is the pane position divided by 16: (99, 63) gives (6, 3), and (507,
    // 379) gives (31, 23), the last cell. The attribute is printed as its top two bits, next three
    // and low three: 71 = 0b01000111 gives 01:000:111, and 0x3A = 0b00111010 gives 00:111:010.
    const struct {
        int gadget;
        QPoint position;
        int cx, cy;
        std::uint8_t attribute;
        const char* title;
    } cases[] = {
        {MonoPane, {6 * 16 + 3, 3 * 16 + 15}, 6, 3, 71, "x:6 y:3 attribute:01:000:111 file:"},
        {ColourPane, {15, 15}, 0, 0, 0, "x:0 y:0 attribute:00:000:000 file:"},
        {ColourPane, {16, 16}, 1, 1, 255, "x:1 y:1 attribute:11:111:111 file:"},
        {MonoPane, {507, 379}, 31, 23, 184, "x:31 y:23 attribute:10:111:000 file:"},
        {ColourPane, {200, 300}, 12, 18, 0x3A, "x:12 y:18 attribute:00:111:010 file:"},
    };
    // Cases run in order on one program, and each new movePointerOnto enters its pane again.
    for (const auto& c : cases) {
        ScreenBuffer[attributeOffset(c.cx, c.cy)] = c.attribute;
        movePointerOnto(c.gadget, c.position);
        ASSERT_TRUE(serveEvents());
        EXPECT_EQ(windowTitleText(), c.title);
    }
}

// A single movement onto a pane that was not entered before changes neither the title nor the
// pane. A second movement one pixel away is then read out.
TEST_F(ProgramTest, FirstMovementOntoAPaneOnlyEntersIt) {
    QTest::mouseMove(pane(ColourPane), cellCentre(4, 4));
    ASSERT_TRUE(serveEvents());
    EXPECT_EQ(windowTitleText(), "New window ( 0 )");
    EXPECT_TRUE(paneIsAll(ColourPane, White));

    QTest::mouseMove(pane(ColourPane), cellCentre(4, 4) + QPoint(1, 1));
    ASSERT_TRUE(serveEvents());
    EXPECT_EQ(windowTitleText(), "x:4 y:4 attribute:00:000:000 file:");
}

TEST_F(ProgramTest, MovementHighlightsTheCellOnBothPanesOfTheBlankScreen) {
    // The cell (3, 2) spans pane pixels 48..63 by 32..47. Pixels just outside it, at (47, 32) and
    // (64, 48), show black.
    movePointerOnto(MonoPane, cellCentre(3, 2));
    ASSERT_TRUE(serveEvents());
    for (const int gadget : {MonoPane, ColourPane}) {
        // Attribute 0 complemented is 255: clear pixels bright white.
        EXPECT_EQ(paneColour(gadget, 16 * 3, 16 * 2), White) << gadget;
        EXPECT_EQ(paneColour(gadget, 16 * 3 + 15, 16 * 2 + 15), White) << gadget;
        EXPECT_EQ(paneColour(gadget, 16 * 3 - 1, 16 * 2), Black) << gadget;
        EXPECT_EQ(paneColour(gadget, 16 * 3 + 16, 16 * 2 + 16), Black) << gadget;
    }
}

// Only the cell the highlight left and the cell it reached are drawn, and
// only they go to the window system, when the event wait next runs.
TEST_F(ProgramTest, AMovementToAnotherCellShowsJustTheTwoCellsOfEachPane) {
    // The first movement is served and its paints are flushed before the watchers are installed,
    // so only the paints of the second movement are counted.
    movePointerOnto(ColourPane, cellCentre(3, 2));
    ASSERT_TRUE(serveEvents());
    QCoreApplication::processEvents();
    PanePaints mono(pane(MonoPane));
    PanePaints colour(pane(ColourPane));
    // The pointer is already tracked on the colour pane, so one plain movement reaches the
    // program.
    QTest::mouseMove(pane(ColourPane), cellCentre(30, 20));
    ASSERT_TRUE(serveEvents());
    QCoreApplication::processEvents();
    // The cell the highlight leaves, (3, 2) at (48, 32), and the cell it reaches, (30, 20) at
    // (480, 320).
    const QRegion twoCells = QRegion(16 * 3, 16 * 2, 16, 16) + QRegion(16 * 30, 16 * 20, 16, 16);
    EXPECT_EQ(mono.painted, twoCells);
    EXPECT_EQ(colour.painted, twoCells);
    EXPECT_EQ(windowTitleText(), "x:30 y:20 attribute:00:000:000 file:");
}

TEST_F(ProgramWithFiles, TitleEndsWithTheLoadedFile) {
    // The space in the name appears verbatim at the end of the title.
    const std::string file = loadScreen(ScreenCopy(ScreenSize, 0), "with space.scr");
    movePointerOnto(ColourPane, cellCentre(0, 0));
    ASSERT_TRUE(serveEvents());
    EXPECT_EQ(windowTitleText(), "x:0 y:0 attribute:00:000:000 file:" + file);
}

TEST_F(ProgramWithFiles, PanesShowTheBitmapAndTheColoursOfAKnownScreen) {
    // Cell (2, 1): attribute 71 (bright, paper 0, ink 7), pixel row 3 holds 240.
    ScreenCopy screen(ScreenSize, 0);
    screen[attributeOffset(2, 1)] = 71;
    screen[cellRowOffset(2, 1, 3)] = 240;
    loadScreen(screen);

    // Pixel row 8 x 1 + 3 = 11 of the screen is pane rows 22 and 23.
    const int y = 2 * (8 * 1 + 3);
    const struct {
        int gadget;
        bool highlighted;
        Colour set, clear;
    } cases[] = {
        {ColourPane, false, White, Black},
        {MonoPane, false, Grey, Black},
        // Highlighted: 71 complemented is 184 (paper 7, ink 0, not bright).
        {ColourPane, true, Black, Grey},
        // On the bitmap pane 7 complemented is 248 (bright, paper 7, ink 0).
        {MonoPane, true, Black, White},
    };
    for (const auto& c : cases) {
        if (c.highlighted) {
            movePointerOnto(MonoPane, cellCentre(2, 1));
            ASSERT_TRUE(serveEvents());
        }
        // 240 is 0b11110000, so the cell's first four pixels are set and the last four are clear.
        // Cell column 2 starts at screen pixel 16, which is pane x 32, and each screen pixel
        // covers two pane columns and two pane rows.
        for (int d = 0; d < 8; ++d) {
            const Colour expected = d < 4 ? c.set : c.clear;
            for (const int dy : {0, 1}) {
                EXPECT_EQ(paneColour(c.gadget, 32 + 2 * d, y + dy), expected)
                    << "pane " << c.gadget << " highlighted " << c.highlighted << " pixel " << d;
                EXPECT_EQ(paneColour(c.gadget, 32 + 2 * d + 1, y + dy), expected);
            }
        }
    }
}

TEST_F(ProgramWithFiles, PanesShowPixelColumn253AndRow189ButNotTheLastTwo) {
    ScreenCopy screen(ScreenSize, 0);
    for (int cy = 0; cy < CellRows; ++cy) {
        for (int cx = 0; cx < CellColumns; ++cx) {
            screen[attributeOffset(cx, cy)] = 0x42;  // bright, paper 0, ink 2: red on black
        }
    }
    // Pixel 253 is in byte 31 of its row at bit 5 from the left, which gives the mask 0b100.
    screen[bitmapOffset(253, 10)] = 0b0000'0100;  // pixel 253 of row 10
    screen[bitmapOffset(8, 189)] = 0b1000'0000;   // pixel 8 of row 189
    screen[bitmapOffset(255, 20)] = 0b0000'0001;  // pixel 255: beyond the pane
    loadScreen(screen);

    // Screen pixel 253 of row 10 is pane (506..507, 20..21), and pixel 8 of row 189 is pane
    // (16..17, 378..379). Pixel 255 would start at pane x 510, past the 508-pixel width.
    const Colour red{255, 0, 0};
    for (const int gadget : {MonoPane, ColourPane}) {
        EXPECT_EQ(panePicture(gadget).size(), QSize(508, 380));
    }
    EXPECT_EQ(paneColour(ColourPane, 506, 20), red);
    EXPECT_EQ(paneColour(ColourPane, 507, 21), red);
    EXPECT_EQ(paneColour(ColourPane, 16, 378), red);
    EXPECT_EQ(paneColour(ColourPane, 17, 379), red);
    // The bitmap pane shows the same set pixel in grey, whatever its ink.
    EXPECT_EQ(paneColour(MonoPane, 506, 20), Grey);
    // Row 20 of the screen has no set pixel near column 253, so its last pane column stays black.
    EXPECT_EQ(paneColour(ColourPane, 507, 40), Black);
}

// With the grid on, x 0, 16 and 496 (= 31 x 16) and y 16 are grid lines. Columns and rows 15 and
// 17 are not.
TEST_F(ProgramTest, GridRunsAlongTheFirstPixelColumnAndRowOfEveryCell) {
    QTest::mouseClick(gadgetWidget(GridBox), Qt::LeftButton);
    ASSERT_TRUE(serveEvents());
    ASSERT_EQ(gadgetState(GridBox), 1);
    for (const int gadget : {MonoPane, ColourPane}) {
        EXPECT_EQ(paneColour(gadget, 16, 100), Blue) << gadget;
        EXPECT_EQ(paneColour(gadget, 100, 16), Blue) << gadget;
        EXPECT_EQ(paneColour(gadget, 0, 5), Blue) << gadget;
        EXPECT_EQ(paneColour(gadget, 496, 379), Blue) << gadget;
        EXPECT_EQ(paneColour(gadget, 15, 100), Black) << gadget;
        EXPECT_EQ(paneColour(gadget, 100, 15), Black) << gadget;
        EXPECT_EQ(paneColour(gadget, 17, 17), Black) << gadget;
    }

    // A second click turns the grid off, and no blue is left on either pane.
    QTest::mouseClick(gadgetWidget(GridBox), Qt::LeftButton);
    ASSERT_TRUE(serveEvents());
    ASSERT_EQ(gadgetState(GridBox), 0);
    for (const int gadget : {MonoPane, ColourPane}) {
        EXPECT_FALSE(paneHasColour(gadget, Blue)) << gadget;
        EXPECT_TRUE(paneIsAll(gadget, Black)) << gadget;
    }
}

// Ticking the box neither changes the screen nor redraws the bitmap pane, which stays white as at
// start even though setScreen filled ScreenBuffer. A click afterwards still flips the cell exactly
// as flipCell does.
TEST_F(ProgramTest, CorrectModeChangesNothing) {
    const ScreenCopy before = sampleScreen();
    setScreen(before);
    QTest::mouseClick(gadgetWidget(CorrectModeBox), Qt::LeftButton);
    ASSERT_TRUE(serveEvents());
    EXPECT_EQ(gadgetState(CorrectModeBox), 1);
    EXPECT_EQ(currentScreen(), before);
    EXPECT_TRUE(paneIsAll(MonoPane, White));

    clickPane(ColourPane, cellCentre(9, 9));
    ASSERT_TRUE(serveEvents());
    ScreenCopy flipped = before;
    flipCell(ScreenBytes(flipped.data(), ScreenSize), 9, 9);
    EXPECT_EQ(currentScreen(), flipped);
}

TEST_F(ProgramTest, AClickFlipsTheCellAndASecondClickOnTheOtherPaneRestoresIt) {
    const ScreenCopy before = sampleScreen();
    setScreen(before);
    movePointerOnto(ColourPane, cellCentre(5, 7));
    ASSERT_TRUE(serveEvents());
    const std::string titleBefore = windowTitleText();
    const QImage colourBefore = panePicture(ColourPane).copy();
    const QImage monoBefore = panePicture(MonoPane).copy();

    // The expected screen is the sample with flipCell applied to a copy, so the click must do
    // exactly that.
    clickPane(ColourPane, cellCentre(5, 7));
    ASSERT_TRUE(serveEvents());
    ScreenCopy flipped = before;
    flipCell(ScreenBytes(flipped.data(), ScreenSize), 5, 7);
    EXPECT_EQ(currentScreen(), flipped);
    // The colours stay, the bitmap of that cell is inverted; the title keeps
    // the reading from before the click.
    EXPECT_EQ(panePicture(ColourPane), colourBefore);
    // Pane row 16 x 7 + 4 is inside cell row 7. Every one of the cell's 16 pane columns must
    // change colour.
    for (int x = 16 * 5; x < 16 * 6; ++x) {
        EXPECT_NE(paneColour(MonoPane, x, 16 * 7 + 4), colourAt(monoBefore, x, 16 * 7 + 4)) << x;
    }
    EXPECT_EQ(windowTitleText(), titleBefore);

    // A flip undone by a second flip brings back the screen from before, even when the second
    // click is on the other pane.
    clickPane(MonoPane, cellCentre(5, 7));
    ASSERT_TRUE(serveEvents());
    EXPECT_EQ(currentScreen(), before);
}

TEST_F(ProgramTest, ADoubleClickFlipsTheCellTwice) {
    const ScreenCopy before = sampleScreen();
    setScreen(before);
    // The double click must leave the screen as it was before it.
    QTest::mouseDClick(pane(MonoPane), Qt::LeftButton, Qt::NoModifier, cellCentre(1, 2));
    ASSERT_TRUE(serveEvents());
    EXPECT_EQ(currentScreen(), before);
}

TEST_F(ProgramTest, OptimizeAndInvertChangeTheWholeScreenAndRedraw) {
    // The expected screen comes from running the same operation on a copy of the sample, so the
    // menu command must match it byte for byte.
    const struct {
        const char* label;
        void (*operation)(ScreenBytes);
    } cases[] = {{"Optimize", optimizeScreen}, {"Invert", invertScreen}};
    for (const auto& c : cases) {
        ScreenCopy expected = sampleScreen();
        setScreen(expected);
        c.operation(ScreenBytes(expected.data(), ScreenSize));
        chooseMenuItem(c.label);
        ASSERT_TRUE(serveEvents());
        EXPECT_EQ(currentScreen(), expected) << c.label;
    }
}

// Only the BitmapSize bitmap bytes become 255; the attributes stay 0.
TEST_F(ProgramTest, InvertOnTheBlankScreenFillsTheBitmap) {
    chooseMenuItem("Invert");
    ASSERT_TRUE(serveEvents());
    ScreenCopy expected(ScreenSize, 0);
    std::fill(expected.begin(), expected.begin() + BitmapSize, 255);
    EXPECT_EQ(currentScreen(), expected);
    // Every pixel set: grey ink on the bitmap pane, black ink on the colour pane.
    EXPECT_TRUE(paneIsAll(MonoPane, Grey));
    EXPECT_TRUE(paneIsAll(ColourPane, Black));
}

// The queued path is selected and accepted in the requester. The screen and CurrentFileName then
// match the file, and no message box appears.
TEST_F(ProgramWithFiles, OpenLoadsTheChosenFile) {
    const ScreenCopy screen = sampleScreen();
    const std::string file = path("chosen.scr");
    writeBytes(file, screen);
    dialogs().answerNextRequesterWith(file);
    chooseMenuItem("Open..");
    ASSERT_TRUE(serveEvents());
    EXPECT_EQ(dialogs().requesterTitles(), std::vector<std::string>{"Please choose file to load"});
    EXPECT_TRUE(dialogs().messages().empty());
    EXPECT_EQ(currentScreen(), screen);
    EXPECT_EQ(CurrentFileName, file);
    EXPECT_FALSE(paneIsAll(ColourPane, White));
}

TEST_F(ProgramWithFiles, ControlOOpensTheRequesterToo) {
    const std::string file = path("by-key.scr");
    writeBytes(file, sampleScreen());
    dialogs().answerNextRequesterWith(file);
    // pressOnMainWindow waits until the main window is active again before pressing Control+O.
    pressOnMainWindow(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(serveEvents());
    EXPECT_EQ(CurrentFileName, file);
}

// An empty answer cancels the requester. This shows an Information message and keeps the loaded
// file and its screen.
TEST_F(ProgramWithFiles, CancellingTheRequesterChangesNothing) {
    const std::string file = loadScreen(sampleScreen());
    dialogs().answerNextRequesterWith("");
    chooseMenuItem("Open..");
    ASSERT_TRUE(serveEvents());
    const std::vector<ShownMessage> cancelled{{"Information", "The requester was canceled."}};
    EXPECT_EQ(dialogs().messages(), cancelled);
    EXPECT_EQ(CurrentFileName, file);
    EXPECT_EQ(currentScreen(), sampleScreen());
}

TEST_F(ProgramWithFiles, FilesThatAreNotScreensAreRefusedAndChangeNothing) {
    const std::string loaded = loadScreen(sampleScreen());
    writeBytes(path("short.scr"), ScreenCopy(ScreenSize - 1, 1));
    writeBytes(path("long.scr"), ScreenCopy(ScreenSize + 1, 1));
    fs::create_directory(path("folder.scr"));
    const struct {
        std::string file;
        bool chosenInTheRequester;  // the requester opens a folder instead of choosing it
    } refused[] = {{path("short.scr"), true},
                   {path("long.scr"), true},
                   {path("missing.scr"), true},
                   {path("folder.scr"), false},
                   {path("folder.scr") + "/", false}};
    // The requester cases go through the requester and are then also dropped. The folder cases are
    // only dropped.
    for (const auto& [file, chosenInTheRequester] : refused) {
        const QImage before = panePicture(ColourPane).copy();
        if (chosenInTheRequester) {
            dialogs().answerNextRequesterWith(file);
            chooseMenuItem("Open..");
            ASSERT_TRUE(serveEvents());
        }
        dropFiles(pane(ColourPane), {file});
        ASSERT_TRUE(serveEvents());
        const ShownMessage refusal{"Error", "this is not ZX Spectrum picture!"};
        // Each refused attempt shows one refusal, so a case tried both ways expects two.
        EXPECT_EQ(dialogs().messages(),
                  std::vector<ShownMessage>(chosenInTheRequester ? 2 : 1, refusal))
            << file;
        EXPECT_EQ(CurrentFileName, loaded) << file;
        EXPECT_EQ(currentScreen(), sampleScreen()) << file;
        EXPECT_EQ(panePicture(ColourPane), before) << file;
        // Messages are cleared for each case so that the counts stay per file.
        dialogs().forgetMessages();
    }
}

// Only the size decides: a file with no extension holding 6912 bytes of 'a' loads.
TEST_F(ProgramWithFiles, AnyFileOfExactlyTheRightSizeIsLoaded) {
    const std::string file = path("notes");
    writeBytes(file, ScreenCopy(ScreenSize, 'a'));
    dropFiles(pane(ColourPane), {file});
    ASSERT_TRUE(serveEvents());
    EXPECT_EQ(CurrentFileName, file);
    EXPECT_EQ(currentScreen(), ScreenCopy(ScreenSize, 'a'));
}

TEST_F(ProgramWithFiles, DroppingSeveralFilesLoadsTheFirst) {
    ScreenCopy first = sampleScreen();
    ScreenCopy second(ScreenSize, 9);
    writeBytes(path("first.scr"), first);
    writeBytes(path("second.scr"), second);
    // Only the first path counts. The missing third file brings no message.
    dropFiles(pane(ColourPane), {path("first.scr"), path("second.scr"), path("missing.scr")});
    ASSERT_TRUE(serveEvents());
    EXPECT_TRUE(dialogs().messages().empty());
    EXPECT_EQ(CurrentFileName, path("first.scr"));
    EXPECT_EQ(currentScreen(), first);
}

// Save and Control+S both refuse with "error saving file!", and the split save refuses with "load
// screen first!". The folder stays empty, so nothing is written.
TEST_F(ProgramWithFiles, SavingBeforeAnyLoadIsRefused) {
    chooseMenuItem("Save");
    ASSERT_TRUE(serveEvents());
    pressOnMainWindow(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(serveEvents());
    chooseMenuItem("Save picture+attributes");
    ASSERT_TRUE(serveEvents());
    EXPECT_EQ(dialogs().messages(), (std::vector<ShownMessage>{{"Error", "error saving file!"},
                                                               {"Error", "error saving file!"},
                                                               {"Error", "load screen first!"}}));
    EXPECT_TRUE(fs::is_empty(folder()));
}

// After one cell is flipped, Control+S writes the whole edited screen over the file it was loaded
// from, with no message.
TEST_F(ProgramWithFiles, SaveWritesTheEditedScreenOverTheLoadedFile) {
    const std::string file = loadScreen(sampleScreen());
    clickPane(MonoPane, cellCentre(10, 11));
    ASSERT_TRUE(serveEvents());
    pressOnMainWindow(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(serveEvents());
    EXPECT_TRUE(dialogs().messages().empty());
    ScreenCopy expected = sampleScreen();
    flipCell(ScreenBytes(expected.data(), ScreenSize), 10, 11);
    EXPECT_EQ(readBytes(file), expected);
}

// The split save names its two files after the loaded file's name, adding ".screen" for the 6144
// bitmap bytes and ".attr" for the 768 attribute bytes. They go into the working folder, not the
// file's own folder.
TEST_F(ProgramWithFiles, SplitSaveWritesBothPartsIntoTheWorkingFolder) {
    fs::create_directory(path("elsewhere"));
    fs::create_directory(path("work"));
    const std::string file = loadScreen(sampleScreen(), "elsewhere/game.scr");
    fs::current_path(path("work"));
    // The existing 10000-byte .attr file must be replaced, so its size afterwards is 768.
    writeBytes(path("work/game.scr.attr"), ScreenCopy(10000, 1));  // replaced, not appended to

    // A second run over files that already exist must give the same bytes.
    for (int run = 0; run < 2; ++run) {
        chooseMenuItem("Save picture+attributes");
        ASSERT_TRUE(serveEvents());
        ScreenCopy joined = readBytes(path("work/game.scr.screen"));
        const ScreenCopy attributes = readBytes(path("work/game.scr.attr"));
        EXPECT_EQ(joined.size(), 6144u);
        EXPECT_EQ(attributes.size(), 768u);
        joined.insert(joined.end(), attributes.begin(), attributes.end());
        EXPECT_EQ(joined, readBytes(file)) << "run " << run;
    }
    EXPECT_TRUE(dialogs().messages().empty());
    // The first entry of the file's own folder is still game.scr.
    EXPECT_EQ(fs::directory_iterator(path("elsewhere"))->path().filename(), "game.scr");
}

TEST_F(ProgramTest, QuitFromTheMenuEndsTheLoop) {
    chooseMenuItem("Quit");
    EXPECT_FALSE(serveEvents());
}

TEST_F(ProgramTest, ControlQEndsTheLoop) {
    pressOnMainWindow(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(serveEvents());
}

// The close box ends the loop, but the window itself stays visible.
TEST_F(ProgramTest, TheCloseBoxEndsTheLoopWithTheWindowStillOpen) {
    windowWidget(MainWindow)->close();
    EXPECT_TRUE(windowWidget(MainWindow)->isVisible());
    EXPECT_FALSE(serveEvents());
}

namespace {

// One file to drop, and whether it must load.
struct LoadCase {
    const char* what;
    std::string path;
    bool loads;  // otherwise refused as not a screen, leaving everything as it was
};

}  // namespace

TEST_F(ProgramWithFiles, EveryKindOfFileIsLoadedOrRefusedWithoutHanging) {
    const ScreenCopy good(ScreenSize, 0x5A);
    writeBytes(path("with space.scr"), good);
    writeBytes(path("caf\xc3\xa9.scr"), good);
    writeBytes(path("\"quoted.scr"), good);
    writeBytes(path("empty.scr"), {});
    writeBytes(path("6911.scr"), ScreenCopy(ScreenSize - 1, 1));
    writeBytes(path("6913.scr"), ScreenCopy(ScreenSize + 1, 1));
    fs::create_directory(path("folder"));
    // The FIFO gets no writer, so a blocking open for reading would wait forever. This case checks
    // that the drop returns.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    const std::pair<const char*, const char*> links[] = {
        {"link-to-good", "with space.scr"}, {"link-to-folder", "folder"},
        {"link-to-fifo", "fifo"},           {"link-to-device", "/dev/zero"},
        {"dangling-link", "nothing-here"},
    };
    for (const auto& [link, target] : links) {
        // Relative targets resolve against the link's folder, so the links point at files in the
        // test's folder.
        fs::create_symlink(target, path(link));
    }

    const LoadCase cases[] = {
        {"a name with a space", path("with space.scr"), true},
        {"a name with non-ASCII bytes", path("caf\xc3\xa9.scr"), true},
        {"a name starting with a double quote", path("\"quoted.scr"), true},
        {"a link to a screen", path("link-to-good"), true},
        {"a missing file", path("missing.scr"), false},
        {"an empty file", path("empty.scr"), false},
        {"one byte short", path("6911.scr"), false},
        {"one byte long", path("6913.scr"), false},
        {"a folder", path("folder"), false},
        {"a FIFO nobody writes to", path("fifo"), false},
        {"a device", "/dev/zero", false},
        {"a link to a folder", path("link-to-folder"), false},
        {"a link to a FIFO", path("link-to-fifo"), false},
        {"a link to a device", path("link-to-device"), false},
        {"a link to nothing", path("dangling-link"), false},
    };
    const std::string loaded = loadScreen(sampleScreen());
    // Each case resets the screen, CurrentFileName and the messages directly, so the cases are
    // independent of each other.
    for (const LoadCase& c : cases) {
        setScreen(sampleScreen());
        CurrentFileName = loaded;
        dialogs().forgetMessages();
        dropFiles(pane(MonoPane), {c.path});
        ASSERT_TRUE(serveEvents());
        if (c.loads) {
            EXPECT_TRUE(dialogs().messages().empty()) << c.what;
            // Every case that loads holds the same 0x5A bytes, whatever its name.
            EXPECT_EQ(currentScreen(), good) << c.what;
            EXPECT_EQ(CurrentFileName, c.path) << c.what;
        } else {
            const std::vector<ShownMessage> refusal{{"Error", "this is not ZX Spectrum picture!"}};
            EXPECT_EQ(dialogs().messages(), refusal) << c.what;
            EXPECT_EQ(currentScreen(), sampleScreen()) << c.what;
            EXPECT_EQ(CurrentFileName, loaded) << c.what;
        }
    }
}

TEST_F(ProgramWithFiles, AnUnreadableScreenIsReportedAndChangesNothing) {
    const std::string loaded = loadScreen(sampleScreen());
    const std::string locked = path("locked.scr");
    writeBytes(locked, ScreenCopy(ScreenSize, 3));
    // With no permissions at all, the owner cannot read the file either.
    fs::permissions(locked, fs::perms::none);
    // Root reads any file: while the drop is served, files are accessed as
    // an unprivileged user instead (Linux keeps this per thread).
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        ::setfsuid(65534);
    }
    dropFiles(pane(MonoPane), {locked});
    // The result is kept and fsuid restored before the ASSERT, since a failed ASSERT would return
    // with the file identity still changed.
    const bool served = serveEvents();
    if (asRoot) {
        ::setfsuid(0);
    }
    ASSERT_TRUE(served);
    // Only the title of the one message is checked, not its text.
    ASSERT_EQ(dialogs().messages().size(), 1u);
    EXPECT_EQ(dialogs().messages().front().title, "Error");
    EXPECT_EQ(currentScreen(), sampleScreen());
    EXPECT_EQ(CurrentFileName, loaded);
}

TEST_F(ProgramWithFiles, OnlyTheFirstLocalFileOfALongDropIsLoaded) {
    std::vector<std::string> files;
    // File i holds byte i mod 256, so only the first file is all zero, and the all-zero screen
    // shows that it alone was loaded.
    for (int i = 0; i < 500; ++i) {
        files.push_back(path("screen-" + std::to_string(i) + ".scr"));
        writeBytes(files.back(), ScreenCopy(ScreenSize, static_cast<std::uint8_t>(i)));
    }
    dropFiles(pane(ColourPane), files);
    ASSERT_TRUE(serveEvents());
    EXPECT_TRUE(dialogs().messages().empty());
    EXPECT_EQ(CurrentFileName, files.front());
    EXPECT_EQ(currentScreen(), ScreenCopy(ScreenSize, 0));
}
