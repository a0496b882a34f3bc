// ReadMoneyAmount: a word that begins with "$" becomes its spoken amount. The dollar word
// follows the number ("dollar" for one dollar and before a noun: a 5 dollar bill), or the
// magnitude word after it (5 million dollars); cents follow the dollars, K, M and B suffixes
// become thousands, millions and billions, long amounts get thousands commas, and "US" reads
// "U.S.". An amount written with the pound, yen or euro sign is read the same way in its own
// currency. Every working string is built whole; positions never leave the word.
#include "engine/preproc/readers/money.h"

#include <string>
#include <string_view>

#include "engine/preproc/paragraph_phases.h"
#include "engine/preproc/rules/modified_nouns.h"
#include "engine/preproc/rules/part_of_speech_lists.h"
#include "engine/preproc/readers/word_views.h"

using namespace word_views;

namespace {

constexpr const char kMagnitudeWordList[] = "#million#billion#trillion#thousand#";
constexpr const char kComparativeWordList[] = "#more#less#costlier#cheaper#";

std::string WithoutDollar(std::string_view s) { return std::string(s.starts_with('$') ? s.substr(1) : s); }

// The word's key for the lists: its bare text lower-cased.
std::string KeyWord(const NormaliserContext& c, int k) { return LowerCased(Bare(c, k)); }

bool IsMagnitudeWord(const NormaliserContext& c, int k) {
    return Exists(c, k) && InWordList(kMagnitudeWordList, KeyWord(c, k));
}

bool IsLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

// $1.5K reads $1,500 and $.5K $500: a point before the thousands comma.
void ReadDecimalThousands(NormaliserContext& c, int i) {
    std::string a = c.words.text[i];
    const size_t comma = a.find(',');
    const size_t point = a.find('.');
    if (comma == std::string::npos || point == std::string::npos || comma < point) return;
    const size_t cPos = comma + 1;
    const size_t dPos = point + 1;
    if (cPos + 3 > a.size() || a.size() < dPos + 3) return;
    a.erase(comma, 1);
    size_t keep = dPos + 3;
    if (dPos > 2) {
        a[point] = ',';
    } else {
        a.erase(point, 1);
        keep = dPos + 2;
    }
    c.words.text[i] = a.substr(0, keep) + c.words.trailing[i];
}

// Where the dollar word goes: on the amount (t = i) or on a magnitude word after it.
struct DollarWord {
    std::string reading;
    int carrier;
};

DollarWord PlaceDollarWord(NormaliserContext& c, int i) {
    const int last = c.wordCount;
    const std::string& text = c.words.text[i];
    const std::string bare(Bare(c, i));
    const std::string& trailing = c.words.trailing[i];
    const auto carryOn = [&](int k, std::string_view extra) {
        c.words.text[k] = std::string(Bare(c, k)) + " dollars" + c.words.trailing[k] + std::string(extra);
    };
    if (i < last && c.words.text[i + 1] == "+") {
        if (IsMagnitudeWord(c, i + 2)) {
            carryOn(i + 2, "");
            return {WithoutDollar(text), i + 2};
        }
        c.words.text[i + 1] += " dollars";
        return {WithoutDollar(text), i + 1};
    }
    if (text.ends_with('?')) {
        const std::string amount = WithoutDollar(std::string_view(text).substr(0, text.size() - 1));
        if (IsMagnitudeWord(c, i + 1)) {
            carryOn(i + 1, "?");
            return {amount, i + 1};
        }
        return {amount + " dollars?", i};
    }
    if (IsMagnitudeWord(c, i + 1)) {
        carryOn(i + 1, "");
        return {WithoutDollar(text), i + 1};
    }
    if (c.currentWord.size() >= 9 && bare.ends_with("illion")) {
        size_t start = bare.size();
        while (start > 0 && IsLetter(bare[start - 1])) --start;
        const std::string magnitude = bare.substr(start);
        return {WithoutDollar(std::string_view(bare).substr(0, start)) + " " + magnitude + " dollars" + trailing,
                i};
    }
    if (bare.ends_with('M') || bare.ends_with('B')) {
        const char letter = bare.back();
        return {WithoutDollar(std::string_view(bare).substr(0, bare.size() - 1)) + " " + letter +
                    "illion dollars" + trailing,
                i};
    }
    return {WithoutDollar(bare) + " dollars" + trailing, i};
}

// The reading on entry is one dollar: $1, $1. or $1 with cents ($1.50; $1.5K is no dollar).
// Only the amount counts, not a range word after it ($1.05 to).
bool IsOneDollar(std::string_view entry, std::string_view trailing) {
    entry = entry.substr(0, entry.find(' '));
    if (!trailing.empty() && entry.ends_with(trailing)) entry.remove_suffix(trailing.size());
    return entry == "$1" || (entry.starts_with("$1.") && entry.size() == 5 && AllDigits(entry.substr(3)));
}

// A noun the amount modifies follows the carrier: "dollar" stays singular (a 5 dollar bill),
// where any other word keeps the plural (40 dollars yesterday).
bool NounFollows(const NormaliserContext& c, int t, std::string_view entry) {
    if (t >= c.wordCount || !c.words.trailing[t].empty() || !c.words.delimiter[t].empty()) return false;
    if (entry.find("to") != std::string_view::npos || entry.find("per") != std::string_view::npos) return false;
    // In-band commands between the amount and its noun are passed over.
    int n = t + 1;
    while (n < c.wordCount && IsEscapePlaceholder(c.words.text[n])) ++n;
    const std::string& next = c.words.text[n];
    if (next.find_first_of("&+-/([") != std::string::npos || !c.words.leading[n].empty() || next == "per")
        return false;
    const std::string key = KeyWord(c, n);
    return !InWordList(kComparativeWordList, key) && !Bare(c, n).starts_with('$') &&
           !InMoneyPartOfSpeechLists(key) && IsModifiedNoun(key);
}

// Letters glued to the number: US5 dollars reads 5 US dollars, 5m dollars 5 m dollars.
std::string SeparateLetters(const std::string& r) {
    const size_t blank = r.find(' ');
    if (blank == std::string::npos || blank == 0) return r;
    size_t letter = std::string::npos;
    for (size_t k = 0; k < blank; ++k) {
        if (IsLetter(r[k])) {
            letter = k;
            break;
        }
    }
    if (letter == std::string::npos) return r;
    if (letter > 0) return r.substr(0, letter) + " " + r.substr(letter);
    for (size_t e = 1; e < blank; ++e) {
        if (IsDigit(r[e]) || r[e] == '.')
            return r.substr(e, blank - e) + " " + r.substr(0, e) + " " + r.substr(blank + 1);
    }
    return r;
}

// Commas between groups of three digits, at most three of them.
std::string GroupThousands(const std::string& number) {
    if (number.find(',') != std::string::npos) return number;
    size_t digits = 0;
    for (char ch : number) digits += IsDigit(ch) ? 1 : 0;
    if (digits < 3) return number;
    const size_t point = number.find('.');
    std::string whole;
    if (point != std::string::npos && point + 1 >= 5) {
        whole = number.substr(0, point);
    } else if (point == std::string::npos && number.size() > 3) {
        whole = number;
    }
    if (whole.size() <= 3) return number;
    std::string grouped;
    int commas = 0;
    for (size_t k = 0; k < whole.size(); ++k) {
        const size_t left = whole.size() - k;
        if (k > 0 && left % 3 == 0 && left <= 9 && commas < 3) {
            grouped += ',';
            ++commas;
        }
        grouped += whole[k];
    }
    std::string out = number;
    ReplaceAll(out, whole, grouped);
    return out;
}

// $150 reads 100 50 dollars, $105 100 5 dollars.
std::string SayHundreds(const std::string& r) {
    if (r.find("dollar") == std::string::npos || r.find(' ') != 3 || r.find('.') != std::string::npos) return r;
    if (r.substr(1, 2) == "00") return r;
    const std::string tens = r[1] == '0' ? r.substr(2, 1) : r.substr(1, 2);
    return r.substr(0, 1) + "00 " + tens + r.substr(3);
}

// The words of a currency other than the dollar, plural and singular, for the dollar and the cent.
struct CurrencyWords {
    const char* name;
    const char* dollars;
    const char* dollar;
    const char* cents;
    const char* cent;
};
constexpr CurrencyWords kCurrencyWords[] = {
    {"pound", "pounds", "pound", "pence", "penny"},
    {"yen", "yen", "yen", "sen", "sen"},
    {"euro", "euros", "euro", "cents", "cent"},
};

// The dollar and cent words of reading as those of the currency.
void NameCurrency(std::string& reading, std::string_view currency) {
    for (const CurrencyWords& w : kCurrencyWords) {
        if (currency != w.name) continue;
        ReplaceAll(reading, "dollars", w.dollars);
        ReplaceAll(reading, "dollar", w.dollar);
        ReplaceAll(reading, "cents", w.cents);
        ReplaceAll(reading, " cent", std::string(" ") + w.cent);
        return;
    }
}

// A currency prefix glued to an amount whose dollar word a magnitude word carries (US$76.3
// trillion): the prefix goes before the dollar word, 76.3 trillion US dollars.
void MovePrefixToCarrier(NormaliserContext& c, std::string& r, int t) {
    size_t letters = 0;
    while (letters < r.size() && IsLetter(r[letters])) ++letters;
    if (letters == 0 || letters == r.size()) return;
    const std::string prefix = r.substr(0, letters);
    r.erase(0, letters);
    std::string& carrier = c.words.text[t];
    const size_t at = carrier.find(" dollar");
    if (at != std::string::npos) carrier.insert(at, " " + (prefix == "US" ? std::string("U.S.") : prefix));
}

}  // namespace

