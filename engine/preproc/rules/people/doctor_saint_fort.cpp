// Doctor, Saint or Fort: the tests run in a fixed order, and the first that decides gives the
// title reading, the second reading (Drive, Street, foot) or a refusal.
#include "engine/preproc/rules/people/doctor_saint_fort.h"

#include <string>

#include "engine/preproc/readers/regnal_names.h"
#include "engine/preproc/rules/part_of_speech_lists.h"
#include "engine/preproc/rules/places/place_names.h"
#include "engine/preproc/rules/rule_words.h"

using namespace word_views;

namespace {

// Outcome of one test. Undecided hands the word to the next test, and the other three stop the
// search. Title accepts whatever expansion the context already holds. Second first swaps in the
// street or foot reading, and Refuse leaves the caller's flag as it was.
enum class Reading { Title, Second, Refuse, Undecided };

// Holds the word under test and the tests that look at its neighbours. It borrows the context and
// the current word by reference, so it must not outlive the call that builds it. The tests take no
// arguments and share nothing but these fields, which is what lets Decide run them from a table.
// Some of them rely on earlier ones having already passed, so they are not independent of their
// order.
struct TitleWord {
    NormaliserContext& c;
    int w;
    const std::string& cw;

    // Exists comes first because n is often w - 1 or w + 2, which can fall outside the sentence,
    // and the flag arrays are indexed directly.
    bool Upper(int n) const { return Exists(c, n) && (c.words.capitalised[n] || c.words.allCapitals[n]); }
    bool AndWord(int n) const {
        const std::string_view t = TextOf(c, n);
        return t.starts_with("and") || t.starts_with("or") || t.starts_with("&");
    }
    bool Is(std::initializer_list<std::string_view> keys) const {
        for (std::string_view k : keys)
            if (cw == k) return true;
        return false;
    }
    // The prefix also covers "measure2", the tag ApplySecondReading gives to foot, so an
    // abbreviation already read as a street or a unit can decide one that follows it.
    bool StreetOrUnit(int n) const { return TagOf(c, n) == "street" || TagOf(c, n).starts_with("measure"); }
    bool NumberLike(int n) const {
        return IsNumberWord(c, n) || TagOf(c, n) == "number" || TagOf(c, n) == "ordnl";
    }

    // Runs first, so a well-known name beats the evidence before it: in "5th St. Paul" the ordinal
    // would make NumbersBefore answer Street, but "paul" is in SaintPlaceList and the answer is
    // Title. Each abbreviation consults only its own list, and the plurals consult none.
    Reading NamesAfter() const {
        if (!Exists(c, w + 1)) return Reading::Undecided;
        if ((cw == "ft" && InWordList(FortNameList, LowerBare(c, w + 1))) ||
            (cw == "st" && InWordList(SaintPlaceList, LowerBare(c, w + 1))) ||
            (cw == "dr" && InWordList(FamousDoctorList, LowerBare(c, w + 1))))
            return Reading::Title;
        return Reading::Undecided;
    }

    // Reads Title when something before the word closes a sentence or clause. Word 1 is settled
    // here, so the later tests in Decide can count on w being at least 2.
    Reading SentenceStart() const {
        if (w == 1) return Reading::Title;
        const std::string_view marks = TrailingOf(c, w - 1);
        if (marks == "\n") return Reading::Title;
        const std::string_view tag = TagOf(c, w - 1);
        // A mark after a street or a unit is more likely part of a list or an address, so it is
        // not taken as a break here. That leaves "Street, Dr" open for ListsOfStreetsOrUnits,
        // which looks for just that comma.
        if (!marks.empty() && InWordList(SentencePunctuationList, marks) && tag != "street" &&
            !tag.starts_with("measure"))
            return Reading::Title;
        // A period with a space after it, or a double period, counts as an end even after a street
        // or unit, which the test above leaves out.
        if (InWordList(PeriodPunctuationList, marks)) return Reading::Title;
        // The separating mark may be held as the delimiter after the previous word or be a word by
        // itself, so both places are looked at.
        const std::string_view delimiter = DelimiterOf(c, w - 1);
        if (!delimiter.empty() && InWordList(SentencePunctuationList, delimiter)) return Reading::Title;
        const std::string_view text = TextOf(c, w - 1);
        if (!text.empty() && InWordList(SentencePunctuationList, text)) return Reading::Title;
        return Reading::Undecided;
    }

    Reading NumbersBefore() const {
        // An ordinal stands directly before the abbreviation (5th St.), while a house number
        // stands one word further back, with the street's name between them (100 Main St.).
        if (cw == "st" && (TagOf(c, w - 1) == "ordnl" || IsNumberWord(c, w - 2))) return Reading::Second;
        // Takes a number directly before ft, or a number, then a word whose tag ends in "mod",
        // then ft.
        if (cw == "ft" && (NumberLike(w - 1) || (Exists(c, w - 2) && NumberLike(w - 2) && TagOf(c, w - 1).ends_with("mod"))))
            return Reading::Second;
        return Reading::Undecided;
    }

