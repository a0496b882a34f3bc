// The main window against a fake engine interface: opening with its fallbacks, the controls and
// the calls they make, the Pause label, loading text files, the keyboard and the About box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTextBrowser>
#include <QWindow>
#include <QSlider>
#include <QTemporaryDir>
#include <QKeySequence>
#include <QTest>
#include <QTimer>

#include "app/speech_dialog.h"
#include "app/tests/app_fakes.h"
#include "app/user_prompts.h"

namespace {

// Closed windows can stay in topLevelWidgets() while hidden, so the visibility check is what lets
// a null result mean that no help is open. A window with this title that is not a QTextBrowser
// also gives null.
QTextBrowser* HelpWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "Wendlar Help") return qobject_cast<QTextBrowser*>(w);
    return nullptr;
}

// The slider's handle, where a pointer takes hold of it.
QPoint SliderHandleCentre(QSlider* slider) {
    // QSlider::initStyleOption is protected, so the option is filled here from the slider's public
    // properties. The position and range must be the current ones, because the style works out the
    // handle's place from them.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    // This holds for a horizontal slider in a left-to-right layout; QSlider itself reverses the
    // flag for a vertical one.
    option.upsideDown = slider->invertedAppearance();
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    // The rectangle is in the slider's own coordinates, so the point can be passed unchanged to
    // mouse events sent to the slider.
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

// GoogleTest builds a new fixture for each test, so calls, messages and files do not carry over.
// The dialog is constructed but not yet opened: a test first sets the fake's values or failures,
// then calls OnInitDialog itself or through the helpers below.
class SpeechDialogTest : public ::testing::Test {
protected:
    // ASSERT_NE cannot be used in a function that returns a value, so a missing child is recorded
    // as a failure and null is returned. The name is the widget's objectName, and its type must
    // match as well.
    template <typename T>
    T* Child(const char* name) {
        T* child = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QPushButton* Button(const char* name) { return Child<QPushButton>(name); }
    QString Status() { return Child<QLabel>("status")->text(); }
    // A failed ASSERT here leaves this helper but not the test that called it. The text is taken
    // as UTF-8.
    void OpenWithText(const char* text) {
        ASSERT_TRUE(dialog.OnInitDialog());
        Child<QPlainTextEdit>("input")->setPlainText(QString::fromUtf8(text));
    }
    // The window shown and active, with the text in the text box and the focus there.
    QPlainTextEdit* ShowWithTextFocused(const char* text) {
        // The window is shown and activated before the focus is set, because
        // QApplication::focusWidget() reports a widget of the active window, and later steps send
        // their keys there.
        OpenWithText(text);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        auto* input = Child<QPlainTextEdit>("input");
        input->setFocus();
        return input;
    }
    // A click that comes through the window system, as a user's does: to the window at the
    // widget's place, where a blocked window would drop it.
    void ClickThroughWindow(QWidget* widget) {
        // windowHandle() is null until the native window exists, so the window must have been
        // shown before this is called. mapTo turns the widget's centre into the window's
        // coordinates.
        QWidget* top = widget->window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, widget->rect().center()));
    }
    // Keys typed into the window, to whichever of its widgets has the focus.
    void TypeThroughWindow(QWidget* window, const char* text) {
        for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(window->windowHandle(), *c);
    }
    // Each call writes the same path and truncates it, so a test can load one content after
    // another, but an earlier one is gone. The file is flushed and closed when it goes out of
    // scope, before the dialog opens it.
    QString WriteFile(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("text.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The fakes are declared before the dialog because it is constructed from them; members are
    // destroyed in reverse order, so they also outlive it.
    FakeEngine engine;
    FakePrompts prompts;
    CSpeechDlg dialog{engine, prompts};
    QTemporaryDir dir;
};

TEST_F(SpeechDialogTest, OpensTheDefaultDeviceAndShowsTheEnginesSettings) {
    // These are set before OnInitDialog, which reads them into the sliders.
    engine.pitch = 120;
    engine.speed = 180;
    engine.volume = 9;
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(engine.CallsOf("Open"), QStringList{"Open -1 0"});
    EXPECT_EQ(Child<QComboBox>("voices")->count(), 10);
    EXPECT_EQ(Child<QComboBox>("voices")->itemText(9), "CORLA");
    EXPECT_EQ(Child<QSlider>("pitch")->value(), 120);
    EXPECT_EQ(Child<QSlider>("speed")->value(), 180);
    EXPECT_EQ(Child<QSlider>("volume")->value(), 9);
    // A slider emits valueChanged when code sets it too, and a changed value normally goes to the
    // engine. Filling the sliders at opening must therefore be kept from reaching it.
    EXPECT_TRUE(engine.CallsOf("Set").isEmpty()) << "showing the settings sets nothing";
    EXPECT_TRUE(Status().contains("default sound device"));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(SpeechDialogTest, WithoutSoundItPlaysIntoTheSoftwareDeviceThenFallsBackToNoDevice) {
    // The first three opens fail and the fourth succeeds. That one repeats the arguments of the
    // first, so engine.software is what tells the two apart.
    engine.openFailures = 3;
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(engine.CallsOf("Open"), (QStringList{"Open -1 0", "Open -1 10000", "Open -1 10001", "Open -1 0"}));
    EXPECT_TRUE(engine.software);
    EXPECT_TRUE(Status().contains("software device"));
    EXPECT_TRUE(prompts.messages.empty());

    // One more failure uses up the software device as well, and the fifth open asks for no device.
    // The window still opens, but with a message. The count is set before OnInitDialog because the
    // opens happen there.
    FakeEngine silent;
    FakePrompts silentPrompts;
    CSpeechDlg silentDialog(silent, silentPrompts);
    silent.openFailures = 4;
    ASSERT_TRUE(silentDialog.OnInitDialog());
    EXPECT_EQ(silent.openedDevice, TTS_DEVICE_NONE);
    EXPECT_EQ(silentPrompts.LastMessage(), "Cannot open Wave Devices!\nPlease use the Wendlar demo to listen to the output!");

    FakeEngine none;
    FakePrompts nonePrompts;
    CSpeechDlg noneDialog(none, nonePrompts);
    // Five failures use up every fallback, so OnInitDialog returns false and the caller has no
    // window to run.
    none.openFailures = 5;
    EXPECT_FALSE(noneDialog.OnInitDialog());
    EXPECT_EQ(nonePrompts.LastMessage(), "Cannot open TTS engine!");
}

TEST_F(SpeechDialogTest, AVoiceChangeRereadsPitchAndSpeed) {
    ASSERT_TRUE(dialog.OnInitDialog());
    engine.calls.clear();
    auto* voices = Child<QComboBox>("voices");
    // setCurrentIndex does not emit activated, which Qt reserves for a user's choice, so the test
    // emits it by hand. The single SetVoice in the expected calls also shows that changing the
    // index alone does not reach the engine.
    voices->setCurrentIndex(5);
    emit voices->activated(5);
    EXPECT_EQ(engine.calls, (QStringList{"SetVoice 5", "GetPitch", "GetSpeed"}));
    EXPECT_EQ(Child<QSlider>("pitch")->value(), 89);
    EXPECT_EQ(Child<QSlider>("speed")->value(), 120);
}

TEST_F(SpeechDialogTest, SlidersSetTheirValueAndTheCheckBoxFollowsTheEngine) {
    ASSERT_TRUE(dialog.OnInitDialog());
    // The calls made while opening are dropped, so that the whole list can be compared: one call
    // per slider, in order, with the exact value.
    engine.calls.clear();
    Child<QSlider>("pitch")->setValue(300);
    Child<QSlider>("speed")->setValue(99);
    Child<QSlider>("volume")->setValue(3);
    EXPECT_EQ(engine.calls, (QStringList{"SetPitch 300", "SetSpeed 99", "SetVolume 3"}));

    auto* box = Child<QCheckBox>("preprocessing");
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(box->isChecked());
    // A check box toggles itself on a click, so after a refusal the dialog has to put it back.
    // Putting it back must not call the engine again: the list ends with the refused "SetCtx 1",
    // with no "SetCtx 0" after it.
    engine.failing["SetCtx"] = TTS_ERR_INVALID_SETTING;
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(box->isChecked()) << "a refused change leaves the box as it was";
    EXPECT_EQ(engine.CallsOf("SetCtx"), (QStringList{"SetCtx 1", "SetCtx 0", "SetCtx 1"}));
    EXPECT_EQ(prompts.LastMessage(), "Invalid setting!");
}

TEST_F(SpeechDialogTest, PlaySpeaksTheTextAndShowsAFailure) {
    OpenWithText("caf\xC3\xA9 au lait");
    QTest::mouseClick(Button("play"), Qt::LeftButton);
    // The engine receives UTF-8: the accented letter arrives as the two bytes C3 A9.
    EXPECT_EQ(engine.spoken, "caf\xC3\xA9 au lait");
    engine.failing["Speak"] = TTS_ERR_DEVICE_BUSY;
    QTest::mouseClick(Button("play"), Qt::LeftButton);
    EXPECT_EQ(prompts.LastMessage(), "Output Device Busy!");
    Child<QPlainTextEdit>("input")->clear();
    // With the earlier calls cleared, an empty list means that Play made no engine call of any
    // kind, not just no Speak.
    engine.calls.clear();
    QTest::mouseClick(Button("play"), Qt::LeftButton);
    EXPECT_TRUE(engine.calls.isEmpty()) << "an empty text is not spoken";
}

TEST_F(SpeechDialogTest, ThePauseLabelFollowsTheSpeech) {
    OpenWithText("hello");
    QPushButton* pause = Button("pause");
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_TRUE(engine.CallsOf("Pause").isEmpty()) << "nothing speaks, nothing to pause";
    EXPECT_EQ(pause->text(), "P&ause");

    QTest::mouseClick(Button("play"), Qt::LeftButton);
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_EQ(pause->text(), "Res&ume");
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_EQ(pause->text(), "P&ause");
    // The same button makes both calls, chosen by the state. One of each also confirms that the
    // first click, with nothing speaking, sent none.
    EXPECT_EQ(engine.CallsOf("Pause|Resume"), (QStringList{"Pause", "Resume"}));

    // Stop while paused has to reset the label too, or the next Play would start under "Resume".
    QTest::mouseClick(pause, Qt::LeftButton);
    QTest::mouseClick(Button("stop"), Qt::LeftButton);
    EXPECT_EQ(pause->text(), "P&ause");

    // The speech ends while paused (from the engine's thread): the label comes back.
    QTest::mouseClick(Button("play"), Qt::LeftButton);
    QTest::mouseClick(pause, Qt::LeftButton);
    ASSERT_NE(engine.endCallback, nullptr);
    // The callback is called directly here, on the test's thread. The label must not change inside
    // it, since widgets may be touched from the GUI thread alone; the change is queued and arrives
    // with processEvents.
    engine.endCallback(engine.endData);
    EXPECT_EQ(pause->text(), "Res&ume") << "the end is reported through the event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(pause->text(), "P&ause");
    EXPECT_FALSE(dialog.Paused());

    // Speak still succeeds, so there is speech to pause and the click does reach the engine. The
    // label may change after the engine has accepted the pause, not before.
    engine.failing["Pause"] = TTS_ERR_INVALID_HANDLE;
    QTest::mouseClick(Button("play"), Qt::LeftButton);
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_EQ(pause->text(), "P&ause") << "a refused pause changes nothing";
}

TEST_F(SpeechDialogTest, ResetReadsEverySettingBack) {
    ASSERT_TRUE(dialog.OnInitDialog());
    // The voice and the setting are changed on the fake itself, so the window gets no signal of
    // it. After Reset the controls must show voice 0, a clear box and pitch 85.
    engine.SetVoice(7, 8);
    engine.ctx = 1;
    QTest::mouseClick(Button("reset"), Qt::LeftButton);
    EXPECT_EQ(Child<QComboBox>("voices")->currentIndex(), 0);
    EXPECT_FALSE(Child<QCheckBox>("preprocessing")->isChecked());
    EXPECT_EQ(Child<QSlider>("pitch")->value(), 85);
}

// At most 10000 bytes are loaded, with the warning when that many were read. The text ends at the
// first NUL, so that the box shows what Play speaks; an empty file, or one that starts with a NUL,
// empties it.
TEST_F(SpeechDialogTest, OpenFileLoadsAtMostTenThousandBytesEndingAtANul) {
    ASSERT_TRUE(dialog.OnInitDialog());
    auto* input = Child<QPlainTextEdit>("input");
    const QString warning = "Warning: Input text will be truncated to 10000 characters";
    // The warning goes by the bytes read, not by the text shown: exactly 10000 bytes warn although
    // nothing is lost, and in the last case 5 + 1 + 9994 = 10000 bytes warn although five letters
    // are shown. Lengths are given explicitly where the bytes hold a NUL, because a plain literal
    // would end there. In the "caf" case the NUL leaves a lone C3, which is not valid UTF-8, so
    // the text is read as Windows-1252.
    const struct {
        QByteArray bytes;
        QString shown;
        bool warned;
    } cases[] = {
        {QByteArray(9999, 'a'), QString(9999, u'a'), false},
        {QByteArray(10000, 'a'), QString(10000, u'a'), true},
        {QByteArray(10001, 'a'), QString(10000, u'a'), true},
        {QByteArray("one\0two", 7), "one", false},
        {QByteArray("\0two", 4), "", false},
        {QByteArray(), "", false},
        {QByteArray("caf\xC3\0\xA9", 6), QString::fromUtf8("caf\xC3\x83"), false},  // cut by the NUL: Windows-1252
        {QByteArray(5, 'a') + QByteArray(1, '\0') + QByteArray(9994, 'b'), "aaaaa", true},
    };
    for (const auto& c : cases) {
        // The old text makes an empty result visible as a real change, and clearing the messages
        // keeps one case's warning from counting for the next.
        input->setPlainText("before");
        prompts.messages.clear();
        prompts.openName = WriteFile(c.bytes);
        QTest::mouseClick(Button("openFile"), Qt::LeftButton);
        EXPECT_EQ(input->toPlainText(), c.shown) << c.bytes.size();
        EXPECT_EQ(prompts.LastMessage() == warning, c.warned) << c.bytes.size();
    }
    EXPECT_TRUE(engine.CallsOf("Speak").isEmpty()) << "a loaded text waits for Play";

    prompts.openName = WriteFile("na\xC3\xAFve \xE2\x82\xAC");
    QTest::mouseClick(Button("openFile"), Qt::LeftButton);
    EXPECT_EQ(input->toPlainText(), QString::fromUtf8("na\xC3\xAFve \xE2\x82\xAC"));
    // E9 followed by a space is not valid UTF-8, so the whole text is read as Windows-1252, where
    // E9 is the accented e and 80 the euro sign.
    prompts.openName = WriteFile("caf\xE9 \x80");
    QTest::mouseClick(Button("openFile"), Qt::LeftButton);
    EXPECT_EQ(input->toPlainText(), QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC")) << "Windows-1252";
    // A UTF-8 character cut by the limit is dropped, not read as Windows-1252.
    prompts.openName = WriteFile(QByteArray(9999, 'a') + "\xC3\xA9");
    QTest::mouseClick(Button("openFile"), Qt::LeftButton);
    EXPECT_EQ(input->toPlainText(), QString(9999, u'a'));

    prompts.openName = WriteFile(QByteArray("one\0two", 7));
    QTest::mouseClick(Button("openFile"), Qt::LeftButton);
    QTest::mouseClick(Button("play"), Qt::LeftButton);
    EXPECT_EQ(engine.spoken, "one");

    prompts.openName = dir.filePath("missing.txt");
    QTest::mouseClick(Button("openFile"), Qt::LeftButton);
    EXPECT_EQ(prompts.LastMessage(), "Cannot Open File!");
}

// Tab leaves the text box without typing a tab and runs through the controls row by row, as the
// window shows them; Shift+Tab runs back.
TEST_F(SpeechDialogTest, TabMovesThroughTheControlsInTheWindowsOrder) {
    QPlainTextEdit* input = ShowWithTextFocused("hello");
    // The list starts after the text box, where the focus begins, and ends with it, so fifteen
    // Tabs make one full round.
    const QStringList order = {"play",    "pause",         "stop",  "clear", "openFile",
                               "voices",  "preprocessing", "pitch", "speed", "volume",
                               "reset",   "dictionary",    "help",  "exit",  "input"};
    QStringList forward, backward;
    for (qsizetype i = 0; i < order.size(); ++i) {
        // The key goes to whichever widget has the focus at that moment, since each press moves
        // it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(forward, order);
    EXPECT_EQ(input->toPlainText(), "hello") << "no tab was typed";
    for (qsizetype i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward << QApplication::focusWidget()->objectName();
    }
    // Going back, the first stop is "exit", so the reversed list skips its leading "input" and
    // gets it at the end: exit, help, and so on to play, then input.
    QStringList back(order.rbegin() + 1, order.rend());
    back << "input";
    EXPECT_EQ(backward, back);
}

// The About box opens from a shortcut in the whole window, which the help page names.
TEST_F(SpeechDialogTest, TheAboutBoxOpensFromItsShortcutThatTheHelpPageNames) {
    QPlainTextEdit* input = ShowWithTextFocused("hello");
    QString shown;
    // The About box is modal and keeps the key click below from returning until it closes. The
    // timer is therefore set first: it fires in the box's own event loop, notes the title and
    // closes it. If no box opens, the title stays empty and the check fails.
    QTimer::singleShot(0, [&shown] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            shown = box->windowTitle();
            box->close();
        }
    });
    QTest::keyClick(input, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(shown, "About Wendlar");
    EXPECT_EQ(input->toPlainText(), "hello");

    QFile page(":/help/wendlar.html");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    // The key's name is taken from the constant, so changing the shortcut without the help page
    // fails here.
    EXPECT_TRUE(html.contains(QKeySequence(CSpeechDlg::kAboutShortcut).toString()));
    EXPECT_TRUE(html.contains("About Wendlar"));
}

TEST_F(SpeechDialogTest, DictionaryOpensTheManagerThroughTheEngineAndShowsAFailure) {
    ASSERT_TRUE(dialog.OnInitDialog());
    QTest::mouseClick(Button("dictionary"), Qt::LeftButton);
    EXPECT_EQ(engine.CallsOf("UserDic"), QStringList{"UserDic"});
    EXPECT_TRUE(prompts.messages.empty());
    // The first click succeeds without a message; now the engine's error code has to come back as
    // its text.
    engine.failing["UserDic"] = TTS_ERR_CREATE_THREAD;
    QTest::mouseClick(Button("dictionary"), Qt::LeftButton);
    EXPECT_EQ(prompts.LastMessage(), "Create Thread Failed!");
}

// The window runs as the program runs it; the help window opened from it takes the wheel's and the
// keys' scrolling and its close box, and the main window goes on working beside it.
TEST_F(SpeechDialogTest, HelpIsScrolledAndClosedWhileTheWindowRuns) {
    ASSERT_TRUE(dialog.OnInitDialog());
    // A failed ASSERT returns from this lambda alone, so the caller still goes on to close the
    // window and Run can end.
    auto steps = [this] {
        ClickThroughWindow(Button("help"));
        QTextBrowser* help = HelpWindow();
        ASSERT_NE(help, nullptr);
        QScrollBar* bar = help->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0) << "the page is longer than the window";
        // A click on the scroll bar's track below the handle pages down.
        const QPoint track(bar->width() / 2, bar->height() - 2 * bar->width());
        // The point lies two bar widths above the bottom, clear of an arrow button there, while
        // the handle is at the top because the value is still 0. For a bar 16 wide and 400 high it
        // is (8, 368).
        QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, bar->mapTo(help, track));
        EXPECT_GT(bar->value(), 0) << "the help window takes clicks";
        // Back to the top, so that the next check sees the scrolling of Page Down and not that of
        // the click.
        bar->setValue(0);
        QTest::keyClick(help->windowHandle(), Qt::Key_PageDown);
        EXPECT_GT(bar->value(), 0) << "the help window takes keys";
        help->windowHandle()->close();  // the close box
        EXPECT_EQ(HelpWindow(), nullptr) << "the help window closes";

        // The click puts the focus in the text box; the keys typed next go to the window and land
        // where the focus is.
        ClickThroughWindow(Child<QPlainTextEdit>("input"));
        TypeThroughWindow(&dialog, "hi");
        ClickThroughWindow(Button("play"));
        EXPECT_EQ(engine.spoken, "hi") << "the main window goes on working";
        // Help is left open on purpose: the check after Run needs it open when Exit is clicked.
        ClickThroughWindow(Button("help"));
        EXPECT_NE(HelpWindow(), nullptr) << "help opens again";
    };
    // Run does not return until the window closes, so the steps are queued beforehand and happen
    // inside its event loop.
    QTimer::singleShot(0, &dialog, [this, steps] {
        steps();
        ClickThroughWindow(Button("exit"));
        if (dialog.isVisible()) dialog.close();  // a failed step does not leave the window running
    });
    dialog.Run();
    EXPECT_EQ(HelpWindow(), nullptr) << "Exit closes the help";
    EXPECT_EQ(engine.CallsOf("Close"), QStringList{"Close"});
}

// Escape asks before the window ends and its text is gone; Exit does not ask.
TEST_F(SpeechDialogTest, EscapeAsksBeforeTheWindowEnds) {
    QPlainTextEdit* input = ShowWithTextFocused("");
    QTest::keyClicks(input, "my text");
    // The queued answer is what the fake gives to the question: false keeps the window, its text
    // and the engine open, true ends all three.
    prompts.answers = {false};
    QTest::keyClick(input, Qt::Key_Escape);
    EXPECT_EQ(prompts.questions, QStringList{CSpeechDlg::kExitQuestion});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(input->toPlainText(), "my text");
    EXPECT_TRUE(engine.CallsOf("Close").isEmpty());

    prompts.answers = {true};
    QTest::keyClick(input, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(engine.CallsOf("Close"), QStringList{"Close"});

    FakeEngine other;
    FakePrompts otherPrompts;
    // The first window has already ended, so Exit is tried on a second one with its own fakes,
    // whose list of questions must stay empty.
    CSpeechDlg exitDialog(other, otherPrompts);
    ASSERT_TRUE(exitDialog.OnInitDialog());
    exitDialog.show();
    QTest::mouseClick(exitDialog.findChild<QPushButton*>("exit"), Qt::LeftButton);
    EXPECT_FALSE(exitDialog.isVisible());
    EXPECT_TRUE(otherPrompts.questions.isEmpty());
}

// Return or Enter presses the focused button; in the text box Return still starts a new line.
TEST_F(SpeechDialogTest, ReturnPressesTheFocusedButton) {
    QPlainTextEdit* input = ShowWithTextFocused("hello");
    QTest::keyClick(input, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Button("play"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(engine.spoken, "hello");

    // Three Tabs lead from Play over Pause and Stop to Clear.
    for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Button("clear"));
    // The keypad's Enter is a different key code from Return, so it is tested separately.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(input->toPlainText().isEmpty());

    input->setFocus();
    QTest::keyClicks(input, "one");
    QTest::keyClick(input, Qt::Key_Return);
    QTest::keyClicks(input, "two");
    EXPECT_EQ(input->toPlainText(), "one\ntwo");
    // One Speak in all: Return in the text box did not also press Play as a default button.
    EXPECT_EQ(engine.CallsOf("Speak").size(), 1);
}

// After Clear what is typed goes into the text box.
TEST_F(SpeechDialogTest, TypingAfterClearGoesIntoTheTextBox) {
    QPlainTextEdit* input = ShowWithTextFocused("old text");
    // A click through the window can move the focus to the button as a user's would, so the typed
    // keys reach the text box only if Clear gives the focus back.
    ClickThroughWindow(Button("clear"));
    EXPECT_TRUE(input->toPlainText().isEmpty());
    TypeThroughWindow(&dialog, "new");
    EXPECT_EQ(input->toPlainText(), "new");
}

// An empty file empties the box, and Play then speaks nothing.
TEST_F(SpeechDialogTest, AnEmptyFileEmptiesTheTextBox) {
    // Text left over from before would be spoken by Play, so the missing Speak confirms that the
    // box was really emptied.
    OpenWithText("the previous text");
    prompts.openName = WriteFile(QByteArray());
    QTest::mouseClick(Button("openFile"), Qt::LeftButton);
    EXPECT_TRUE(Child<QPlainTextEdit>("input")->toPlainText().isEmpty());
    QTest::mouseClick(Button("play"), Qt::LeftButton);
    EXPECT_TRUE(engine.CallsOf("Speak").isEmpty());
    EXPECT_TRUE(prompts.messages.empty());
}

// A slider keeps its length while its handle is dragged across values of fewer digits, so that the
// handle stays under the pointer.
TEST_F(SpeechDialogTest, ASliderKeepsItsLengthWhileDragged) {
    ShowWithTextFocused("");
    // Lets the layout settle, so that the length noted below is the final one.
    QCoreApplication::processEvents();
    for (const char* name : {"speed", "pitch", "volume"}) {
        auto* slider = Child<QSlider>(name);
        const int length = slider->width();
        const int start = slider->value();
        QPoint at = SliderHandleCentre(slider);
        QTest::mousePress(slider, Qt::LeftButton, {}, at);
        QList<int> lengths;
        // Each step goes left by a tenth of the slider's width and the loop stops at the edge.
        // With a width of 200 and the handle at 90, the pointer goes to 70, 50, 30, 10 and 0. The
        // button stays down throughout.
        for (int step = 0; step < 12 && at.x() > 0; ++step) {
            at.rx() = std::max(0, at.x() - slider->width() / 10);
            QTest::mouseMove(slider, at);
            // A layout change caused by a shorter number is carried out here, before the width is
            // noted; without this the widths could look constant when they are not.
            QCoreApplication::processEvents();
            lengths << slider->width();
        }
        QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
        EXPECT_LT(slider->value(), start) << name << ": the handle was dragged";
        EXPECT_EQ(lengths, QList<int>(lengths.size(), length)) << name;
    }
    // Confirms that the drag reached the case in question, a speed with fewer than three digits.
    EXPECT_LT(engine.speed, 100) << "the speed went down to two digits";
}

// The titles name no platform, and a message box is wide enough for its caption.
TEST_F(SpeechDialogTest, TitlesNameNoPlatformAndMessageBoxesHoldTheirCaption) {
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.windowTitle(), "Peldora English Wendlar Text-to-Speech Converter");
    prompts.openName = dir.filePath("missing.txt");
    QTest::mouseClick(Button("openFile"), Qt::LeftButton);
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.back().caption, "Wendlar");

    DialogPrompts real;
    dialog.show();
    // The long window title serves as the caption over a short text, so the text alone would not
    // make the box wide enough.
    const QString caption = dialog.windowTitle();
    int width = 0, titleWidth = 0;
    // Message blocks until its box closes, so the measuring and closing are queued before the
    // call.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            width = box->width();
            titleWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
            box->close();
        }
    });
    real.Message(&dialog, caption, "Short.", UserPrompts::Icon::Exclamation);
    // The width stays 0 if no box was found, so this check tells a missing box from one that is
    // too narrow.
    ASSERT_GT(titleWidth, 0);
    EXPECT_GT(width, titleWidth) << "the title bar holds the whole caption";
}

TEST_F(SpeechDialogTest, ExitClosesTheEngineOnce) {
    ASSERT_TRUE(dialog.OnInitDialog());
    dialog.show();
    dialog.close();
    // Shown and closed a second time, the window must not close the engine again.
    dialog.show();
    dialog.close();
    EXPECT_EQ(engine.CallsOf("Close"), QStringList{"Close"});
}

}  // namespace
