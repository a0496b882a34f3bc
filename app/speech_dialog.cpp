// The main window and its handlers.
#include "app/speech_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <iterator>
#include <memory>

#include "app/about_dialog.h"
#include "app/engine_interface.h"
#include "app/help_window.h"
#include "app/speaker_icon.h"
#include "app/text_file.h"
#include "app/user_prompts.h"
#include "engine/runtime/tts_status.h"

namespace {

// Runs the main window: it opens the speech engine, sends it the text of the box and keeps the
// controls in step with what the engine accepted. The constructor only builds and connects the
// widgets; OnInitDialog then opens the engine, and the handlers need the handle_ it leaves.
// Handlers pass engine results through Check, which shows a failure, and mostly change their state
// only on success. The flags paused_ and speaking_ decide what the Pause button does, and the
// engine's end-of-speech callback clears them through a queued call. Run blocks in a local event
// loop until done has closed the engine and the dialog has finished.
struct OpenAttempt {
    int32_t device;
    uint32_t format;
};

// The default device in ever simpler formats.
constexpr OpenAttempt kSoundAttempts[] = {
    {TTS_DEVICE_DEFAULT, TTS_OPEN_FORMAT(TTS_RATE_11025, TTS_FORMAT_LINEAR16)},
    {TTS_DEVICE_DEFAULT, TTS_OPEN_FORMAT(TTS_RATE_11025, TTS_FORMAT_LINEAR8)},
    {TTS_DEVICE_DEFAULT, TTS_OPEN_FORMAT(TTS_RATE_8000, TTS_FORMAT_LINEAR8)},
};
// The last resort of OpenEngine: an instance without a device, which opens but cannot play text.
constexpr OpenAttempt kSilentAttempt = {TTS_DEVICE_NONE, TTS_OPEN_FORMAT(TTS_RATE_8000, TTS_FORMAT_LINEAR8)};

// These limits become the slider ranges, and OnSliderMoved clamps to them, so its casts to
// uint16_t lose nothing.
constexpr int kPitchMin = 50, kPitchMax = 400;
constexpr int kSpeedMin = 50, kSpeedMax = 250;
constexpr int kVolumeMin = 0, kVolumeMax = 16;
constexpr int kSliderPageStep = 3;

// The mnemonics are A and U because P and R already belong to Play and Reset.
const QString kPauseText = QStringLiteral("P&ause");
const QString kResumeText = QStringLiteral("Res&ume");

QSlider* NewSlider(int minimum, int maximum, QWidget* parent) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(minimum, maximum);
    slider->setSingleStep(1);
    slider->setPageStep(kSliderPageStep);
    return slider;
}

// A slider's value label keeps the width of its widest value, so that the slider keeps its length
// while it is dragged.
void FixValueWidth(QLabel* label, const QSlider* slider) {
    const QFontMetrics metrics(label->font());
    QString widest;
    for (int v = slider->minimum(); v <= slider->maximum(); ++v) {
        const QString text = QString::number(v);
        // Digits may differ in width in a proportional font, so each value is measured instead of
        // taking the maximum for the widest.
        if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest)) widest = text;
    }
    // The text must be set before sizeHint is asked, since the hint measures the current text. It
    // stays in the label until ReadSlidersFromEngine puts the real value there.
    label->setText(widest);
    label->setFixedWidth(label->sizeHint().width());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace

// The position in this table is the voice number: choosing the fourth entry sends 3 to SetVoice,
// and the number from GetVoice selects the entry in OnReset. Reordering the names would therefore
// select other voices.
const char* const CSpeechDlg::kVoiceNames[10] = {"LUNDO", "ROSKEL", "FENNO",  "PELLOCK", "GRUM",
                                                 "ELDO",  "TOBRIK", "ORIN",   "BRENA",   "CORLA"};

