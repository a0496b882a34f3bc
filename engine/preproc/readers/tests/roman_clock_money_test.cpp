// Roman numerals, clock times and money through the whole preprocessing of short texts.
#include <gtest/gtest.h>

#include "normalised_text.h"

// A numeral after a name becomes an ordinal, so VIII gives "the 8th", while one after "chapter" or
// opening a list item becomes a plain number. The word that follows decides the single letter V:
// "George V ruled" is regnal, but the capital in "George V Smith" makes it an initial.
TEST(RomanNumeralReader, RegnalOrdinalsSectionNumbersAndListNumbers) {
    ExpectReadings({
        {"Henry VIII ruled", "Henry the 8th ruled"},
        {"Pope John XXIII spoke", "Pope John the 23rd spoke"},
        {"Louis XIV, king", "Louis the 14th, king"},
        {"George V ruled", "George the 5th ruled"},
        {"Chapter iv begins", "Chapter 4 begins"},
        {"see chapter x now", "see chapter 10 now"},
        {"I. Introduction", "1. Introduction"},
        {"X) Item", "10) Item"},
        // Not Roman numerals: an initial, the pronoun, mixed case, other letters; "an IV" and
        // "Henry, VI" are left to the spelling of capital words.
        {"George V Smith", "George V Smith"},
        {"John X. Smith", "John X. Smith"},
        {"I think so", "I think so"},
        {"Xi is a letter", "Xi is a letter"},
        {"a mix of things", "a mix of things"},
        {"an IV drip", "an eye-V drip"},
        {"Henry, VI", "Henry, V-I"},
    });
}

// Zero minutes are dropped before "pm", and 05 seconds lose their leading zero. Seconds spell out
// the whole time in units unless "pm" follows, when only the seconds get a unit.
TEST(ClockTimeReader, SecondsAndAmPm) {
    ExpectReadings({
        {"At 10:00 pm we go", "At 10 p.m. we go"},
        {"10:30 sharp", "10:30 sharp"},
        {"10:30:05 now", "10 hours, 30 minutes, 5 seconds now"},
        {"at 10:30:05 pm", "at 10:30 and 5 seconds p.m."},
        {"Be there at 10:30, ok", "at 10:30, ok"},
    });
}

// A following noun makes the unit singular ("5 dollar bill"), but "more", "for" and "per" keep the
// plural. Matching is by substring, so the trailing "now" matters: "5 dollars now" fails if "and 0
// cents" slips in between.
TEST(MoneyReader, DollarsCentsSingularAndPlural) {
    ExpectReadings({
        {"$5 now", "5 dollars now"},
        {"$1 now", "1 dollar now"},
        {"It cost $1.", "It cost 1 dollar."},
        {"$5.50 now", "5 dollars and 50 cents now"},
        {"$1.50 now", "1 dollar and 50 cents now"},
        {"$5.05 now", "5 dollars and 5 cents now"},
        {"$5.01 now", "5 dollars and 1 cent now"},
        {"$5.00 now", "5 dollars now"},
        {"$0.50 now", "50 cents now"},
        {"$.50 now", "50 cents now"},
        {"$0.50, then", "50 cents, then"},
        {"a $5 bill", "5 dollar bill"},
        {"a $5.50 fee", "5 dollar and 50 cent fee"},
        {"$5 more", "5 dollars more"},
        {"$5 for it", "5 dollars for it"},
        {"$5 per day", "5 dollars per day"},
        {"$150 now", "100 50 dollars now"},
        {"$105 now", "100 5 dollars now"},
        {"$5?", "5 dollars?"},
    });
}

// The magnitude moves ahead of "dollars", which stays plural even for 1. M and B become
// capitalised words, matched case-sensitively, whereas K is multiplied out: 1.5 gives 1,500. At
// most three commas are placed, counted from the right, so thirteen digits start with the group
// 1234.
TEST(MoneyReader, MagnitudesSuffixesAndThousands) {
    ExpectReadings({
        {"$5 million now", "5 million dollars now"},
        {"$2.25 billion now", "2.25 billion dollars now"},
        {"$1 million now", "1 million dollars now"},
        {"$5million now", "5 million dollars now"},
        {"$5trillion now", "5 trillion dollars now"},
        {"$5M now", "5 Million dollars now"},
        {"$5B now", "5 Billion dollars now"},
        {"$5K now", "5,000 dollars now"},
        {"$1.5K now", "1,500 dollars now"},
        {"$12.5K now", "12,500 dollars now"},
        {"$.5K now", "500 dollars now"},
        {"$1234 now", "1,234 dollars now"},
        {"$123456.50 now", "123,456 dollars and 50 cents now"},
        {"$1234567890123 now", "1234,567,890,123 dollars now"},
        {"$123.45 now", "100 23 dollars and 45 cents now"},
    });
}
