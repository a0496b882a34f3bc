// Where windows open beside others: the sides tried in turn within the screen, and the help window
// kept on the screen beside the window it was opened from.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "app/help_window.h"
#include "app/window_placement.h"

namespace {

TEST(WindowPlacement, TheFirstSideThatFitsElseOntoTheScreen) {
    using S = PlacementSide;
    const QRect screen(0, 0, 1280, 1024);
    const QSize size(300, 200);
    const struct {
        QRect anchor;
        QPoint corner;
    } cases[] = {
        {{100, 100, 200, 100}, {300, 100}},   // room on the right
        {{1000, 100, 280, 100}, {700, 100}},  // at the right edge: on the left
        {{0, 0, 1280, 300}, {0, 300}},        // as wide as the screen: below
        {{0, 900, 1280, 124}, {0, 700}},      // at the foot as well: above
        {screen, {980, 0}},                   // nowhere: the first side, moved onto the screen
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceBeside(c.anchor, size, screen, {S::Right, S::Left, S::Below, S::Above}), c.corner) << c.anchor.x();
    EXPECT_EQ(PlaceBeside({0, 0, 10, 10}, {2000, 2000}, screen, {S::Right}), QPoint(0, 0))
        << "a window larger than the screen keeps its top-left corner on it";
}

// Windows to keep clear move the frame along the side, the first kept clear before the others;
// without room for the whole frame it shrinks into the roomiest side, down to its minimum; failing
// that it covers as little as it can of the window it opens beside.
TEST(WindowPlacement, KeepsOthersClearThenShrinksThenCoversLeast) {
    using S = PlacementSide;
    const QRect screen(0, 0, 1000, 800);
    const QRect anchor(0, 400, 700, 200);
    const QSize size(400, 300), minimum(300, 150);
    const QRect main(0, 0, 500, 400), list(500, 0, 200, 400);
    const struct {
        const char* name;
        QRect anchor;
        QSize minimum;
        QList<QRect> keepClear;
        QRect frame;
    } cases[] = {
        {"above, clear of both", anchor, minimum, {main}, {500, 100, 400, 300}},
        {"the first kept clear", anchor, minimum, {list, main}, {0, 100, 400, 300}},
        {"shrunk into the room on the right", {0, 0, 650, 800}, minimum, {}, {650, 0, 350, 300}},
        {"nowhere: least over the anchor", {0, 0, 900, 700}, minimum, {}, {0, 500, 400, 300}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceBeside(c.anchor, size, c.minimum, screen, {S::Right, S::Left, S::Below, S::Above}, c.keepClear),
                  c.frame)
            << c.name;
}

TEST(WindowPlacement, HelpOpensOnTheScreenBesideAWindowAtItsRightEdge) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.resize(200, 100);
    window.move(available.right() + 1 - 200, available.top());
    window.show();
    ShowHelp(&window, HelpBook::Application, kHelpContents);
    QWidget* help = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "Wendlar Help") help = w;
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(available.contains(help->frameGeometry())) << "screen " << available.width() << "x"
                                                           << available.height();
    if (help->width() <= available.width() - window.width()) {
        EXPECT_FALSE(help->frameGeometry().intersects(window.frameGeometry()));
    }
    CloseHelp();
}

}  // namespace