// Builds the window without touching the engine. The voice list stays empty and the sliders show
// no engine values until OnInitDialog has run.
CSpeechDlg::CSpeechDlg(EngineInterface& engine, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), engine_(engine), prompts_(prompts) {
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    setWindowIcon(SpeakerIcon());
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);

    input_ = new QPlainTextEdit(this);
    input_->setObjectName(QStringLiteral("input"));
    play_ = new QPushButton(QStringLiteral("&Play"), this);
    pause_ = new QPushButton(kPauseText, this);
    stop_ = new QPushButton(QStringLiteral("&Stop"), this);
    preprocessing_ = new QCheckBox(QStringLiteral("I&ntelligent Preprocessing"), this);
    voices_ = new QComboBox(this);
    pitch_ = NewSlider(kPitchMin, kPitchMax, this);
    speed_ = NewSlider(kSpeedMin, kSpeedMax, this);
    volume_ = NewSlider(kVolumeMin, kVolumeMax, this);
    pitchLabel_ = new QLabel(this);
    speedLabel_ = new QLabel(this);
    volumeLabel_ = new QLabel(this);
    auto* reset = new QPushButton(QStringLiteral("&Reset"), this);
    auto* dictionary = new QPushButton(QStringLiteral("&Dictionary"), this);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    auto* exit = new QPushButton(QStringLiteral("E&xit"), this);
    auto* clear = new QPushButton(QStringLiteral("&Clear"), this);
    auto* openFile = new QPushButton(QStringLiteral("&Open File..."), this);
    statusLine_ = new QLabel(this);
    statusLine_->setObjectName(QStringLiteral("status"));
    // No button is pressed by Return from elsewhere; Return on a focused button presses it
    // (keyPressEvent).
    for (QPushButton* b : {play_, pause_, stop_, reset, dictionary, help, exit, clear, openFile}) b->setAutoDefault(false);
    play_->setObjectName(QStringLiteral("play"));
    pause_->setObjectName(QStringLiteral("pause"));
    stop_->setObjectName(QStringLiteral("stop"));
    preprocessing_->setObjectName(QStringLiteral("preprocessing"));
    voices_->setObjectName(QStringLiteral("voices"));
    pitch_->setObjectName(QStringLiteral("pitch"));
    speed_->setObjectName(QStringLiteral("speed"));
    volume_->setObjectName(QStringLiteral("volume"));
    reset->setObjectName(QStringLiteral("reset"));
    dictionary->setObjectName(QStringLiteral("dictionary"));
    help->setObjectName(QStringLiteral("help"));
    exit->setObjectName(QStringLiteral("exit"));
    clear->setObjectName(QStringLiteral("clear"));
    openFile->setObjectName(QStringLiteral("openFile"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(input_, 0, 0, 1, 4);
    auto* transport = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(play_), static_cast<QWidget*>(pause_), static_cast<QWidget*>(stop_),
                       static_cast<QWidget*>(clear), static_cast<QWidget*>(openFile)})
        transport->addWidget(w);
    layout->addLayout(transport, 1, 0, 1, 4);
    auto* voiceLabel = new QLabel(QStringLiteral("&Voice:"), this);
    voiceLabel->setBuddy(voices_);
    layout->addWidget(voiceLabel, 2, 0);
    layout->addWidget(voices_, 2, 1);
    layout->addWidget(preprocessing_, 2, 2, 1, 2);
    const struct {
        const char* name;
        QSlider* slider;
        QLabel* value;
        const char* unit;
    } rows[] = {{"Pitch:", pitch_, pitchLabel_, "Hz"},
                {"Speed:", speed_, speedLabel_, "words/min."},
                {"Volume:", volume_, volumeLabel_, ""}};
    // The rows above are the text box (0), the transport buttons (1) and the voice (2). The three
    // sliders take 3 to 5, which leaves row at 6 for the command buttons and 7 for the status
    // line.
    int row = 3;
    for (const auto& r : rows) {
        layout->addWidget(new QLabel(QString::fromLatin1(r.name), this), row, 0);
        layout->addWidget(r.slider, row, 1, 1, 2);
        auto* value = new QHBoxLayout;
        // The slider must already have its range here, because the width is found by running
        // through it.
        FixValueWidth(r.value, r.slider);
        value->addWidget(r.value);
        value->addWidget(new QLabel(QString::fromLatin1(r.unit), this));
        layout->addLayout(value, row, 3);
        ++row;
    }
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {reset, dictionary, help, exit}) commands->addWidget(b);
    layout->addLayout(commands, row++, 0, 1, 4);
    layout->addWidget(statusLine_, row, 0, 1, 4);
    // Column 1 takes the spare width, so the sliders grow with the window while the value column
    // keeps its size.
    layout->setColumnStretch(1, 1);

    // Tab leaves the text box (a tab would only be spoken) and runs through the controls in the
    // order the window shows them, row by row, back round to the text box.
    input_->setTabChangesFocus(true);
    QWidget* const tabOrder[] = {input_,  play_,          pause_, stop_,  clear,   openFile,
                                 voices_, preprocessing_, pitch_, speed_, volume_, reset,
                                 dictionary, help, exit};
    // Each call places the second widget right after the first, so the pairs have to be linked
    // from front to back to form one chain.
    for (size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // The About box: from the window's context menu, the text box's own menu and a shortcut.
    about_ = new QAction(QStringLiteral("&About Wendlar ..."), this);
    about_->setShortcut(kAboutShortcut);
    about_->setShortcutContext(Qt::WindowShortcut);
    connect(about_, &QAction::triggered, this, &CSpeechDlg::OnAbout);
    // A shortcut only works while its action belongs to a widget; adding it to the dialog makes it
    // active without a menu being open.
    addAction(about_);
    input_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(input_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The caller owns the standard menu, so it is deleted after exec returns. The About action
        // belongs to the dialog and outlives it.
        std::unique_ptr<QMenu> menu(input_->createStandardContextMenu(at));
        menu->addSeparator();
        menu->addAction(about_);
        // A scroll area reports the menu position in the coordinates of its viewport, so the
        // viewport does the mapping.
        menu->exec(input_->viewport()->mapToGlobal(at));
    });

    connect(play_, &QPushButton::clicked, this, &CSpeechDlg::OnPlay);
    connect(stop_, &QPushButton::clicked, this, &CSpeechDlg::OnStop);
    connect(pause_, &QPushButton::clicked, this, &CSpeechDlg::OnPause);
    connect(reset, &QPushButton::clicked, this, &CSpeechDlg::OnReset);
    // The check box is not automatic: the handler sets it from what it asked of the engine.
    preprocessing_->setCheckable(true);
    connect(preprocessing_, &QCheckBox::clicked, this, [this] {
        // Qt has already flipped the box when clicked arrives. Flipping it back restores the old
        // state, from which OnPreprocessing works out the new one: an unchecked box is checked by
        // the click, unchecked here, and checked again only once the engine has accepted 1.
        preprocessing_->setChecked(!preprocessing_->isChecked());
        OnPreprocessing();
    });
    connect(dictionary, &QPushButton::clicked, this, &CSpeechDlg::OnDictionary);
    // Unlike currentIndexChanged, activated comes only from a choice by the user, so
    // setCurrentIndex in OnInitDialog and OnReset does not send the voice to the engine again.
    connect(voices_, &QComboBox::activated, this, &CSpeechDlg::OnSelchangeVoice);
    // This signal also comes when code moves a slider, which is why ReadSlidersFromEngine blocks
    // it.
    connect(pitch_, &QSlider::valueChanged, this, [this](int p) { OnSliderMoved(pitch_, pitchLabel_, p); });
    connect(speed_, &QSlider::valueChanged, this, [this](int p) { OnSliderMoved(speed_, speedLabel_, p); });
    connect(volume_, &QSlider::valueChanged, this, [this](int p) { OnSliderMoved(volume_, volumeLabel_, p); });
    connect(clear, &QPushButton::clicked, this, &CSpeechDlg::OnClear);
    connect(openFile, &QPushButton::clicked, this, &CSpeechDlg::OnOpenFile);
    connect(help, &QPushButton::clicked, this, &CSpeechDlg::OnHelp);
    connect(exit, &QPushButton::clicked, this, &CSpeechDlg::reject);
    resize(560, 400);
}

