// The pronunciation manager, its word list and examples against fake engine services: the fields
// and their checks, the speaker buttons on their worker, the tab order, where the dialogs open and
// what they show, and closing with a save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "app/examples_dialog.h"
#include "app/manager_dialog.h"
#include "app/tests/app_fakes.h"
#include "app/word_list_dialog.h"

namespace {

// Drives a real pronunciation manager through its widgets, with clicks and keys, and checks the
// fields, the messages and what reached the services double. The fixture shows one manager per
// test, finds buttons by object name and takes the edits from accessors. A word is spoken on a
// worker, so its result is there only after SpeechFinished; the Speak helper does that waiting,
// and tests that click a speaker themselves must do it or close the manager. The word list and the
// examples are reached through the manager once their buttons have been clicked, and they write
// into the same three fields.
class ManagerDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager.show();
        // Qt reports a focus widget only inside the active window, so the keyboard tests depend on
        // this.
        QApplication::setActiveWindow(&manager);
    }
    template <typename T>
    T* Child(const char* name) {
        T* child = manager.findChild<T*>(QString::fromLatin1(name));
        // An ASSERT cannot be used in a function that returns a value, so a wrong name is reported
        // here and the null pointer still goes back to the caller.
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Clicks a speaker button and waits for the word's result to come back.
    void Speak(const char* speaker) {
        // The spy is connected before the click, so that it cannot miss the signal.
        QSignalSpy finished(&manager, &ManagerDialog::SpeechFinished);
        QTest::mouseClick(Child<QToolButton>(speaker), Qt::LeftButton);
        // A refused click, such as one on an illegal word, starts no speech; waiting then would
        // last the whole five seconds and fail.
        if (manager.Speaking()) {
            // In a helper this ASSERT leaves only the helper: the test is marked as failed but
            // runs on.
            ASSERT_TRUE(finished.wait(5000));
        }
    }
    void ClearManagerFieldsByClick() { QTest::mouseClick(Child<QPushButton>("clear"), Qt::LeftButton); }
    QLineEdit* Word() { return manager.WordEdit(); }
    QLineEdit* Like() { return manager.SoundsLikeEdit(); }
    QLineEdit* Phone() { return manager.PronunciationEdit(); }

    FakeServices services;
    FakePrompts prompts;
    // Declared last because it keeps using the two doubles above: members are destroyed in reverse
    // order, so the manager goes first.
    ManagerDialog manager{services, prompts};
};

TEST_F(ManagerDialogTest, OpeningHoldsAndReloadsTheDictionaryUnlessChangesAreUnsaved) {
    EXPECT_EQ(services.holds, 1);
    EXPECT_EQ(services.reloads, 1);
    FakeServices unsaved;
    // Must be set before the manager is built, as the choice whether to reload is made on opening.
    // A reload would replace the unsaved words with those of the file.
    unsaved.modified = true;
    ManagerDialog second(unsaved, prompts);
    EXPECT_EQ(unsaved.reloads, 0);
    second.CloseManager();
    // The hold taken on opening (+1) and the release on closing (-1) cancel out.
    EXPECT_EQ(unsaved.holds, 0);
}

TEST_F(ManagerDialogTest, TheWordButtonTrimsTheWordAndShowsItsTranscription) {
    Word()->setText("Cat  ");
    services.transcription = "& Ka1T %.";  // a silent transcription with a pause and a word mark
    Speak("wordSpeaker");
    EXPECT_EQ(Word()->text(), "Cat") << "trimmed in place";
    // The engine gets the word in lower case with a full stop added, while the field keeps the
    // capital: "Cat  " shows "Cat" and sends "cat.".
    EXPECT_EQ(services.Spoken(), QList<QByteArray>{"cat."});
    // Only the phonemes are kept: the ampersand, the spaces, the percent sign and the full stop of
    // "& Ka1T %." are dropped.
    EXPECT_EQ(Phone()->text(), "Ka1T");

    Like()->setText("kat");
    services.transcription = "&Ka1T.";
    // The sounds-like text is spoken in place of the word, but its transcription goes to the same
    // pronunciation field.
    Speak("soundsLikeSpeaker");
    EXPECT_EQ(services.Spoken().last(), "kat.");
    EXPECT_EQ(Phone()->text(), "Ka1T");

    Word()->setText("c4t");
    Speak("wordSpeaker");
    EXPECT_EQ(prompts.LastMessage(), "Illegal word character string input.");
    EXPECT_EQ(prompts.messages.back().caption, "Dictionary Error");
    // Still the two from before, "cat." and "kat.": the illegal word was stopped before it reached
    // the engine.
    EXPECT_EQ(services.Spoken().size(), 2);
}

