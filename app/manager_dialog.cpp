// The pronunciation manager's window, its fields, speaker buttons, Add and the ways it closes.
#include "app/manager_dialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "app/examples_dialog.h"
#include "app/help_window.h"
#include "app/speaker_icon.h"
#include "app/lexicon_save.h"
#include "app/user_prompts.h"
#include "app/window_placement.h"
#include "app/word_list_dialog.h"

namespace {

// Lets the user hear words and pronunciations and add them to the dictionary behind services_. A
// speaker button checks its field and StartSpeech speaks on speechThread_; the result returns
// through the event queue to OnSpeechDone, which joins the thread and may fill the Pronunciation
// field. Add checks both fields, stores them and refreshes an open word list. The constructor's
// Hold(true) is matched by Hold(false) in CloseManager, where closing, done and destruction all
// lead.
constexpr int kSpokenFieldMax = 69;     // characters of a field read for speaking
constexpr int kAddFieldMax = 79;        // characters of a field read for Add
constexpr int kStoredFieldMax = TTS_LEXICON_FIELD_MAX;
constexpr int kManagerHelpTopic = 1012;
constexpr const char* kHelpTopicProperty = "helpTopic";
// Phoneme input mode 1 and a word start in front of the symbols of the Pronunciation field.
constexpr const char* kPhonemeInputStart = "\x1B[1I&";

// ASCII letters only, so digits, hyphens, apostrophes and accented letters are refused, and
// toLatin1 loses nothing from a word that passed.
bool IsWordCharacter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// strchr also finds the terminating zero of the alphabet, so a zero character has to be ruled out
// first.
bool InPronunciationAlphabet(char c) { return c != '\0' && std::strchr(PronunciationAlphabet, c) != nullptr; }

// Cuts spaces at the end only. A text of nothing but spaces becomes empty, which the callers treat
// as a field not filled in.
QString CutTrailingBlanks(QString text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ') --end;
    text.truncate(end);
    return text;
}

// Wide enough for the longest pronunciation stored, in the field's own font, of the widest
// symbols: the field's frame and margins are what its size hint adds to its text width.
int StoredFieldWidth(const QLineEdit* edit) {
    const QFontMetrics metrics(edit->fontMetrics());
    int widest = 0;
    for (const char* c = PronunciationAlphabet; *c != '\0'; ++c)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(*c)));
    constexpr int kHintCharacters = 17;  // the text width a line edit's size hint allows for
    // With a size hint of 130 pixels and an x 7 pixels wide, 130 - 17 * 7 leaves 11 pixels for
    // frame and margins.
    const int around = edit->sizeHint().width() - kHintCharacters * metrics.horizontalAdvance(QLatin1Char('x'));
    constexpr int kCursorWidth = 1;
    return kStoredFieldMax * widest + around + kCursorWidth;
}

QToolButton* NewSpeaker(const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(name);
    button->setIcon(SpeakerIcon());
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFixedSize(43, 21);
    // Reached from its edit with Return; Tab goes from edit to edit.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(QStringLiteral("Speak"));
    return button;
}

}  // namespace

// Turns the engine's transcription into text for the Pronunciation field. The order counts: a
// final p is looked for only once the period is gone, so "&HEDp." becomes "HED". Characters
// outside the alphabet are dropped silently, so the result passes ValidatePronunciation.
QString PronunciationFromTranscription(const QByteArray& transcription) {
    QByteArray t = transcription;
    if (t.endsWith('.')) t.chop(1);
    if (t.endsWith('p')) t.chop(1);
    if (t.startsWith('&') || t.startsWith('%')) t.remove(0, 1);
    QString shown;
    for (char c : t)
        if (InPronunciationAlphabet(c)) shown.append(QLatin1Char(c));
    return shown;
}

