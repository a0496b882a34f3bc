// Where a window opens beside another one: on the first side where it fits wholly on the screen,
// and moved onto the screen when it fits on none, so that no window opens off the screen or over
// the controls it serves when there is room elsewhere.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <initializer_list>

class QWidget;

enum class PlacementSide { Right, Left, Below, Above };

// The top-left corner for a frame of the given size beside anchor (both in screen coordinates,
// frames included), tried side by side in order, within screen.
QPoint PlaceBeside(const QRect& anchor, const QSize& size, const QRect& screen,
                   std::initializer_list<PlacementSide> sides);

// Moves the top-level window beside anchor's window, on the screen that shows anchor.
void MoveBeside(QWidget* window, const QWidget* anchor, std::initializer_list<PlacementSide> sides);