    // Looks for the shape of a list of names. In "Drs. Smith and Jones" the word at w + 2 is
    // "and", and in "Drs. Smith, Jones" the word at w + 1 carries the comma; either gives Title.
    Reading ListOfDoctors() const {
        if (cw != "drs") return Reading::Undecided;
        const std::string_view marks = TrailingOf(c, w);
        if ((marks.starts_with(".") && Upper(w)) || (!marks.empty() && marks.ends_with(",")) ||
            (Exists(c, w + 1) && AndWord(w + 1)) || (Exists(c, w + 1) && TrailingOf(c, w + 1).ends_with(",")) ||
            (Exists(c, w + 2) && AndWord(w + 2)))
            return Reading::Title;
        return Reading::Undecided;
    }

    Reading Units() const {
        if (cw != "ft") return Reading::Undecided;
        // Covers "ft lbs" as two words and "ft-lbs" when the hyphen begins the word between them.
        if ((Exists(c, w + 1) && TextOf(c, w + 1).starts_with("lb")) ||
            (Exists(c, w + 2) && TextOf(c, w + 2).starts_with("lb") && TextOf(c, w + 1).starts_with("-")) ||
            TagOf(c, w - 1).ends_with("mod") || (Exists(c, w + 1) && TagOf(c, w + 1).ends_with("mod")))
            return Reading::Second;
        return Reading::Undecided;
    }

    Reading PossessiveAfter() const {
        const std::string_view next = TextOf(c, w + 1);
        // A possessive after the abbreviation reads as a person or a saint (St. John's). Both
        // endings are tested on the text as it stands, not on the bare form.
        return Exists(c, w + 1) && (next.ends_with("'s") || next.ends_with("s'")) ? Reading::Title : Reading::Undecided;
    }

    Reading FunctionWordBefore() const {
        // With no range given, all 24 lists are searched. A function word is unlikely to be a
        // street's name, so what follows it is taken as a title (to Dr. Green). The word ft is
        // left out.
        if (Is({"dr", "st"}) && Exists(c, w - 1) && InPartOfSpeechLists(LowerBare(c, w - 1))) return Reading::Title;
        return Reading::Undecided;
    }

    Reading OwnPunctuation() const {
        if (!Is({"dr", "st", "ft"})) return Reading::Undecided;
        const std::string_view marks = TrailingOf(c, w);
        // A mark other than the abbreviation's own period, such as the comma in "Elm St, Boston",
        // closes the phrase, and a title would not be cut off from its name.
        if (!c.words.endsWithPeriod[w] && !marks.empty()) return Reading::Second;
        // The same holds when the period is followed by more marks, as in "St.,". A lone period is
        // one character long and decides nothing.
        if (marks.size() >= 2 && marks.starts_with(".")) return Reading::Second;
        return Reading::Undecided;
    }

    // 100 Texas St.: the street is named after the state written before it.
    Reading StateStreet() const {
        if (!Is({"dr", "st", "ft"}) || !Exists(c, w - 1) || !c.words.isStateName[w - 1]) return Reading::Undecided;
        const std::string_view tag = TagOf(c, w - 1);
        // The tag of a state word is compared as the state's full name, so a space in it means the
        // name fills two words and w - 2 must be read as well.
        const bool twoWords = tag.find(' ') != std::string_view::npos && Exists(c, w - 2);
        const std::string name = twoWords ? LowerBare(c, w - 2) + " " + LowerBare(c, w - 1) : LowerBare(c, w - 1);
        // Distance back to the house number. In "100 New York St." the name takes w - 2 and w - 1,
        // so the number is at w - 3; in "100 Texas Dr." it is at w - 2.
        const int n = twoWords ? 3 : 2;
        // The written words must equal the tag, so a state written in a form other than its tag
        // stays undecided. The word ft needs no number.
        if (name == LowerCased(tag) && (cw == "ft" || IsNumberWord(c, w - n))) return Reading::Second;
        return Reading::Undecided;
    }

    Reading NamedStreetBefore() const {
        if (!Exists(c, w - 1)) return Reading::Undecided;
        const std::string previous = LowerBare(c, w - 1);
        // For st a number at w - 2 has already been taken by NumbersBefore, so the number check
        // here serves the other forms. The word ft passes on the street name alone.
        if ((HasPlaceSuffix(previous) || InWordList(StreetNameList, previous)) && (cw == "ft" || IsNumberWord(c, w - 2)))
            return Reading::Second;
        return Reading::Undecided;
    }