ManagerDialog::ManagerDialog(ManagerServices& services, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), services_(services), prompts_(prompts) {
    setWindowTitle(QStringLiteral("Wendlar Pronunciation Manager"));
    setModal(false);

    word_ = new QLineEdit(this);
    soundsLike_ = new QLineEdit(this);
    pronunciation_ = new QLineEdit(this);
    word_->setObjectName(QStringLiteral("word"));
    soundsLike_->setObjectName(QStringLiteral("soundsLike"));
    pronunciation_->setObjectName(QStringLiteral("pronunciation"));
    wordSpeaker_ = NewSpeaker(QStringLiteral("Word"), this);
    soundsLikeSpeaker_ = NewSpeaker(QStringLiteral("Like"), this);
    pronunciationSpeaker_ = NewSpeaker(QStringLiteral("Phone"), this);
    examplesButton_ = new QPushButton(QStringLiteral("&Examples..."), this);
    auto* clear = new QPushButton(QStringLiteral("Clea&r"), this);
    auto* add = new QPushButton(QStringLiteral("&Add"), this);
    auto* wordList = new QPushButton(QStringLiteral("Wor&d List..."), this);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    close_ = new QPushButton(QStringLiteral("&Close"), this);
    // Return presses the default button, so a Return that eventFilter did not take from an edit
    // would close the manager.
    close_->setDefault(true);
    examplesButton_->setObjectName(QStringLiteral("examples"));
    clear->setObjectName(QStringLiteral("clear"));
    add->setObjectName(QStringLiteral("add"));
    wordList->setObjectName(QStringLiteral("wordList"));
    help->setObjectName(QStringLiteral("help"));
    close_->setObjectName(QStringLiteral("close"));
    wordSpeaker_->setObjectName(QStringLiteral("wordSpeaker"));
    soundsLikeSpeaker_->setObjectName(QStringLiteral("soundsLikeSpeaker"));
    pronunciationSpeaker_->setObjectName(QStringLiteral("pronunciationSpeaker"));

    auto* group = new QGroupBox(QStringLiteral("Pronunciation"), this);
    auto* fields = new QGridLayout(group);
    const struct {
        const char* label;
        QLineEdit* edit;
        QToolButton* speaker;
    } rows[] = {{"&Word:", word_, wordSpeaker_},
                {"Sounds &Like:", soundsLike_, soundsLikeSpeaker_},
                {"&Pronunciation:", pronunciation_, pronunciationSpeaker_}};
    int row = 0;
    for (const auto& r : rows) {
        auto* label = new QLabel(QString::fromLatin1(r.label), group);
        label->setBuddy(r.edit);
        fields->addWidget(label, row, 0);
        fields->addWidget(r.edit, row, 1);
        fields->addWidget(r.speaker, row, 2);
        r.edit->installEventFilter(this);
        ++row;
    }
    // The loop has left row at 3, so the button stands below the Pronunciation edit.
    fields->addWidget(examplesButton_, row, 1, Qt::AlignLeft);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {clear, add, wordList, help, close_}) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);

    // The tab order runs Word, Sounds Like, Pronunciation, Examples and the buttons back round to
    // Word; the edits move along it themselves (eventFilter).
    setTabOrder(word_, soundsLike_);
    setTabOrder(soundsLike_, pronunciation_);
    setTabOrder(pronunciation_, examplesButton_);
    setTabOrder(examplesButton_, clear);
    setTabOrder(clear, add);
    setTabOrder(add, wordList);
    setTabOrder(wordList, help);
    setTabOrder(help, close_);

    const struct {
        QWidget* control;
        int topic;
    } helpIds[] = {{close_, 1000},        {word_, 1001},        {wordSpeaker_, 1002}, {soundsLike_, 1003},
                   {soundsLikeSpeaker_, 1004}, {pronunciation_, 1005}, {pronunciationSpeaker_, 1006},
                   {examplesButton_, 1007}, {clear, 1008},      {add, 1009},          {wordList, 1010},
                   {help, 1011}};
    for (const auto& h : helpIds) {
        h.control->setProperty(kHelpTopicProperty, h.topic);
        // The edits have this filter already. Qt moves a filter that is installed again instead of
        // calling it twice.
        h.control->installEventFilter(this);
    }
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // Follows the focus, and without a focused widget ShowHelpOf gets null and shows the general
    // topic. The speaker buttons take no focus, so their topics come up through the context menu
    // event instead.
    connect(f1, &QShortcut::activated, this, [this] { ShowHelpOf(focusWidget()); });

    connect(wordSpeaker_, &QToolButton::clicked, this, &ManagerDialog::OnSpeakWord);
    connect(soundsLikeSpeaker_, &QToolButton::clicked, this, &ManagerDialog::OnSpeakSoundsLike);
    connect(pronunciationSpeaker_, &QToolButton::clicked, this, &ManagerDialog::OnSpeakPronunciation);
    connect(examplesButton_, &QPushButton::clicked, this, &ManagerDialog::OnExamples);
    connect(wordList, &QPushButton::clicked, this, &ManagerDialog::OnWordList);
    connect(help, &QPushButton::clicked, this, &ManagerDialog::OnHelp);
    connect(clear, &QPushButton::clicked, this, &ManagerDialog::ClearManagerFields);
    connect(add, &QPushButton::clicked, this, &ManagerDialog::OnAddUserWord);
    connect(close_, &QPushButton::clicked, this, &ManagerDialog::close);

    OpenAtPreferredSize();
    // Beside the window it was opened from, clear of its Play, Stop and voices where there is room.
    if (parent != nullptr)
        MoveBeside(this, parent, {PlacementSide::Right, PlacementSide::Left, PlacementSide::Below, PlacementSide::Above});

    services_.Hold(true);
    // Changes that an earlier manager could not save stay; otherwise the file's contents show.
    if (!services_.IsModified()) services_.Reload();
    // Also puts the focus on the Word field.
    ClearManagerFields();
}

