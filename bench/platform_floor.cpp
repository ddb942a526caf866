// The platform's floor for a pointer movement: a bare Qt 6 program doing the
// visible work the window program does on one, and nothing else. It has the
// same window shape (a menu bar, two bordered 512 x 384 panes showing
// 508 x 380 pictures, two check boxes); on every movement to another cell it
// sets the title, complements the 16 x 16 cell the highlight leaves and the
// one it reaches in both pictures, and repaints just those four areas.
// bench/session_under_xvfb.sh measures it against the program.

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <array>

namespace {

constexpr int CellSide = 16;
constexpr int PictureWidth = 508;
constexpr int PictureHeight = 380;

class FloorPane;

// Both panes, and the cell highlighted on them (-1 for none).
struct Panes {
    std::array<FloorPane*, 2> panes{};
    QMainWindow* window = nullptr;
    int column = -1;
    int row = -1;
};

// A drawable area showing its picture, as the program's canvases do.
class FloorPane final : public QWidget {
  public:
    FloorPane(Panes& panes, QWidget* parent)
        : QWidget(parent),
          panes_(panes),
          picture_(PictureWidth, PictureHeight, QImage::Format_RGB32) {
        picture_.fill(Qt::black);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }

    // Complements the cell's pixels and asks for them to be repainted.
    void complementCell(int column, int row) {
        const QRect cell = QRect(column * CellSide, row * CellSide, CellSide, CellSide) &
                           QRect(0, 0, PictureWidth, PictureHeight);
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture_.scanLine(y));
            for (int x = cell.left(); x <= cell.right(); ++x) {
                line[x] ^= 0x00FFFFFFu;
            }
        }
        update(cell);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        for (const QRect& part : event->region()) {
            painter.drawImage(part, picture_, part);
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        const int column = static_cast<int>(event->position().x()) / CellSide;
        const int row = static_cast<int>(event->position().y()) / CellSide;
        if (column == panes_.column && row == panes_.row) {
            return;
        }
        panes_.window->setWindowTitle(
            QStringLiteral("x:%1 y:%2 attribute:00:000:000 file:").arg(column).arg(row));
        for (FloorPane* pane : panes_.panes) {
            if (panes_.column >= 0) {
                pane->complementCell(panes_.column, panes_.row);
            }
            pane->complementCell(column, row);
        }
        panes_.column = column;
        panes_.row = row;
    }

  private:
    Panes& panes_;
    QImage picture_;
};

FloorPane* addPane(Panes& panes, QWidget* client, int x) {
    auto* frame = new QFrame(client);
    frame->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    frame->setGeometry(x, 20, 512, 384);
    auto* pane = new FloorPane(panes, frame);
    pane->setGeometry(2, 2, PictureWidth, PictureHeight);
    return pane;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    Panes panes;
    QMainWindow window;
    panes.window = &window;
    window.setWindowTitle(QStringLiteral("Platform floor ( 0 )"));
    auto* bar = new QMenuBar;
    bar->setNativeMenuBar(false);
    bar->addMenu(QStringLiteral("File"))
        ->addAction(QStringLiteral("Quit"), &application, &QApplication::quit);
    bar->addMenu(QStringLiteral("Operations"));
    window.setMenuBar(bar);
    auto* client = new QWidget;
    window.setCentralWidget(client);
    panes.panes = {addPane(panes, client, 0), addPane(panes, client, 530)};
    (new QCheckBox(QStringLiteral("Correct Mode"), client))->setGeometry(10, 0, 270, 20);
    (new QCheckBox(QStringLiteral("Grid"), client))->setGeometry(280, 0, 270, 20);
    // An argument "X,Y" places the window elsewhere, beside the program's.
    const QStringList place = argc > 1 ? QString::fromLocal8Bit(argv[1]).split(',') : QStringList();
    window.move(place.size() == 2 ? place[0].toInt() : 381,
                place.size() == 2 ? place[1].toInt() : 118);
    window.resize(1073, 510);
    window.show();
    return QApplication::exec();
}
