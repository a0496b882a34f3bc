// Coordinates are runs of words: degrees, then optionally minutes and seconds written with marks
// (40 deg 26' 46") or with words (40 deg 26 min 46 sec).
#include "engine/preproc/rules/coordinates_eras_names.h"

#include <string>

#include "engine/preproc/rules/rule_words.h"

using namespace word_views;

namespace {

// The shapes of a written coordinate, by the number of words they take.
enum class Shape { Degrees, DegreesMinutes, DegreesMinutesSeconds, DegreesMinWord, DegreesMinSecWords };

int WordsOf(Shape shape) {
    switch (shape) {
        case Shape::Degrees: return 2;
        case Shape::DegreesMinutes: return 3;
        case Shape::DegreesMinutesSeconds: return 4;
        case Shape::DegreesMinWord: return 4;
        case Shape::DegreesMinSecWords: return 6;
    }
    return 0;
}

bool EndsWith(std::string_view text, char mark) { return !text.empty() && text.back() == mark; }

bool NumberWithMark(const NormaliserContext& context, int n, char mark) {
    return IsNumberWord(context, n) && EndsWith(TextOf(context, n), mark);
}

bool NumberThenWord(const NormaliserContext& context, int n, std::string_view word) {
    return IsNumberWord(context, n) && Exists(context, n + 1) && StartsWith(TextOf(context, n + 1), word);
}

// The coordinate of the shape starts at word s.
bool ShapeFits(const NormaliserContext& context, int s, Shape shape) {
    if (!NumberThenWord(context, s, "deg")) return false;
    switch (shape) {
        case Shape::Degrees: return true;
        case Shape::DegreesMinutes: return NumberWithMark(context, s + 2, '\'');
        case Shape::DegreesMinutesSeconds:
            return NumberWithMark(context, s + 2, '\'') && NumberWithMark(context, s + 3, '"');
        case Shape::DegreesMinWord: return NumberThenWord(context, s + 2, "min");
        case Shape::DegreesMinSecWords:
            return NumberThenWord(context, s + 2, "min") && NumberThenWord(context, s + 4, "sec");
    }
    return false;
}

constexpr Shape kShapesLongestFirst[] = {Shape::DegreesMinutesSeconds, Shape::DegreesMinutes,
                                         Shape::DegreesMinSecWords, Shape::DegreesMinWord, Shape::Degrees};

bool IsHemisphereLetter(std::string_view text) {
    return text == "N" || text == "S" || text == "E" || text == "W";
}

// 45 deg 30' N Lat.: a coordinate of some shape ends just before the letter at word w-1.
bool CoordinateBefore(const NormaliserContext& context, int w) {
    for (Shape shape : kShapesLongestFirst) {
        const int start = w - 1 - WordsOf(shape);
        if (start >= 1 && ShapeFits(context, start, shape)) return true;
    }
    return false;
}

// Lat. 45 deg 30 min N: the longest shape that fits after the word, then the letter.
bool CoordinateAfter(const NormaliserContext& context, int w) {
    for (Shape shape : kShapesLongestFirst) {
        if (!ShapeFits(context, w + 1, shape)) continue;
        const int letter = w + 1 + WordsOf(shape);
        return Exists(context, letter) && IsHemisphereLetter(Bare(context, letter));
    }
    return false;
}

}  // namespace

void CheckLatLongAbbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    if (!context.words.capitalised[size_t(word)]) return;
    if (IsHemisphereLetter(Bare(context, word - 1)) && CoordinateBefore(context, word)) {
        accepted = 1;
        return;
    }
    if (CoordinateAfter(context, word)) accepted = 1;
}

void CheckEraAbbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    const std::string& era = context.currentWord;
    if (era.size() == 1 || !IsNumberWord(context, word - 1)) return;
    if (era == "bc" || era == "b.c" || era == "ad" || era == "a.d") accepted = 1;
    // The common era, written as an era is (100 CE, 300 BCE).
    if (era == "ce" || era == "c.e" || era == "bce" || era == "b.c.e") accepted = 1;
}

void CheckFirstNameAbbreviation(NormaliserContext& context, int word, uint16_t& accepted) {
    if (context.words.capitalised[size_t(word)]) accepted = 1;
}
