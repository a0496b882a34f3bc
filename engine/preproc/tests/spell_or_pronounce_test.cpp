// Tests of the spell-or-pronounce decision: words with their neighbours through the whole
// preprocessing, the endings and the order of the steps, the handled flag, and words of any
// length or character.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/preproc/tests/paragraph_loader.h"
#include "engine/preproc/preprocess_text.h"
#include "engine/preproc/readers/spell_or_pronounce.h"

namespace {

// The first line that preprocessing writes for a line of text, without its line end.
std::string FirstLine(const std::string& text) {
    std::string output;
    EXPECT_EQ(PreprocessText((text + "\n").c_str(), output), 0);
    return output.substr(0, output.find("\r\n"));
}

TEST(SpellOrPronounce, WordsAreReadByCaseListsAndNeighbours) {
    const struct {
        const char* text;
        const char* read;
    } cases[] = {
        // spelled, read as words, fixed readings; the lists by case
        {"The FBI met the CEO ASAP.", "The F-B-I met the C-E-O aye-sap."},
        {"NASA and UNICEF agree.", "NASA and UNICEF agree."},
        {"Buy IBM, not ibm.", "Buy eye-B-M, not i-b-m."},
        {"the fbi and the gui, asap by email", "the f-b-i and the gooey, aye-sap by e-mail."},
        // fixed names
        {"NY NYC NYU NYSE", "New York New York City N-Y-U N-Y-S-E."},
        {"the NYPL is", "the N-Y-P-L is."},
        {"LA or LAX", "L-Aye or LAX."},
        {"the USA, USING and USER, USMART", "the U-S-Aye, USING and USER, U-S-MART."},
        {"the UK and the UKRAINE and UCLA", "the U-K and the U-K-RAINE and U-C-L-Aye."},
        {"the MS disk", "the M-S disk."},
        // endings: a plural "s" comes back as "'s", an "ed" after a spelled letter takes its reading
        {"two CDs were OKed", "two C-D's were O-Kayed."},
        {"they BAed it", "they B-Aide it."},
        // two-letter words and runs of capitals
        {"do IT now, it IS YO", "do IT now, it IS YO."},
        {"THIS IS BIG", "THIS IS BIG."},
        // shouted words: marked for emphasis unless the words around are in capitals too
        {"get ALL of it", "get ~ALL of it."},
        {"ALL GONE", "ALL GONE."},
        {"I ALL did", "I ~ALL did."},
        // cuts at a change of case and at a network word; short pieces judged
        {"ABCdef and NETNEWS", "ABC-def and NET-NEWS."},
        {"a QUX and a GIF", "a KEWX and a G-I-F."},
        {"the CIAO was AAAH", "the C-I-A-O was triple-A-H."},
        {"a KNIB", "a K-NIB."},
        // words with at most one capital, quotes, the lead and trailing ".."
        {"Hello hello", "Hello hello."},
        {"she said \"FBI\" twice", "she said \"F-B-I\" twice."},
        {"the FBI.. and", "the F-B-I.  and."},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstLine(c.text), c.read) << c.text;
}

TEST(SpellOrPronounce, TheOrderOfTheStepsDecides) {
    // The acronym lists come before the two-capital rules: IP after TCP is spelled by the list.
    EXPECT_EQ(FirstLine("use TCP IP now"), "use T-C-P eye-P now.");
    // A final spelled A before "'d" takes the letter's reading, not "ye".
    EXPECT_EQ(FirstLine("they BAed it"), "they B-Aide it.");
    // The fixed names come before the two-letter words: NY is no word, LA is read as a name.
    EXPECT_EQ(FirstLine("NY or LA"), "New York or L-Aye.");
    // A word longer than four letters is only cut, never judged: WHEEE stays.
    EXPECT_EQ(FirstLine("a WHEEE b"), "a WHEEE b.");
}

// Decides word i of text at the seam; gives its reading and the handled flag.
struct Decision {
    std::string reading;
    uint16_t handled = 9;
};

Decision Decide(const char* text, int i) {
    auto context = std::make_unique<NormaliserContext>();
    EXPECT_EQ(LoadParagraph(*context, text), 0);
    BeginDictionaryWordReading(*context, i);
    Decision d;
    SpellOrPronounceWord(*context, i, d.handled);
    d.reading = context->replacementText;
    return d;
}

TEST(SpellOrPronounce, HandledIsSetOnlyForAFinishedReading) {
    const struct {
        const char* text;
        int word;
        const char* reading;
        uint16_t handled;
    } cases[] = {
        {"the FBI now", 2, "F-B-I", 1}, {"the MS disk", 2, "M-S", 0},   {"Hello, you", 1, "Hello,", 0},
        {"see NASA", 2, "NASA", 0},     {"see VIRUS", 2, "VIRUS", 1},  {"get ALL of it", 2, "~ALL", 1},
    };
    for (const auto& c : cases) {
        const Decision d = Decide(c.text, c.word);
        EXPECT_EQ(d.reading, c.reading) << c.text;
        EXPECT_EQ(d.handled, c.handled) << c.text;
    }
}

TEST(SpellOrPronounce, AWordOfAnyLengthOrCharacterIsDecided) {
    auto context = std::make_unique<NormaliserContext>();
    ASSERT_EQ(LoadParagraph(*context, "a WORD b"), 0);
    BeginDictionaryWordReading(*context, 2);
    // Longer than any field of the context's strings, with bytes above 127.
    std::string word;
    for (int i = 0; i < 40; ++i) word += i % 3 ? "\xC9Z" : "Q7";
    context->currentWordAsWritten = word;
    context->replacementText = word;
    uint16_t handled = 9;
    SpellOrPronounceWord(*context, 2, handled);
    EXPECT_EQ(context->currentWordAsWritten, word);
    EXPECT_LE(handled, 1);
    EXPECT_FALSE(context->replacementText.empty());
    EXPECT_EQ(FirstLine("caf\xE9 \xC9T\xC9 CAF\xC9S"), "caf\xE9 \xC9T\xC9 CAF\xC9S.");
}

}  // namespace
