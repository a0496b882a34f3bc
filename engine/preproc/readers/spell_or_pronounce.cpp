// The spell-or-pronounce decision. The word is taken apart into a lead, the word itself, an
// ending ("'s" or "d") and a tail; the word is decided by the acronym lists, the fixed names and
// the cuts, short pieces by the pronounceability test; then the parts are joined again.
#include "engine/preproc/readers/spell_or_pronounce.h"

#include <algorithm>
#include <array>

#include "engine/preproc/readers/pronounceability.h"
#include "engine/preproc/string_helpers.h"
#include "platform/gcc_false_positive.h"

namespace {

// Acronyms spelled letter by letter: written in lower case, in capitals, or either.
constexpr std::string_view kLetterSpokenLowerInitial =
    "#abc#aka#akc#apl#api#azt#btu#cdrom#ceo#cfo#cia#cpu#cya#dba#dui#esl#fbi#fda#ibm#id#iit#irs#isbn#iq#"
    "lapd#mca#mta#ncaa#nco#noaa#nsa#nypd#nyse#nyu#omb#os#otc#otr#rbi#rca#sos#ucla#ufo#usa#usmc#usaf#"
    "usn#usda#uss#vga#ymca#ymha#ywca#";
constexpr std::string_view kLetterSpokenAllCapitals =
    "#adpcm#ceo#cod#cul#dar#djia#dsp#emm#ic#imho#irq#itt#mci#mia#mit#nav#nea#nec#nih#nra#puc#qemm#"
    "roi#rip#rotfl#sat#sco#sec#sql#ti#url#wrt#";
constexpr std::string_view kLetterSpokenEither =
    "#aclu#afl#atm#at&t#byob#ccitt#cio#doa#dwi#eec#eeoc#fdic#gop#gre#gyn#hiv#ip#imf#irt#isdn#lsat#mci#"
    "myob#nasd#nrotc#ob#pci#pcmcia#plo#psat#rotc#sku#tgif#twa#uhf#vip#ywha#";
// Words whose first letter is spelled before the rest ("e-mail"), or the last after it.
constexpr std::string_view kFirstLetterSpelledLowerInitial = "#cmos#email#gmat#jnet#jpeg#mcat#mpeg#vtam#vram#";
constexpr std::string_view kFirstLetterSpelledEither = "#at&#dbomp#eprom#iso#nroff#qnix#troff#uarts#vnews#zmodem#";
constexpr std::string_view kLastLetterSpelledLowerInitial = "#humv#netx#";
constexpr std::string_view kLastLetterSpelledEither = "#posslq#";
// Capital words read as words, and capital words that are shouted unless the text around is in
// capitals too.
constexpr std::string_view kWordSpokenAcronyms = "#ansi#ascii#comp#cwis#moww#scsi#aids#";
constexpr std::string_view kShoutedWords = "#all#yes#own#also#knew#last#org#";
constexpr std::string_view kTwoLetterWords =
    "#ad#ah#an#as#at#aw#be#by#do#ed#eh#el#fa#go#ha#he#hi#ho#hy#if#in#is#it#jo#lo#me#my#no#of#oh#on#or#"
    "ow#oy#so#to#uh#up#we#yo#";

struct FixedReading {
    std::string_view key;
    std::string_view reading;
};
constexpr std::array<FixedReading, 19> kFixedAcronymReadings = {{
    {"asap", "aye-sap"},   {"att", "a-t-&-t"},       {"fsbo", "fizz-bo"},  {"goto", "go-to"},
    {"himem", "hi-mem"},   {"login", "log-in"},      {"logoff", "log-off"}, {"mapi", "mappy"},
    {"ole", "o-lay"},      {"pcnet", "p-c-net"},     {"qantas", "quantas"}, {"readme", "read-me"},
    {"tapi", "tappy"},     {"userid", "user-i-d"},   {"eisa", "e-sa"},     {"isa", "eye-sa"},
    {"callerid", "caller-i-d"}, {"msdos", "m-s-dos"}, {"gui", "gooey"},
}};
// A key of the fixed readings has at most this many characters.
constexpr size_t kMaxFixedKeyLength = 8;

// The reading of a spelled letter followed by "'d", a to z.
constexpr std::array<std::string_view, 26> kLetterEdReadings = {
    "Aide", "Beed", "Ceed", "Deed", "Eed", "Efd", "Geed", "Ached", "Eyed", "Jayed", "Kayed", "Eld", "Emd",
    "End",  "Owed", "Peed", "Qude", "Ared", "Est", "Teed", "Yood", "Veed", "WWed", "Exed", "Wide", "Zeed"};

// Words of computer networks at which a word is cut, and ordinary words that begin or end with one.
constexpr std::array<std::string_view, 34> kNetworkWords = {
    "alt", "arpa", "axis", "bit", "bus", "cad", "cam", "com", "dos", "edu", "eric", "gopher",
    "info", "io", "mail", "net", "news", "next", "one", "pc", "plot", "ram", "rom", "sci",
    "sig", "star", "stars", "sys", "tele", "tex", "type", "user", "use", "wais"};
constexpr std::array<std::string_view, 123> kNetworkWordExceptions = {
    "dose", "halt", "inform", "roman", "rome", "salt", "scienc", "scient", "sign", "system", "telex",
    "cobalt", "dealt", "malt", "exalt", "alter", "altar", "alth", "alti", "alto", "altru", "praxis",
    "habit", "rabbit", "debit", "hibit", "orbit", "ambit", "bits", "bitch", "bite", "biting", "bitter",
    "syllabus", "rebus", "omnibus", "rhombus", "buses", "bush", "business", "busily", "bust", "busy",
    "avocados", "tornados", "torpedos", "tuxedos", "commandos", "compan", "innuendos", "dodos", "kudos",
    "dosage", "dose", "doses", "dossier", "planet", "tenet", "magnet", "cabinet", "clarinet", "bonnet",
    "sonnet", "garnet", "hornet", "neth", "nets", "sinews", "renews", "newsy", "plots", "scam", "cram",
    "tram", "gram", "ramada", "rambl", "ramif", "ramp", "rampant", "rams", "ramsey", "ramon", "from",
    "strom", "roma", "roman", "rome", "romney", "romp", "romper", "romped", "scien", "sciss", "scintill",
    "sciatic", "sigh", "sign", "sigma", "system", "clientele", "telemetry", "telephony", "telepathy",
    "telex", "abuser", "excuser", "mouser", "rouser", "used", "uses", "useful", "useless", "ion", "ioni",
    "bone", "done", "gone", "hone", "lone", "none", "tone", "zone"};

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool InList(std::string_view list, std::string_view word) {
    // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
    SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
    return FindSubstring(list, "#" + std::string(word) + "#") != 0;
    SV_GCC_FALSE_POSITIVE_END
}

bool HasLowerCase(std::string_view s) {
    for (char c : s)
        if (IsLower(c)) return true;
    return false;
}

// Every character but the last `keep` is an upper-case letter.
bool UpperCaseBefore(std::string_view s, size_t keep) {
    for (size_t i = 0; i + keep < s.size(); ++i)
        if (!IsUpper(s[i])) return false;
    return true;
}

bool HasVowelFrom(std::string_view s, size_t from) {
    for (size_t i = from; i < s.size(); ++i)
        if (std::string_view("aeiouyAEIOUY").find(s[i]) != std::string_view::npos) return true;
    return false;
}

bool IsNetworkWord(std::string_view lw) {
    for (std::string_view t : kNetworkWords)
        if (t == lw) return true;
    return false;
}

bool StartsWithException(std::string_view lw) {
    for (std::string_view e : kNetworkWordExceptions)
        if (lw.starts_with(e)) return true;
    return false;
}

bool EndsWithException(std::string_view lw) {
    for (std::string_view e : kNetworkWordExceptions)
        if (lw.ends_with(e)) return true;
    return false;
}

// The word's text of neighbour k, empty outside the paragraph.
std::string_view NeighbourText(const NormaliserContext& context, int k) {
    return k >= 1 && k <= context.wordCount ? std::string_view(context.words.text[size_t(k)]) : std::string_view();
}

// The parts the word is taken apart into while it is decided.
struct WordParts {
    std::string lead;
    std::string ending;
    std::string tail;
};

// Digits 1 to 9, quotes and "~" at the start of the word go to the lead.
void TakeLead(std::string& w, WordParts& parts) {
    size_t n = 0;
    while (n < w.size() && ((w[n] >= '1' && w[n] <= '9') || w[n] == '"' || w[n] == '\'' || w[n] == '~')) ++n;
    parts.lead = w.substr(0, n);
    w.erase(0, n);
}

// Whether s begins with a decimal number that is not zero: an optional sign, then digits.
bool StartsWithNonZeroNumber(std::string_view s) {
    size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    bool nonZero = false;
    for (; i < s.size() && IsDigit(s[i]); ++i) nonZero = nonZero || s[i] != '0';
    return nonZero;
}

// From the second character on, a number that is not zero, a quote or an asterisk begins the tail.
void TakeTail(std::string& w, WordParts& parts) {
    for (size_t p = 1; p < w.size(); ++p) {
        if (w[p] == '"' || w[p] == '\'' || w[p] == '*' || StartsWithNonZeroNumber(std::string_view(w).substr(p))) {
            parts.tail = w.substr(p);
            w.erase(p);
            return;
        }
    }
}

// A plural "s" or an "ed" after capitals is taken off and put back in the reading.
void TakeEnding(std::string& w, uint16_t upper, WordParts& parts) {
    if (w.ends_with("s") && upper > 1 && UpperCaseBefore(w, 1)) {
        w.pop_back();
        parts.ending = "'s";
    } else if (w.ends_with("ed") && upper >= 2 && UpperCaseBefore(w, 2)) {
        w.erase(w.size() - 2);
        parts.ending = "d";
    }
}

// Whether the words j and j + 1 (j the earlier) are joined into a run of capitals: the one that
// is not w has at least two capitals, and the earlier one ends without punctuation or delimiter.
bool JoinedToNeighbour(const NormaliserContext& context, int other, int earlier) {
    if (other < 1 || other > context.wordCount || earlier < 1 || earlier > context.wordCount) return false;
    const WordTable& words = context.words;
    return CountUpperCaseLetters(words.text[size_t(other)]) >= 2 && words.trailing[size_t(earlier)].empty() &&
           words.delimiter[size_t(earlier)].empty();
}

bool InRunOfCapitalWords(const NormaliserContext& context, int w) {
    const bool j1 = JoinedToNeighbour(context, w - 2, w - 2);
    const bool j2 = JoinedToNeighbour(context, w - 1, w - 1);
    const bool j3 = JoinedToNeighbour(context, w + 1, w);
    const bool j4 = JoinedToNeighbour(context, w + 2, w + 1);
    return (j1 && j2) || (j2 && j3) || (j3 && j4);
}

// The outcome of a step: go on, finish the reading, or leave the word as it is.
enum class Next { kGoOn, kFinish, kLeave, kCut };

// Fixed names: MS-DOS, New York, Los Angeles, the United States and Kingdom, the University of
// California.
Next ReadFixedName(const NormaliserContext& context, const std::string& w, std::string& r, KnownWordCut& cut) {
    if (context.currentWord == "msdos") {
        r = "M-S-" + w.substr(std::min<size_t>(2, w.size()));
        return Next::kFinish;
    }
    if (w.starts_with("NY") || w.ends_with("NY")) {
        if (w == "NYSE") {
            r = SpelledForm(w);
        } else if (w.starts_with("NY")) {
            if (w == "NY") {
                r = "New York";
            } else if (w == "NYC") {
                r = "New York City";
            } else if (w.size() == 3) {
                r = "N-Y-" + w.substr(2);
            } else {
                r = HasVowelFrom(w, 2) ? "NY-" + w.substr(2) : SpelledForm(w);
            }
        }
        return Next::kFinish;
    }
    if (w.starts_with("LA") || w.ends_with("LA")) {
        if (w == "UCLA") {
            r = SpelledForm(w);
        } else if (w == "LA") {
            r = "L-A";
        } else if (w.starts_with("LA") && w.size() > 3 && !HasVowelFrom(w, 2)) {
            r = SpelledForm(w);
        }
        return Next::kFinish;
    }
    if (w.starts_with("US") && (w.size() < 3 || (w[2] != 'E' && w[2] != 'H' && w[2] != 'U')) && w != "USING") {
        if (w.size() <= 4) {
            r = SpelledForm(w);
            return Next::kFinish;
        }
        cut = KnownWordCut{1, 0, 0, "U-S", w.substr(2)};
        return Next::kCut;
    }
    if (w.ends_with("US")) return Next::kFinish;
    if (w.starts_with("UK")) {
        if (w.size() <= 4) {
            r = SpelledForm(w);
            return Next::kFinish;
        }
        cut = KnownWordCut{1, 0, 0, "U-K", w.substr(2)};
        return Next::kCut;
    }
    if (w.starts_with("UC") && w.size() <= 4) {
        r = SpelledForm(w);
        return Next::kFinish;
    }
    return Next::kGoOn;
}

// Cuts at a change of case or at digits, when no network word cut the word.
void CutAtCaseOrDigits(const std::string& w, KnownWordCut& cut, uint16_t& found) {
    auto cutAt = [&](size_t at) {
        cut.first = w.substr(0, at);
        cut.second = w.substr(at);
    };
    if (!cut.split && w.size() >= 2 && !IsLower(w[0]) && IsLower(w[1])) {
        // A capitalised word followed by another part: PaperClip.
        for (size_t p = 2; p < w.size(); ++p) {
            if (!IsLower(w[p]) && w[p] != '.' && w[p] != '\'') {
                cutAt(p);
                found = cut.split = 1;
                break;
            }
        }
    }
    if (!cut.split && !w.empty() && !IsLower(w[0]) && !IsUpper(w.back())) {
        // Capitals followed by lower-case letters: ABCdef.
        size_t k = 1;
        while (k < w.size() && IsUpper(w[k])) ++k;
        bool lowerRest = k < w.size();
        for (size_t p = k; p < w.size(); ++p) lowerRest = lowerRest && IsLower(w[p]);
        if (lowerRest) {
            cutAt(k);
            found = cut.split = 1;
        }
    }
    if (!cut.split && !found) {
        if (!w.empty() && IsDigit(w.back())) {
            size_t start = w.size();
            while (start > 1 && IsDigit(w[start - 1])) --start;
            cutAt(start);
            found = cut.split = 1;
        } else {
            size_t digit = 0;
            while (digit + 1 < w.size() && !IsDigit(w[digit])) ++digit;
            if (digit + 1 < w.size()) {
                found = cut.split = 1;
                size_t after = digit;
                while (after < w.size() && IsDigit(w[after])) ++after;
                if (after + 1 != w.size()) cutAt(after);
            }
        }
    }
}

// Two-letter pieces that are no English words are spelled too: "ZX-" becomes "Z-X-".
std::string SpellTwoLetterPieces(const std::string& r) {
    std::string result;
    size_t from = 0;
    for (size_t dash = r.find('-'); dash != std::string::npos; dash = r.find('-', from)) {
        const std::string piece = r.substr(from, dash - from);
        if (piece.size() == 2 && !InList(kTwoLetterWords, LowerCased(piece))) {
            result += piece.substr(0, 1) + "-" + piece.substr(1) + "-";
        } else {
            result += piece + "-";
        }
        from = dash + 1;
    }
    result += r.substr(from);
    return result;
}

std::string DecidedPart(NormaliserContext& context, int w, std::string part, bool known) {
    if (!known) SpellIfUnpronounceable(context, w, part);
    ReplaceAll(part, "-.", ".");
    return part;
}

// The cutting step: a word longer than four letters is only cut; a shorter one has its parts
// judged by the pronounceability test.
Next CutWord(NormaliserContext& context, int w, const std::string& word, KnownWordCut& cut) {
    std::string& r = context.replacementText;
    uint16_t found = 0;
    if (cut.first.empty() && cut.second.empty()) cut.first = word;
    if (!cut.split) SplitKnownWordPrefix(context, cut);
    if (!cut.split) SplitKnownWordSuffix(context, cut);
    CutAtCaseOrDigits(word, cut, found);

    const std::string_view before = NeighbourText(context, w - 1);
    const std::string_view after = NeighbourText(context, w + 1);
    if (r.size() > 4 && before != "dot" && after != "dot" && after != "@") {
        r = cut.first + (cut.second.empty() ? "" : "-" + cut.second);
        return r != word ? Next::kFinish : Next::kLeave;
    }
    if (found && cut.split) {
        const std::string first = LowerCased(cut.first), second = LowerCased(cut.second);
        cut.firstKnown = IsNetworkWord(first) && first != "cad" && first != "cam";
        cut.secondKnown = IsNetworkWord(second) && second != "io" && second != "use";
    }
    r = DecidedPart(context, w, cut.first, cut.firstKnown);
    // GCC 12 false positive: std::string's inlined copy, from a separate buffer, cannot overlap.
    SV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
    if (!cut.second.empty()) r += "-" + DecidedPart(context, w, cut.second, cut.secondKnown);
    SV_GCC_FALSE_POSITIVE_END
    if (r == word) return Next::kLeave;
    r = SpellTwoLetterPieces(r);
    ReplaceAll(r, "-.", ".");
    return Next::kFinish;
}

// The decision on the word without its lead, ending and tail.
Next DecideWord(NormaliserContext& context, int w, const std::string& word, uint16_t upper, const WordParts& parts,
                uint16_t& h) {
    std::string& r = context.replacementText;
    r = word;
    ApplyKnownAcronymReading(context, w, h);
    if (h) {
        if (r.starts_with("~") && parts.lead.find('~') != std::string::npos) r.erase(0, 1);
        return Next::kFinish;
    }
    if (upper < 2) return Next::kLeave;
    if (upper == 2) {
        if (word.starts_with("Mc") || word.starts_with("Mac")) return Next::kLeave;
        if (word == "MS") {
            r = "M-S";
            return Next::kLeave;
        }
        if (word == "OS") {
            r = "O-S";
            return Next::kLeave;
        }
        if (word == "IP" && NeighbourText(context, w - 1) == "TCP") {
            r = "I-P";
            return Next::kLeave;
        }
    }
    KnownWordCut cut;
    const Next fixed = ReadFixedName(context, word, r, cut);
    if (fixed == Next::kCut) return CutWord(context, w, word, cut);
    if (fixed != Next::kGoOn) return fixed;
    if (!HasLowerCase(word)) {
        const std::string& cw = context.currentWord;
        if ((cw.size() >= 2 && cw.starts_with("_") && cw.ends_with("_")) ||
            (cw.size() >= 2 && cw.starts_with("*") && cw.ends_with("*")))
            return Next::kLeave;
        if (InRunOfCapitalWords(context, w)) return Next::kLeave;
    }
    if (word.size() == 2) {
        if (InList(kTwoLetterWords, LowerCased(word))) return Next::kLeave;
        r = word.substr(0, 1) + "-" + word.substr(1);
        return Next::kFinish;
    }
    const std::string& cw = context.currentWord;
    if (cw.size() == 3 && word.ends_with("S") && cw != "dos" && cw.find_first_of(".'") == std::string::npos) {
        r = word.substr(0, 1) + "-" + word.substr(1, 1) + "-" + word.substr(2);
        return Next::kFinish;
    }
    return CutWord(context, w, word, cut);
}

// The reading is finished: "Aye" for a final spelled A, "eye" for a spelled I at the start, and
// the ending put back (a spelled letter before "'d" takes its own reading).
void FinishReading(std::string& r, std::string& word, WordParts& parts) {
    if ((r.ends_with("-A") || r.ends_with("-a")) && parts.ending != "d") r += "ye";
    if (r.starts_with("IO-")) {
        r = "eye-oh-" + r.substr(3);
    } else if (r.starts_with("EDU-")) {
        r = "ed-yoo-" + r.substr(4);
    } else if (r.starts_with("I-")) {
        r = "eye-" + r.substr(2);
    }
    word += parts.ending;
    if (parts.ending == "d" && r.size() >= 2 && r[r.size() - 2] == '-') {
        const char letter = LowerCased(r.substr(r.size() - 1))[0];
        if (letter >= 'a' && letter <= 'z') {
            const std::string_view reading = kLetterEdReadings[size_t(letter - 'a')];
            r.replace(r.size() - 1, 1, reading == "WWed" ? "double Yood" : std::string(reading));
        }
    } else {
        r += parts.ending;
    }
    parts.ending.clear();
}

}  // namespace

