// The rule program of stage 2, in the assembler's language: the token loop and its routines for
// words, spelling, abbreviations, numbers (groups, pairs, years, ordinals, plurals, decimals),
// money, clock times, punctuation, symbols, phrase pauses and phoneme input. The build assembles
// it (tools/text_rules) into the constant byte code and string pool that the interpreter runs.
//
// The counters are named where the assembler declares them (rules::Counter).
#include "engine/frontend/text_rules/text_rule_source.h"

#include "engine/frontend/text_rules/builtin_word_lists.h"

namespace {

using namespace rules;

constexpr const char* kHundred = "&Hv1NDR|D";
constexpr const char* kThousand = "&Xf1Z@ND";
constexpr const char* kMillion = "&Mi1jY@N";
constexpr const char* kBillion = "&Bi1jY@N";
constexpr const char* kTrillion = "&TRi1jY@N";
constexpr const char* kOh = "&O1";
constexpr const char* kOClock = "&@KLo1K";
constexpr const char* kPoint = "&Py1NT";
constexpr const char* kPeriodName = "&P41E@D";
constexpr const char* kMinus = "&MI1N@S";
constexpr const char* kDollar = "&Do1L3";
constexpr const char* kDollars = "&Do1L3Z";
constexpr const char* kCent = "&Se1NT";
constexpr const char* kCents = "&Se1NTS";
constexpr const char* kAnd = "%@ND";
constexpr const char* kApostrophe = "&@Po1STR@FE";
constexpr const char* kCapital = "&Ka1P";
constexpr const char* kSpace = "&SPA1S,";
constexpr const char* kLetterI = "&I1";
constexpr const char* kTwelfth = "&TWe1jFX";
// Marks that end a run of phoneme input and stay as pauses.
constexpr const char* kPauseMarks = ".?,])\\ ";

RuleBlock TokenLoop() {
    return {
        Label("start"), Set(kCurrencyOwed, 0), Set(kPreviousToken, 5), Set(kPreviousWord, 0),
        Label("token"),
        Rewind(),
        If(IsCmd(), {Execute(), Pass(), Set(kPreviousToken, 0), Jump("token")}),
        If(PhonemeInput(), {Jump("phonemes")}),
        Set(kWordKind, 0),
        Label("dispatch"),
        If(Letter(), {Jump("word")}),
        If(Sym(' '), {Jump("blank")}),
        If(Digit(), {Jump("number")}),
        If(InList(kListSentenceMarks), {Jump("sentence")}),
        If(InList(kListPunctuation), {Jump("punctuation")}),
        If(InList(kListSymbols), {Jump("symbol")}),
        Delete(), Jump("token"),

        Label("blank"),
        If(OptN(4), {EmitPh(kSpace), Delete(), Set(kPreviousToken, 3), Yield(), Jump("token")}),
        Delete(), Set(kPreviousToken, 3), Jump("token"),

        // The first phrase routine: yields; without phrase boundaries a ',' pause comes first
        // unless a command or a sentence mark follows.
        Label("phrase"),
        If(NoPhraseBoundary(), {}, {Yield(), Return()}),
        If(IsCmd(), {Yield(), Return()}),
        If(OneOf(".?!"), {Yield(), Return()}),
        EmitPh(","), Yield(), Return(),
    };
}

RuleBlock Words() {
    return {
        Label("word"),
        If(OptN(1), {Jump("spellAll")}),
        If(Sym('\''), {Delete(), Jump("dispatch")}),
        Set(kTokenLength, 0), Set(kPartCount, 0), Set(kCapitalOrMoney, 0), Set(kHasVowel, 0),
        If(Upper(), {Set(kCapitalOrMoney, 1)}),
        Label("wordScan"),
        If(Lower(), {Inc(kPartCount)}),
        If(OneOf("aeiouyAEIOUY"), {Set(kHasVowel, 1)}),
        Inc(kTokenLength),
        If(CountAbove(kTokenLength, 28), {Jump("wordTrim")}),
        If(Advance(), {Prev(), Jump("wordTrim")}),
        If(Letter(), {Jump("wordScan")}),
        Prev(),
        Label("wordTrim"),
        If(Sym('\''), {Delete(), Prev(), Dec(kTokenLength), Jump("wordTrim")}),

        // A state code read as the state's name.
        IfAll({OptN(8), OptA(2), CountIs(kTokenLength, 2), InList(kListStates)},
              {DeleteToken(), EmitMatched(), Jump("wordRead")}),
        // A compass abbreviation is never spelled.
        IfAll({OptA(3), InList(kListCompassPoints)}, {Jump("wordAbbrev")}),
        IfAll({OptN(7), CountAbove(kTokenLength, 1)}, {Jump("wordCaps")}),
        Label("wordAbbrev"),
        IfAll({OptN(8), CountAbove(kTokenLength, 5)}, {}, {If(OptN(8), {Jump("abbrev")})}),
        Label("wordVowel"),
        IfAll({CountAbove(kTokenLength, 1), CountIs(kHasVowel, 0)}, {Jump("spell")}),
        IfAll({CountIs(kTokenLength, 1), OneOf("aA")}, {Jump("article")}),
        IfAll({CountIs(kTokenLength, 1), OneOf("iI")}, {Jump("letterI")}),
        Label("wordPlain"),
        If(InList(kListNumberWords), {Set(kPreviousWord, 1)}, {Set(kPreviousWord, 0)}),
        EmitL("&"),
        If(CountIs(kWordKind, 1), {EmitL("~")}),
        If(CountIs(kWordKind, 2), {EmitL("`")}),
        MarkWord(),
        If(CountIs(kTokenLength, 1), {Jump("initial")}),
        Jump("wordDone"),

        // Capitals: spelled unless read as a word.
        Label("wordCaps"),
        If(CountIs(kPartCount, 0), {Jump("wordCapsSpell")}),
        IfAll({CountIs(kPartCount, 1), Sym('s')}, {Prev(), If(Sym('\''), {Next(), Jump("wordCapsSpell")}, {Next()})}),
        Jump("wordAbbrev"),
        Label("wordCapsSpell"),
        If(InListExact(kListCapitalWords), {Jump("wordAbbrev")}),
        Jump("spell"),

        // A single a: the article only between a command, blank or punctuation (not a hyphen
        // before a letter: U-S-A) and a command or blank; otherwise the letter's name.
        Label("article"),
        IfAny({CountIs(kPreviousToken, 0), CountIs(kPreviousToken, 3), CountIs(kPreviousToken, 5), CountIs(kPreviousToken, 6)}, {Jump("articleNext")}),
        Jump("letterA"),
        Label("articleNext"),
        If(Advance(), {Prev(), Jump("wordPlain")}),
        If(Sym(' '), {Prev(), Jump("wordPlain")}),
        Prev(),
        Label("letterA"),
        InsertLetter('Y'), Jump("wordPlain"),

        // A single i in a letter run (after a hyphen, or before one that a letter or digit
        // follows: F-B-I, I-B-M) is the letter's name; otherwise the pronoun.
        Label("letterI"),
        If(CountIs(kPreviousToken, 8), {Jump("letterIName")}),
        If(Advance(), {Prev(), Jump("wordPlain")}),
        If(Sym('-'), {}, {Prev(), Jump("wordPlain")}),
        If(Advance(), {Prev(), Prev(), Jump("wordPlain")}),
        IfAny({Letter(), Digit()}, {Prev(), Prev(), Jump("letterIName")}),
        Prev(), Prev(), Jump("wordPlain"),
        Label("letterIName"),
        Rewind(), EmitPh(kLetterI), Delete(), Set(kPreviousWord, 0), Jump("wordDone"),

        // An initial: its full stop goes, unless two blanks follow it or it ends the text (the
        // text's closing commands, an 'i' and the 'C', follow it): «I work at I-B-M.»
        Label("initial"),
        If(IsCmd(), {Jump("wordDone")}),
        If(Sym('.'), {}, {Jump("wordDone")}),
        If(Advance(), {
            If(Sym('C'), {Prev(), Jump("wordDone")}),
            If(Sym('i'), {If(Advance(), {If(Sym('C'), {Prev(), Prev(), Jump("wordDone")})}), Prev()}),
            Prev(), Jump("initialDrop"),
        }),
        If(Sym(' '), {}, {Prev(), Jump("initialDrop")}),
        If(Advance(), {Prev(), Prev(), Jump("initialDrop")}),
        If(Sym(' '), {Prev(), Prev(), Jump("wordDone")}),
        Prev(), Prev(),
        Label("initialDrop"),
        If(OptN(2), {EmitPh(kPeriodName)}),
        Delete(), Set(kPreviousWord, 7), Jump("wordDone"),

        Label("wordRead"),
        Set(kPreviousWord, 0),
        Label("wordDone"),
        If(CountIs(kCurrencyOwed, 2), {EmitPh(kDollar), Set(kCurrencyOwed, 0)}),
        If(CountIs(kCurrencyOwed, 3), {EmitPh(kDollars), Set(kCurrencyOwed, 0)}),
        Set(kPreviousToken, 2), Call("phrase"), Jump("token"),
    };
}

RuleBlock Spelling() {
    return {
        // Acronyms: each letter a word of its own.
        Label("spell"),
        Rewind(),
        Label("spellLetter"),
        If(Sym('\''), {EmitPh(kApostrophe), Delete(), Jump("spellNext")}),
        If(CountIs(kTokenLength, 3), {Next(), If(Sym('\''), {Next(), EmitL("&"), MarkWord(), Jump("spellDone")}), Prev()}),
        If(OneOf("aA"), {EmitL("&"), InsertLetter('Y'), MarkWord(), Jump("spellNext")}),
        If(OneOf("iI"), {EmitPh(kLetterI), Delete(), Jump("spellNext")}),
        EmitL("&"), MarkWord(),
        Label("spellNext"),
        If(CountIs(kWordKind, 1), {EmitPh(" ")}),
        Dec(kTokenLength),
        If(CountAbove(kTokenLength, 0), {Jump("spellLetter")}),
        Label("spellDone"),
        Set(kPreviousWord, 0), Jump("wordDone"),

        // N option 1: every letter of the run alone.
        Label("spellAll"),
        If(Sym('\''), {EmitPh(kApostrophe), Delete(), Jump("spellAllNext")}),
        IfAll({OptN(13), Upper()}, {EmitPh(kCapital)}),
        If(OneOf("aA"), {EmitL("&"), InsertLetter('Y'), MarkWord(), Jump("spellAllNext")}),
        If(OneOf("iI"), {EmitPh(kLetterI), Delete(), Jump("spellAllNext")}),
        EmitL("&"), MarkWord(),
        Label("spellAllNext"),
        Call("phrase"),
        If(IsCmd(), {Jump("spellAllEnd")}),
        If(Letter(), {Jump("spellAll")}),
        Label("spellAllEnd"),
        Set(kPreviousToken, 2),
        If(InList(kListSentenceMarks), {Jump("token")}),
        EmitPh(","), Yield(), Jump("token"),
    };
}

RuleBlock Abbreviations() {
    return {
        // The word is mark..scan (scan on its last letter) and has at most 5 letters.
        Label("abbrev"),
        IfAll({CountIs(kTokenLength, 1), OneOf("ieIE")}, {Jump("abbrevLatin")}),
        Label("abbrevLists"),
        IfAll({OptA(3), InList(kListCompassPoints)}, {Jump("abbrevCompass")}),
        // A compass letter right after an initial is an initial too: U.S., J. S. Bach.
        If(CountIs(kPreviousWord, 7), {}, {If(InList(kListCompassLetters), {Jump("abbrevCompass")})}),
        If(InList(kListAbbreviations), {Jump("abbrevRead")}),
        If(InList(kListTitles), {Jump("abbrevTitle")}),
        If(InList(kListBeforeName), {Jump("abbrevStreet")}),
        If(InListExact(kListCapitalDays), {Select(kListWithFullStop), Jump("abbrevRead")}),
        If(InListExact(kListLowerDays), {Jump("wordVowel")}),
        If(InList(kListWithFullStop), {Jump("abbrevStop17")}),
        Jump("wordVowel"),

        Label("abbrevCompass"),
        If(Advance(), {Prev(), Jump("wordVowel")}),
        If(Sym('.'), {Prev(), Jump("abbrevRead")}),
        Prev(), Jump("wordVowel"),

        Label("abbrevRead"),
        DeleteToken(), EmitMatched(),
        // A full stop after it stays as a sentence end before a capital, and at the end of the
        // text (its closing commands, an 'i' and the 'C', follow), where the sentence's final
        // pause belongs. The token start is the full stop, so Rewind comes back to it.
        If(IsCmd(), {Jump("wordRead")}),
        If(Sym('.'), {}, {Jump("wordRead")}),
        If(Ahead(7), {Jump("wordRead")}),
        If(Advance(), {If(Sym('i'), {If(Advance(), {})}), If(Sym('C'), {Rewind(), Jump("wordRead")})}),
        Rewind(),
        If(OptN(2), {EmitPh(kPeriodName)}),
        Delete(), Jump("wordRead"),

        Label("abbrevTitle"),
        DeleteToken(), EmitMatched(),
        If(IsCmd(), {Jump("wordRead")}),
        If(Sym('.'), {Delete()}),
        Jump("wordRead"),

        // dr, st, ft: a title before a capital (with or without a full stop), else a street word.
        Label("abbrevStreet"),
        If(Ahead(7), {Select(kListBeforeName), Jump("abbrevTitle")}),
        If(Advance(), {Prev(), Select(kListStreetWords), Jump("abbrevRead")}),
        If(Sym('.'), {If(Ahead(7), {Prev(), Select(kListBeforeName), Jump("abbrevTitle")},
                         {Prev(), Select(kListStreetWords), Jump("abbrevRead")})}),
        Prev(), Select(kListStreetWords), Jump("abbrevRead"),

        // Read only before a full stop that no capital, full stop or control character follows.
        Label("abbrevStop17"),
        If(Advance(), {Prev(), Jump("wordVowel")}),
        If(Sym('.'), {}, {Prev(), Jump("wordVowel")}),
        If(Ahead(7), {Prev(), Jump("wordVowel")}),
        If(Ahead(19), {Prev(), Jump("wordVowel")}),
        If(Ahead(14), {Prev(), Jump("wordVowel")}),
        // At the end of the text (its closing commands, an 'i' and the 'C', follow the full stop)
        // the full stop ends the sentence and the word is the word: "Come in.", "I said no."
        If(Advance(), {
            If(Sym('C'), {Prev(), Prev(), Jump("wordVowel")}),
            If(Sym('i'), {If(Advance(), {If(Sym('C'), {Prev(), Prev(), Prev(), Jump("wordVowel")})}), Prev()}),
        }),
        Prev(),
        Prev(), Select(kListWithFullStop), Jump("abbrevRead"),

        // i.e. and e.g., with or without the last full stop.
        Label("abbrevLatin"),
        If(Advance(), {Rewind(), Jump("abbrevLists")}),
        If(Advance(), {Rewind(), Jump("abbrevLists")}),
        If(Advance(), {Prev(), If(InList(kListLatin), {Jump("abbrevRead")}), Rewind(), Jump("abbrevLists")}),
        If(InList(kListLatin), {Jump("abbrevRead")}),
        Prev(),
        If(InList(kListLatin), {Jump("abbrevRead")}),
        Rewind(), Jump("abbrevLists"),
    };
}

RuleBlock NumberWords() {
    return {
        Label("digit"),  // the digit at scan by its word
        MarkHere(), Select(kListDigits), EmitMatched(), Return(),

        Label("digitFinal"),  // the number's last digit, with its suffix
        If(CountIs(kNumberSuffix, 1), {MarkHere(), Select(kListOrdinalDigits), EmitMatched(), Return()}),
        MarkHere(), Select(kListDigits), EmitMatched(),
        If(CountIs(kNumberSuffix, 2), {}, {Return()}),
        If(Sym('6'), {EmitPh("|Z"), Return()}),
        If(Sym('8'), {EmitPh("S"), Return()}),
        EmitPh("Z"), Return(),

        Label("suffix"),  // after hundred or thousand
        If(CountIs(kNumberSuffix, 1), {EmitPh("X")}),
        If(CountIs(kNumberSuffix, 2), {EmitPh("Z")}),
        Return(),

        Label("pair"),  // two digits from scan; ends on the second
        If(Sym('0'), {Call("digit"), Next(), Call("digit"), Return()}),
        If(Sym('1'), {Next(), MarkHere(), Select(kListTeens), EmitMatched(), Return()}),
        MarkHere(), Select(kListTens), EmitMatched(), Next(),
        If(Sym('0'), {Return()}),
        Call("digit"), Return(),

        Label("pairFinal"),  // the number's last two digits, with the suffix
        If(Sym('0'), {Call("digit"), Next(), Call("digitFinal"), Return()}),
        If(Sym('1'), {Next(), Jump("teenFinal")}),
        MarkHere(), Select(kListTens), EmitMatched(), Next(),
        If(Sym('0'), {If(CountIs(kNumberSuffix, 1), {EmitPh("|X")}), If(CountIs(kNumberSuffix, 2), {EmitPh("Z")}), Return()}),
        Call("digitFinal"), Return(),
        Label("teenFinal"),
        IfAll({CountIs(kNumberSuffix, 1), Sym('2')}, {EmitPh(kTwelfth), Return()}),
        MarkHere(), Select(kListTeens), EmitMatched(),
        If(CountIs(kNumberSuffix, 1), {EmitPh("X")}),
        If(CountIs(kNumberSuffix, 2), {EmitPh("Z")}),
        Return(),

        // Three digits as hundreds, tens and units, zeros silent; kGroupNonZero tells whether
        // anything was read.
        Label("hundredsFinal"),
        Set(kGroupNonZero, 0),
        If(Sym('0'), {Next(), Jump("tensFinal")}),
        Set(kGroupNonZero, 1), Call("digit"), Next(),
        If(Sym('0'), {Next(), If(Sym('0'), {EmitPh(kHundred), Call("suffix"), Return()}), Prev()}),
        EmitPh(kHundred),
        Label("tensFinal"),
        If(Sym('0'), {Next(), Jump("unitsFinal")}),
        Set(kGroupNonZero, 1), Jump("pairFinal"),
        Label("unitsFinal"),
        If(Sym('0'), {Return()}),
        Set(kGroupNonZero, 1), Jump("digitFinal"),

        // A comma group of kGroupDigits digits as a hundreds number.
        Label("group"),
        Set(kGroupNonZero, 0),
        If(CountIs(kGroupDigits, 2), {Jump("groupTens")}),
        If(CountIs(kGroupDigits, 1), {Jump("groupUnits")}),
        If(Sym('0'), {Next(), Jump("groupTens")}),
        Set(kGroupNonZero, 1), Call("digit"), EmitPh(kHundred), Next(),
        Label("groupTens"),
        If(Sym('0'), {Next(), Jump("groupUnits")}),
        Set(kGroupNonZero, 1), Jump("pair"),
        Label("groupUnits"),
        If(Sym('0'), {Return()}),
        Set(kGroupNonZero, 1), Jump("digit"),
    };
}

RuleBlock Numbers() {
    return {
        Label("number"),
        Set(kCapitalOrMoney, 0),
        Label("amount"),
        Set(kTokenLength, 0), Set(kPartCount, 0), Set(kAmountIsOne, 0), Set(kNumberSuffix, 0),
        Label("numScan"),
        Inc(kTokenLength),
        If(CountIs(kTokenLength, 5), {Jump("numScanned")}),
        If(Advance(), {Prev(), Jump("numScanned")}),
        If(Digit(), {Jump("numScan")}),
        Prev(),
        Label("numScanned"),
        IfAny({OptN(3), OptA(2)}, {Jump("digitsAlone")}),
        If(CountAbove(kTokenLength, 3), {Jump("numPlain")}),
        If(OptN(2), {Jump("numPlain")}),
        Call("groupScan"),
        If(CountAbove(kPartCount, 0), {Jump("groups")}),
        Label("numPlain"),
        If(CountIs(kTokenLength, 5), {Jump("digitsAlone")}),
        IfAll({CountIs(kTokenLength, 1), Sym('1')}, {Set(kAmountIsOne, 1)}),
        Call("suffixScan"),
        Rewind(),
        Label("leadingZeros"),
        If(CountIs(kTokenLength, 1), {Jump("numRead")}),
        If(Sym('0'), {Call("digit"), Next(), Dec(kTokenLength), Jump("leadingZeros")}),
        Label("numRead"),
        If(CountIs(kTokenLength, 1), {Call("digitFinal"), Jump("numDone")}),
        If(CountIs(kTokenLength, 2), {Call("pairFinal"), Jump("numDone")}),
        IfAny({OptN(6), OptA(4), CountIs(kCapitalOrMoney, 1), CountIs(kNumberSuffix, 1)}, {Jump("numThousands")}),
        If(CountIs(kTokenLength, 3), {Jump("numPairs3")}),
        Jump("numPairs4"),

        // Thousands and hundreds (options, money, ordinals).
        Label("numThousands"),
        If(CountIs(kTokenLength, 3), {Call("hundredsFinal"), Jump("numDone")}),
        Call("digit"), EmitPh(kThousand), Next(), Call("hundredsFinal"),
        If(CountIs(kGroupNonZero, 0), {Call("suffix")}),
        Jump("numDone"),

        // Three digits in pairs: 350 three fifty, 300 three hundred, 305 three oh five.
        Label("numPairs3"),
        Call("digit"), Next(),
        If(Sym('0'), {Next(), If(Sym('0'), {EmitPh(kHundred), Call("suffix"), Jump("numDone")}),
                      EmitPh(kOh), Call("digitFinal"), Jump("numDone")}),
        Call("pairFinal"), Jump("numDone"),

        // Four digits in pairs: 1997 nineteen ninety-seven, 2005 twenty oh five.
        Label("numPairs4"),
        Next(),
        If(Sym('0'), {Next(), If(Sym('0'), {Next(), If(Sym('0'), {Jump("numRoundThousand")}), Prev()}), Prev()}),
        Prev(),
        Call("pair"), Next(),
        If(Sym('0'), {Next(), If(Sym('0'), {EmitPh(kHundred), Call("suffix"), Jump("numDone")}),
                      EmitPh(kOh), Call("digitFinal"), Jump("numDone")}),
        Call("pairFinal"), Jump("numDone"),
        Label("numRoundThousand"),
        Prev(), Prev(), Prev(), Call("digit"), Next(), Next(), Next(),
        EmitPh(kThousand), Call("suffix"), Jump("numDone"),

        Label("numDone"),  // scan on the last digit: take the suffix letters too
        If(CountIs(kNumberSuffix, 1), {Next(), Next()}),
        If(CountIs(kNumberSuffix, 2), {Next(), If(Sym('\''), {Next()})}),
        DeleteToken(),
        Label("numAfter"),
        If(CountIs(kCapitalOrMoney, 1), {Jump("moneyAfter")}),
        If(IsCmd(), {Jump("numEnd")}),
        If(Sym('.'), {Jump("decimalCheck")}),
        If(Sym(':'), {Jump("clock")}),
        Label("numEnd"),
        Set(kPreviousToken, 4), Set(kPreviousWord, 0), Call("phrase"), Jump("token"),

        Label("digitsAlone"),
        Rewind(),
        Label("digitsAloneNext"),
        Call("digit"), Delete(), Dec(kTokenLength), Yield(),
        If(CountAbove(kTokenLength, 0), {Jump("digitsAloneNext")}),
        Jump("numAfter"),

        // Groups of a comma and three digits after a run of at most three digits.
        Label("groupScan"),
        If(Advance(), {Prev(), Return()}),
        If(Sym(','), {}, {Prev(), Return()}),
        If(Advance(), {Prev(), Prev(), Return()}),
        If(Digit(), {}, {Prev(), Prev(), Return()}),
        If(Advance(), {Prev(), Prev(), Prev(), Return()}),
        If(Digit(), {}, {Prev(), Prev(), Prev(), Return()}),
        If(Advance(), {Prev(), Prev(), Prev(), Prev(), Return()}),
        If(Digit(), {}, {Prev(), Prev(), Prev(), Prev(), Return()}),
        If(Advance(), {Prev(), Inc(kPartCount), Return()}),
        If(Digit(), {Prev(), Prev(), Prev(), Prev(), Prev(), Return()}),
        Prev(), Inc(kPartCount),
        If(CountIs(kPartCount, 4), {Return()}),
        Jump("groupScan"),

        Label("groups"),
        Rewind(),
        If(CountIs(kTokenLength, 1), {Set(kGroupDigits, 1)}),
        If(CountIs(kTokenLength, 2), {Set(kGroupDigits, 2)}),
        If(CountIs(kTokenLength, 3), {Set(kGroupDigits, 3)}),
        Label("groupRead"),
        Call("group"),
        IfAny({CountIs(kGroupNonZero, 0), CountIs(kPartCount, 0)}, {Jump("groupNext")}),
        If(CountIs(kPartCount, 1), {EmitPh(kThousand)}),
        If(CountIs(kPartCount, 2), {EmitPh(kMillion)}),
        If(CountIs(kPartCount, 3), {EmitPh(kBillion)}),
        If(CountAbove(kPartCount, 3), {EmitPh(kTrillion)}),
        Label("groupNext"),
        If(CountIs(kPartCount, 0), {DeleteToken(), Jump("numAfter")}),
        Dec(kPartCount), Next(), Next(), Set(kGroupDigits, 3), Yield(), Jump("groupRead"),

        // Suffixes after the last digit: st nd rd th (ordinal), s and 's (plural).
        Label("suffixScan"),
        If(Advance(), {Prev(), Return()}),
        If(Sym('\''), {Jump("suffixApostrophe")}),
        If(OneOf("sS"), {Jump("suffixS")}),
        If(OneOf("nrtNRT"), {Jump("suffixTwo")}),
        Prev(), Return(),
        Label("suffixS"),
        If(Advance(), {Prev(), Prev(), Set(kNumberSuffix, 2), Return()}),
        If(OneOf("tT"), {Jump("suffixOrdinal")}),
        If(Letter(), {Prev(), Prev(), Return()}),
        Prev(), Prev(), Set(kNumberSuffix, 2), Return(),
        Label("suffixTwo"),
        If(Advance(), {Prev(), Prev(), Return()}),
        If(OneOf("dDhH"), {Jump("suffixOrdinal")}),
        Prev(), Prev(), Return(),
        Label("suffixOrdinal"),
        If(Advance(), {Prev(), Prev(), Prev(), Set(kNumberSuffix, 1), Return()}),
        If(Letter(), {Prev(), Prev(), Prev(), Return()}),
        Prev(), Prev(), Prev(), Set(kNumberSuffix, 1), Return(),
        Label("suffixApostrophe"),
        If(Advance(), {Prev(), Prev(), Return()}),
        If(OneOf("sS"), {}, {Prev(), Prev(), Return()}),
        If(Advance(), {Prev(), Prev(), Prev(), Set(kNumberSuffix, 2), Return()}),
        If(Letter(), {Prev(), Prev(), Prev(), Return()}),
        Prev(), Prev(), Prev(), Set(kNumberSuffix, 2), Return(),

        // A full stop between digits: the decimal point, then the digits one by one.
        Label("decimalCheck"),
        If(Advance(), {Prev(), Jump("numEnd")}),
        If(Digit(), {Prev(), Jump("decimal")}),
        Prev(), Jump("numEnd"),
        Label("decimal"),
        If(OptN(2), {EmitPh(kPeriodName)}, {EmitPh(kPoint)}),
        Delete(),
        Label("decimalDigit"),
        If(IsCmd(), {Jump("numEnd")}),
        If(Digit(), {Call("digit"), Delete(), Yield(), Jump("decimalDigit")}),
        Jump("numEnd"),

        // Clock times: 10:00 ten o'clock, 10:05 ten oh five, 10:30 ten thirty.
        Label("clock"),
        If(Advance(), {Prev(), Jump("numEnd")}),
        If(Digit(), {}, {Prev(), Jump("numEnd")}),
        Prev(),
        If(OptN(2), {Select(kListPunctuation), EmitMatched(), Delete(), Jump("numEnd")}),
        If(OptN(3), {Delete(), Jump("numEnd")}),
        Next(),
        If(Advance(), {Rewind(), Jump("clockPause")}),
        If(Digit(), {}, {Rewind(), Jump("clockPause")}),
        If(Advance(), {Prev(), Jump("clockRead")}),
        If(Digit(), {Rewind(), Jump("clockPause")}),
        Prev(),
        Label("clockRead"),
        Prev(),
        If(Sym('0'), {Next(), If(Sym('0'), {EmitPh(kOClock), DeleteToken(), Jump("numEnd")}),
                      EmitPh(kOh), Call("digit"), DeleteToken(), Jump("numEnd")}),
        Call("pair"), DeleteToken(), Jump("numEnd"),
        Label("clockPause"),
        EmitPh(","), Delete(), Jump("numEnd"),
    };
}

RuleBlock Money() {
    return {
        Label("money"),  // scan on '$'
        IfAny({OptN(2), OptN(3)}, {Jump("dollarName")}),
        If(Advance(), {Prev(), Jump("dollarName")}),
        If(Digit(), {Prev(), Call("moneyDecimal"), Rewind(),
                     If(CountIs(kCurrencyOwed, 1), {If(CountIs(kPreviousWord, 1), {Set(kCurrencyOwed, 2)}, {Set(kCurrencyOwed, 3)}), Delete(), Jump("number")}),
                     Delete(), Set(kCapitalOrMoney, 1), Jump("amount")}),
        If(Sym('.'), {If(Advance(), {Prev(), Prev(), Jump("dollarName")}),
                      If(Digit(), {Prev(), Prev(), Delete(), Set(kGroupDigits, 1), Jump("cents")}), Prev()}),
        Prev(),
        Label("dollarName"),
        EmitPh(kDollar), Delete(), Yield(), Jump("token"),

        Label("moneyAfter"),  // scan on the node after the amount
        Set(kCapitalOrMoney, 0),
        Call("magnitude"),
        If(CountIs(kCurrencyOwed, 1), {If(CountIs(kPreviousWord, 1), {Set(kCurrencyOwed, 2)}, {Set(kCurrencyOwed, 3)}), Jump("numEnd")}),
        IfAny({CountIs(kAmountIsOne, 1), CountIs(kPreviousWord, 1)}, {EmitPh(kDollar)}, {EmitPh(kDollars)}),
        If(IsCmd(), {Jump("numEnd")}),
        If(Sym('.'), {Set(kGroupDigits, 0), Jump("cents")}),
        Jump("numEnd"),

        // $1.5 million: digits, a point, digits and a magnitude word read as a decimal number,
        // the magnitude word, and dollars after it (kCurrencyOwed at 1 when they follow the '$').
        Label("moneyDecimal"),
        Set(kGroupDigits, 0),
        Label("moneyDecimalWhole"),
        Inc(kGroupDigits),
        If(CountAbove(kGroupDigits, 12), {Return()}),
        If(Advance(), {Return()}),
        If(Digit(), {Jump("moneyDecimalWhole")}),
        If(Sym('.'), {}, {Return()}),
        Set(kGroupDigits, 0),
        Label("moneyDecimalPart"),
        Inc(kGroupDigits),
        If(CountAbove(kGroupDigits, 12), {Return()}),
        If(Advance(), {Return()}),
        If(Digit(), {Jump("moneyDecimalPart")}),
        If(CountIs(kGroupDigits, 1), {Return()}),
        Jump("magnitude"),

        // A magnitude word after the amount is read first; the currency word follows it.
        // The next word may not have arrived yet: the steps wait for each node (a command of the
        // token reader between the blank and the word is passed).
        Label("magnitude"),
        If(Sym(' '), {}, {Return()}),
        If(Advance(), {If(Advance(), {Rewind(), Return()})}),
        If(Letter(), {}, {Rewind(), Return()}),
        MarkHere(), Set(kGroupDigits, 0),
        Label("magnitudeScan"),
        Inc(kGroupDigits),
        If(CountAbove(kGroupDigits, 8), {Rewind(), Return()}),
        If(Advance(), {Prev(), Jump("magnitudeTest")}),
        If(Letter(), {Jump("magnitudeScan")}),
        Prev(),
        Label("magnitudeTest"),
        If(InList(kListMagnitudes), {Set(kCurrencyOwed, 1)}),
        Rewind(), Return(),

        // Cents: a full stop and exactly two digits; kGroupDigits is 1 when they stand alone.
        Label("cents"),
        If(Advance(), {Prev(), Jump("centsNone")}),
        If(Digit(), {}, {Prev(), Jump("centsNone")}),
        If(Advance(), {Prev(), Prev(), Jump("centsNone")}),
        If(Digit(), {}, {Prev(), Prev(), Jump("centsNone")}),
        If(Advance(), {Prev(), Jump("centsRead")}),
        If(Digit(), {Prev(), Prev(), Prev(), Jump("centsNone")}),
        Prev(),
        Label("centsRead"),
        Prev(),
        If(Sym('0'), {Next(), If(Sym('0'), {DeleteToken(), Jump("numEnd")}), Prev()}),
        If(CountIs(kGroupDigits, 0), {EmitPh(kAnd)}),
        Set(kAmountIsOne, 0),
        If(Sym('0'), {Next(), Call("digit"), If(Sym('1'), {Set(kAmountIsOne, 1)})}, {Call("pair")}),
        IfAny({CountIs(kAmountIsOne, 1), CountIs(kPreviousWord, 1)}, {EmitPh(kCent)}, {EmitPh(kCents)}),
        DeleteToken(), Jump("numEnd"),
        Label("centsNone"),
        If(CountIs(kGroupDigits, 1), {EmitPh(kDollar)}),
        Jump("numEnd"),
    };
}

RuleBlock Punctuation() {
    return {
        Label("sentence"),
        Set(kPreviousToken, 5),
        If(Sym('.'), {Jump("sentenceDot")}),
        Label("sentenceMark"),
        If(OptN(2), {Select(kListSentenceMarks), EmitMatched(), EmitPh(".")}),
        If(Sym('?'), {EmitPh("?.")}),
        If(Sym('!'), {EmitPh("!")}),
        If(Sym('.'), {EmitPh(".")}),
        Delete(), Yield(), Jump("token"),
        Label("sentenceDot"),
        If(Advance(), {Prev(), Jump("sentenceMark")}),
        If(Letter(), {Prev(), If(OptN(2), {Jump("sentenceMark")}), Delete(), Jump("token")}),
        Prev(), Jump("sentenceMark"),

        Label("punctuation"),
        Set(kPreviousToken, 6),
        If(Sym('$'), {Jump("money")}),
        If(Sym('-'), {Jump("hyphen")}),
        If(Sym(':'), {Jump("colon")}),
        If(Sym('~'), {Set(kGroupDigits, 1), Jump("wordKind")}),
        If(Sym('`'), {Set(kGroupDigits, 2), Jump("wordKind")}),
        If(OptN(2), {Jump("punctName")}),
        If(OneOf("\"])}"), {Jump("punctClose")}),
        Label("punctPause"),
        EmitPh(","), Delete(), Yield(), Jump("token"),
        Label("punctClose"),
        If(Ahead(4), {Jump("punctPause")}),
        If(Ahead(5), {Jump("punctPause")}),
        Delete(), Jump("token"),
        Label("punctName"),
        Select(kListPunctuation), EmitPh(","), EmitMatched(), EmitPh(","), Delete(), Yield(), Jump("token"),

        // '~' and the backquote mark the word after them (emphasis, de-emphasis).
        Label("wordKind"),
        IfAny({OptN(1), OptN(2)}, {Jump("punctName")}),
        If(Ahead(4), {}, {Delete(), Jump("token")}),
        Delete(),
        If(Letter(), {If(CountIs(kGroupDigits, 1), {Set(kWordKind, 1)}, {Set(kWordKind, 2)}), Jump("word")}),
        Jump("token"),

        Label("hyphen"),
        If(OptN(2), {Jump("punctName")}),
        If(Advance(), {Prev(), Delete(), Jump("token")}),
        If(Digit(), {Prev(), If(OptN(5), {EmitPh(kMinus)}, {EmitPh(",")}), Delete(), Yield(), Jump("token")}),
        If(Letter(), {Prev(), Delete(), Set(kPreviousToken, 8), Jump("token")}),
        Prev(), Delete(), Jump("token"),

        Label("colon"),
        If(OptN(2), {Jump("punctName")}),
        Jump("punctPause"),

        Label("symbol"),
        Set(kPreviousToken, 7),
        If(Sym('&'), {If(OptN(2), {EmitMatched()}, {EmitPh(kAnd)}), Delete(), Yield(), Jump("token")}),
        EmitMatched(), Delete(), Yield(), Jump("token"),
    };
}

// An explicit-value notation after a phoneme symbol: scan on the opening mark. Only a mark
// followed by a digit or ';' opens one; otherwise the mark is read as phoneme input itself (in
// mode 2 '!' is the strong stress mark and '/' a code at the end).
RuleBlock ExplicitValues(const std::string& name, char mark, RuleStmt read) {
    return {
        Label(name),
        If(Advance(), {Prev(), Jump(name + "Open")}),
        If(OneOf("0123456789;"), {Prev(), Jump(name + "Open")}),
        Prev(), Prev(), ToPhonemes(), Jump("phonemeNext"),
        Label(name + "Open"),
        Set(kPartCount, 0),
        Label(name + "Scan"),
        Inc(kPartCount),
        If(CountAbove(kPartCount, 8), {Jump(name + "Read")}),
        If(Advance(), {Prev(), Jump(name + "Read")}),
        If(Sym(mark), {Inc(kPartCount), Jump(name + "Read")}),
        Jump(name + "Scan"),
        Label(name + "Read"),
        read, Jump("valuesDelete"),
    };
}

RuleBlock PhonemeInputRoutine() {
    RuleBlock b = {
        Label("phonemes"),
        Set(kPreviousToken, 1),
        If(Usable(), {}, {Delete(), Jump("token")}),
        If(OneOf(kPauseMarks), {ToPhonemes(), Yield(), Jump("token")}),
        If(OneOf("&%"), {}, {EmitPh("&")}),
        Set(kTokenLength, 0),
        Label("phonemeSymbol"),
        If(Advance(), {Prev(), ToPhonemes(), Jump("phonemeNext")}),
        If(Sym('/'), {Jump("valuesAbsolute")}),
        If(Sym('!'), {Jump("valuesRelative")}),
        Prev(), ToPhonemes(),
        Label("phonemeNext"),
        Inc(kTokenLength),
        If(CountAbove(kTokenLength, 30), {Yield(), Jump("token")}),
        Label("phonemeSkip"),
        If(IsCmd(), {Yield(), Jump("token")}),
        If(Usable(), {}, {Delete(), Jump("phonemeSkip")}),
        If(OneOf(kPauseMarks), {ToPhonemes(), Yield(), Jump("token")}),
        Jump("phonemeSymbol"),

        // Remove the notation's kPartCount characters after the symbol, then pass the symbol on.
        Label("valuesDelete"),
        Rewind(), Next(),
        Label("valuesDeleteNext"),
        Delete(), Dec(kPartCount),
        If(CountAbove(kPartCount, 0), {Jump("valuesDeleteNext")}),
        Rewind(), ToPhonemes(), Jump("phonemeNext"),
    };
    for (const RuleBlock& part : {ExplicitValues("valuesAbsolute", '/', AbsoluteValues()),
                                  ExplicitValues("valuesRelative", '!', RelativeValues())})
        b.insert(b.end(), part.begin(), part.end());
    return b;
}

}  // namespace

RuleBlock TextRuleSource() {
    RuleBlock program;
    for (const RuleBlock& part : {TokenLoop(), Words(), Spelling(), Abbreviations(), NumberWords(), Numbers(),
                                  Money(), Punctuation(), PhonemeInputRoutine()})
        program.insert(program.end(), part.begin(), part.end());
    return program;
}
