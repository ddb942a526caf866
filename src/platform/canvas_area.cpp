#include "platform/canvas_area.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/gadgets.h"
#include "platform/picture_image.h"
#include "platform/window.h"

namespace {

// The pixel a position lies in; positions may have fractions on scaled screens.
QPoint pixelAt(QPointF position) {
    return {static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y()))};
}

QPoint clampedTo(const QRect& area, QPoint point) {
    return {std::clamp(point.x(), area.left(), area.right()),
            std::clamp(point.y(), area.top(), area.bottom())};
}

bool platformMovesPointer() {
    static const bool moves = QGuiApplication::platformName() == QLatin1String("xcb");
    return moves;
}

}  // namespace

CanvasArea::CanvasArea(int gadget, int window, int flags, DrawingTarget picture, QWidget* parent)
    : QWidget(parent), gadget_(gadget), window_(window), flags_(flags), picture_(picture) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // the picture covers every pixel
    setMouseTracking(true);                 // movements without a button held too
}

void CanvasArea::paintEvent(QPaintEvent* event) {
    // Part by part: the two cells a pointer movement changed may lie at
    // opposite corners, and the rectangle around both would be everything.
    QPainter painter(this);
    const QImage picture = imageOfPicture(picture_);
    for (const QRect& part : event->region()) {
        if (picture.isNull()) {
            painter.fillRect(part, Qt::white);
        } else {
            painter.drawImage(part, picture, part);
        }
    }
}

void CanvasArea::mouseMoveEvent(QMouseEvent* event) {
    const CanvasEventData data = pointerData(*event);
    if (confined_) {
        keepPointerInside(*event);
    }
    // The first movement after the pointer came in announces it, and only that.
    raise(tracked_ ? MouseMove : MouseEnter, data);
    tracked_ = true;
}

void CanvasArea::mousePressEvent(QMouseEvent* event) {
    buttonPressed(*event);
}

// Qt gives the second press of a double click as this event instead of a press.
void CanvasArea::mouseDoubleClickEvent(QMouseEvent* event) {
    buttonPressed(*event);
}

void CanvasArea::buttonPressed(const QMouseEvent& event) {
    // Qt keeps sending the pointer here while a button pressed here is held;
    // confinement starts with the first button held.
    if (event.buttons() == event.button() && (flags_ & CanvasClipPointer) != 0) {
        confined_ = true;
    }
    const CanvasEventData data = pointerData(event);
    if (event.button() == Qt::LeftButton) {
        raise(LeftButtonDown, data);
    }
}

void CanvasArea::mouseReleaseEvent(QMouseEvent* event) {
    pointerData(*event);
    if (event->buttons() == Qt::NoButton) {
        confined_ = false;
    }
}

void CanvasArea::leaveEvent(QEvent* /*event*/) {
    if (tracked_) {
        tracked_ = false;
        raise(MouseLeave, last_);
    }
}

CanvasEventData CanvasArea::pointerData(const QMouseEvent& event) {
    QPoint position = pixelAt(event.position());
    if (confined_) {
        position = clampedTo(rect(), position);
    }
    CanvasEventData data;
    data.pointerX = position.x();
    data.pointerY = position.y();
    last_ = data;
    return data;
}

void CanvasArea::keepPointerInside(const QMouseEvent& event) const {
    const QPoint position = pixelAt(event.position());
    if (platformMovesPointer() && !rect().contains(position)) {
        QCursor::setPos(mapToGlobal(clampedTo(rect(), position)));
    }
}

void CanvasArea::raise(int type, const CanvasEventData& data) const {
    PlatformEvent event;
    event.code = GadgetEvent;
    event.object = gadget_;
    event.window = window_;
    event.type = type;
    event.canvas = data;
    // A burst of movements is served at the latest position; every press is
    // served, the two of a double click included.
    queueEvent(std::move(event), type == MouseMove ? Collapse::IfSameAsNewest : Collapse::Never);
}
