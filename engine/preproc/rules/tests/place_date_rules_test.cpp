// The rules of months and weekdays, time zones, states, provinces, cities and compass points:
// readings of whole texts, and the seams where a rule moves a reading or consults the state and
// city table.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/preproc/tests/paragraph_loader.h"
#include "engine/preproc/rules/abbreviation_dispatch.h"
#include "engine/preproc/rules/places/city_rule.h"
#include "engine/preproc/rules/places/place_before_state.h"
#include "engine/preproc/rules/places/state_rule.h"
#include "engine/preproc/rules/dates/time_zone_rule.h"
#include "engine/preproc/tables/abbreviation_dictionary.h"
#include "engine/preproc/rules/tests/first_line_cases.h"

namespace {

// Checks how month, time zone, state, province, city and compass abbreviations are read, at two
// levels. Most cases give ExpectFirstLines pairs of a raw text and its expected reading, so a
// failure there can come from any step between loading and output. The others call one rule
// directly: AtRow loads a paragraph, begins the reading of one word, counted from 1, and puts a
// single dictionary row into the candidate fields. The test then looks at the verdict and at what
// the rule changed in the context. AtRow builds a new context on each call, so no state passes
// between tests.
std::unique_ptr<NormaliserContext> AtRow(const char* paragraph, int word, const char* key, const char* expansion,
                                         const char* tag) {
    auto context = std::make_unique<NormaliserContext>();
    // EXPECT_EQ does not leave the function, so a paragraph that fails to load is reported here
    // and the context is returned all the same. Later failures in the same test may then only
    // follow from this one.
    EXPECT_EQ(LoadParagraph(*context, paragraph), 0);
    BeginDictionaryWordReading(*context, word);
    // The candidate row is set after the reading has begun, so the rule called next judges exactly
    // this key, expansion and tag, whatever rows the dictionary offers for the word.
    context->candidateKey = key;
    context->candidateExpansion = expansion;
    context->candidateTag = tag;
    return context;
}

// Walks the whole table, row 0 included, which no initial's range covers. A row added with a tag
// that RuleForTag does not know fails here, and the message names its key and tag.
TEST(PlaceAndDateRules, EveryTagOfTheDictionaryHasItsRule) {
    for (const AbbreviationEntry& row : AbbreviationDictionary)
        EXPECT_NE(RuleForTag(row.tag), nullptr) << row.key << " " << row.tag;
}

// The order of day and month decides the form of the number: "Mar 3" becomes "March 3rd", while "5
// Jan" stays "5 January". Both ends of a range become ordinals, and the hyphen of "3-5" is read as
// "to". Texts without a final period gain one, as in "meet mar 15 at 9".
TEST(DateRule, MonthsAndWeekdaysWithAndWithoutADate) {
    ExpectFirstLines({
        {"Sun, Jan 5, 1997 at 10:30 EST", "Sunday, January 5th, 1997 at 10:30 Eastern Standard Time."},
        {"We met on Mar 3-5 there.", "We met on March 3rd to 5th there."},
        {"We met on Mar 3 to 5 there.", "We met on March 3rd to 5th there."},
        {"It was March 5 then.", "It was March 5th then."},  // a full month name needs no context
        {"It may 5 be.", "It may 5 be."},  // unless it is a common word in lower case
        {"We met on may 5 there.", "We met on May 5th there."},
        {"Feb was cold.", "February was cold."},
        {"It was feb then.", "It was February then."},
        {"The FEB rule.", "The FEB rule."},  // capitals in lower-case text are no month
        {"Come Tu 5 Jan here.", "Come Tuesday 5 January here."},
        {"We meet on Sat at noon.", "We meet on Saturday at noon."},
        {"We meet Sat lunch here.", "We meet Saturday lunch here."},
        {"See you Mon at 9.", "See you Monday at 9."},
        {"The Sun rose.", "The Sun rose."},
        {"We like Sun and rain.", "We like Sun and rain."},
        {"Jan and Marie came.", "Jan and Marie came."},  // a given name
        {"We went Sat.", "We went Sat."},
        {"Dec deg 30 is it.", "Dec deg 30 is it."},  // declination before degrees
        {"We sat on Sat.", "We sat on Saturday."},   // a pronoun and a verb, no pair of weekdays
        {"meet mar 15 at 9", "meet mar 15 at 9."},
    });
}

// The evidence is a clock time with minutes: "10:30 a.m. EST" is expanded, "10 EST" is not. An "a"
// between time and zone is stepped over, but an "x" breaks the link and HST is spelled out. The
// case and the period count too: "est." is a zone after 10:30, "est" and "Est" are left alone.
TEST(TimeZoneRule, ZonesAfterAClockTimeAndAsWords) {
    ExpectFirstLines({
        {"It came at 9:15 PDT today.", "It came at 9:15 Pacific Daylight Time today."},
        {"It came at 10:30 a.m. EST today.", "It came at 10:30 a.m. Eastern Standard Time today."},
        {"It came at 10:30 est. today.", "It came at 10:30 Eastern Standard Time today."},
        {"It came at 11:00 a HST today.", "It came at 11:00 a Hawaii Standard Time today."},
        {"It came at 11:00 x HST today.", "It came at 11:00 x H-S-T today."},
        {"It came at 10 EST today.", "It came at 10 EST today."},
        {"EST is a zone.", "EST is a zone."},
        {"It came at 10:30 est today.", "It came at 10:30 est today."},  // the Latin word
        {"It came at 10:30 Est today.", "It came at 10:30 Est today."},
    });
    // Word 3 is the lone "E", followed by "now". The key "e s t" needs three words, so a match on
    // the first letter alone must not be accepted.
    auto spaced = AtRow("At 10:30 E now", 3, "e s t", "Eastern Standard Time", "time");
    uint16_t accepted = 0;
    CheckTimeZoneAbbreviation(*spaced, 3, accepted);
    EXPECT_EQ(accepted, 0);  // one letter of a spaced key
}

// Pairs the same letters with and without evidence. A city before the code, as in "Portland, OR",
// or a ZIP code after it, as in "IN 46201", makes it a state; without them it stays a word or is
// spelled. LA depends on the number: 90012 gives the city, 70112 gives Louisiana, and a nearby
// "Calif." turns 70112 back into spelled letters. Lower-case "ca" before 1500 is read as "circa",
// not as the state.
TEST(StateRule, CodesThatAreWordsAndTheEvidenceTheyNeed) {
    ExpectFirstLines({
        {"Springfield, Ill. 62701", "Springfield, Illinois 62701."},
        {"Send it to LA 90012 now.", "Send it to Los Angeles 90012 now."},
        {"Send it to LA 70112 now.", "Send it to Louisiana 70112 now."},
        {"Send it to LA 70112 near Calif. now.", "Send it to L-Aye 70112 near California now."},
        {"He lives in Baton Rouge, LA now.", "He lives in Baton Rouge, Louisiana now."},
        {"He went to Univ. of OH last year.", "He went to University of O-H last year."},
        {"Columbus, OH is big.", "Columbus, Ohio is big."},
        {"Send it to IN 46201 now.", "Send it to Indiana 46201 now."},
        {"Come IN here.", "Come IN here."},
        {"Come in or go.", "Come in or go."},
        {"He is from Portland, OR today.", "He is from Portland, Oregon today."},
        {"I said OR not AND.", "I said OR not AND."},
        {"He lives in Bangor, ME today.", "He lives in Bangor, Maine today."},
        {"Give it to me now.", "Give it to me now."},
        {"He is from Tulsa, OK now.", "He is from Tulsa, Oklahoma now."},
        {"It is ok to go.", "It is ok to go."},
        {"He is from Honolulu, HI now.", "He is from Honolulu, Hawaii now."},
        {"HI there.", "HI there."},
        {"He went to Pittsburgh, PA now.", "He went to Pittsburgh, Pennsylvania now."},
        {"PA systems are loud.", "P-Aye systems are loud."},
        {"Oh no, he said.", "Oh no, he said."},
        {"Say hi to me.", "Say hi to me."},
        {"Sing la la now.", "Sing la la now."},
        {"La Paz is high.", "La Paz is high."},
        {"Calif. 94305 is it.", "California 94305 is it."},
        {"CA 94305 is it.", "California 94305 is it."},
        {"He is from San Diego, Calif. now.", "He is from San Diego, California now."},
        {"He went to Md. today.", "He went to Maryland today."},
        {"MD is a doctor.", "M-D is a doctor."},
        {"He went to the state of Ind. today.", "He went to the state of Indiana today."},
        {"He went to Penn State today.", "He went to Penn State today."},
        {"He saw Noah's Ark.", "He saw Noah's Ark."},
        {"He saw the Lost Ark.", "He saw the Lost Ark."},
        {"MN near Canada.", "M-N near Canada."},
        {"It was ca 1500 then.", "It was circa 1500 then."},
        {"Pour 2 fl oz in.", "Pour 2 fluid ounces in."},
        {"He went to N.C. today.", "He went to North Carolina today."},
        {"He lives in W.Va. now.", "He lives in West Virginia now."},
        // The reading moves onto the second word of the key; its period stays only at a sentence end.
        {"He lives in W. Va. now.", "He lives in West Virginia now."},
        {"He lives in W. Va. The end.", "He lives in West Virginia.  The end."},
    });
}

TEST(StateRule, TwoWordKeysAndTheCityBefore) {
    // Words count from 1, so word 4 is "W." and word 5 is "Va.,". The rule is called on the first
    // word of the key, and its result is looked for in the second.
    auto context = AtRow("He lives in W. Va., he said", 4, "w va", "West Virginia", "state3");
    uint16_t verdict = 0;
    CheckStateExpansion(*context, 4, verdict);
    EXPECT_EQ(verdict, 1);
    EXPECT_EQ(context->words.text[5], "West Virginia,");  // the comma kept, the own period dropped
    // The reading already stands in word 5, and the rule leaves the candidate expansion empty. A
    // change that keeps the expansion here would alter what the caller finds after the verdict.
    EXPECT_EQ(context->candidateExpansion, "");

    // The second word of the key is in lower case here, and the rule answers 2 instead of 1. The
    // verdict is set back to 0 before the call, so the 2 must come from the rule itself.
    auto lower = AtRow("He lives in W. va. now", 4, "w va", "West Virginia", "state3");
    verdict = 0;
    CheckStateExpansion(*lower, 4, verdict);
    EXPECT_EQ(verdict, 2);

    uint16_t isPlace = 0;
    // The city has two words, so the test for word 3 has to look further back than "Diego,". On
    // success it also stores the full state name in placeWord.
    auto city = AtRow("San Diego, Calif. now", 3, "calif", "California", "state3");
    TestPreviousWordIsPlace(*city, 3, isPlace);
    EXPECT_EQ(isPlace, 1);
    EXPECT_EQ(city->placeWord, "California");
    // isPlace still holds the 1 of the San Diego call, so the 0 expected below shows that a
    // refusal is written and not just left out. Sherbrooke is not accepted as a city of
    // California.
    auto nowhere = AtRow("Sherbrooke, Calif. now", 2, "calif", "California", "state3");
    TestPreviousWordIsPlace(*nowhere, 2, isPlace);
    EXPECT_EQ(isPlace, 0);
    // Word 1 has no word before it. Starting from 1 shows that this edge, too, sets the result to
    // 0.
    auto first = AtRow("Calif. now", 1, "calif", "California", "state3");
    isPlace = 1;
    TestPreviousWordIsPlace(*first, 1, isPlace);
    EXPECT_EQ(isPlace, 0);
}

// A known city, a postal code such as "M5V 3L9" or the word CANADA in capitals confirms a
// province; "canada" does not. The city must be one the tables accept: "Montreal, Que." is
// expanded, "Sherbrooke, Que." stays as written. In a list the written forms "Ont., B.C. and
// Alta." support each other, while the bare codes "ON, BC and AB" do not.
TEST(ProvinceRule, WrittenFormsPostalCodesCitiesAndLists) {
    ExpectFirstLines({
        {"He lives in Montreal, Que. now.", "He lives in Montreal, Quebec now."},
        {"It is in que now.", "It is in que now."},
        {"Toronto, ON M5V 3L9", "Toronto, Ontario M5V 3L9."},
        {"He lives in ON CANADA now.", "He lives in Ontario CANADA now."},
        {"He lives in ON canada now.", "He lives in ON canada now."},
        {"NB: the end.", "N-B: the end."},
        {"He came. NB the end.", "He came. N-B the end."},
        {"Vancouver, B.C. is wet.", "Vancouver, British Columbia is wet."},
        {"He went to B.C. today.", "He went to B.-C. today."},
        {"Sault Ste. Marie, Ont. is cold.", "Sault Sainte Marie, Ontario is cold."},
        {"Ont., B.C. and Alta. are big.", "Ontario, British Columbia and Alberta are big."},
        {"ON, BC and AB are big.", "ON, B-C and A-B are big."},
        {"Sherbrooke, Que. is cold.", "Sherbrooke, Que. is cold."},
        {"Halifax, N.S. is wet.", "Halifax, Nova Scotia is wet."},
    });
}

// The state after the city chooses among the expansions of one abbreviation: "S.F." is San
// Francisco before "Calif." and Sioux Falls before "S.D.", and is spelled when no state follows.
// City and state are both expanded in the output, so these cases also cover the state rule reading
// its word after the city has been replaced.
TEST(CityRule, CitiesConfirmedByTheStateAfterThem) {
    ExpectFirstLines({
        {"We flew to S.F., Calif. today.", "We flew to San Francisco, California today."},
        {"He flew to S.F., S.D. now.", "He flew to Sioux Falls, South Dakota now."},
        {"He flew to S.F. now.", "He flew to S.-F. now."},
        {"He flew to L.A., Calif. now.", "He flew to Los Angeles, California now."},
        {"He lives in Ft. Worth, Texas now.", "He lives in Fort Worth, Texas now."},
        {"Go to S. L. C., Utah now.", "Go to Salt Lake City, Utah now."},
        {"He flew to Phila., Pa. now.", "He flew to Philadelphia, Pennsylvania now."},
        {"Van, B.C. now.", "Vancouver, British Columbia now."},  // B.C. is tagged as an era
        // The rows authored here, and the places spelled right in both tables.
        {"He is in Alex., Va. now.", "He is in Alexandria, Virginia now."},
        {"He is in Syr., N.Y. now.", "He is in Syracuse, New York now."},
        {"He is in Niagara F., N.Y. now.", "He is in Niagara Falls, New York now."},
        {"He went to Trois Riv., Que. now.", "He went to Trois Rivieres, Quebec now."},
        {"He went to Chath., Ont. now.", "He went to Chatham, Ontario now."},
    });
    // The rows of one key are tried in order: Santa Fe is no city of California.
    auto context = AtRow("We flew to S.F., Calif. today", 4, "s f", "Santa Fe", "city");
    uint16_t accepted = 0;
    CheckCityAbbreviation(*context, 4, accepted);
    EXPECT_EQ(accepted, 0);
    // Only the expansion changes between the two calls; word, key and context stay the same. The
    // different answer therefore comes from the pair of city and state, and the refused first row
    // has not spoiled the context for the second.
    context->candidateExpansion = "San Francisco";
    CheckCityAbbreviation(*context, 4, accepted);
    EXPECT_EQ(accepted, 1);
    // "S.F." is the last word, so there is no state to confirm it. accepted starts at 1 to show
    // that the rule writes the refusal itself.
    auto last = AtRow("We flew to S.F.", 4, "s f", "San Francisco", "city");
    accepted = 1;
    CheckCityAbbreviation(*last, 4, accepted);
    EXPECT_EQ(accepted, 0);
}

// A compass point needs a neighbour that supports it: a house number and street name, degrees,
// another point or a place name. "100 N Main St" is expanded, "40 N now" is not. Pairs of points
// are limited: "N to NW" is read, "N to NE" is not. The form depends on the place, with "South
// America" but "Western Europe". Case matters as well: "ENE" and "nne" are read, "Ene" is left
// alone.
TEST(DirectionRules, CompassPointsInAddressesBeforePlacesAndAsWords) {
    ExpectFirstLines({
        {"It is at 100 N Main St today.", "It is at 100 North Main Street today."},
        {"It is at NW 23rd St today.", "It is at Northwest 23rd Street today."},
        {"It is at 100 N. Maple today.", "It is at 100 North Maple today."},
        {"It is at N 5th now.", "It is at N 5th now."},
        {"The lat. 45 deg N is it.", "The lat. 45 degrees North is it."},
        {"It is at 40 N now.", "It is at 40 N now."},
        {"Steer N by NE now.", "Steer North by Northeast now."},
        {"Steer N to NW now.", "Steer North to Northwest now."},
        {"Steer N to NE now.", "Steer N to N-E now."},
        {"He went to n. by e now.", "He went to n. by e now."},
        {"He lives in W. Virginia now.", "He lives in West Virginia now."},
        {"He lives in N. New Mexico now.", "He lives in North New Mexico now."},
        {"He went to W. Palm Beach now.", "He went to W. Palm Beach now."},
        {"He went to N. Little Falls now.", "He went to North Little Falls now."},
        {"He went to S America.", "He went to South America."},
        {"He went to W Europe now.", "He went to Western Europe now."},
        {"He went to E European lands.", "He went to Eastern European lands."},
        {"It is in NW Passage now.", "It is in Northwest Passage now."},
        {"It is in SE Asia now.", "It is in Southeast Asia now."},
        {"It is in SE Europe now.", "It is in S-E Europe now."},
        {"It is in Ne now.", "It is in Ne now."},
        {"It is in NE Nebraska now.", "It is in N-E Nebraska now."},
        {"The wind is ENE today.", "The wind is East-Northeast today."},
        {"The wind is nne today.", "The wind is North-Northeast today."},
        {"The wind is Ene today.", "The wind is Ene today."},
    });
}

}  // namespace