void CSpeechDlg::ShowMessage(const QString& text) {
    prompts_.Message(this, QString::fromLatin1(kMessageCaption), text, UserPrompts::Icon::Exclamation);
}

// Turns a status into a yes or no for the handlers: on failure the user sees the engine's text for
// it and the caller leaves its state as it was or goes on.
bool CSpeechDlg::Check(TtsStatus status) {
    if (status == TTS_OK) return true;
    ShowMessage(QString::fromLatin1(TtsStatusText(status)));
    return false;
}

// Call once, after construction and before Run. False means that not even the silent instance
// could be opened, so there is no handle to work with.
bool CSpeechDlg::OnInitDialog() {
    for (const char* name : kVoiceNames) voices_->addItem(QString::fromLatin1(name));
    voices_->setCurrentIndex(0);
    if (!OpenEngine()) {
        ShowMessage(QStringLiteral("Cannot open TTS engine!"));
        return false;
    }
    paused_ = false;
    speaking_ = false;
    // The end of speech sets the Pause button back; the callback comes on the engine's threads.
    engine_.CallBack(handle_, [](uintptr_t data) {
        auto* self = reinterpret_cast<CSpeechDlg*>(data);
        // The queued call runs in the dialog's thread, so the flags and the button are not touched
        // from an engine thread. It is delivered only while that thread runs an event loop.
        QMetaObject::invokeMethod(self, [self] { self->OnSpeechEnded(); }, Qt::QueuedConnection);
    }, reinterpret_cast<uintptr_t>(this));
    ReadSlidersFromEngine(true, true, true);
    return true;
}

