#include "platform/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace {

// The start of a span of `length` moved the least so that it lies inside the
// span [areaStart, areaStart + areaLength), or at areaStart when it cannot.
int fittedStart(int start, int length, int areaStart, int areaLength) {
    const int lastStart = areaStart + areaLength - length;
    return std::max(areaStart, std::min(start, lastStart));
}

const QScreen* screenHolding(QPoint corner) {
    const QScreen* screen = QGuiApplication::screenAt(corner);
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

}  // namespace

QPoint placeOnScreen(const QRect& frame) {
    const QScreen* screen = screenHolding(frame.topLeft());
    if (screen == nullptr) {
        return frame.topLeft();
    }
    const QRect area = screen->availableGeometry();
    return {fittedStart(frame.x(), frame.width(), area.x(), area.width()),
            fittedStart(frame.y(), frame.height(), area.y(), area.height())};
}