void ReadMoneyAmount(NormaliserContext& c, int i) {
    if (!Exists(c, i)) return;
    const std::string entry = c.replacementText;
    ReplaceAll(c.words.text[i], "K", ",000");
    ReadDecimalThousands(c, i);
    const std::string trailing = c.words.trailing[i];

    DollarWord placed = PlaceDollarWord(c, i);
    std::string r = placed.reading;
    const int t = placed.carrier;
    const bool oneDollar = t == i && IsOneDollar(entry, trailing);
    if (oneDollar || NounFollows(c, t, entry)) {
        if (t == i) {
            ReplaceAll(r, "dollars", "dollar");
        } else {
            ReplaceAll(c.words.text[t], "dollars", "dollar");
        }
    }
    if (t != i) MovePrefixToCarrier(c, r, t);
    r = SeparateLetters(r);

    const size_t blank = r.find(' ');
    std::string number = blank == std::string::npos ? r : r.substr(0, blank);
    const std::string rest = blank == std::string::npos ? std::string() : r.substr(blank + 1);
    number = GroupThousands(number);

    if (number.size() >= 3 && number[number.size() - 3] == '.' && t == i &&
        rest.find("illion") == std::string::npos) {
        const std::string dollars = number.substr(0, number.size() - 3);
        const std::string cents = number.substr(number.size() - 2);
        r = !dollars.empty() && (dollars != "0" || number == "0.00") ? dollars + " " + rest : std::string();
        if (cents != "00") {
            const std::string centsText = cents.starts_with('0') ? cents.substr(1) : cents;
            if (!r.empty() && !trailing.empty() && r.ends_with(trailing)) r.resize(r.size() - trailing.size());
            const bool plural = LeadingValue(cents) >= 2 && (r.empty() || r.ends_with('s') || oneDollar);
            r += (r.find("dollar") != std::string::npos ? " and " : "") + centsText +
                 (plural ? " cents" : " cent") + trailing;
        }
    } else {
        r = rest.empty() ? number : number + " " + rest;
    }
    r = SayHundreds(r);

    c.currentWord = r;
    const size_t entryBlank = entry.find(' ');
    std::string reading = r + (entryBlank == std::string::npos ? std::string() : entry.substr(entryBlank));
    ReplaceAll(reading, "US", "U.S.");
    const std::string& currency = c.words.currency[i];
    if (!currency.empty()) {
        NameCurrency(reading, currency);
        NameCurrency(c.currentWord, currency);
        if (t != i) NameCurrency(c.words.text[t], currency);
    }
    c.replacementText = reading;
}
