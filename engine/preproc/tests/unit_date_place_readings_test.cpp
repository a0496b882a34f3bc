// Readings of units glued to numbers, eras, numeric dates, pairs of numbers and places, each
// through the whole preprocessing: the first output line a listener should hear, beside the
// neighbouring readings that must stay as they were.
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/preproc/rules/tests/first_line_cases.h"

namespace {

// Hands tables of sentence pairs to ExpectFirstLines, one table for each family of rules, with no
// state shared between the tests. Inputs that differ only in a neighbouring comma, number or name
// can expect different readings, so a change to one rule has to hold for its whole table. An input
// without a final period expects one in the output.
TEST(UnitReadings, DecimalsKeepTheUnitGluedToThem) {
    // The point must not cut a number from its unit: 1.5kg has to be taken as 1.5 and kg, not as 1
    // and 5kg. M, K and m are only set apart by a blank.
    ExpectFirstLines({
        {"We bought 3.2M shares.", "We bought 3.2 M shares."},  // as 32M reads
        {"Add 1.5kg of flour.", "Add 1.5 kilograms of flour."},
        {"A 2.5GHz chip.", "A 2.5 giga Hertz chip."},
        {"A 3.5mm jack.", "A 3.5 millimeter jack."},
        {"A 1.5m wall.", "A 1.5 m wall."},
        {"A 3.5K bonus.", "A 3.5 K bonus."},
        {"It was there -0.4kg", "It was there minus 0.4 kilograms."},
        // Addresses and version numbers are still what they were.
        {"See www.example.com now.", "See W-W-W dot EXAMPLE dot COM now."},
        {"See 3com.com now.", "See 3COM dot COM now."},
        {"It is 3.14 now.", "It is 3.14 now."},
    });
}

TEST(UnitReadings, LowerCasePrefixesRatesAndFreeSpace) {
    // A slash before h reads as per with or without a unit in front, as in 10 km/h and 100/h. Case
    // does not decide the byte prefix: 20 mB is megabytes just as 10 MB is.
    ExpectFirstLines({
        {"It holds 10 kB.", "It holds 10 kilobytes."},
        {"It uses 5 kWh a day.", "It uses 5 kilowatt hours a day."},
        {"It has 20 mB.", "It has 20 megabytes."},
        {"A 3 kW motor.", "A 3 kilowatt motor."},
        {"It went 10 km/h.", "It went 10 kilometers per hour."},
        {"It went 100/h.", "It went 100 per hour."},
        {"It is $5 per lb. here.", "It is 5 dollars per pound here."},
        {"It did 30 miles per gal. there.", "It did 30 miles per gallon there."},
        {"It has 10 MB free", "It has 10 megabytes free."},
        // A lone h is a unit only after a slash or a number; glued words are still cut.
        {"Plan H is it.", "Plan H is it."},
        {"It took 5 h now.", "It took 5 hours now."},
        {"A dataBase here.", "A data Base here."},
    });
}

TEST(EraReadings, DottedAndPlainErasAfterAYear) {
    // What precedes B.C. picks its reading: the year 55 makes it an era, a city and comma make it
    // the province.
    ExpectFirstLines({
        {"In 55 B.C. Rome grew.", "In 55 B.C.  Rome grew."},
        {"In 55 BC Rome grew.", "In 55 B.C. Rome grew."},
        {"In 1066 A.D. they came.", "In 1066 A.D. they came."},
        {"In 1066 AD they came.", "In 1066 A.D. they came."},
        {"From 500-300 BC it stood.", "From 500 to 300 B.C. it stood."},
        // Dotted capitals of places reach their rules.
        {"Charlottetown, P.E.I. now", "Charlottetown, Prince Edward Island now."},
        {"S.L.C., Utah", "Salt Lake City, Utah."},
        {"Vancouver, B.C. is far.", "Vancouver, British Columbia is far."},
        {"B.C. was old.", "B.-C. was old."},  // no year before it
    });
}

TEST(DateReadings, MonthDayAndYearWithoutAWeekday) {
    // The first number is the month, so 13/25/96 falls back to three separate numbers. A two-digit
    // year gains its century, 96 becoming 1996.
    ExpectFirstLines({
        {"We met on 11/11/2023 at noon.", "We met on November 11th, 2023 at noon."},
        {"It is due 12/25/96 now.", "It is due December 25th, 1996 now."},
        {"The meeting is on 03/15/1998.", "The meeting is on March 15th, 1998."},
        {"It is 13/25/96 now.", "It is 13, 25, 96 now."},  // no month
        {"It is 12/25/123 now.", "It is 12 , 25 slash 123 now."},  // no year of 2 or 4 digits
    });
}

TEST(NumberPairReadings, RangesOfMoneyFeetDatesAndMagnitudes) {
    // Order separates fractions from dates: 1/4 to 1/2 rises and stays fractions, while 1/5 to 1/9
    // would fall from 0.2 to about 0.11 and is read as days in January. Feet then inches are one
    // height without a joining word; feet then feet are a range.
    ExpectFirstLines({
        {"It cost $1.05-$1.10 then.", "It cost 1 dollar and 5 cents to 1 dollar and 10 cents then."},
        {"It cost $1-$2 then.", "It cost 1 dollar to 2 dollars then."},
        {"He is 5'-6\" tall.", "He is 5 feet 6 inches tall."},
        {"It is 6'-8' tall", "It is 6 feet to 8 feet tall."},
        {"We are away from 1/5-1/9 this year.", "We are away from January 5th to January 9th this year."},
        {"We are away between 1/5-1/9 now.", "We are away between January 5th and January 9th now."},
        {"Add 1/4-1/2 cup now.", "Add 1 fourth to 1 half cup now."},  // fractions that ascend
        {"Add 2 1/2 cups now.", "Add 2 and 1 half cups now."},
        {"It has 5 million-10 million people.", "It has 5 million to 10 million people."},
        {"It costs $5 million-$10 million now.", "It costs 5 million dollars to 10 million dollars now."},
        {"Enter PIN 4471# now.", "Enter PIN 4 4 7 1 pound now."},
        {"It weighs 12# now.", "It weighs 12 pounds now."},
        {"It starts at 00:15 today.", "It starts at 00:15 today."},
        {"It is a 3:1 ratio.", "It is a 3 to 1 ratio."},
    });
}

TEST(PlaceReadings, CourtsStatesPointsAndCities) {
    // A comma before the abbreviation selects the state, so Ct., ID and Mt. read as Connecticut,
    // Idaho and Montana there and as Court, eye-D and Mount in the other rows. 06510 is read digit
    // by digit, 83702 is left whole.
    ExpectFirstLines({
        {"He lives at 12 Park Ct. in Boston.", "He lives at 12 Park Court in Boston."},
        {"We drove to Hartford, Ct. today.", "We drove to Hartford, Connecticut today."},
        {"New Haven, Ct 06510", "New Haven, Connecticut 0 6 5 1 0."},
        {"Boise, ID 83702", "Boise, Idaho 83702."},
        {"Your ID 83702 is here.", "Your eye-D 83702 is here."},
        {"Helena, Mt. now", "Helena, Montana now."},
        {"We saw Mt. Everest today.", "We saw Mount Everest today."},
        {"We saw Pt. Loma today.", "We saw Point Loma today."},
        {"Pt. Arthur, Tex. is hot.", "Port Arthur, Texas is hot."},
        {"K.C., Mo. is near.", "Kansas City, Missouri is near."},
    });
}

}  // namespace