// The members change only on success, so a failed attempt leaves nothing behind for the next one
// to undo.
bool CSpeechDlg::TryOpen(int32_t device, uint32_t format) {
    TtsHandle handle = 0;
    if (engine_.Open(device, format, &handle) != TTS_OK) return false;
    handle_ = handle;
    device_ = device;
    format_ = format;
    return true;
}

// Goes from best to worst: real sound in three formats, then the software device, then no device
// at all. The status line tells which one was reached. When the software device was selected
// beforehand, the loop has already tried it and the middle step is skipped.
bool CSpeechDlg::OpenEngine() {
    const bool software = engine_.SoftwareDeviceSelected();
    for (const OpenAttempt& a : kSoundAttempts) {
        if (TryOpen(a.device, a.format)) {
            statusLine_->setText(software ? QStringLiteral("Speech plays into the software device: nothing is heard.")
                                          : QStringLiteral("Speech plays on the default sound device."));
            return true;
        }
    }
    if (!software) {
        // No sound card: the software device plays at the pace of real sound, without sound.
        engine_.SelectSoftwareDevice();
        // The request equals the first one of the loop; only the device selected just before
        // differs.
        if (TryOpen(kSoundAttempts[0].device, kSoundAttempts[0].format)) {
            statusLine_->setText(QStringLiteral("No sound device: speech plays into the software device, "
                                                "nothing is heard."));
            return true;
        }
    }
    // A silent instance still counts as opened: the window comes up and the user is told that text
    // cannot be played.
    if (!TryOpen(kSilentAttempt.device, kSilentAttempt.format)) return false;
    ShowMessage(QStringLiteral("Cannot open Wave Devices!\nPlease use the Wendlar demo to listen to the output!"));
    statusLine_->setText(QStringLiteral("No audio device: text cannot be played."));
    return true;
}

