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