uint16_t CountUpperCaseLetters(std::string_view s) {
    uint16_t count = 0;
    for (char c : s)
        if (IsUpper(c) && count < UINT16_MAX) ++count;
    return count;
}

void ApplyKnownAcronymReading(NormaliserContext& context, int w, uint16_t& handled) {
    std::string& r = context.replacementText;
    const std::string key = LowerCased(r);
    const bool lowerInit = context.words.lowerInitial[size_t(w)] != 0;
    const bool allCaps = !HasLowerCase(context.currentWordAsWritten);
    const bool either = lowerInit || allCaps;
    handled = 1;
    if ((lowerInit && InList(kLetterSpokenLowerInitial, key)) || (allCaps && InList(kLetterSpokenAllCapitals, key)) ||
        (either && InList(kLetterSpokenEither, key))) {
        r = SpelledForm(r);
    } else if ((lowerInit && InList(kFirstLetterSpelledLowerInitial, key)) ||
               (either && InList(kFirstLetterSpelledEither, key))) {
        r = r.substr(0, 1) + "-" + r.substr(1);
    } else if ((lowerInit && InList(kLastLetterSpelledLowerInitial, key)) ||
               (either && InList(kLastLetterSpelledEither, key))) {
        r = r.substr(0, r.size() - 1) + "-" + r.substr(r.size() - 1);
    } else if (allCaps && InList(kWordSpokenAcronyms, key)) {
        // read as a word
    } else if (allCaps && InList(kShoutedWords, key)) {
        bool capitalsAround = false;
        for (int k : {w - 2, w - 1, w + 1, w + 2}) {
            if (k < 1 || k > context.wordCount || !context.words.allCapitals[size_t(k)]) continue;
            const std::string& text = context.words.text[size_t(k)];
            capitalsAround = capitalsAround || (text != "I" && text != "A");
        }
        if (!capitalsAround) r = "~" + r;
    } else {
        handled = 0;
        if (!either || key.size() > kMaxFixedKeyLength) return;
        for (const FixedReading& f : kFixedAcronymReadings) {
            if (f.key == key) {
                r = f.reading;
                handled = 1;
                return;
            }
        }
    }
}