// Brings the chosen sliders and their labels to the engine's values. Each row names its getter by
// member pointer, and a getter that fails shows its message and leaves its row alone while the
// others are still read.
void CSpeechDlg::ReadSlidersFromEngine(bool pitch, bool speed, bool volume) {
    const struct {
        bool wanted;
        QSlider* slider;
        QLabel* label;
        TtsStatus (EngineInterface::*get)(TtsHandle, uint16_t*);
    } rows[] = {{pitch, pitch_, pitchLabel_, &EngineInterface::GetPitch},
                {speed, speed_, speedLabel_, &EngineInterface::GetSpeed},
                {volume, volume_, volumeLabel_, &EngineInterface::GetVolume}};
    for (const auto& r : rows) {
        if (!r.wanted) continue;
        uint16_t value = 0;
        if (!Check((engine_.*r.get)(handle_, &value))) continue;
        // Without the blocker setValue would raise valueChanged, and OnSliderMoved would write the
        // value just read back to the engine. As that handler also sets the label, the label is
        // set by hand below.
        const QSignalBlocker quiet(r.slider);
        r.slider->setValue(value);
        r.label->setText(QString::number(int(value)));
    }
}

// Sends a moved slider's value to the engine at once; which setter is called depends on the slider
// passed in.
void CSpeechDlg::OnSliderMoved(QSlider* slider, QLabel* label, int value) {
    const int p = std::clamp(value, slider->minimum(), slider->maximum());
    label->setText(QString::number(p));
    // The setters' results are not shown: a value inside the slider's range is always valid.
    if (slider == pitch_) engine_.SetPitch(handle_, uint16_t(p));
    else if (slider == speed_) engine_.SetSpeed(handle_, uint16_t(p));
    else engine_.SetVolume(handle_, uint16_t(p));
    // Takes effect only for a value outside the range: for a pitch of 500, p is 400 and a slider
    // standing elsewhere is moved there. That signals once more with 400, and the second pass
    // finds them equal and ends.
    if (slider->value() != p) slider->setValue(p);
}

void CSpeechDlg::SetPauseLabel() { pause_->setText(paused_ ? kResumeText : kPauseText); }

// An empty box is ignored without a message. speaking_ is set only when the engine took the text,
// because OnPause relies on it.
void CSpeechDlg::OnPlay() {
    const QByteArray text = input_->toPlainText().toUtf8();
    if (text.isEmpty()) return;
    if (Check(engine_.Speak(handle_, text.constData()))) speaking_ = true;
}

// The flags and the label go back to idle even when the engine reports a failure, which Check has
// shown by then.
void CSpeechDlg::OnStop() {
    Check(engine_.Stop(handle_));
    paused_ = false;
    speaking_ = false;
    SetPauseLabel();
}

// One button serves both ways: paused_ selects Pause or Resume. It changes only when the engine
// agreed, so after a failure the label set at the end still names the action that is open.
void CSpeechDlg::OnPause() {
    if (!paused_) {
        // Nothing speaks: there is nothing to pause, and the button keeps its label.
        if (!speaking_) return;
        if (Check(engine_.Pause(handle_))) paused_ = true;
    } else if (Check(engine_.Resume(handle_))) {
        paused_ = false;
    }
    SetPauseLabel();
}

void CSpeechDlg::OnSpeechEnded() {
    speaking_ = false;
    paused_ = false;
    SetPauseLabel();
}

// The engine is reset first and the controls are then read back from it, so no default values are
// kept here. If the reset fails, the controls stay as they are.
void CSpeechDlg::OnReset() {
    if (!Check(engine_.Reset(handle_))) return;
    uint16_t voice = 0, ctx = 0;
    if (Check(engine_.GetVoice(handle_, &voice))) voices_->setCurrentIndex(voice);
    // setChecked does not raise clicked, so this does not lead into OnPreprocessing.
    if (Check(engine_.GetCtx(handle_, &ctx))) preprocessing_->setChecked(ctx != 0);
    ReadSlidersFromEngine(true, true, true);
}