TEST_F(ManagerDialogTest, ThePhoneButtonSpeaksThePhonemesOnlyWithAWaveDevice) {
    Phone()->setText("Ka1T");
    Speak("pronunciationSpeaker");
    EXPECT_TRUE(services.Spoken().isEmpty()) << "a silent instance has nothing to play";
    services.silent = false;
    Speak("pronunciationSpeaker");
    // The list holds just this one text, so the silent attempt above sent nothing. The typed
    // phonemes go out between a fixed prefix ending in an ampersand and a full stop.
    EXPECT_EQ(services.Spoken(), QList<QByteArray>{"\x1B[1I&Ka1T."});
    EXPECT_EQ(Phone()->text(), "Ka1T") << "the field keeps what was typed";
    // The digit makes the difference: "Ka1T" was accepted, "Ka6T" is not.
    Phone()->setText("Ka6T");
    Speak("pronunciationSpeaker");
    EXPECT_EQ(prompts.LastMessage(), "Illegal phoneme character string input.");
}

TEST_F(ManagerDialogTest, BusyAnswersAreShown) {
    services.silent = false;
    Word()->setText("cat");
    services.speakResult = ManagerServices::SpeakResult::EngineBusy;
    Speak("wordSpeaker");
    EXPECT_EQ(prompts.LastMessage(), "The engine is busy!");
    // Written without the lock, which works because Speak has already waited for the previous word
    // to finish.
    services.speakResult = ManagerServices::SpeakResult::DeviceBusy;
    Speak("wordSpeaker");
    EXPECT_EQ(prompts.LastMessage(), "The audio destination is busy!");
    // The double supplies its transcription even with a busy answer, so an empty field shows that
    // the manager does not use the text of a failed attempt.
    EXPECT_TRUE(Phone()->text().isEmpty());
}

TEST_F(ManagerDialogTest, AddChecksBothFieldsAndReportsAFullDictionary) {
    // The second row holds only spaces, which count as no input at all.
    const struct {
        const char* word;
        const char* pronunciation;
        const char* message;
    } refused[] = {
        {"", "Ka1T", "You must have both Word string and Phoneme symbols input."},
        {"cat", "   ", "You must have both Word string and Phoneme symbols input."},
        {"cat", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "The word or phoneme string length is too long.\n (max 39)"},
        {"c-t", "Ka1T", "Illegal word character string input."},
        {"cat", "Ka6T", "Illegal phoneme character string input."},
    };
    for (const auto& r : refused) {
        // The arguments are word, sounds-like text and pronunciation. The middle one is empty in
        // each row, and adding does not require it.
        manager.SetFields(r.word, "", r.pronunciation);
        QTest::mouseClick(Child<QPushButton>("add"), Qt::LeftButton);
        EXPECT_EQ(prompts.LastMessage(), r.message) << r.word << " " << r.pronunciation;
    }
    // Checked once after the loop: a single refused row that got through would leave an entry
    // here.
    EXPECT_TRUE(services.words.empty());

    manager.SetFields("cat ", "kat", "Ka1T");
    QTest::mouseClick(Child<QPushButton>("add"), Qt::LeftButton);
    ASSERT_EQ(services.words.size(), 1u);
    // The trailing space is gone because the manager trims the word; the capitals come from the
    // services double.
    EXPECT_EQ(services.words[0].first, "CAT");
    EXPECT_EQ(services.words[0].second, "Ka1T");
    EXPECT_TRUE(Word()->text().isEmpty() && Like()->text().isEmpty() && Phone()->text().isEmpty());

    // The double gives this answer before it touches its words, so the manager sees a refusal
    // although only one word is stored.
    services.addResult = ManagerServices::AddResult::Full;
    manager.SetFields("dog", "", "Do1G");
    QTest::mouseClick(Child<QPushButton>("add"), Qt::LeftButton);
    EXPECT_EQ(prompts.LastMessage(), "The dictionary is full: it holds no more than 5000 words.");
    EXPECT_EQ(Word()->text(), "dog") << "nothing was added, the fields stay";
}

