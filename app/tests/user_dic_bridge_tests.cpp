// The bridge that registers the demo with tts_UserDic, against the engine library: the windows it
// accepts, the one manager it opens, raises and closes, and the warning of a damaged dictionary,
// which the demo shows when it starts and when the manager opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/engine_interface.h"
#include "app/manager_dialog.h"
#include "app/speech_dialog.h"
#include "app/tests/app_fakes.h"
#include "app/user_dic_bridge.h"
#include "app/word_list_dialog.h"

namespace {

// The settings file of the user dictionary's path, as the engine keeps it.
QString SettingsFile() { return qEnvironmentVariable("XDG_CONFIG_HOME") + "/sv_eng32/settings.ini"; }

// CAT and HORSE around an entry whose word holds a digit.
const QByteArray kDamaged("CAT\0Ka1T\0DOG9\0Dw1G\0HORSE\0HO1RS\0", 31);

class UserDicBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine's services, the same table whichever hook is registered; taken before a
        // test's bridge registers its own.
        services = EngineRegisterUserDicHook(nullptr);
        damagedPath = dir.filePath("damaged.dic");
        QFile file(damagedPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kDamaged);
    }
    void TearDown() override { QFile::remove(SettingsFile()); }

    // Saves whatever an earlier test left unsaved, into a scratch file: an unsaved change would
    // keep the manager from reloading, and closing it would save.
    void ForgetUnsavedChanges() {
        ASSERT_EQ(Services().setPath(QFile::encodeName(dir.filePath("scratch.dic")).constData()), 1);
        ASSERT_EQ(Services().save(), 0);
    }
    // Makes the damaged file the one that the next first instance of the process loads.
    void RememberDamagedFile() {
        TtsHandle h = 0;
        ASSERT_EQ(tts_Open(TTS_DEVICE_NONE, 0, &h), TTS_OK);
        ForgetUnsavedChanges();
        ASSERT_EQ(Services().setPath(QFile::encodeName(damagedPath).constData()), 1);
        ASSERT_EQ(Services().rememberPath(), 1);
        ASSERT_EQ(tts_Close(h), TTS_OK);
    }
    const TtsManagerServices& Services() const { return *services; }
    QString Warning() const {
        return "The dictionary " + damagedPath + " may be corrupted!\nInvalid entries will be ignored!";
    }

    const TtsManagerServices* services = nullptr;
    FakePrompts prompts;
    QTemporaryDir dir;
    QString damagedPath;
};

TEST_F(UserDicBridgeTest, TtsUserDicOpensOneManagerOverARegisteredWindowAndCloseEndsIt) {
    UserDicBridge bridge(prompts);
    QWidget window, stranger;
    bridge.AddWindow(&window);
    TtsHandle h = 0;
    ASSERT_EQ(tts_Open(TTS_DEVICE_NONE, 0, &h), TTS_OK);
    ForgetUnsavedChanges();

    EXPECT_EQ(tts_UserDic(h, static_cast<TtsWindow>(&stranger)), TTS_ERR_INVALID_PARAMETER);
    EXPECT_EQ(bridge.Manager(), nullptr);
    ASSERT_EQ(tts_UserDic(h, static_cast<TtsWindow>(&window)), TTS_OK);
    QPointer<ManagerDialog> manager = bridge.Manager();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->isVisible());
    EXPECT_EQ(manager->parentWidget(), &window);
    ASSERT_EQ(tts_UserDic(h, nullptr), TTS_OK);
    EXPECT_EQ(bridge.Manager(), manager.data()) << "an open manager is raised, not opened again";

    EXPECT_EQ(tts_Close(h), TTS_OK);
    EXPECT_TRUE(manager.isNull()) << "closing the instance closes its manager";
    bridge.RemoveWindow(&window);
    ASSERT_EQ(tts_Open(TTS_DEVICE_NONE, 0, &h), TTS_OK);
    EXPECT_EQ(tts_UserDic(h, static_cast<TtsWindow>(&window)), TTS_ERR_INVALID_PARAMETER);
    EXPECT_EQ(tts_Close(h), TTS_OK);
}

// The demo as it starts: the engine loads the damaged file at the first open, and the manager
// loads it again; each time the user is told, over the window in front, and the word list shows
// what was kept.
TEST_F(UserDicBridgeTest, ADamagedDictionaryIsShownAtStartAndWhenTheManagerLoads) {
    RememberDamagedFile();
    TtsEngine engine;
    UserDicBridge bridge(prompts);
    CSpeechDlg dialog(engine, prompts);
    bridge.AddWindow(&dialog);
    ASSERT_TRUE(dialog.OnInitDialog());
    dialog.show();
    EXPECT_TRUE(prompts.messages.empty()) << "the warning waits for the event loop";
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, Warning());
    EXPECT_TRUE(prompts.messages[0].caption.isEmpty());
    EXPECT_EQ(prompts.messages[0].icon, UserPrompts::Icon::Exclamation);

    QTest::mouseClick(dialog.findChild<QPushButton*>("dictionary"), Qt::LeftButton);
    ManagerDialog* manager = bridge.Manager();
    ASSERT_NE(manager, nullptr);
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].text, Warning());

    QTest::mouseClick(manager->findChild<QPushButton*>("wordList"), Qt::LeftButton);
    ASSERT_NE(manager->WordList(), nullptr);
    QListWidget* words = manager->WordList()->List();
    ASSERT_EQ(words->count(), 2);
    EXPECT_EQ(words->item(0)->text(), "CAT");
    EXPECT_EQ(words->item(1)->text(), "HORSE");

    dialog.reject();
    EXPECT_EQ(bridge.Manager(), nullptr);
    bridge.RemoveWindow(&dialog);
    QFile file(damagedPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kDamaged) << "nothing changed, nothing saved";
}

}  // namespace
