// Where the pronunciation manager and its dialogs open, on whatever screen the tests run with (a
// large and a small one, and the large one at twice the scale): the manager beside the main window
// and wholly on the screen, the examples beside the manager, clear of the fields they fill and of
// the word list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <memory>

#include "app/examples_dialog.h"
#include "app/manager_dialog.h"
#include "app/speech_dialog.h"
#include "app/tests/app_fakes.h"
#include "app/word_list_dialog.h"

namespace {

QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

QRect GlobalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

std::string Describe(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

enum class MainAt { TopLeft, Centre };

// The main window where a window manager puts a first window, at the screen's top-left corner or
// in its middle, and the manager opened from it.
class PlacementTest : public ::testing::TestWithParam<MainAt> {
protected:
    void SetUp() override {
        ASSERT_TRUE(main.OnInitDialog());
        QRect frame(QPoint(0, 0), main.frameGeometry().size());
        if (GetParam() == MainAt::TopLeft) frame.moveTopLeft(Available().topLeft());
        else frame.moveCenter(Available().center());
        main.move(frame.topLeft());
        main.show();
        QCoreApplication::processEvents();
        manager = std::make_unique<ManagerDialog>(services, prompts, &main);
        manager->show();
        QApplication::setActiveWindow(manager.get());
        QCoreApplication::processEvents();
    }
    QPushButton* ManagerButton(const char* name) { return manager->findChild<QPushButton*>(name); }
    void Click(QPushButton* button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(manager->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(manager.get(), button->rect().center()));
        QCoreApplication::processEvents();
    }

    FakeEngine engine;
    FakePrompts prompts;
    CSpeechDlg main{engine, prompts};
    FakeServices services;
    std::unique_ptr<ManagerDialog> manager;
};

// Beside the main window, leaving Play, Stop and the voices in view; wholly beside it where the
// screen has room for both.
TEST_P(PlacementTest, TheManagerOpensBesideTheMainWindow) {
    const QRect frame = manager->frameGeometry();
    EXPECT_TRUE(Available().contains(frame)) << Describe(frame) << " on " << Describe(Available());
    for (const char* name : {"play", "stop", "voices"}) {
        const QWidget* control = main.findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr);
        EXPECT_FALSE(frame.intersects(GlobalRect(control))) << name << " under " << Describe(frame);
    }
    const QSize both = main.frameGeometry().size() + frame.size();
    if (both.width() <= Available().width() || both.height() <= Available().height()) {
        EXPECT_FALSE(frame.intersects(main.frameGeometry())) << Describe(frame);
    }
}

// Every button and the title bar are on the screen, the window can be narrower than it opens, and
// Close, clicked where it is shown, closes it.
TEST_P(PlacementTest, TheManagerFitsTheScreenAndItsButtonsCanBeClicked) {
    EXPECT_TRUE(Available().contains(manager->frameGeometry())) << Describe(manager->frameGeometry());
    EXPECT_LT(manager->minimumSizeHint().width(), manager->width()) << "it can be made narrower";
    for (const char* name : {"clear", "add", "wordList", "help", "close", "examples"}) {
        const QPushButton* button = ManagerButton(name);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(Available().contains(GlobalRect(button))) << name << " at " << Describe(GlobalRect(button));
    }
    Click(ManagerButton("close"));
    EXPECT_FALSE(manager->isVisible());
}

// The examples open beside the manager, not over the fields they fill nor over the word list.
TEST_P(PlacementTest, TheExamplesOpenBesideTheManagerClearOfTheWordList) {
    Click(ManagerButton("wordList"));
    Click(ManagerButton("examples"));
    ASSERT_NE(manager->WordList(), nullptr);
    ASSERT_NE(manager->Examples(), nullptr);
    const QRect examples = manager->Examples()->frameGeometry();
    const QRect wordList = manager->WordList()->frameGeometry();
    EXPECT_TRUE(Available().contains(examples)) << Describe(examples);
    EXPECT_TRUE(Available().contains(wordList)) << Describe(wordList);
    EXPECT_FALSE(examples.intersects(manager->frameGeometry()))
        << Describe(examples) << " over the manager at " << Describe(manager->frameGeometry());
    EXPECT_FALSE(wordList.intersects(manager->frameGeometry())) << Describe(wordList);
    if (examples.width() + wordList.width() <= Available().width()) {
        EXPECT_FALSE(examples.intersects(wordList)) << Describe(examples) << " over the word list at " << Describe(wordList);
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, PlacementTest, ::testing::Values(MainAt::TopLeft, MainAt::Centre),
                         [](const ::testing::TestParamInfo<MainAt>& info) {
                             return info.param == MainAt::TopLeft ? "AtTopLeft" : "InTheMiddle";
                         });

}  // namespace
