/*
 * Drives the real program from inside the test process through its own widgets and its event
 * queue. DialogAnswerer polls for the active modal widget every 5 ms, so it can answer message
 * boxes and file requesters while the program waits inside them. serveEvents runs program loop
 * turns until the queue is empty. ProgramTest starts the program and waits for the main window to
 * become active before it makes the answerer. TearDown destroys the answerer, and with it its
 * timer, before ending the program.
 */
#include "program_driver.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <ostream>

#include "app/main_window.h"
#include "app/program.h"
#include "app/program_state.h"
#include "platform/event_queue.h"
#include "platform/qt_access.h"

// Prints a message as "title": "text", which gtest uses to show mismatched ShownMessage values.
std::ostream& operator<<(std::ostream& out, const ShownMessage& message) {
    return out << '"' << message.title << "\": \"" << message.text << '"';
}

// The timer is owned by the answerer and dies with it, so the lambda's captured this never
// outlives the object it points to.
DialogAnswerer::DialogAnswerer() : timer_(std::make_unique<QTimer>()) {
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { answer(); });
    timer_->start(5);
}

DialogAnswerer::~DialogAnswerer() = default;

// Each tick handles at most one modal widget and does nothing when none is open. A requester takes
// the front queued answer: an empty answer or an empty queue rejects it. The front answer is
// popped only when there is one, so an unqueued requester leaves the queue untouched.
void DialogAnswerer::answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        messages_.push_back({box->windowTitle().toStdString(), box->text().toStdString()});
        box->accept();
        return;
    }
    if (auto* requester = qobject_cast<QFileDialog*>(modal)) {
        requesterTitles_.push_back(requester->windowTitle().toStdString());
        if (requesterAnswers_.empty() || requesterAnswers_.front().empty()) {
            requester->reject();
        } else {
            requester->selectFile(QString::fromStdString(requesterAnswers_.front()));
            QMetaObject::invokeMethod(requester, "accept");  // the dialog's own checks run
        }
        if (!requesterAnswers_.empty()) {
            requesterAnswers_.pop_front();
        }
        return;
    }
    // Anything else fails the test and is closed so that the program waiting in it can go on.
    ADD_FAILURE() << "unexpected modal widget " << modal->metaObject()->className();
    modal->close();
}

// Qt's pending events are processed first so that input just sent through QTest reaches the
// program's queue before the queue is checked. A false return means a turn ended the loop, as Quit
// does, and the remaining events stay unserved.
bool serveEvents() {
    QCoreApplication::processEvents();
    while (!eventQueueEmpty()) {
        if (!runLoopTurn()) {
            return false;
        }
    }
    return true;
}

// Only the text before the first TAB is compared, so "Save\tCtrl+S" matches "Save". Bar entries
// without a menu are skipped, submenus are not searched, and only the first match is triggered.
void chooseMenuItem(const QString& label) {
    for (QAction* title : windowWidget(MainWindow)->menuBar()->actions()) {
        if (title->menu() == nullptr) {
            continue;
        }
        for (QAction* item : title->menu()->actions()) {
            if (item->text().section(QLatin1Char('\t'), 0, 0) == label) {
                item->trigger();
                return;
            }
        }
    }
    ADD_FAILURE() << "no menu item " << label.toStdString();
}

QWidget* pane(int gadget) {
    return gadgetWidget(gadget);
}

QImage panePicture(int gadget) {
    return canvasPicture(gadget);
}

// Pixels are checked row by row from the top. ScreenBuffer is read as it is at the time of the
// call, so the model sees the same bytes as the program.
std::string firstPixelUnlikeTheModel(int gadget, const PaneSettings& settings) {
    const QImage picture = panePicture(gadget);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const ModelColour model = modelPanePixel(ScreenBuffer, settings, x, y);
            if (picture.pixel(x, y) != qRgb(model.red, model.green, model.blue)) {
                return "pane " + std::to_string(gadget) + " pixel " + std::to_string(x) + "," +
                       std::to_string(y);
            }
        }
    }
    return {};
}

// For a target at x 0 the first step goes to x 1 instead of x -1, keeping it inside the pane. For
// example, (0, 5) is reached via (1, 5).
void movePointerOnto(int gadget, QPoint position) {
    // A move to where the pointer already is moves nothing, so the first
    // step lands one pixel beside the target, inside the pane.
    const QPoint beside(position.x() > 0 ? position.x() - 1 : position.x() + 1, position.y());
    QTest::mouseMove(pane(gadget), beside);
    QTest::mouseMove(pane(gadget), position);
}

void clickPane(int gadget, QPoint position) {
    QTest::mousePress(pane(gadget), Qt::LeftButton, Qt::NoModifier, position);
    QTest::mouseRelease(pane(gadget), Qt::LeftButton, Qt::NoModifier, position);
}

// Enter, move and drop are sent synchronously in that order, all at (10, 10) with the copy action,
// so the widget sees a complete drag ending in a drop. The URLs keep the order of paths.
void dropFiles(QWidget* target, const std::vector<std::string>& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths) {
        urls << QUrl::fromLocalFile(QString::fromStdString(path));
    }
    data.setUrls(urls);
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// When the window does not become active, the failed ASSERT returns from this function only, and
// no key is pressed.
void pressOnMainWindow(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* window = windowWidget(MainWindow);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, key, modifiers);
}

std::string windowTitleText() {
    return windowWidget(MainWindow)->windowTitle().toStdString();
}

// Byte i is (7 i + i / 256) mod 256. For example, byte 1 is 7 and byte 256 is (1792 + 1) mod 256 =
// 1, so each block of 256 bytes is the previous one shifted by one.
std::vector<std::uint8_t> sampleScreen() {
    std::vector<std::uint8_t> screen(6912);
    for (std::size_t i = 0; i < screen.size(); ++i) {
        screen[i] = static_cast<std::uint8_t>((i * 7 + i / 256) & 255);
    }
    return screen;
}

// A failed ASSERT here returns from SetUp, and gtest then skips the test body.
void ProgramTest::SetUp() {
    ASSERT_TRUE(startProgram());
    // Shortcuts work only while the window is the active one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(windowWidget(MainWindow)));
    dialogs_ = std::make_unique<DialogAnswerer>();
}

// The answerer goes first, which stops its timer before the program is ended.
void ProgramTest::TearDown() {
    dialogs_.reset();
    endProgram();
}
