/*
 * Tests the program's message box and file requester against real Qt dialogs. Each test first arms
 * whenDialogOpens and then makes the blocking messageBox or openFileRequester call, so the poller
 * runs inside the dialog's modal loop. There it reads what the dialog shows and closes it, which
 * lets the call return. RequestersTest gives every test an active program window and three files
 * in a scratch folder. Parameterized suites then check which window owns each dialog and which
 * files each pattern lets through.
 */
#include "platform/requesters.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <string>

#include "services_fixture.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Descriptions and their masks alternate, separated by '|', so pattern index 0 picks the first
// pair and index 1 the second, whose two masks are separated by ';'.
const std::string ProgramPattern = "All files (*.*)|*.*|ZX Spectrum screens (*.scr)|*.scr;*.bat";

// Runs `inspect` on the modal dialog as soon as it is open. The dialog must
// be closed by `inspect`; if it is not there the test fails instead of hanging.
void whenDialogOpens(const std::function<void(QWidget*)>& inspect) {
    // Both the counter and the lambda live in shared pointers because whenDialogOpens returns
    // before any timer fires, and every rescheduled copy of the lambda must count against the same
    // attempts.
    auto attempts = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [inspect, attempts, poll] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog != nullptr && dialog->isVisible()) {
            inspect(dialog);
        } else if (++*attempts < 500) {
            QTimer::singleShot(10, *poll);
        } else {
            ADD_FAILURE() << "no dialog appeared";
        }
    };
    // A zero timer fires only once an event loop runs, which here is the modal loop of the dialog
    // call made after this returns.
    QTimer::singleShot(0, *poll);
}

class RequestersTest : public ServicesTest, protected ScratchFolder {
  protected:
    RequestersTest() : ScratchFolder("requester") {}

    void SetUp() override {
        ServicesTest::SetUp();
        // Window 0 must exist because DialogOwner compares each dialog's transient parent with its
        // handle.
        ASSERT_NE(openActiveWindow(0), nullptr);
        // The file noext has no dot, so only a mask that also matches dotless names lists it.
        for (const char* name : {"noext", "picture.scr", "notes.txt"}) {
            std::ofstream(folder() / name) << "x";
        }
    }
};

