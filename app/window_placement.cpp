// Placing a window beside another within the screen's available area.
#include "app/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

QPoint Corner(const QRect& anchor, const QSize& size, PlacementSide side) {
    switch (side) {
        case PlacementSide::Right: return {anchor.right() + 1, anchor.top()};
        case PlacementSide::Left: return {anchor.left() - size.width(), anchor.top()};
        case PlacementSide::Below: return {anchor.left(), anchor.bottom() + 1};
        case PlacementSide::Above: return {anchor.left(), anchor.top() - size.height()};
    }
    return anchor.topLeft();
}

// The corner moved so that the frame lies on the screen (its top-left kept on it when the frame
// is larger than the screen).
QPoint OntoScreen(QPoint corner, const QSize& size, const QRect& screen) {
    corner.setX(std::max(screen.left(), std::min(corner.x(), screen.right() + 1 - size.width())));
    corner.setY(std::max(screen.top(), std::min(corner.y(), screen.bottom() + 1 - size.height())));
    return corner;
}

}  // namespace

QPoint PlaceBeside(const QRect& anchor, const QSize& size, const QRect& screen,
                   std::initializer_list<PlacementSide> sides) {
    for (PlacementSide side : sides) {
        const QPoint corner = Corner(anchor, size, side);
        if (screen.contains(QRect(corner, size))) return corner;
    }
    const PlacementSide first = sides.size() > 0 ? *sides.begin() : PlacementSide::Right;
    return OntoScreen(Corner(anchor, size, first), size, screen);
}

void MoveBeside(QWidget* window, const QWidget* anchor, std::initializer_list<PlacementSide> sides) {
    const QWidget* top = anchor->window();
    const QScreen* screen = top->screen() != nullptr ? top->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
    // A window not yet shown has no frame: it will get one like the anchor's.
    const QSize decoration = top->frameGeometry().size() - top->geometry().size();
    const QSize frame = window->size() + decoration;
    window->move(PlaceBeside(top->frameGeometry(), frame, screen->availableGeometry(), sides));
}
