// The lexicon save against the engine library: the questions, the file written through the
// engine's services, and the path kept in the user's settings.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/lexicon_save.h"
#include "app/manager_services.h"
#include "app/tests/app_fakes.h"

namespace {

// The settings file of the user dictionary's path, as the engine keeps it.
QString SettingsFile() { return qEnvironmentVariable("XDG_CONFIG_HOME") + "/sv_eng32/settings.ini"; }

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Each test opens the first engine instance afresh, with no path in the settings, so that the
// dictionary is empty and its path the built-in default; the default then moves to a temporary
// directory, still counting as the default.
class LexiconSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(SettingsFile());
        ASSERT_EQ(tts_Open(TTS_DEVICE_NONE, 0, &handle), TTS_OK);
        services = std::make_unique<EngineManagerServices>(*EngineRegisterUserDicHook(nullptr), handle);
        ASSERT_TRUE(services->PathIsDefault());
        defaultPath = dir.filePath("english.dic");
        ASSERT_TRUE(services->SetPath(defaultPath));
        services->Reload();
        ASSERT_EQ(services->WordCount(), 0);
    }
    void TearDown() override { tts_Close(handle); }

    void AddCat() { ASSERT_EQ(services->AddWord("cat", "Ka1T"), ManagerServices::AddResult::Added); }

    TtsHandle handle = 0;
    std::unique_ptr<EngineManagerServices> services;
    FakePrompts prompts;
    QTemporaryDir dir;
    QString defaultPath;
};

TEST_F(LexiconSaveTest, TheFirstSaveAtTheDefaultPathRemembersIt) {
    AddCat();
    prompts.answers = {true};
    ASSERT_TRUE(SaveUserLexicon(*services, prompts, nullptr));
    EXPECT_EQ(prompts.questions, QStringList{"Save Lexicon in: " + defaultPath + " ?"});
    EXPECT_EQ(ReadAll(defaultPath), QByteArray("CAT\0Ka1T\0", 9));
    EXPECT_FALSE(services->IsModified());
    EXPECT_FALSE(services->PathIsDefault());
    EXPECT_TRUE(ReadAll(SettingsFile()).contains(defaultPath.toUtf8()));

    services->DeleteWord("cat");
    ASSERT_TRUE(SaveUserLexicon(*services, prompts, nullptr));
    EXPECT_EQ(prompts.questions.size(), 1) << "the next save asks nothing";
    EXPECT_EQ(ReadAll(defaultPath), QByteArray());
}

TEST_F(LexiconSaveTest, NoThenCancelSavesAtTheDefaultPathAfterANotice) {
    AddCat();
    prompts.answers = {false};
    ASSERT_TRUE(SaveUserLexicon(*services, prompts, nullptr));
    EXPECT_EQ(prompts.saveStarts, QStringList{dir.path() + "/english.dic"});
    EXPECT_EQ(prompts.LastMessage(), "Save Lexicon in: " + defaultPath);
    EXPECT_EQ(prompts.messages.back().caption, "Lexicon");
    EXPECT_EQ(ReadAll(defaultPath), QByteArray("CAT\0Ka1T\0", 9));
}

TEST_F(LexiconSaveTest, NoThenAChosenPathMakesItTheFileInUse) {
    AddCat();
    const QString chosen = dir.filePath("mine.dic");
    prompts.answers = {false};
    prompts.saveNames = {chosen};
    ASSERT_TRUE(SaveUserLexicon(*services, prompts, nullptr));
    EXPECT_EQ(ReadAll(chosen), QByteArray("CAT\0Ka1T\0", 9));
    EXPECT_FALSE(QFile::exists(defaultPath));
    EXPECT_EQ(services->Path(), chosen);
    EXPECT_TRUE(ReadAll(SettingsFile()).contains(chosen.toUtf8()));
}

TEST_F(LexiconSaveTest, AFailedSaveNamesThePathAndKeepsTheChangesMarked) {
    AddCat();
    const QString unwritable = dir.filePath("no-such-directory/english.dic");
    ASSERT_TRUE(services->SetPath(unwritable));
    EXPECT_FALSE(SaveUserLexicon(*services, prompts, nullptr));
    EXPECT_EQ(prompts.LastMessage(), "Cannot save lexicon file: " + unwritable + "\n(No such file or directory)");
    EXPECT_TRUE(services->IsModified());
    EXPECT_TRUE(services->PathIsDefault()) << "nothing was remembered";
    EXPECT_FALSE(QFile::exists(SettingsFile()));

    // A target that cannot be replaced (here a directory) stays as it was, and no temporary file
    // is left beside it.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.dic"));
    ASSERT_TRUE(services->SetPath(dir.filePath("taken.dic")));
    EXPECT_FALSE(SaveUserLexicon(*services, prompts, nullptr));
    EXPECT_TRUE(services->IsModified());
    EXPECT_TRUE(QFileInfo(dir.filePath("taken.dic")).isDir());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(LexiconSaveTest, AnEmptyLexiconRoundTrips) {
    AddCat();
    services->DeleteWord("cat");
    ASSERT_TRUE(SaveUserLexicon(*services, prompts, nullptr));
    EXPECT_EQ(ReadAll(defaultPath), QByteArray());
    services->Reload();
    EXPECT_EQ(services->WordCount(), 0);
    EXPECT_FALSE(services->PathIsDefault());
}

}  // namespace
