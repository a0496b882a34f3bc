// The one working object of intelligent preprocessing: the paragraph being rewritten, its table of
// words, the strings of the word being read, the mail-reader state that runs across lines, and the
// output. One context serves one PreprocessText call; runs on different threads share nothing
// else but constant tables. Also the calling contract of the word readers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// A paragraph holds at most this many words; slot 0 of the word table holds none. Two spare
// slots after the last word stay empty, so a look at the words i+1 and i+2 of the last word
// reads empty strings and zero flags.
inline constexpr int kMaxParagraphWords = 249;
inline constexpr int kWordSlots = kMaxParagraphWords + 3;
// A word is cut into pieces of at most this many characters.
inline constexpr size_t kMaxCutWordLength = 30;
// currentWord takes at most this many characters of a word's text.
inline constexpr size_t kMaxCurrentWordLength = 58;
// Input lines longer than this are handed out in pieces.
inline constexpr size_t kMaxLineLength = 220;

// The words of the current paragraph as parallel columns, numbered 1..wordCount.
struct WordTable {
    // The word as cut, with its punctuation; rewritten by the scan and by readers; empty once a
    // reader has consumed it.
    std::array<std::string, kWordSlots> text;
    // Its class: a word class, a dictionary tag, a state or province name, or one of "timenum",
    // "ordnl", "day", "oldyr", "year", "city", "ampm", "bcad", "roman"; empty when none.
    std::array<std::string, kWordSlots> classTag;
    // Punctuation split off the end (at most 4 characters).
    std::array<std::string, kWordSlots> trailing;
    // What ended the word: empty for a blank, or "-", "/", "+".
    std::array<std::string, kWordSlots> delimiter;
    // What was split off the front: empty, or "(" followed by at most one '"', "(" or "[".
    std::array<std::string, kWordSlots> leading;
    // The currency of an amount written with a sign other than "$" (pound, yen, euro), whose
    // sign the scan made "$"; empty for the dollar and for every other word.
    std::array<std::string, kWordSlots> currency;
    std::array<uint16_t, kWordSlots> endsWithPeriod{};
    std::array<uint16_t, kWordSlots> lowerInitial{};  // first character not an upper-case letter
    std::array<uint16_t, kWordSlots> capitalised{};   // first letter upper case, no other changes by lower-casing
    std::array<uint16_t, kWordSlots> allCapitals{};   // not a number and no letter a..z
    std::array<uint16_t, kWordSlots> isNumber{};
    std::array<uint16_t, kWordSlots> isStateName{};   // a state of the United States or a Canadian province
    std::array<uint16_t, kWordSlots> countWord{};     // the word counts things ("which", "number", "doz...", "of" after one)
    std::array<uint16_t, kWordSlots> dashBlank{};     // ended by a dash followed by a blank
};

// The text of word w without its trailing marks: the first size(text) - size(trailing)
// characters.
inline std::string WordWithoutTrailing(const WordTable& words, int w) {
    const std::string& text = words.text[w];
    const size_t marks = words.trailing[w].size();
    return text.substr(0, text.size() > marks ? text.size() - marks : 0);
}

// An input line longer than kMaxLineLength, handed out piece by piece.
struct PendingLongLine {
    std::string text;       // the whole line including its newline
    size_t readOffset = 0;  // characters already handed out; 0 when nothing is pending
};

struct NormaliserContext {
    std::string workText;            // the paragraph being gathered and rewritten
    std::string currentLine;         // the input line (or piece of a long line) in hand
    std::string previousLine;        // kept by the mail reader
    std::string lineBeforePrevious;  // kept by the mail reader
    std::string mailSystem;          // mail layout of the current message
    uint16_t inHeader = 0;           // inside a mail header block
    uint16_t inQuotedBlock = 0;      // inside a block of ">" quoted lines
    uint16_t messageMayStart = 1;    // a new mail message may begin

    WordTable words;
    int wordCount = 0;               // words in the table, 0..kMaxParagraphWords
    uint16_t currentHadPeriod = 0;   // a final "." was split off currentWord

    std::string currentWord;          // the word being read: as written, then its dictionary form
    std::string replacementText;      // the reading of the word being read
    std::string candidateTag;         // tag of the dictionary row being judged
    std::string currentWordAsWritten; // the word without its punctuation, case kept
    std::string candidateKey;         // key of the row being judged
    std::string candidateExpansion;   // expansion of the row being judged; rules may rewrite it
    std::string acceptedExpansion;    // reading accepted for the latest dictionary word
    std::string governingNumber;      // number that governs a unit of measure
    std::string placeWord;            // place word whose initial selects StateCityTable rows

    int16_t pendingHeaderKeyword = 0; // header keyword continued on the next line
    int16_t messagesStarted = 0;      // mail messages started so far in the input
    std::string* output = nullptr;    // the text EmitWorkText appends to
    PendingLongLine pendingLongLine;
    uint16_t asteriskRun = 0;         // an emphasis opened by an asterisk is open
    int16_t currentHeaderKeyword = 0; // the mail header keyword in force
    // 1 while the words in the table are not the paragraph's last: it was longer than the table,
    // and its further words follow in the next one.
    uint16_t paragraphContinues = 0;
    // 1 while a paragraph is written because it is full and its text goes on in the next line:
    // its last sentence stays open.
    uint16_t paragraphSplitForRoom = 0;
};

// The word readers that the paragraph rewriting offers word i to follow one contract:
//   Reader(context, i) or Reader(context, i, handled)
// - On entry replacementText holds word i's text, or the reading earlier steps made of it; the
//   reader may read every word of the table and the context's strings.
// - It writes its reading of word i into replacementText, and may change text, classTag and the
//   flags of other words.
// - Words it reads together with word i are consumed: their text, trailing and delimiter become
//   empty, and nothing is written for them.
// - With a handled flag: left at 0 when no reading was made, set to 1 when one was. A reader that
//   makes no reading changes nothing at all.
// - Words are never added or removed; wordCount and the word numbers stay.
using WordSpecialist = void (*)(NormaliserContext& context, int i);
using HandledWordSpecialist = void (*)(NormaliserContext& context, int i, uint16_t& handled);