// 39 letters or symbols are the most that Add takes, as the message says: typed in, added with a
// click.
TEST_F(ManagerDialogTest, ThirtyNineIsTheLongestWordOrPronunciationAdded) {
    const QString tooLong = "The word or phoneme string length is too long.\n (max 39)";
    const struct {
        int wordLength, pronunciationLength;
        bool added;
    } cases[] = {{39, 39, true}, {40, 4, false}, {4, 40, false}};
    for (const auto& c : cases) {
        // A refused add leaves the fields filled, so without this the third case would type its 4
        // letters after the 40 of the second.
        ClearManagerFieldsByClick();
        QTest::keyClicks(Word(), QString(c.wordLength, u'b'));
        QTest::keyClicks(Phone(), QString(c.pronunciationLength, u'b'));
        // Cleared just before the click, so that an empty list afterwards means that this add
        // raised no message.
        prompts.messages.clear();
        QTest::mouseClick(Child<QPushButton>("add"), Qt::LeftButton);
        EXPECT_EQ(prompts.messages.empty(), c.added) << c.wordLength << " " << c.pronunciationLength;
        if (!c.added) {
            EXPECT_EQ(prompts.LastMessage(), tooLong);
        }
    }
    // Three cases ran but only the first was stored; a word or pronunciation cut down to 39 would
    // have shown up here as a second entry or a changed one.
    ASSERT_EQ(services.words.size(), 1u);
    EXPECT_EQ(services.words[0].first, QByteArray(39, 'B'));
}

