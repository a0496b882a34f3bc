// Where a window opens beside another one: on a side where it fits wholly on the screen, covering
// least of the windows it should leave in view; else shrunk (not below its minimum) into a side's
// room; else on the screen where it covers least of the window it opens beside. So no window opens
// off the screen, or over the controls it serves when there is room elsewhere.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <initializer_list>

class QWidget;

enum class PlacementSide { Right, Left, Below, Above };

// The frame for a window of the preferred size (at least minimum) beside anchor, all in screen
// coordinates with frames included, sides tried in order, within screen, leaving the rectangles
// of keepClear uncovered where it can, the first before the others.
QRect PlaceBeside(const QRect& anchor, const QSize& size, const QSize& minimum, const QRect& screen,
                  std::initializer_list<PlacementSide> sides, const QList<QRect>& keepClear = {});

// The top-left corner for a frame of a fixed size beside anchor.
QPoint PlaceBeside(const QRect& anchor, const QSize& size, const QRect& screen,
                   std::initializer_list<PlacementSide> sides);

// Moves the top-level window beside anchor's window, on the screen that shows anchor, shrinking it
// where it must; the windows of keepClear (those shown) are left uncovered where it can, the first
// before the others.
void MoveBeside(QWidget* window, const QWidget* anchor, std::initializer_list<PlacementSide> sides,
                const QList<const QWidget*>& keepClear = {});