// Covers deletion without a close, for example by the parent window. The speech thread must be
// joined before the members go, because destroying a joinable std::thread terminates the program.
// After an ordinary close this call does nothing.
ManagerDialog::~ManagerDialog() { CloseManager(); }

void ManagerDialog::OpenAtPreferredSize() {
    // The three edits share the column: at the preferred size each shows a whole stored word or
    // pronunciation. That is not the minimum: on a narrow screen the window may be narrower, and a
    // long pronunciation scrolls.
    const int wider = StoredFieldWidth(pronunciation_) - pronunciation_->sizeHint().width();
    // The difference is negative when the hint is already wide enough; the zero keeps it from
    // narrowing the window.
    QSize preferred = sizeHint() + QSize(std::max(0, wider), 0);
    const QWidget* near = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QScreen* screen = near != nullptr && near->screen() != nullptr ? near->screen() : QGuiApplication::primaryScreen();
    // Width and height are limited separately: 1400 by 300 on an available area of 1280 by 800
    // becomes 1280 by 300.
    if (screen != nullptr) preferred = preferred.boundedTo(screen->availableGeometry().size());
    resize(preferred);
}

WordListDialog* ManagerDialog::WordList() const { return wordList_; }

ExamplesDialog* ManagerDialog::Examples() const { return examples_; }

void ManagerDialog::DictionaryMessage(const char* text) {
    prompts_.Message(this, QString::fromLatin1(kDictionaryErrorCaption), QString::fromLatin1(text),
                     UserPrompts::Icon::Exclamation);
}

// Stops at the first illegal character, so the user gets one message however many there are. An
// empty text passes, so callers test for that beforehand.
bool ManagerDialog::ValidateWord(const QString& text) {
    for (QChar c : text) {
        if (!IsWordCharacter(c)) {
            DictionaryMessage(kIllegalWord);
            return false;
        }
    }
    return true;
}

bool ManagerDialog::ValidatePronunciation(const QString& text) {
    for (QChar c : text) {
        // The range test has to come before the cast: U+0141 cut down to a char would be 0x41, the
        // letter A, and could pass as a symbol.
        if (c.unicode() > 127 || !InPronunciationAlphabet(char(c.unicode()))) {
            DictionaryMessage(kIllegalPronunciation);
            return false;
        }
    }
    return true;
}

QString ManagerDialog::ReadTrimmed(QLineEdit* edit) {
    const QString read = edit->text().left(kSpokenFieldMax);
    const QString trimmed = CutTrailingBlanks(read);
    // setText moves the cursor and clears the undo history, so the field is written only when
    // blanks were really cut.
    if (trimmed.size() != read.size()) edit->setText(trimmed);
    return trimmed;
}

void ManagerDialog::ClearManagerFields() {
    word_->clear();
    soundsLike_->clear();
    pronunciation_->clear();
    word_->setFocus();
}

void ManagerDialog::SetFields(const QString& word, const QString& soundsLike, const QString& pronunciation) {
    word_->setText(word);
    soundsLike_->setText(soundsLike);
    pronunciation_->setText(pronunciation);
}

QString ManagerDialog::PronunciationText() const { return pronunciation_->text(); }

void ManagerDialog::SetPronunciationText(const QString& text) { pronunciation_->setText(text); }