    Reading CityAfter() const {
        if (!Exists(c, w + 1) || !Is({"st", "ft"})) return Reading::Undecided;
        // The city is looked up with its abbreviation kept, as "st cloud" or "ft worth", not with
        // Saint or Fort written out.
        return IsCityName(cw + " " + LowerBare(c, w + 1)) ? Reading::Title : Reading::Undecided;
    }

    Reading GivenNameAfter() const {
        if (!Exists(c, w + 1)) return Reading::Undecided;
        // The plurals must be written with a capital and a period, as in "Sts. Peter", before a
        // following name counts; the singular forms need neither.
        if (Is({"sts", "drs", "fts"}) && !(c.words.capitalised[w] && c.words.endsWithPeriod[w])) return Reading::Undecided;
        std::string name = LowerBare(c, w + 1);
        if (name.ends_with("'s")) name.resize(name.size() - 2);
        // By now the tests of house numbers have run, so in "100 Elm St. John" the number has
        // already decided for Street and the name after it is not consulted.
        return IsRegnalName(name) || InWordList(CommonSurnameList, name) ? Reading::Title : Reading::Undecided;
    }

    Reading ListOfStreets() const {
        if (cw != "sts") return Reading::Undecided;
        // Either a capitalised "Sts." with its period, or a list such as "Elm and Oak Sts.", where
        // "and" is at w - 2. GivenNameAfter runs earlier, so a recognised name after the word wins
        // over this.
        if ((TrailingOf(c, w).starts_with(".") && Upper(w)) || (Exists(c, w - 2) && AndWord(w - 2)))
            return Reading::Second;
        return Reading::Undecided;
    }

    // Main St. The house: a street's name before it, and a sentence opening after its period.
    Reading SentenceOpensAfter() const {
        if (!Is({"st", "dr"}) || !Upper(w - 1) || !c.words.endsWithPeriod[w] || !OpensSentence(c, w + 1))
            return Reading::Undecided;
        return Reading::Second;
    }

    Reading BetweenCapitals() const {
        if (!Is({"st", "dr", "ft"}) || !Upper(w - 1) || !Upper(w + 1)) return Reading::Undecided;
        // Builds the spelled-out form, "st" becoming "s-t". It is returned as Title because Second
        // would overwrite the expansion. The method is const, yet it can write here since c is a
        // reference; no other test changes the context.
        c.candidateExpansion = cw.substr(0, 1) + "-" + cw.substr(1);
        return Reading::Title;
    }

    Reading SentenceEndAfterName() const {
        // The following word must be the sentence's last and begin in lower case. The comparison
        // with wordCount also keeps the index w + 1 in range. In "On Elm St. today" w is 3 and
        // wordCount is 4, so the condition holds.
        if (!Is({"st", "dr", "ft"}) || !Upper(w - 1) || w + 1 != c.wordCount || !c.words.lowerInitial[w + 1])
            return Reading::Undecided;
        // Marks after the word at w - 2 would set the capitalised word apart as the start of
        // something new, so they leave the case open unless that word is a direction.
        if (!Exists(c, w - 2) || TrailingOf(c, w - 2).empty() || TagOf(c, w - 2).starts_with("direction"))
            return Reading::Second;
        return Reading::Undecided;
    }

    Reading LowerBeforeCapitalAfter() const {
        if (!Is({"st", "dr", "ft"})) return Reading::Undecided;
        // A lower-case word before rules out a capitalised street name, and the capital after
        // looks like the name the title belongs to.
        return Exists(c, w - 1) && c.words.lowerInitial[w - 1] && Upper(w + 1) ? Reading::Title : Reading::Undecided;
    }

    Reading ListsOfStreetsOrUnits() const {
        if (!Is({"st", "dr", "ft"})) return Reading::Undecided;
        // A neighbour already tagged as a street or unit, joined by a comma or an "and" word on
        // either side, passes its kind on to this word. The comma must be the only mark.
        if ((TrailingOf(c, w - 1) == "," && StreetOrUnit(w - 1)) ||
            (Exists(c, w - 2) && AndWord(w - 1) && StreetOrUnit(w - 2)) ||
            (Exists(c, w + 1) && TrailingOf(c, w) == "," && StreetOrUnit(w + 1)) ||
            (Exists(c, w + 2) && AndWord(w + 1) && StreetOrUnit(w + 2)))
            return Reading::Second;
        return Reading::Undecided;
    }

    Reading DoctorsBesideMister() const {
        if (cw != "dr") return Reading::Undecided;
        // Stays empty when no pattern fits, and then matches neither title. Only the first pattern
        // that fits is used: in "Dr. and Mrs. Lee" it is the last one, giving "mrs" and so Title.
        std::string neighbour;
        if (TrailingOf(c, w - 1) == ",")
            neighbour = LowerBare(c, w - 1);
        else if (Exists(c, w - 2) && AndWord(w - 1))
            neighbour = LowerBare(c, w - 2);
        else if (Exists(c, w + 1) && TrailingOf(c, w) == ",")
            neighbour = LowerBare(c, w + 1);
        else if (Exists(c, w + 2) && AndWord(w + 1))
            neighbour = LowerBare(c, w + 2);
        return neighbour == "mr" || neighbour == "mrs" ? Reading::Title : Reading::Undecided;
    }

