// The number readers through the whole preprocessing of short texts: numeric words, slash
// numbers and dates, telephone and special numbers, ranges.
#include <gtest/gtest.h>

#include "normalised_text.h"

TEST(NumericWordReader, MarksPostalCodesAndJoinedPairs) {
    ExpectReadings({
        {"He is 6' tall.", "He is 6 feet tall."},
        {"It is 1' tall.", "1 foot tall"},
        {"a 6' pole", "a 6 foot pole"},
        {"a 5' 3\" man", "a 5 foot 3 inch man"},
        {"at 40 deg 26' 12\" north", "40 degrees 26 minutes 12 seconds north"},
        {"the 1970' s", "the 1970s"},
        {"Boston 02139", "Boston 0 2 1 3 9"},
        {"zip 12345-6789.", "zip 12345 dash 6 7 8 9."},
        {"zip 02139-1234 ok", "zip 0 2 1 3 9 dash 1 2 3 4 ok"},
        {"5-6 feet", "5 to 6 feet"},
        {"between 5-6 feet", "between 5 and 6 feet"},
        {"3/50%", "3 slash 50 %"},
    });
    // The last word of a paragraph is not read as feet; a decimal is no postal code.
    ExpectReadings({{"He is 6'", "He is 6'"}, {"It is 0.125 now", "It is 0.125 now"}});
}

TEST(SlashNumberReader, FractionsDatesPairsAndSlashes) {
    ExpectReadings({
        {"3/4 full", "3 fourths full"},
        {"add 1/2 cup now", "add 1 half cup now"},
        {"1/2 of the cake", "1 half of the cake"},
        {"it was 1/16 wide", "1 sixteenth"},
        {"only 3/32 wide", "3 30 seconds"},
        {"only 5/100 of it", "5 hundredths"},
        {"only 1/100 of it", "1 hundredths"},
        {"2 1/2 cups", "2 and 1 half cups"},
        {"the deadline of 3/4", "the deadline of March 4th"},
        {"the 3/4 deadline", "the March 4th deadline"},
        {"Monday 12/25 we", "Monday December 25th we"},
        {"12/25 it is", "12 , 25 it is"},
        {"1/2", "1 , 2"},
        {"13/14", "13 , 14"},
        {"5/80", "5 , 80"},
        {"13/100", "13 slash 100"},
        {"5/40", "5 slash 40"},
        {"3/05", "3 , oh 5"},
        {"12/25/96.", "December 25th, 1996."},  // a year of two or four digits needs no weekday
        {"13/25/96.", "13, 25, 96."},           // no month: three numbers
        {"Monday 12/25/96.", "Monday December 25th, 1996."},
        {"Friday 1/5/2001 we", "Friday January 5th, 2001"},
        {"1-5-96", "January 5th, 1996"},
    });
    // A month above 12 or a day above 31 is never a date; a three-digit year is no year.
    ExpectReadings({
        {"Monday 13/5 we", "Monday 13 slash 5 we"},
        {"Monday 13/5/96 we", "Monday 13, 5, 96 we"},
        {"Monday 1/32/96 we", "Monday 1, 32, 96 we"},
        {"Monday 1/5/199 we", "Monday January 5th 199 we"},
    });
    // Month 0 and day 0 are no date either: the pair is read with a pause, whatever month a date
    // reading would have named.
    ExpectReadings({{"Monday 0/5 we", "Monday 0 , 5 we"}, {"Monday 1/0 we", "Monday 1 , 0 we"}});
}

TEST(SlashNumberReader, TwoDigitYearsTakeACenturyWindow) {
    ExpectReadings({
        {"Friday 1/5/05 we", "January 5th, 2005"},
        {"1-5-05", "January 5th, 2005"},
        {"1-5-49", "January 5th, 2049"},
        {"1-5-50", "January 5th, 1950"},
        {"1-5-96", "January 5th, 1996"},
    });
}