// Each failed check shows its message and returns with the fields untouched, so the user can
// correct them. They are cleared only after the word was added.
void ManagerDialog::OnAddUserWord() {
    const QString word = CutTrailingBlanks(word_->text().left(kAddFieldMax));
    const QString pronunciation = CutTrailingBlanks(pronunciation_->text().left(kAddFieldMax));
    if (word.isEmpty() || pronunciation.isEmpty()) return DictionaryMessage(kBothNeeded);
    if (word.size() > kStoredFieldMax || pronunciation.size() > kStoredFieldMax) return DictionaryMessage(kTooLong);
    // The second check runs only if the first passes, so at most one of the two messages appears.
    if (!ValidateWord(word) || !ValidatePronunciation(pronunciation)) return;
    switch (services_.AddWord(word.toLatin1(), pronunciation.toLatin1())) {
        case ManagerServices::AddResult::Full: return DictionaryMessage(kDictionaryFull);
        case ManagerServices::AddResult::Failed: return DictionaryMessage(kOutOfMemory);
        case ManagerServices::AddResult::Added: break;
    }
    if (!wordList_.isNull()) wordList_->FillWordList();
    ClearManagerFields();
}

void ManagerDialog::OnSpeakWord() { OnSpeakField(word_, SpeechKind::Word); }

void ManagerDialog::OnSpeakSoundsLike() { OnSpeakField(soundsLike_, SpeechKind::SoundsLike); }

void ManagerDialog::OnSpeakField(QLineEdit* edit, SpeechKind kind) {
    const QString text = ReadTrimmed(edit);
    if (text.isEmpty() || !ValidateWord(text)) return;
    // "Cat" is sent as "cat.". There is no IsSilent test here as there is for pronunciations,
    // because this speech also brings back the transcription for the Pronunciation field.
    StartSpeech((text + QLatin1Char('.')).toLower().toLatin1(), kind);
}

// The symbols are checked before the device, so an illegal one is reported even when nothing can
// be heard. Unlike a word, the text keeps its case, since A and a are different symbols.
void ManagerDialog::OnSpeakPronunciation() {
    const QString text = ReadTrimmed(pronunciation_);
    if (text.isEmpty() || !ValidatePronunciation(text)) return;
    // Without a wave device there is nothing to hear.
    if (services_.IsSilent()) return;
    StartSpeech(QByteArray(kPhonemeInputStart) + text.toLatin1() + '.', SpeechKind::Pronunciation);
}

void ManagerDialog::StartSpeech(const QByteArray& text, SpeechKind kind) {
    // One speech at a time: assigning to a std::thread that is still joinable terminates the
    // program.
    if (Speaking()) {
        prompts_.Message(this, QString(), QString::fromLatin1(kEngineBusy), UserPrompts::Icon::Exclamation);
        return;
    }
    const bool wantTranscription = kind != SpeechKind::Pronunciation;
    // Text and kind are captured by copy because this method returns while the thread still runs.
    // The window itself outlives the thread, since CloseManager joins it at the latest from the
    // destructor.
    speechThread_ = std::thread([this, text, kind, wantTranscription] {
        QByteArray transcription;
        const ManagerServices::SpeakResult result =
            services_.Speak(text, wantTranscription ? &transcription : nullptr);
        // Queued, so that the widgets are touched only in the window's own thread. A direct call
        // would also make FinishSpeech join the thread it is running on.
        QMetaObject::invokeMethod(
            this, [this, kind, result, transcription] { OnSpeechDone(kind, result, transcription); },
            Qt::QueuedConnection);
    });
}

// Blocks until Speak has returned. Before the first speech and after a join the thread is not
// joinable, so repeated calls do nothing.
void ManagerDialog::FinishSpeech() {
    if (speechThread_.joinable()) speechThread_.join();
}

void ManagerDialog::OnSpeechDone(SpeechKind kind, ManagerServices::SpeakResult result,
                                 const QByteArray& transcription) {
    // Joined before anything else, so that a slot on SpeechFinished can start the next speech.
    FinishSpeech();
    switch (result) {
        case ManagerServices::SpeakResult::EngineBusy:
            prompts_.Message(this, QString(), QString::fromLatin1(kEngineBusy), UserPrompts::Icon::Exclamation);
            break;
        case ManagerServices::SpeakResult::DeviceBusy:
            prompts_.Message(this, QString(), QString::fromLatin1(kDestinationBusy), UserPrompts::Icon::Exclamation);
            break;
        case ManagerServices::SpeakResult::Failed:
            DictionaryMessage(kOutOfMemory);
            break;
        case ManagerServices::SpeakResult::Spoken:
            // No transcription was requested for a spoken pronunciation, so setting the text then
            // would wipe what the user had typed.
            if (kind != SpeechKind::Pronunciation) pronunciation_->setText(PronunciationFromTranscription(transcription));
            break;
    }
    emit SpeechFinished();
}