TEST_F(ManagerDialogTest, TabAndReturnMoveAndSpeakFromTheEdits) {
    Word()->setFocus();
    QTest::keyClick(Word(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Like());
    QTest::keyClick(Like(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Phone());
    QTest::keyClick(Phone(), Qt::Key_Tab);
    // The sounds-like field comes between the other two edits, and the buttons follow after the
    // pronunciation.
    EXPECT_EQ(QApplication::focusWidget(), Child<QPushButton>("examples"));
    Phone()->setFocus();
    // Qt delivers Shift+Tab as a key of its own, Backtab, so sending Tab with the modifier would
    // not be the same event.
    QTest::keyClick(Phone(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Like());
    QTest::keyClick(Like(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Word());
    QTest::keyClick(Word(), Qt::Key_Backtab, Qt::ShiftModifier);
    // The order wraps round: going back from the first edit leads to Close.
    EXPECT_EQ(QApplication::focusWidget(), Child<QPushButton>("close"));

    Word()->setText("cat");
    QSignalSpy finished(&manager, &ManagerDialog::SpeechFinished);
    QTest::keyClick(Word(), Qt::Key_Return);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(services.Spoken(), QList<QByteArray>{"cat."});
    // In a dialog Return may press a default button, so the edit has to take the key for itself.
    EXPECT_TRUE(manager.isVisible()) << "Return speaks; it does not press Close";
}

TEST_F(ManagerDialogTest, TheWordListShowsSelectsAndDeletes) {
    QTest::mouseClick(Child<QPushButton>("wordList"), Qt::LeftButton);
    WordListDialog* list = manager.WordList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->List()->count(), 0);
    // Delete is disabled while the list is empty and enabled, as seen below, once there are words,
    // even with no row selected.
    EXPECT_FALSE(list->DeleteButton()->isEnabled());

    for (const char* w : {"dog", "cat"}) {
        manager.SetFields(w, "", "Ka1T");
        QTest::mouseClick(Child<QPushButton>("add"), Qt::LeftButton);
    }
    ASSERT_EQ(list->List()->count(), 2);
    // "dog" was added first, yet the open list follows the sorted order of the services and
    // updates after each add.
    EXPECT_EQ(list->List()->item(0)->text(), "CAT");
    EXPECT_TRUE(list->DeleteButton()->isEnabled());

    QTest::mouseClick(list->DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(services.words.size(), 2u) << "nothing selected, nothing deleted";

    // Changed behind the list's back: both words were added with "Ka1T", so seeing "Do1G" below
    // proves that the pronunciation is read on selection and not kept from when the list was
    // filled.
    services.words[1].second = "Do1G";
    list->List()->setCurrentRow(1);
    EXPECT_EQ(Word()->text(), "DOG");
    EXPECT_EQ(Phone()->text(), "Do1G");
    QTest::mouseClick(list->DeleteButton(), Qt::LeftButton);
    ASSERT_EQ(services.words.size(), 1u);
    EXPECT_EQ(list->List()->count(), 1);
}

TEST_F(ManagerDialogTest, ExamplesAppendTheDoubleClickedSymbol) {
    QTest::mouseClick(Child<QPushButton>("examples"), Qt::LeftButton);
    ExamplesDialog* examples = manager.Examples();
    ASSERT_NE(examples, nullptr);
    // These counts are rows, not symbols: the third list includes its heading rows.
    EXPECT_EQ(examples->List(0)->count(), 19);
    EXPECT_EQ(examples->List(1)->count(), 19);
    EXPECT_EQ(examples->List(2)->count(), 20);
    auto doubleClick = [&](int list, int row) {
        QListWidgetItem* item = examples->List(list)->item(row);
        // Made current first, as the first press of a real double click would do; this is also
        // what moves the selection from one list to another.
        examples->List(list)->setCurrentItem(item);
        emit examples->List(list)->itemDoubleClicked(item);
    };
    doubleClick(0, 0);   // A
    doubleClick(2, 10);  // ~
    EXPECT_EQ(Phone()->text(), "A~");
    EXPECT_TRUE(examples->List(0)->selectedItems().isEmpty()) << "one list holds the selection";
    // A heading carries no symbol, so the double clicks on rows 17 and 19 must leave "A~"
    // unchanged.
    doubleClick(2, 17);  // a "Stress" heading row
    doubleClick(2, 19);
    EXPECT_EQ(Phone()->text(), "A~");
    doubleClick(2, 16);  // 1
    EXPECT_EQ(Phone()->text(), "A~1");

    // One below the limit of the field: the first symbol makes it 69, the second is dropped. That
    // limit is wider than the 39 that Add accepts.
    Phone()->setText(QString(68, u'a'));
    doubleClick(1, 0);
    EXPECT_EQ(Phone()->text(), QString(68, u'a') + "K");
    doubleClick(1, 0);
    EXPECT_EQ(Phone()->text().size(), 69) << "a field of 69 takes no more";
}

// From the keyboard: a row chosen with the arrow keys is appended with Return, and the dialog
// stays open for the next symbol.
TEST_F(ManagerDialogTest, ReturnOnAnExampleAppendsItsSymbol) {
    QTest::mouseClick(Child<QPushButton>("examples"), Qt::LeftButton);
    ExamplesDialog* examples = manager.Examples();
    ASSERT_NE(examples, nullptr);
    // The fixture activated the manager; without this the list would not hold the keyboard focus.
    QApplication::setActiveWindow(examples);
    QListWidget* first = examples->List(0);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Home);
    QTest::keyClick(first, Qt::Key_Return);
    QTest::keyClick(first, Qt::Key_Down);
    // The keypad's Enter is a different key code from Return, so both are tried: Home and Return
    // give "A", Down and Enter add "a".
    QTest::keyClick(first, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Phone()->text(), "Aa");
    EXPECT_TRUE(examples->isVisible()) << "Return copies; it does not close";

    QListWidget* third = examples->List(2);
    third->setFocus();
    QTest::keyClick(third, Qt::Key_End);  // the last "Stress" heading row
    // Return on the heading appends nothing, so the text goes from "Aa" straight to "Aa2".
    QTest::keyClick(third, Qt::Key_Return);
    QTest::keyClick(third, Qt::Key_Up);   // 2
    QTest::keyClick(third, Qt::Key_Return);
    EXPECT_EQ(Phone()->text(), "Aa2");
    EXPECT_TRUE(first->selectedItems().isEmpty()) << "one list holds the selection";
}

// The rectangle is in the field's own coordinates, so it moves left when the text scrolls; that is
// what makes scrolling measurable from outside.
int CursorX(QLineEdit* edit) { return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().x(); }

// A stored pronunciation of 39 symbols shows whole, even of the widest symbols: moving to its end
// scrolls nothing.
TEST_F(ManagerDialogTest, ThePronunciationFieldShowsAllThirtyNineSymbols) {
    // Three rows of one wide character each and one mixed row; the field has to be wide enough for
    // whichever is widest in the current font.
    const QString cases[] = {QString(39, u'W'), QString(39, u'M'), QString(39, u'@'),
                             QStringLiteral("Ka1TWMmwHO1RS@|~&Ka1TWMmwHO1RS@|~&Ka1TW")};
    for (const QString& text : cases) {
        // Guards the hand-typed mixed row, where a lost character would weaken the check
        // unnoticed.
        ASSERT_EQ(text.size(), 39);
        Phone()->clear();
        Phone()->grab();  // the field scrolls as it paints
        Phone()->setText(text);
        Phone()->home(false);
        Phone()->grab();
        const int start = CursorX(Phone());
        Phone()->end(false);
        Phone()->grab();
        // Without scrolling the cursor travels exactly the width of the text. In a field that is
        // too narrow it would stop near the right edge and the distance would come out smaller.
        EXPECT_EQ(CursorX(Phone()) - start, Phone()->fontMetrics().horizontalAdvance(text)) << text.toStdString();
    }
}

// The word list opens beside the manager, not over the fields it fills, when the screen has room;
// the examples show every row of their lists without scrolling.
TEST_F(ManagerDialogTest, TheWordListOpensBesideTheManagerAndTheExamplesShowEveryRow) {
    // Starting in the corner leaves the rest of the screen free, so the word list has its best
    // chance of fitting beside the manager.
    manager.move(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    QTest::mouseClick(Child<QPushButton>("wordList"), Qt::LeftButton);
    ASSERT_NE(manager.WordList(), nullptr);
    // Frame geometry includes the title bar and borders, so not even the frames may overlap.
    EXPECT_FALSE(manager.WordList()->frameGeometry().intersects(manager.frameGeometry()));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(manager.WordList()->frameGeometry()));

    QTest::mouseClick(Child<QPushButton>("examples"), Qt::LeftButton);
    ExamplesDialog* examples = manager.Examples();
    ASSERT_NE(examples, nullptr);
    // Lets pending layout and show events run, since row positions read before that could be out
    // of date.
    QCoreApplication::processEvents();
    for (int i = 0; i < 3; ++i) {
        QListWidget* list = examples->List(i);
        // The rows lie one under another, so when the first and the last are inside the viewport,
        // those between are too.
        for (int row : {0, list->count() - 1})
            EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(row)))) << i << " " << row;
    }
}

TEST_F(ManagerDialogTest, ClosingWaitsForTheWordAndSavesAChangedDictionary) {
    manager.SetFields("cat", "", "Ka1T");
    QTest::mouseClick(Child<QPushButton>("add"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>("wordList"), Qt::LeftButton);
    // The successful add emptied the fields, so the word has to be entered again before it can be
    // spoken.
    Word()->setText("cat");
    // Clicked directly and not through the Speak helper, which would wait for the word to end;
    // here the close itself has to do that.
    QTest::mouseClick(Child<QToolButton>("wordSpeaker"), Qt::LeftButton);
    QSignalSpy closed(&manager, &ManagerDialog::Closed);
    QTest::mouseClick(Child<QPushButton>("close"), Qt::LeftButton);
    // Checked without waiting: the signal comes during the click on Close, after the running word
    // has been dealt with.
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(manager.Speaking());
    // The word list was opened above to show that closing the manager takes it away as well.
    EXPECT_EQ(manager.WordList(), nullptr);
    EXPECT_EQ(services.saves, 1);
    EXPECT_EQ(services.holds, 0);
    // Closing a second time is allowed and must not save again, so saves stays at 1.
    manager.CloseManager();
    EXPECT_EQ(services.saves, 1);
}

}  // namespace