TEST(PhoneNumberReader, NumbersWithAndWithoutAreaCode) {
    ExpectReadings({
        {"call 617-555-1234 now", "area code 6 1 7, 5 5 5, 1 2 3 4, now"},
        {"call 1-800-555-1212 now", "1, 8 hundred, 5 5 5, 1 2 1 2, now"},
        {"call 555-1234 now", "call 5 5 5, 1 2 3 4, now"},
        {"call 555-1234 ext 12 now", "5 5 5, 1 2 3 4, extension 1 2, now"},
        {"call 555-1234 x12 now", "5 5 5, 1 2 3 4, extension 1 2, now"},
        {"Tel: 5551234.", "Telephone: 5 5 5, 1 2 3 4,"},
        {"call 555.123.4567", "5 5 5 , 1 2 3 , 4 5 6 7,"},
        {"SSN 123-45-6789 ok", "1 2 3, 4 5, 6 7 8 9, "},
        {"a 747 jet", "a seven forty seven jet"},
        {"an L-1011 jet", "ten eleven"},
        {"call 911 now", "call nine one one now"},
    });
    ExpectReadings({{"fax: 5551234", "fax: 5551234"}, {"the 1011 jet", "the 1011 jet"}, {"8028 802", "8028 802"}});
}

TEST(PhoneNumberReader, TodaysAreaCodesAreRead) {
    ExpectReadings({
        {"call 720-555-1234 now", "area code 7 2 oh, 5 5 5, 1 2 3 4, now"},
        {"call (832) 555-0100 now", "area code 8 3 2, 5 5 5, oh 1 hundred, now"},
        {"call 617 525 1234 now", "area code 6 1 7, 5 2 5, 1 2 3 4, now"},
    });
    // An area code begins with 2 to 9.
    ExpectNoReadings({{"call 123-555-1234 now", "area code"}});
}

TEST(RangeReaders, NumbersYearsTimesPercentagesAndMoney) {
    ExpectReadings({
        {"5-10 years", "5 to 10 years"},
        {"between 5-10 years", "between 5 and 10 years"},
        {"pages 5-10", "pages 5 to 10"},
        {"1990-95", "1990 to 95"},
        {"1960s-70s", "1960s to 70s"},
        {"1960's-70's", "1960's to 70's"},
        {"10:30-11:15", "10:30 to 11:15"},
        {"10-11:30", "10 to 11:30"},
        {"10:30-10:45", "10:30 to 10:45"},
        {"5%-10%", "5% to 10%"},
        {"5-10%", "5 to 10%"},
        {"$5-10 fee", "5 dollars to 10 dollar fee"},
        {"$5M-$10M", "5 Million dollars to 10 Million dollars"},
        {"10-11 am", "10 to 11 a.m."},
        {"6'-8' tall", "6 feet to 8 feet tall"},
        {"chapter II-IV", "chapter 2 to 4"},
        {"sections A-F", "sections A to F"},
        {"Monday-Friday", "Monday to Friday"},
    });
    // Backward pairs are no ranges.
    ExpectNoReadings({
        {"10-5 years", " to "},
        {"1995-1990 data", " to "},
        {"11:30-10:00", " to "},
        {"$10-$5 off", " to "},
        {"10%-5%", " to "},
    });
}

TEST(RangeReaders, AnEraAfterThePairReadsEitherWay) {
    // The era word as the tagger and the dictionary rows class it, capitals and periods and all.
    ExpectReadings({
        {"500-300 BC ok", "500 to 300 B.C. ok"},
        {"500-300 B.C. ok", "500 to 300 B.C. ok"},
        {"300-500 BC ok", "300 to 500 B.C. ok"},
    });
    ExpectNoReadings({{"500-300 AD ok", " to "}});  // counting down is B.C. only
}

TEST(NumberReaders, MalformedWordsAreLeftForTheNextReader) {
    ExpectReadings({
        {"at 12:30: now", "at 12:30: now"},
        {"at 10:30:5 now", "at 10:30:5 now"},
        {"pay $1.5,0 now", "1.5,0 dollars"},
        {"pay $ now", "pay dollars now"},
        {"1//2 now", "1 / 2 now"},
        {"5- now", "5 now"},
        {"call 555- now", "555"},
        {"10:30-: now", "10:30"},
    });
}
