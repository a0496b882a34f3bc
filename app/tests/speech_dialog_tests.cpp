// The main window against a fake engine interface: opening with its fallbacks, the controls and
// the calls they make, the Pause label, loading text files, the keyboard and the About box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QKeySequence>
#include <QTest>
#include <QTimer>

#include "app/speech_dialog.h"
#include "app/tests/app_fakes.h"

namespace {

class SpeechDialogTest : public ::testing::Test {
protected:
    template <typename T>
    T* Child(const char* name) {
        T* child = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QPushButton* Button(const char* name) { return Child<QPushButton>(name); }
    QString Status() { return Child<QLabel>("status")->text(); }
    void OpenWithText(const char* text) {
        ASSERT_TRUE(dialog.OnInitDialog());
        Child<QPlainTextEdit>("input")->setPlainText(QString::fromUtf8(text));
    }
    // The window shown and active, with the text in the text box and the focus there.
    QPlainTextEdit* ShowWithTextFocused(const char* text) {
        OpenWithText(text);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        auto* input = Child<QPlainTextEdit>("input");
        input->setFocus();
        return input;
    }
    QString WriteFile(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("text.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    FakeEngine engine;
    FakePrompts prompts;
    CSpeechDlg dialog{engine, prompts};
    QTemporaryDir dir;
};

TEST_F(SpeechDialogTest, OpensTheDefaultDeviceAndShowsTheEnginesSettings) {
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
    EXPECT_TRUE(engine.CallsOf("Set").isEmpty()) << "showing the settings sets nothing";
    EXPECT_TRUE(Status().contains("default sound device"));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(SpeechDialogTest, WithoutSoundItPlaysIntoTheSoftwareDeviceThenFallsBackToNoDevice) {
    engine.openFailures = 3;
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(engine.CallsOf("Open"), (QStringList{"Open -1 0", "Open -1 10000", "Open -1 10001", "Open -1 0"}));
    EXPECT_TRUE(engine.software);
    EXPECT_TRUE(Status().contains("software device"));
    EXPECT_TRUE(prompts.messages.empty());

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
    none.openFailures = 5;
    EXPECT_FALSE(noneDialog.OnInitDialog());
    EXPECT_EQ(nonePrompts.LastMessage(), "Cannot open TTS engine!");
}

TEST_F(SpeechDialogTest, AVoiceChangeRereadsPitchAndSpeed) {
    ASSERT_TRUE(dialog.OnInitDialog());
    engine.calls.clear();
    auto* voices = Child<QComboBox>("voices");
    voices->setCurrentIndex(5);
    emit voices->activated(5);
    EXPECT_EQ(engine.calls, (QStringList{"SetVoice 5", "GetPitch", "GetSpeed"}));
    EXPECT_EQ(Child<QSlider>("pitch")->value(), 89);
    EXPECT_EQ(Child<QSlider>("speed")->value(), 120);
}

TEST_F(SpeechDialogTest, SlidersSetTheirValueAndTheCheckBoxFollowsTheEngine) {
    ASSERT_TRUE(dialog.OnInitDialog());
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
    engine.failing["SetCtx"] = TTS_ERR_INVALID_SETTING;
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(box->isChecked()) << "a refused change leaves the box as it was";
    EXPECT_EQ(engine.CallsOf("SetCtx"), (QStringList{"SetCtx 1", "SetCtx 0", "SetCtx 1"}));
    EXPECT_EQ(prompts.LastMessage(), "Invalid setting!");
}

TEST_F(SpeechDialogTest, PlaySpeaksTheTextAndShowsAFailure) {
    OpenWithText("caf\xC3\xA9 au lait");
    QTest::mouseClick(Button("play"), Qt::LeftButton);
    EXPECT_EQ(engine.spoken, "caf\xC3\xA9 au lait");
    engine.failing["Speak"] = TTS_ERR_DEVICE_BUSY;
    QTest::mouseClick(Button("play"), Qt::LeftButton);
    EXPECT_EQ(prompts.LastMessage(), "Output Device Busy!");
    Child<QPlainTextEdit>("input")->clear();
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
    EXPECT_EQ(engine.CallsOf("Pause|Resume"), (QStringList{"Pause", "Resume"}));

    QTest::mouseClick(pause, Qt::LeftButton);
    QTest::mouseClick(Button("stop"), Qt::LeftButton);
    EXPECT_EQ(pause->text(), "P&ause");

    // The speech ends while paused (from the engine's thread): the label comes back.
    QTest::mouseClick(Button("play"), Qt::LeftButton);
    QTest::mouseClick(pause, Qt::LeftButton);
    ASSERT_NE(engine.endCallback, nullptr);
    engine.endCallback(engine.endData);
    EXPECT_EQ(pause->text(), "Res&ume") << "the end is reported through the event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(pause->text(), "P&ause");
    EXPECT_FALSE(dialog.Paused());

    engine.failing["Pause"] = TTS_ERR_INVALID_HANDLE;
    QTest::mouseClick(Button("play"), Qt::LeftButton);
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_EQ(pause->text(), "P&ause") << "a refused pause changes nothing";
}

TEST_F(SpeechDialogTest, ResetReadsEverySettingBack) {
    ASSERT_TRUE(dialog.OnInitDialog());
    engine.SetVoice(7, 8);
    engine.ctx = 1;
    QTest::mouseClick(Button("reset"), Qt::LeftButton);
    EXPECT_EQ(Child<QComboBox>("voices")->currentIndex(), 0);
    EXPECT_FALSE(Child<QCheckBox>("preprocessing")->isChecked());
    EXPECT_EQ(Child<QSlider>("pitch")->value(), 85);
}

// At most 10000 bytes are loaded, with the warning when that many were read. The text ends at the
// first NUL, so that the box shows what Play speaks; an empty file leaves the box as it was, one
// that starts with a NUL empties it.
TEST_F(SpeechDialogTest, OpenFileLoadsAtMostTenThousandBytesEndingAtANul) {
    ASSERT_TRUE(dialog.OnInitDialog());
    auto* input = Child<QPlainTextEdit>("input");
    const QString warning = "Warning: Input text will be truncated to 10000 characters";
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
        {QByteArray(), "before", false},
        {QByteArray("caf\xC3\0\xA9", 6), QString::fromUtf8("caf\xC3\x83"), false},  // cut by the NUL: Windows-1252
        {QByteArray(5, 'a') + QByteArray(1, '\0') + QByteArray(9994, 'b'), "aaaaa", true},
    };
    for (const auto& c : cases) {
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
    const QStringList order = {"play",    "pause",         "stop",  "clear", "openFile",
                               "voices",  "preprocessing", "pitch", "speed", "volume",
                               "reset",   "dictionary",    "help",  "exit",  "input"};
    QStringList forward, backward;
    for (qsizetype i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(forward, order);
    EXPECT_EQ(input->toPlainText(), "hello") << "no tab was typed";
    for (qsizetype i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward << QApplication::focusWidget()->objectName();
    }
    QStringList back(order.rbegin() + 1, order.rend());
    back << "input";
    EXPECT_EQ(backward, back);
}

// The About box opens from a shortcut in the whole window, which the help page names.
TEST_F(SpeechDialogTest, TheAboutBoxOpensFromItsShortcutThatTheHelpPageNames) {
    QPlainTextEdit* input = ShowWithTextFocused("hello");
    QString shown;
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
    EXPECT_TRUE(html.contains(QKeySequence(CSpeechDlg::kAboutShortcut).toString()));
    EXPECT_TRUE(html.contains("About Wendlar"));
}

TEST_F(SpeechDialogTest, DictionaryOpensTheManagerThroughTheEngineAndShowsAFailure) {
    ASSERT_TRUE(dialog.OnInitDialog());
    QTest::mouseClick(Button("dictionary"), Qt::LeftButton);
    EXPECT_EQ(engine.CallsOf("UserDic"), QStringList{"UserDic"});
    EXPECT_TRUE(prompts.messages.empty());
    engine.failing["UserDic"] = TTS_ERR_CREATE_THREAD;
    QTest::mouseClick(Button("dictionary"), Qt::LeftButton);
    EXPECT_EQ(prompts.LastMessage(), "Create Thread Failed!");
}

TEST_F(SpeechDialogTest, ExitClosesTheEngineOnce) {
    ASSERT_TRUE(dialog.OnInitDialog());
    dialog.show();
    dialog.close();
    dialog.show();
    dialog.close();
    EXPECT_EQ(engine.CallsOf("Close"), QStringList{"Close"});
}

}  // namespace
