// The pronunciation manager: a modeless dialog in which the user hears how the engine says a word,
// sees its phoneme transcription, edits it and stores the word with its pronunciation in the user
// dictionary. The speaker buttons run the word on a worker thread and the result comes back to
// the window as a queued call, so the window never waits for the sound. The word list and the
// examples dialogs are opened from it, and closing it saves the dictionary when it changed.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <thread>

#include "app/manager_services.h"

class ExamplesDialog;
class QLineEdit;
class QPushButton;
class QToolButton;
class UserPrompts;
class WordListDialog;

// The characters allowed in a pronunciation.
inline constexpr char PronunciationAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz12345@|~&";

// The manager's messages.
inline constexpr const char* kDictionaryErrorCaption = "Dictionary Error";
inline constexpr const char* kIllegalWord = "Illegal word character string input.";
inline constexpr const char* kIllegalPronunciation = "Illegal phoneme character string input.";
inline constexpr const char* kBothNeeded = "You must have both Word string and Phoneme symbols input.";
inline constexpr const char* kTooLong = "The word or phoneme string length is too long.\n (max 39)";
inline constexpr const char* kEngineBusy = "The engine is busy!";
inline constexpr const char* kDestinationBusy = "The audio destination is busy!";
inline constexpr const char* kDictionaryFull = "The dictionary is full: it holds no more than 5000 words.";
inline constexpr const char* kOutOfMemory = "Out of memory!";

// What a transcription shows in the Pronunciation field: without its final "." and a leading
// word mark, and only characters of the pronunciation alphabet.
QString PronunciationFromTranscription(const QByteArray& transcription);

class ManagerDialog : public QDialog {
    Q_OBJECT
public:
    ManagerDialog(ManagerServices& services, UserPrompts& prompts, QWidget* parent = nullptr);
    ~ManagerDialog() override;

    // Ends the manager: waits for a word being spoken, closes the word list and examples, saves
    // the dictionary when it changed and lets it go. Called by every way of closing; idempotent.
    void CloseManager();

    // The fields, for the word list and the examples.
    void SetFields(const QString& word, const QString& soundsLike, const QString& pronunciation);
    QString PronunciationText() const;
    void SetPronunciationText(const QString& text);

    // Whether a word is being spoken.
    bool Speaking() const { return speechThread_.joinable(); }

    QLineEdit* WordEdit() const { return word_; }
    QLineEdit* SoundsLikeEdit() const { return soundsLike_; }
    QLineEdit* PronunciationEdit() const { return pronunciation_; }
    WordListDialog* WordList() const;
    ExamplesDialog* Examples() const;

public slots:
    void OnSpeakWord();
    void OnSpeakSoundsLike();
    void OnSpeakPronunciation();
    void OnAddUserWord();
    void ClearManagerFields();
    void OnExamples();
    void OnWordList();
    void OnHelp();

signals:
    // The manager has closed (after its save).
    void Closed();
    // A word has been spoken and its result shown.
    void SpeechFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    enum class SpeechKind { Word, SoundsLike, Pronunciation };

    // Sizes the window to show a whole stored pronunciation, without making that its minimum.
    void OpenAtPreferredSize();
    bool ValidateWord(const QString& text);
    bool ValidatePronunciation(const QString& text);
    // Reads an edit (at most 69 characters) and cuts trailing blanks, writing it back when it had
    // them.
    QString ReadTrimmed(QLineEdit* edit);
    void OnSpeakField(QLineEdit* edit, SpeechKind kind);
    void StartSpeech(const QByteArray& text, SpeechKind kind);
    void OnSpeechDone(SpeechKind kind, ManagerServices::SpeakResult result, const QByteArray& transcription);
    void DictionaryMessage(const char* text);
    void ShowHelpOf(QWidget* control);
    void ShowManagerHelp(int topic);
    void FinishSpeech();

    ManagerServices& services_;
    UserPrompts& prompts_;
    QLineEdit* word_;
    QLineEdit* soundsLike_;
    QLineEdit* pronunciation_;
    QToolButton* wordSpeaker_;
    QToolButton* soundsLikeSpeaker_;
    QToolButton* pronunciationSpeaker_;
    QPushButton* examplesButton_;
    QPushButton* close_;
    QPointer<WordListDialog> wordList_;
    QPointer<ExamplesDialog> examples_;
    std::thread speechThread_;
    bool closed_ = false;
};