// Expects the box to show the state before the click, as the clicked handler in the constructor
// arranges.
void CSpeechDlg::OnPreprocessing() {
    const bool on = !preprocessing_->isChecked();
    if (Check(engine_.SetCtx(handle_, on ? 1 : 0))) preprocessing_->setChecked(on);
}

void CSpeechDlg::OnDictionary() { Check(engine_.UserDic(handle_, static_cast<TtsWindow>(this))); }

void CSpeechDlg::OnSelchangeVoice(int index) {
    // A combo box uses -1 for no selection, which the cast would turn into voice 65535.
    if (index < 0) return;
    // The voice brings its own pitch and speed.
    if (Check(engine_.SetVoice(handle_, uint16_t(index)))) ReadSlidersFromEngine(true, true, false);
}

void CSpeechDlg::OnClear() {
    input_->clear();
    // What is typed next goes into the box.
    input_->setFocus(Qt::OtherFocusReason);
}

// The box is replaced only after the file was read: cancelling the file dialog, which gives an
// empty path, or a file that does not open leaves the typed text in place.
void CSpeechDlg::OnOpenFile() {
    const QString path = prompts_.OpenFileName(this, QStringLiteral("Text files (*.txt);;All files (*)"));
    if (path.isEmpty()) return;
    const LoadedText loaded = ReadTextFile(path);
    if (!loaded.opened) {
        ShowMessage(QStringLiteral("Cannot Open File!"));
        return;
    }
    // An empty file empties the box too: what the box shows is what Play speaks.
    input_->setPlainText(loaded.text);
    if (loaded.atLimit) ShowMessage(QStringLiteral("Warning: Input text will be truncated to 10000 characters"));
}

void CSpeechDlg::OnHelp() {
    // Clear of the pronunciation manager and its dialogs where they are open.
    QList<const QWidget*> ownWindows;
    // The search takes in children at every depth, and isWindow keeps those that are windows of
    // their own, not the controls inside the main window.
    for (const QWidget* w : findChildren<QWidget*>())
        if (w->isWindow() && w->isVisible()) ownWindows << w;
    ShowHelp(this, HelpBook::Application, kHelpContents, ownWindows);
}

void CSpeechDlg::OnAbout() {
    CAboutDlg about(this);
    about.exec();
}

// Serves right clicks outside the text box, which has its own menu with the same action.
void CSpeechDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(about_);
    menu.exec(event->globalPos());
}

// Shows the dialog and returns when it has finished. QDialog::exec would make it modal and block
// the program's other windows, such as the modeless pronunciation manager; the local loop waits
// without that.
void CSpeechDlg::Run() {
    QEventLoop loop;
    // Connected before show, so that a close cannot come before the loop listens for it.
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    setModal(false);
    show();
    loop.exec();
}

void CSpeechDlg::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (event->matches(QKeySequence::Cancel)) {
        // Escape is easily pressed by mistake: the typed text would be gone.
        if (prompts_.AskYesNo(this, QString::fromLatin1(kMessageCaption), QString::fromLatin1(kExitQuestion))) reject();
        // Returns for both answers, since the base class would close the dialog on Escape without
        // asking.
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The buttons have autoDefault off, so the base class would not press the focused one.
        // With the focus elsewhere the key goes on to QDialog.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

// Exit and a confirmed Escape both come here through reject. The engine and the help are closed
// before the base call, because that emits finished and so ends the loop in Run. closed_ keeps a
// second call from closing the handle again.
void CSpeechDlg::done(int result) {
    if (!closed_) {
        closed_ = true;
        engine_.Close(handle_);
        CloseHelp();
    }
    QDialog::done(result);
}
