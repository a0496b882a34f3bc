// The engine services that the pronunciation manager's dialogs use, for the instance the manager
// was opened for: speaking and transcribing a word, and the user dictionary with its file. Behind a
// class so that the dialogs can be tested with a fake; EngineManagerServices calls the engine.
#pragma once

#include <QByteArray>
#include <QString>

#include "engine/runtime/tts_userdic.h"

class ManagerServices {
public:
    enum class SpeakResult { Spoken, EngineBusy, DeviceBusy, Failed };
    enum class AddResult { Added, Full, Failed };

    virtual ~ManagerServices() = default;
    // Whether the instance has no wave device: words are transcribed without sound.
    virtual bool IsSilent() = 0;
    // Speaks (or on a silent instance transcribes) the text; the transcription goes to
    // *transcription when it is not null. Called on a worker thread; blocks until the word ended.
    virtual SpeakResult Speak(const QByteArray& text, QByteArray* transcription) = 0;

    virtual int FindWord(const QByteArray& word) = 0;
    virtual AddResult AddWord(const QByteArray& word, const QByteArray& pronunciation) = 0;
    virtual void DeleteWord(const QByteArray& word) = 0;
    virtual int WordCount() = 0;
    virtual bool Entry(int i, QByteArray* word, QByteArray* pronunciation) = 0;
    virtual void Hold(bool hold) = 0;
    virtual void Reload() = 0;
    virtual bool IsModified() = 0;

    virtual QString Path() = 0;
    virtual bool PathIsDefault() = 0;
    virtual bool SetPath(const QString& path) = 0;
    // 0, or the errno value of the failure (the file then is as it was).
    virtual int Save() = 0;
    // Stores the path in the user's settings; true when it was stored.
    virtual bool RememberPath() = 0;
};

class EngineManagerServices final : public ManagerServices {
public:
    EngineManagerServices(const TtsManagerServices& services, TtsHandle handle)
        : services_(services), handle_(handle) {}

    bool IsSilent() override;
    SpeakResult Speak(const QByteArray& text, QByteArray* transcription) override;
    int FindWord(const QByteArray& word) override;
    AddResult AddWord(const QByteArray& word, const QByteArray& pronunciation) override;
    void DeleteWord(const QByteArray& word) override;
    int WordCount() override;
    bool Entry(int i, QByteArray* word, QByteArray* pronunciation) override;
    void Hold(bool hold) override;
    void Reload() override;
    bool IsModified() override;
    QString Path() override;
    bool PathIsDefault() override;
    bool SetPath(const QString& path) override;
    int Save() override;
    bool RememberPath() override;

private:
    const TtsManagerServices& services_;
    TtsHandle handle_;
};