TEST_F(RequestersTest, AMessageBoxShowsTitleAndTextWithOneOkButtonAndNoIcon) {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Warning;
    qsizetype buttons = 0;
    whenDialogOpens([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->buttons().size();
        // Clicking Ok ends the box's modal loop; with MessageBoxOk the call is expected to return
        // 1.
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(messageBox("Error", "this is not ZX Spectrum picture!", MessageBoxOk), 1);
    EXPECT_EQ(title, "Error");
    EXPECT_EQ(text, "this is not ZX Spectrum picture!");
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(buttons, 1);
}

TEST_F(RequestersTest, TheRequesterReturnsTheChosenFullPathAndKeepsTheCurrentDirectory) {
    const fs::path before = fs::current_path();
    const fs::path chosen = folder() / "picture.scr";
    whenDialogOpens([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        files->selectFile(QString::fromStdString(chosen.string()));
        static_cast<QDialog*>(files)->accept();  // as the Open button does
    });
    EXPECT_EQ(openFileRequester("Please choose file to load", "", ProgramPattern, 0),
              chosen.string());
    // Choosing a file must not change the process's working directory.
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(RequestersTest, CancellingTheRequesterReturnsTheEmptyText) {
    QString title;
    whenDialogOpens([&](QWidget* dialog) {
        title = dialog->windowTitle();
        // Rejecting is what Cancel does, and the requester is expected to turn it into an empty
        // string.
        qobject_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_EQ(openFileRequester("Please choose file to load", "", ProgramPattern, 0), "");
    EXPECT_EQ(title, "Please choose file to load");
}

// Where the user might be when a dialog comes up.
enum class InFront { TheProgramsWindow, AnotherWindow, NoWindow };

struct OwnerCase {
    const char* name;
    InFront inFront;
    bool requester;  // else a message box
};

void PrintTo(const OwnerCase& c, std::ostream* out) {
    *out << c.name;
}

class DialogOwner : public RequestersTest, public ::testing::WithParamInterface<OwnerCase> {};

// Whatever is in front, the window system keeps a message box or the
// requester above the program's window and desktops show it with it: the
// window is the dialog's transient parent (not Qt's hidden stand-in window).
TEST_P(DialogOwner, IsTheProgramsWindow) {
    const OwnerCase& c = GetParam();
    QWidget other;  // a window that is not the program's
    other.resize(200, 100);
    // For AnotherWindow, the other window is shown and made active. For NoWindow, it is then
    // hidden as well, so that no window is active when the dialog opens.
    if (c.inFront != InFront::TheProgramsWindow) {
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    }
    if (c.inFront == InFront::NoWindow) {
        other.hide();
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }));
    }
    const QWindow* parent = nullptr;
    whenDialogOpens([&](QWidget* dialog) {
        // The transient parent is read while the dialog is still open, before reject closes it.
        parent = dialog->windowHandle()->transientParent();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    if (c.requester) {
        openFileRequester("Please choose file to load", "", ProgramPattern, 0);
    } else {
        messageBox("Information", "The requester was canceled.", MessageBoxOk);
    }
    // Every case expects the program's window as the owner, whichever window was in front.
    EXPECT_EQ(parent, windowWidget(0)->windowHandle());
}

const OwnerCase ownerCases[] = {
    {"OfABoxWhileItIsActive", InFront::TheProgramsWindow, false},
    {"OfTheRequesterWhileItIsActive", InFront::TheProgramsWindow, true},
    {"OfABoxWhileAnotherWindowIsInFront", InFront::AnotherWindow, false},
    {"OfTheRequesterWhileAnotherWindowIsInFront", InFront::AnotherWindow, true},
    {"OfABoxWhileNoWindowIsActive", InFront::NoWindow, false},
    {"OfTheRequesterWhileNoWindowIsActive", InFront::NoWindow, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, DialogOwner, ::testing::ValuesIn(ownerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The names the dialog lists as choosable in its starting folder, once it
// has read the folder.
std::set<std::string> choosableNames(QFileDialog& dialog, std::size_t atLeast) {
    // If the list view is not found, the loop never runs and the empty set makes the comparison
    // fail.
    auto* view = dialog.findChild<QListView*>("listView");
    std::set<std::string> names;
    // The model fills in asynchronously, so it is reread every 10 ms, up to 300 times, until at
    // least atLeast names are found. Names are cleared on each pass so that stale rows from a
    // partial read don't linger.
    for (int attempt = 0; view != nullptr && attempt < 300 && names.size() < atLeast; ++attempt) {
        QTest::qWait(10);
        names.clear();
        const QModelIndex root = view->rootIndex();
        QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QModelIndex item = model->index(row, 0, root);
            // Rows that are not enabled are left out, because the user cannot choose them.
            if ((model->flags(item) & Qt::ItemIsEnabled) != 0) {
                names.insert(item.data().toString().toStdString());
            }
        }
    }
    return names;
}

struct FilterCase {
    const char* name;
    int patternIndex;
    std::set<std::string> shown;
};

void PrintTo(const FilterCase& c, std::ostream* out) {
    *out << c.name;
}

class RequesterFilters : public RequestersTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(RequesterFilters, ShowTheFilesTheirMasksMatch) {
    const FilterCase& c = GetParam();
    std::set<std::string> shown;
    QString preset;
    whenDialogOpens([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        shown = choosableNames(*files, c.shown.size());
        preset = files->selectedFiles().value(0);
        files->reject();
    });
    openFileRequester("t", (folder() / "picture.scr").string(), ProgramPattern, c.patternIndex);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(preset.toStdString(), (folder() / "picture.scr").string());
}

// Index 0 must list all three files, noext included; index 1 must list only the .scr file.
const FilterCase filterCases[] = {
    {"AllFilesIncludeNamesWithoutADot", 0, {"noext", "picture.scr", "notes.txt"}},
    {"ScreensOnly", 1, {"picture.scr"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RequesterFilters, ::testing::ValuesIn(filterCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
