// Where a new window goes on the screen (internal to the services layer).
#pragma once

#include <QPoint>
#include <QRect>

// The top-left corner for a window frame asked for at `frame`, in screen
// coordinates: the corner asked for when the whole frame lies inside the
// available area (the screen without panels and docks) of the screen that
// holds that corner, or of the primary screen when none does. Otherwise the
// frame is moved, never resized, by as little as brings all of it inside. A
// frame larger than the area keeps its top-left corner in the area, so that
// its title bar and menu bar stay within reach.
QPoint placeOnScreen(const QRect& frame);
