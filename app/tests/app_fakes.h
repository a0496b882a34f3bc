// Fakes for the widget tests: an engine interface that records its calls and answers from a
// script, prompts that record the messages and give scripted answers, and manager services.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QRegularExpression>
#include <QStringList>

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/engine_interface.h"
#include "app/manager_services.h"
#include "app/user_prompts.h"

// Stands in for the engine, the user's prompts and the manager's services, so that a dialog can be
// driven without sound, message boxes or files. A test sets the public fields first, lets the
// dialog act, then reads back what was recorded. The engine double keeps its settings as plain
// values that the setters write and the getters return. The services double is the one with a
// lock, because a spoken word reaches it from another thread than the test's.
class FakeEngine final : public EngineInterface {
public:
    // Calls in order, as "Name" or "Name value".
    QStringList calls;
    // Open fails with this status for the first openFailures attempts (any device).
    int openFailures = 0;
    // Used only while openFailures is above 0; setting this alone changes nothing.
    TtsStatus openFailure = TTS_ERR_WAVE_OPEN_FAILED;
    bool software = false;
    // The key is the name without a value. Open, Attach, Detach and the two software device calls
    // do not look here.
    std::map<std::string, TtsStatus> failing;  // a call name that answers with a status
    // The same values that Reset restores; the pitch and speed are those SetVoice gives voice 0.
    uint16_t voice = 0, ctx = 0, pitch = 85, speed = 150, volume = 16;
    int32_t openedDevice = 0;
    std::string spoken;
    EndOfSpeechCallback endCallback = nullptr;
    uintptr_t endData = 0;

    void Attach() override { calls << "Attach"; }
    void Detach() override { calls << "Detach"; }
    TtsStatus Open(int32_t device, uint32_t format, TtsHandle* handle) override;
    TtsStatus Close(TtsHandle) override { return Record("Close"); }
    TtsStatus Speak(TtsHandle, const char* text) override;
    TtsStatus Stop(TtsHandle) override { return Record("Stop"); }
    TtsStatus Pause(TtsHandle) override { return Record("Pause"); }
    TtsStatus Resume(TtsHandle) override { return Record("Resume"); }
    TtsStatus Reset(TtsHandle) override;
    // Like the other getters, it writes the value before the status is looked up, so the output is
    // set even when the call is scripted to fail.
    TtsStatus GetVoice(TtsHandle, uint16_t* v) override { *v = voice; return Record("GetVoice"); }
    TtsStatus SetVoice(TtsHandle, uint16_t v) override;
    TtsStatus GetCtx(TtsHandle, uint16_t* v) override { *v = ctx; return Record("GetCtx"); }
    TtsStatus SetCtx(TtsHandle, uint16_t v) override { ctx = v; return Record("SetCtx", v); }
    TtsStatus GetPitch(TtsHandle, uint16_t* v) override { *v = pitch; return Record("GetPitch"); }
    TtsStatus SetPitch(TtsHandle, uint16_t v) override { pitch = v; return Record("SetPitch", v); }
    TtsStatus GetSpeed(TtsHandle, uint16_t* v) override { *v = speed; return Record("GetSpeed"); }
    TtsStatus SetSpeed(TtsHandle, uint16_t v) override { speed = v; return Record("SetSpeed", v); }
    TtsStatus GetVolume(TtsHandle, uint16_t* v) override { *v = volume; return Record("GetVolume"); }
    TtsStatus SetVolume(TtsHandle, uint16_t v) override { volume = v; return Record("SetVolume", v); }
    TtsStatus CallBack(TtsHandle, EndOfSpeechCallback callback, uintptr_t data) override;
    TtsStatus UserDic(TtsHandle, TtsWindow) override { return Record("UserDic"); }
    // Leaves no entry in calls, so a test comparing the whole log need not allow for it.
    bool SoftwareDeviceSelected() override { return software; }
    void SelectSoftwareDevice() override {
        software = true;
        calls << "SelectSoftwareDevice";
    }

    // Calls whose name starts with prefix.
    QStringList CallsOf(const QString& prefix) const { return calls.filter(QRegularExpression("^" + prefix)); }

private:
    // Both overloads log before they look up the status, so a call scripted to fail still appears
    // in calls.
    TtsStatus Record(const char* name);
    TtsStatus Record(const char* name, int value);
};

// Answers at once and shows no window, so a modal question cannot hold a test up.
class FakePrompts final : public UserPrompts {
public:
    struct Shown {
        QString caption;
        QString text;
        Icon icon;
    };
    std::vector<Shown> messages;
    QStringList questions;
    std::deque<bool> answers;        // AskYesNo answers; Yes when empty
    std::deque<QString> saveNames;   // SaveFileName answers; cancelled when empty
    QStringList saveStarts;          // initial paths given to SaveFileName
    // Not used up as the queued answers are: the same name is returned until the test changes it.
    QString openName;                // the file chosen in OpenFileName

    void Message(QWidget*, const QString& caption, const QString& text, Icon icon) override {
        messages.push_back({caption, text, icon});
    }
    bool AskYesNo(QWidget*, const QString& caption, const QString& text) override;
    QString OpenFileName(QWidget*, const QString&) override { return openName; }
    QString SaveFileName(QWidget*, const QString& initialPath, const QString& defaultSuffix) override;

    // Tests for an empty vector first, since back() on one is undefined; with no message shown the
    // result is an empty string.
    QString LastMessage() const { return messages.empty() ? QString() : messages.back().text; }
};

// Keeps the dictionary in memory. Words are found without regard to case: FindWord raises "cat" to
// "CAT" before comparing, as AddWord does before storing.
class FakeServices final : public ManagerServices {
public:
    // Guards spoken between that worker and Spoken(). Speak also reads speakResult and
    // transcription under it, but tests write those without it, so they must be set while no word
    // is being spoken.
    std::mutex lock;  // Speak runs on the manager's worker
    bool silent = true;
    SpeakResult speakResult = SpeakResult::Spoken;
    QByteArray transcription = "&Ka1T.";
    QList<QByteArray> spoken;
    std::vector<std::pair<QByteArray, QByteArray>> words;  // kept sorted
    AddResult addResult = AddResult::Added;
    // Set by adding and deleting, cleared by Save; Reload leaves it as it is.
    bool modified = false;
    // A balance, not a count of calls: 1 after one hold, and 0 again once it has been released.
    int holds = 0;
    int reloads = 0;
    int saves = 0;

    bool IsSilent() override { return silent; }
    SpeakResult Speak(const QByteArray& text, QByteArray* out) override;
    int FindWord(const QByteArray& word) override;
    AddResult AddWord(const QByteArray& word, const QByteArray& pronunciation) override;
    void DeleteWord(const QByteArray& word) override;
    int WordCount() override { return int(words.size()); }
    bool Entry(int i, QByteArray* word, QByteArray* pronunciation) override;
    void Hold(bool hold) override { holds += hold ? 1 : -1; }
    void Reload() override { ++reloads; }
    bool IsModified() override { return modified; }
    QString Path() override { return QStringLiteral("/tmp/english.dic"); }
    // Not the default, so a save through these services has no need to ask where the file should
    // go.
    bool PathIsDefault() override { return false; }
    bool SetPath(const QString&) override { return true; }
    int Save() override {
        ++saves;
        modified = false;
        return 0;
    }
    bool RememberPath() override { return true; }

    // Returns a copy made under the lock, so the caller can read it while the worker appends.
    QList<QByteArray> Spoken() {
        std::lock_guard<std::mutex> guard(lock);
        return spoken;
    }
};