void ManagerDialog::OnExamples() {
    // Closing deletes the dialog and turns the pointer null, so the next press builds a new one.
    // While it is open, a press only brings it to the front.
    if (examples_.isNull()) {
        examples_ = new ExamplesDialog(*this);
        examples_->setAttribute(Qt::WA_DeleteOnClose);
        // Beside the manager, clear of the fields it fills, and of the word list and the main
        // window where there is room.
        MoveBeside(examples_, this, {PlacementSide::Right, PlacementSide::Left, PlacementSide::Below, PlacementSide::Above},
                   {wordList_.data(), parentWidget()});
    }
    examples_->show();
    examples_->raise();
}

void ManagerDialog::OnWordList() {
    if (wordList_.isNull()) {
        wordList_ = new WordListDialog(*this, services_);
        wordList_->setAttribute(Qt::WA_DeleteOnClose);
        // Beside the manager, clear of the fields it fills, and of the examples and the main
        // window where there is room.
        MoveBeside(wordList_, this, {PlacementSide::Right, PlacementSide::Left, PlacementSide::Below, PlacementSide::Above},
                   {examples_.data(), parentWidget()});
    }
    wordList_->show();
    wordList_->raise();
}

void ManagerDialog::OnHelp() { ShowManagerHelp(kManagerHelpTopic); }

void ManagerDialog::ShowManagerHelp(int topic) {
    // Clear of the examples and the word list, which are in use beside the manager.
    ShowHelp(this, HelpBook::Manager, topic, {examples_.data(), wordList_.data(), parentWidget()});
}

// Climbs from the control to the nearest widget that carries a topic, so a part inside a control
// gets that control's help. The climb ends at this window, and the general topic is shown when
// none was found.
void ManagerDialog::ShowHelpOf(QWidget* control) {
    for (QWidget* w = control; w != nullptr && w != this; w = w->parentWidget()) {
        const QVariant topic = w->property(kHelpTopicProperty);
        if (topic.isValid()) return ShowManagerHelp(topic.toInt());
    }
    ShowManagerHelp(kManagerHelpTopic);
}

bool ManagerDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::ContextMenu && widget != nullptr) {
        ShowHelpOf(widget);
        // Taking the event keeps the edits from opening their own context menu.
        return true;
    }
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit == nullptr || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift+Tab can arrive as Backtab or as Tab with the Shift modifier; both go backwards.
    const bool back = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        QWidget* next = nullptr;
        if (edit == word_) next = back ? static_cast<QWidget*>(close_) : soundsLike_;
        else if (edit == soundsLike_) next = back ? word_ : pronunciation_;
        else next = back ? static_cast<QWidget*>(soundsLike_) : examplesButton_;
        next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        QToolButton* speaker = edit == word_ ? wordSpeaker_ : edit == soundsLike_ ? soundsLikeSpeaker_ : pronunciationSpeaker_;
        // Queued, so the speaking and any message start after this key event has been dealt with.
        QMetaObject::invokeMethod(speaker, &QToolButton::click, Qt::QueuedConnection);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ManagerDialog::CloseManager() {
    if (closed_) return;
    // Set before the work, so that a close arriving during the steps below, or from a slot on
    // Closed, returns at once.
    closed_ = true;
    // Comes before the save and the release, because the thread is still using services_ until it
    // is joined.
    FinishSpeech();
    if (!wordList_.isNull()) delete wordList_.data();
    if (!examples_.isNull()) delete examples_.data();
    // A failed save does not stop the closing. The dictionary then stays modified, and the next
    // manager's constructor sees that and skips Reload.
    if (services_.IsModified()) SaveUserLexicon(services_, prompts_, this);
    services_.Hold(false);
    hide();
    emit Closed();
}

void ManagerDialog::closeEvent(QCloseEvent* event) {
    CloseManager();
    event->accept();
}

// Escape arrives here through reject without a close event, so the closing work has to be started
// here as well.
void ManagerDialog::done(int result) {
    CloseManager();
    QDialog::done(result);
}
