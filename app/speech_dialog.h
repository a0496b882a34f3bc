// CSpeechDlg: the main window. A text box whose text is spoken by one engine instance, Play,
// Pause and Stop, the voice list, pitch, speed and volume sliders, the intelligent preprocessing
// switch, Reset, Clear, Open File, Dictionary (the pronunciation manager), Help and Exit, and a
// status line that says where the sound goes. It adds no speech logic of its own: every action is
// a call of the engine interface, whose failures are shown as the engine's messages.
#pragma once

#include <QDialog>

#include "engine/runtime/tts.h"

class EngineInterface;
class UserPrompts;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;

class CSpeechDlg : public QDialog {
    Q_OBJECT
public:
    CSpeechDlg(EngineInterface& engine, UserPrompts& prompts, QWidget* parent = nullptr);

    // Fills the voice list and opens the engine; false (after the message) when no engine could
    // be opened, and the window should not be run.
    bool OnInitDialog();
    // Shows the window, modeless, and returns when it has ended. Other windows (help, the
    // pronunciation manager) take input meanwhile.
    void Run();

    TtsHandle Handle() const { return handle_; }
    bool Paused() const { return paused_; }

    // The names of voices 0..9, as the list shows them.
    static const char* const kVoiceNames[10];
    static constexpr const char* kWindowTitle = "Peldora English Wendlar Text-to-Speech Converter";
    // The caption of the window's messages: short enough for a message box's title bar.
    static constexpr const char* kMessageCaption = "Wendlar";
    static constexpr const char* kExitQuestion = "Do you want to exit Wendlar?";
    // Opens the About box from anywhere in the window.
    static constexpr QKeyCombination kAboutShortcut = Qt::CTRL | Qt::Key_I;

public slots:
    void OnPlay();
    void OnStop();
    void OnPause();
    void OnReset();
    void OnPreprocessing();
    void OnDictionary();
    void OnSelchangeVoice(int index);
    void OnClear();
    void OnOpenFile();
    void OnHelp();
    void OnAbout();
    // The engine released the wave device at the end of the speech (or on a stop).
    void OnSpeechEnded();

protected:
    // Exit, the close box and every other end of the window: the engine is closed first.
    void done(int result) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Escape asks before the window ends; Return or Enter presses the focused button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool OpenEngine();
    bool TryOpen(int32_t device, uint32_t format);
    void OnSliderMoved(QSlider* slider, QLabel* label, int value);
    void ReadSlidersFromEngine(bool pitch, bool speed, bool volume);
    void SetPauseLabel();
    // Shows the engine's message when status is a failure; true for success.
    bool Check(TtsStatus status);
    void ShowMessage(const QString& text);

    EngineInterface& engine_;
    UserPrompts& prompts_;
    TtsHandle handle_ = 0;
    int32_t device_ = TTS_DEVICE_DEFAULT;
    uint32_t format_ = 0;
    bool paused_ = false;
    // A text was queued and the end of its speech has not been reported yet.
    bool speaking_ = false;
    bool closed_ = false;

    QPlainTextEdit* input_;
    QPushButton* play_;
    QPushButton* pause_;
    QPushButton* stop_;
    QCheckBox* preprocessing_;
    QComboBox* voices_;
    QSlider* pitch_;
    QSlider* speed_;
    QSlider* volume_;
    QLabel* pitchLabel_;
    QLabel* speedLabel_;
    QLabel* volumeLabel_;
    QLabel* statusLine_;
    QAction* about_;
};