void SplitKnownWordPrefix(const NormaliserContext& context, KnownWordCut& cut) {
    const std::string& w = context.currentWordAsWritten;
    const std::string lw = LowerCased(w);
    if (lw.starts_with("cad") || lw.starts_with("cam") || StartsWithException(lw)) return;
    for (std::string_view t : kNetworkWords) {
        if (lw.starts_with(t)) {
            cut.first = w.substr(0, t.size());
            cut.second = w.substr(t.size());
            cut.split = cut.firstKnown = 1;
            cut.secondKnown = IsNetworkWord(LowerCased(cut.second));
            break;
        }
    }
    if (lw.starts_with("os") || lw.starts_with("io")) {
        cut.first = w.substr(0, 2);
        cut.second = w.substr(2);
        cut.split = cut.firstKnown = 1;
    }
}

void SplitKnownWordSuffix(const NormaliserContext& context, KnownWordCut& cut) {
    const std::string& w = context.currentWordAsWritten;
    const std::string lw = LowerCased(w);
    if (lw.ends_with("io") || lw.ends_with("use") || EndsWithException(lw)) return;
    for (std::string_view t : kNetworkWords) {
        if (lw.size() > t.size() && lw.ends_with(t)) {
            cut.first = w.substr(0, w.size() - t.size());
            cut.second = w.substr(w.size() - t.size());
            cut.split = cut.secondKnown = 1;
            return;
        }
    }
}

void SpellOrPronounceWord(NormaliserContext& context, int w, uint16_t& handled) {
    std::string& word = context.currentWordAsWritten;
    std::string& r = context.replacementText;
    WordParts parts;
    TakeLead(word, parts);
    TakeTail(word, parts);
    TakeEnding(word, CountUpperCaseLetters(word), parts);

    uint16_t h = 0;
    const Next next = DecideWord(context, w, word, CountUpperCaseLetters(word), parts, h);
    if (next == Next::kFinish) {
        FinishReading(r, word, parts);
        h = 1;
    }
    r += parts.ending + parts.tail;
    word += parts.ending + parts.tail;
    r = parts.lead + r;
    word = parts.lead + word;
    std::string& trailing = context.words.trailing[size_t(w)];
    ReplaceEach(trailing, "..", ". ");
    r += trailing;
    handled = h;
}