    Reading CompassWords() const {
        if (!Is({"st", "dr", "ft"})) return Reading::Undecided;
        // A direction either follows the abbreviation (elm st north) or stands before the street's
        // name, two words back (North Elm St.).
        if ((Exists(c, w + 1) && TagOf(c, w + 1).starts_with("direction")) ||
            (Exists(c, w - 2) && TagOf(c, w - 2).starts_with("direction")))
            return Reading::Second;
        return Reading::Undecided;
    }

    Reading ApartmentAfter() const {
        return Exists(c, w + 1) && InWordList(ApartmentWordList, LowerBare(c, w + 1)) ? Reading::Second
                                                                                       : Reading::Undecided;
    }

    // Never returns Undecided, so it has to stay at the end of the last table: a test placed after
    // it would not run. A plural is refused even as the last word.
    Reading LastWord() const {
        if (w != c.wordCount) return Reading::Refuse;
        return Is({"st", "dr", "ft"}) ? Reading::Second : Reading::Refuse;
    }

    Reading Decide() {
        using Test = Reading (TitleWord::*)() const;
        // The order is the rule: earlier entries override later ones, so moving one changes
        // readings even though each test is unchanged. SentenceStart must stay ahead of the tests
        // that look back from w without a check.
        constexpr Test kTests[] = {
            &TitleWord::NamesAfter,       &TitleWord::SentenceStart,     &TitleWord::NumbersBefore,
            &TitleWord::ListOfDoctors,    &TitleWord::Units,             &TitleWord::PossessiveAfter,
            &TitleWord::FunctionWordBefore, &TitleWord::OwnPunctuation,  &TitleWord::StateStreet,
            &TitleWord::NamedStreetBefore, &TitleWord::CityAfter,        &TitleWord::GivenNameAfter,
            &TitleWord::ListOfStreets,
        };
        for (Test test : kTests) {
            const Reading reading = (this->*test)();
            if (reading != Reading::Undecided) return reading;
        }
        // An apartment word after the abbreviation names a street before the reading is given up
        // between two capitalised words (Elm St. Apt. 4).
        if (const Reading reading = ApartmentAfter(); reading != Reading::Undecided) return reading;
        // Must come before BetweenCapitals: in "Main St. The house" both neighbours are
        // capitalised, and the word would be spelled out instead of read as Street.
        if (const Reading reading = SentenceOpensAfter(); reading != Reading::Undecided) return reading;
        if (const Reading reading = BetweenCapitals(); reading != Reading::Undecided) return reading;
        // These see only what BetweenCapitals let through, so for st, dr and ft at least one
        // neighbour is missing or not capitalised.
        constexpr Test kLaterTests[] = {
            &TitleWord::SentenceEndAfterName, &TitleWord::LowerBeforeCapitalAfter, &TitleWord::ListsOfStreetsOrUnits,
            &TitleWord::DoctorsBesideMister,  &TitleWord::CompassWords,            &TitleWord::LastWord,
        };
        for (Test test : kLaterTests) {
            const Reading reading = (this->*test)();
            if (reading != Reading::Undecided) return reading;
        }
        return Reading::Refuse;
    }
};

struct SecondReading {
    std::string_view key, expansion, tag;
};

// Keys are compared with the current word, so they are lower case and carry no period. The tag
// matters beyond this word, since StreetOrUnit reads it when a neighbour is tested.
constexpr SecondReading kSecondReadings[] = {
    {"dr", "Drive", "street"}, {"drs", "drives", "street"}, {"ft", "foot", "measure2"},
    {"st", "Street", "street"}, {"sts", "streets", "street"},
};

void ApplySecondReading(NormaliserContext& context, int word) {
    for (const SecondReading& second : kSecondReadings)
        if (context.currentWord == second.key) {
            context.candidateExpansion = second.expansion;
            context.words.classTag[word] = second.tag;
        }
}

}  // namespace

// accepted is written only when a reading is found, so the caller must set it beforehand. Title
// leaves candidateExpansion alone, which keeps the title the context already holds, or the
// spelled-out form that BetweenCapitals stored.
void CheckDoctorSaintFortAbbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    TitleWord title{context, word, context.currentWord};
    switch (title.Decide()) {
        case Reading::Title: accepted = 1; break;
        case Reading::Second:
            ApplySecondReading(context, word);
            accepted = 1;
            break;
        default: break;
    }
}
