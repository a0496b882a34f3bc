// Placing a window beside another within the screen's available area.
#include "app/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

bool Horizontal(PlacementSide side) { return side == PlacementSide::Right || side == PlacementSide::Left; }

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

// Frames beside anchor on that side that lie on the screen: slid along the side onto the screen,
// and slid to either side of each window to keep clear.
QList<QRect> Beside(const QRect& anchor, const QSize& size, const QRect& screen, PlacementSide side,
                    const QList<QRect>& keepClear) {
    const QPoint corner = Corner(anchor, size, side);
    QList<int> along = {Horizontal(side) ? corner.y() : corner.x()};
    for (const QRect& r : keepClear) {
        if (Horizontal(side)) along << r.bottom() + 1 << r.top() - size.height();
        else along << r.right() + 1 << r.left() - size.width();
    }
    QList<QRect> frames;
    for (int position : along) {
        QPoint at = corner;
        if (Horizontal(side)) at.setY(position);
        else at.setX(position);
        const QPoint onScreen = OntoScreen(at, size, screen);
        if (Horizontal(side)) at.setY(onScreen.y());
        else at.setX(onScreen.x());
        const QRect frame(at, size);
        if (screen.contains(frame)) frames << frame;
    }
    return frames;
}

int64_t Area(const QRect& r) { return r.isEmpty() ? 0 : int64_t(r.width()) * r.height(); }

// How much of each window to keep clear the frame covers, the first most important: one frame
// covers less than another when it covers less of the first window where they differ.
using Cover = std::vector<int64_t>;

Cover Covered(const QRect& frame, const QList<QRect>& keepClear) {
    Cover covered;
    for (const QRect& other : keepClear) covered.push_back(Area(frame.intersected(other)));
    return covered;
}

// The screen's room on that side of anchor.
QSize Room(const QRect& anchor, const QRect& screen, PlacementSide side) {
    switch (side) {
        case PlacementSide::Right: return {screen.right() - anchor.right(), screen.height()};
        case PlacementSide::Left: return {anchor.left() - screen.left(), screen.height()};
        case PlacementSide::Below: return {screen.width(), screen.bottom() - anchor.bottom()};
        case PlacementSide::Above: return {screen.width(), anchor.top() - screen.top()};
    }
    return {};
}

// The whole size beside anchor, covering least of keepClear (the first side among equals).
std::optional<QRect> WholeBeside(const QRect& anchor, const QSize& size, const QRect& screen,
                                 std::initializer_list<PlacementSide> sides, const QList<QRect>& keepClear) {
    std::optional<QRect> best;
    Cover bestCovered;
    for (PlacementSide side : sides) {
        for (const QRect& frame : Beside(anchor, size, screen, side, keepClear)) {
            const Cover covered = Covered(frame, keepClear);
            if (!best || covered < bestCovered) {
                best = frame;
                bestCovered = covered;
            }
        }
    }
    return best;
}

// Shrunk into a side's room, when that holds the minimum: covering least of keepClear, and of
// those the largest.
std::optional<QRect> ShrunkBeside(const QRect& anchor, const QSize& size, const QSize& minimum, const QRect& screen,
                                  std::initializer_list<PlacementSide> sides, const QList<QRect>& keepClear) {
    std::optional<QRect> best;
    Cover bestCovered;
    for (PlacementSide side : sides) {
        const QSize shrunk = size.boundedTo(Room(anchor, screen, side));
        if (shrunk.width() < minimum.width() || shrunk.height() < minimum.height()) continue;
        for (const QRect& frame : Beside(anchor, shrunk, screen, side, keepClear)) {
            const Cover covered = Covered(frame, keepClear);
            if (!best || covered < bestCovered || (covered == bestCovered && Area(frame) > Area(*best))) {
                best = frame;
                bestCovered = covered;
            }
        }
    }
    return best;
}

// On the screen (shrunk to it when larger), where it covers least of anchor.
QRect LeastOver(const QRect& anchor, const QSize& size, const QSize& minimum, const QRect& screen,
                std::initializer_list<PlacementSide> sides) {
    const QSize bounded = size.boundedTo(screen.size()).expandedTo(minimum);
    std::optional<QRect> best;
    for (PlacementSide side : sides) {
        const QRect frame(OntoScreen(Corner(anchor, bounded, side), bounded, screen), bounded);
        if (!best || Area(frame.intersected(anchor)) < Area(best->intersected(anchor))) best = frame;
    }
    return best ? *best : QRect(OntoScreen(anchor.topLeft(), bounded, screen), bounded);
}

}  // namespace

QRect PlaceBeside(const QRect& anchor, const QSize& size, const QSize& minimum, const QRect& screen,
                  std::initializer_list<PlacementSide> sides, const QList<QRect>& keepClear) {
    if (const std::optional<QRect> whole = WholeBeside(anchor, size, screen, sides, keepClear)) return *whole;
    if (const std::optional<QRect> shrunk = ShrunkBeside(anchor, size, minimum, screen, sides, keepClear)) return *shrunk;
    return LeastOver(anchor, size, minimum, screen, sides);
}

QPoint PlaceBeside(const QRect& anchor, const QSize& size, const QRect& screen,
                   std::initializer_list<PlacementSide> sides) {
    return PlaceBeside(anchor, size, size, screen, sides).topLeft();
}

void MoveBeside(QWidget* window, const QWidget* anchor, std::initializer_list<PlacementSide> sides,
                const QList<const QWidget*>& keepClear) {
    const QWidget* top = anchor->window();
    const QScreen* screen = top->screen() != nullptr ? top->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
    // A window not yet shown has no frame: it will get one like the anchor's.
    const QSize decoration = top->frameGeometry().size() - top->geometry().size();
    const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize()) + decoration;
    QList<QRect> clear;
    for (const QWidget* w : keepClear)
        if (w != nullptr && w->isVisible()) clear << w->frameGeometry();
    const QRect frame = PlaceBeside(top->frameGeometry(), window->size() + decoration, minimum,
                                    screen->availableGeometry(), sides, clear);
    if (frame.size() != window->size() + decoration) window->resize(frame.size() - decoration);
    window->move(frame.topLeft());
}
