// What a listener hears of whole texts: no word lost, a sentence end only where the text has one,
// dotted capitals, weekdays and months beside a sentence end, and signs that are no minus.
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/preproc/rules/tests/first_line_cases.h"

namespace {

// Each pair holds a text and the reading expected of it. In the two long chains one separator
// stays a bare "/" while the others become the word: after 128 in the chain of ten numbers and
// after 2005 in the chain of seven years. The chain of four has the word throughout. In the last
// case the newlines around the command become blanks, and "$5" still reads as the singular "5
// dollar" because "bill" follows, even with the command between them.
TEST(ListenerReadings, NoWordIsLost) {
    ExpectFirstLines({
        // A long chain of slash numbers reads every member and every slash.
        {"Use 1/4/8/16/32/64/128/256/512/1024 bytes.",
         "Use 1 slash 4 slash 8 slash 16 slash 32 slash 64 slash 128 / 256 slash 512 slash 1024 bytes."},
        {"The seasons 2001/2002/2003/2004/2005/2006/2007",
         "The seasons 2001 slash 2002 slash 2003 slash 2004 slash 2005 / 2006 slash 2007."},
        {"Use 1/4/8/16 bytes.", "Use 1 slash 4 slash 8 slash 16 bytes."},
        // A line of commands alone inside the text stays between the words of its paragraph.
        {"Yesterday at the little market in town I paid a $5\n\x1B[3S\nbill for the bread.",
         "Yesterday at the little market in town I paid a 5 dollar \x1B[3S bill for the bread."},
    });
}

// Two blanks after a period in the expected text mark a sentence end; a single blank goes on with
// the same sentence. The word after the abbreviation decides: "Lt. Col. Then" gives "Lieutenant
// Colonel.  Then", while "Lt. Col. Smith" loses both periods and runs on. A text without a final
// mark gains one, as "IL 62704" becomes "Illinois 62704."
TEST(ListenerReadings, ASentenceEndsOnlyWhereTheTextEndsOne) {
    ExpectFirstLines({
        // The comma after an abbreviation's period goes on with the sentence.
        {"123 N. Main St., Springfield, IL 62704", "123 North Main Street, Springfield, Illinois 62704."},
        {"Mon., Jan. 5", "Monday, January 5th."},
        {"It is in N.Y., N.Y. now.", "It is in New York, New York now."},
        // A capital that begins no sentence: a time zone, the country, a label, a dashed range.
        {"At 9:00 a.m. EST we met.", "At 9 a.m. Eastern Standard Time we met."},
        {"He lives in Ont. Canada now.", "He lives in Ontario Canada now."},
        {"See vol. IV now.", "See volume 4 now."},
        {"Go to Ste. C now.", "Go to Suite C now."},
        {"See Col. B now.", "See Column B now."},
        {"Open Mon.-Fri. daily.", "Open Monday to Friday daily."},
        // A word that opens a sentence after a title or a street: the sentence ends.
        {"I saw the Lt. Col. Then I left.", "I saw the Lieutenant Colonel.  Then I left."},
        {"I saw the Dr. Then I left.", "I saw the Doctor.  Then I left."},
        {"It is on Main St. The house is red.", "It is on Main Street.  The house is red."},
        // A title before a name still keeps the sentence going.
        {"I saw the Lt. Col. Smith there.", "I saw the Lieutenant Colonel Smith there."},
        {"I saw Dr. Smith and Elm St. Apt. 4 too.", "I saw Doctor Smith and Elm Street Apartment 4 too."},
        {"We met at 9 a.m. Then we left.", "We met at 9 a.m.  Then we left."},
    });
}

// Hyphens join letters that are spelled as one word, and a closing A is written "Aye" or "aye" so
// that it is heard as the letter: "U.S.A." gives "U-S-Aye" and "a.k.a." gives "a-k-aye". Initials
// before a surname keep their periods and gain blanks instead. Before "Then" the period of "U.S."
// survives as the end of the sentence, but before "Army" it goes.
TEST(ListenerReadings, DottedCapitalsAreSpelledAsOneWordAndInitialsStayApart) {
    ExpectFirstLines({
        {"The U.S. Army came.", "The U-S Army came."},
        {"The U.S.A. is big.", "The U-S-Aye is big."},
        {"Bob a.k.a. Robert came.", "Bob a-k-aye Robert came."},
        {"He is from the U.K., I think.", "He is from the U-K, I think."},
        {"I live in the U.S. Then I left.", "I live in the U-S. Then I left."},
        {"J.R.R. Tolkien wrote it.", "J. R. R. Tolkien wrote it."},
        {"Washington, D.C. is big.", "Washington, D.C. is big."},
    });
}

// The same letters read differently by their neighbours. "Sat" after "Friday and" is Saturday, but
// after "Monday." it opens a new sentence and stays a verb. Lower case alone does not settle it:
// "they march 10 miles" keeps its plain 10, while "on may 5" becomes "May 5th".
TEST(ListenerReadings, NoWeekdayOrMonthFromAcrossASentenceEndOrFromAVerb) {
    ExpectFirstLines({
        {"We left on Friday. We walked home.", "We left on Friday.  We walked home."},
        {"We left on Monday. Sat down there.", "We left on Monday.  Sat down there."},
        {"We met Friday and Sat.", "We met Friday and Saturday."},
        {"Mon., Jan. 5 we met.", "Monday, January 5th we met."},
        {"they march 10 miles", "they march 10 miles."},
        {"It was March 10 then.", "It was March 10th then."},
        {"We met on may 5 there.", "We met on May 5th there."},
    });
}

// In both telephone numbers the dash after the closing parenthesis separates groups and must not
// be heard as "minus". Their digits are read singly with a comma after a group. The code in
// parentheses is announced as "area code 6 1 7" when it opens the number, but after "+1" it reads
// as the plain number 123.
TEST(ListenerReadings, ADashIsMinusOnlyBeforeANumberItSigns) {
    ExpectFirstLines({
        {"Call +1 (123)-123-5678 now.", "Call + 1 123 1 2 3, 5 6 7 8, now."},
        {"Call (617)-555-1234 now.", "Call area code 6 1 7, 5 5 5, 1 2 3 4, now."},
        {"Put there -0.4 kg of salt.", "Put there minus 0.4 kilograms of salt."},
        {"It is -5 degrees.", "It is minus 5 degrees."},
    });
}

// The word after the amount chooses the form, so "$5" gives "5 dollar" before "bill" and "5
// dollars" before "cheap". One is singular whatever follows, as in "1 dollar yesterday". Cents are
// split off, so 56.78 becomes 56 dollars and 78 cents, and cents of 00 are dropped, so 2,150.00 is
// just 2,150 dollars.
TEST(ListenerReadings, MoneyAndUnitsArePluralUnlessANounTheyModifyFollows) {
    ExpectFirstLines({
        {"We paid $40 yesterday.", "We paid 40 dollars yesterday."},
        {"It was $56.78 total.", "It was 56 dollars and 78 cents total."},
        {"A deposit of $2,150.00 posted today.", "A deposit of 2,150 dollars posted today."},
        {"Add 2 tbsp butter now.", "Add 2 tablespoons butter now."},
        {"It is $5 cheap.", "It is 5 dollars cheap."},
        // Before a noun of money or of a size they stay singular.
        {"I paid a $5 bill.", "I paid a 5 dollar bill."},
        {"It was a $20 fee.", "It was a 20 dollar fee."},
        {"It is a 10 mi. walk.", "It is a 10 mile walk."},
        {"A 5 ft pole.", "A 5 foot pole."},
        {"It was $1 yesterday.", "It was 1 dollar yesterday."},
    });
}

// Three parts are a duration unless a half of the day follows: 2:05:09 is 2 hours, 5 minutes, 9
// seconds, but 07:30:01 pm is a clock time. Leading zeros go, and so do minutes of 00, which turns
// 10:00 pm into "10 p.m.". Two parts without a cue keep their colon, as in 38:42, while "ratio",
// "odds" or "won" nearby makes it "to".
TEST(ListenerReadings, ClockTimesDurationsAndRatios) {
    ExpectFirstLines({
        {"Meet at 07:30.", "Meet at 7:30."},
        {"It ends at 01:59 p.m. today.", "It ends at 1:59 p.m. today."},
        {"It took 1:01:01 in all.", "It took 1 hour, 1 minute, 1 second in all."},
        {"It took 2:05:09 in all.", "It took 2 hours, 5 minutes, 9 seconds in all."},
        {"At 07:30:01 pm it rang.", "At 7:30 and 1 second p.m. it rang."},
        {"She won in 38:42 flat.", "She won in 38:42 flat."},
        {"At 10:00 pm we go.", "At 10 p.m. we go."},
        // A colon between numbers is a ratio where the text says so.
        {"Mix in a 3:1 ratio.", "Mix in a 3 to 1 ratio."},
        {"The odds of 5:2 are good.", "The odds of 5 to 2 are good."},
        {"They won 2:1 there.", "They won 2 to 1 there."},
    });
}

// The same shape, three, three and four digits, stays as three numbers in "It was 617 555 1234"
// and becomes a telephone number after "Call". Court citations have similar groups and must stay
// numbers. A telephone number closes with a comma of its own, so one at the end of a text is
// expected to finish in ",." with both marks.
TEST(ListenerReadings, DigitGroupsAreATelephoneNumberOnlyWithACue) {
    ExpectFirstLines({
        {"See 347 U.S. 483 (1954).", "See 347 U-S 483 (1954)."},
        {"See 410 U.S. 113, 153 (1973).", "See 410 U-S 113, 153 (1973)."},
        {"It was 617 555 1234 then.", "It was 617 555 1234 then."},
        // A dash, an area code in parentheses or a cue word makes one.
        {"The dog (617) 555-1212.", "The dog area code 6 1 7, 5 5 5, 1 2 1 2,."},
        {"Call 617 525 1234 now.", "Call area code 6 1 7, 5 2 5, 1 2 3 4, now."},
        {"Phone 555 1234 now.", "Phone 5 5 5, 1 2 3 4, now."},
        {"It is 555-1234 now.", "It is 5 5 5, 1 2 3 4, now."},
    });
}

// A dash between two numbers reads "to" whether the first is larger, as in 98-95, or smaller, as
// in 5-10. The shape of the groups holds other readings apart: three and four digits make a
// telephone number, and three, two and four after SSN are read digit by digit. That last reading
// leaves two blanks after its closing comma, and the comparison includes them.
TEST(ListenerReadings, ScoresVotesAndHoursReadTo) {
    ExpectFirstLines({
        {"They voted 7-2 today.", "They voted 7 to 2 today."},
        {"It was 52-48 then.", "It was 52 to 48 then."},
        {"We won 5-3 there.", "We won 5 to 3 there."},
        {"We are open 9-5 daily.", "We are open 9 to 5 daily."},
        {"Use Rooms 101-105 now.", "Use Rooms 101 to 105 now."},
        {"The Bulls lost 98-95 in overtime.", "The Bulls lost 98 to 95 in overtime."},
        {"It took 5-10 years.", "It took 5 to 10 years."},
        // Codes, telephone numbers and dates keep their own readings.
        {"It is 555-1234 now.", "It is 5 5 5, 1 2 3 4, now."},
        {"SSN 123-45-6789 ok", "S-S-N 1 2 3, 4 5, 6 7 8 9,  ok."},
    });
}

// "aye" in the expected text is the spoken letter, and a kept "A" is the article. A naming word
// such as "Vitamin", "Plan" or "Exhibit" makes it the letter. After a name what follows matters:
// "Bob A man came" keeps the article, but "Bob A." ends the text and gives the letter.
TEST(ListenerReadings, ACapitalAIsTheArticleUnlessItNamesALetter) {
    ExpectFirstLines({
        {"On Monday A man came.", "On Monday A man came."},
        {"Chapter 3 - A New Beginning", "Chapter 3 - A New Beginning."},
        {"Then Bob A man came.", "Then Bob A man came."},
        {"Vitamin A is good.", "Vitamin aye is good."},
        {"Take Plan A now.", "Take Plan aye now."},
        {"See Exhibit A, then.", "See Exhibit aye, then."},
        {"I saw Bob A.", "I saw Bob aye."},
    });
}

// Case carries meaning here, so folding it before the lookup would break these readings: 20 mW is
// "milli watts" and 20 MW is "megawatts". The number in front is what makes a letter a unit. "2 L"
// is liters, yet "an L" stays a letter, and "532 nm" is a length while "Santa Fe, NM" is a state.
// No blank is needed, as 12KG and 56Wh show.
TEST(ListenerReadings, UnitsWrittenInTheirOwnCase) {
    ExpectFirstLines({
        {"Add 5 mL water.", "Add 5 milliliters water."},
        {"Add 8 g salt.", "Add 8 grams salt."},
        {"Light at 532 nm here.", "Light at 532 nanometers here."},
        {"It holds 56Wh now.", "It holds 56 watt hours now."},
        {"Open 24 h daily.", "Open 24 hours daily."},
        {"It weighs 12KG now.", "It weighs 12 kilograms now."},
        {"Dose 2.5 mg/L now.", "Dose 2.5 milligrams per Liter now."},
        {"It uses 20 mW now.", "It uses 20 milli watts now."},
        {"It makes 20 MW now.", "It makes 20 megawatts now."},
        {"Add 2 L of milk.", "Add 2 liters of milk."},
        {"Flow is 3 cc/s now.", "Flow is 3 c c per second now."},
        // Neighbours that stay: a state, a letter and a plan.
        {"It is in Santa Fe, NM now.", "It is in Santa Fe, New Mexico now."},
        {"Plan H is it.", "Plan H is it."},
        {"Give me an L now.", "Give me an L now."},
        {"It holds 10 kB.", "It holds 10 kilobytes."},
    });
}

// The literals are split after \xB0 because a hexadecimal escape takes every hexadecimal digit
// that follows, and F and C are such digits; joined, they would no longer be the sign and a
// letter. The number sets the singular or plural, 1 degree but 350 degrees. For the section sign
// the doubling does it, so two signs give "sections".
TEST(ListenerReadings, DegreeCentAndSectionSigns) {
    ExpectFirstLines({
        {"Bake at 350\xB0" "F now.", "Bake at 350 degrees Fahrenheit now."},
        {"Kept at -20 \xB0" "C now.", "Kept at minus 20 degrees Celsius now."},
        {"It is 1\xB0 now.", "It is 1 degree now."},
        {"It costs 75\xA2 now.", "It costs 75 cents now."},
        {"It costs 1\xA2 now.", "It costs 1 cent now."},
        {"See \xA7 1983 now.", "See section 1983 now."},
        {"See \xA7\xA7 12-14 now.", "See sections 12 to 14 now."},
        // Accented letters pass through for the text rules.
        {"A caf\xE9 in Zo\xEB's town.", "A caf\xE9 in Zo\xEB's town."},
    });
}

// The sign comes before the number but is spoken after it, and after a scale word too: "30 billion
// yen", not "30 yen billion". In a range the unit is repeated on both ends, so 5-10 gives "5
// pounds to 10 pounds". As with the degree sign, the literals are split wherever a digit follows
// the escape. A sign without a number passes through unchanged.
TEST(ListenerReadings, PoundsYenAndEurosReadAsDollarsAre) {
    ExpectFirstLines({
        {"It cost \xA3" "18000 there.", "It cost 18,000 pounds there."},
        {"It cost \xA5" "30 billion.", "It cost 30 billion yen."},
        {"It cost US$76.3 trillion.", "It cost 76.3 trillion U.S. dollars."},
        {"It cost \x80" "25 there.", "It cost 25 euros there."},
        {"It cost \x80 25 million, they said.", "It cost 25 million euros, they said."},
        {"It cost \xA3" "1.50 there.", "It cost 1 pound and 50 pence there."},
        {"A \xA3" "5 note.", "A 5 pound note."},
        {"It costs \xA3" "5-10 now.", "It costs 5 pounds to 10 pounds now."},
        {"It costs $5-10 now.", "It costs 5 dollars to 10 dollars now."},
        // The dollar and a sign alone stay as they were.
        {"It cost US$5 there.", "It cost 5 U.S. dollars there."},
        {"A \xA3 sign.", "A \xA3 sign."},
    });
}

// Three parts with the year first are read as year, month, day, so 2006-08-05 is August 5th and
// not May 8th. A pair with a slash becomes a date after "Due" or "by", where 12/1 is December 1st.
// Without such a word 5/03 stays a pair of numbers, and two years joined by a dash stay a range.
TEST(ListenerReadings, DatesWrittenYearFirstOrAfterADateWord) {
    ExpectFirstLines({
        {"It is due 2023-11-14 here.", "It is due November 14th, 2023 here."},
        {"Born 2006-08-05.", "Born August 5th, 2006."},
        {"Due 04/01.", "Due April 1st."},
        {"RSVP by 12/1 to me.", "R-S-V-P by December 1st to me."},
        // Fractions, pairs and ranges stay.
        {"Add 1/2 cup now.", "Add 1 half cup now."},
        {"It was 5/03 then.", "It was 5 , oh 3 then."},
        {"Use 10/20 now.", "Use 10 , 20 now."},
        {"It is 1995-2000 then.", "It is 1995 to 2000 then."},
    });
}

// Digits after a bare point are read singly, so .25 is "point 2 5", while 1.25 keeps its written
// form. With a dollar sign .50 turns into whole cents. Ordinals lose their grouping commas,
// 1,000th becoming 1000th, but the plain number 1,000 keeps its comma.
TEST(ListenerReadings, DecimalsWithoutALeadingDigitAndRoundOrdinals) {
    ExpectFirstLines({
        {"The value is .25 now.", "The value is point 2 5 now."},
        {"It was .1 trillion.", "It was point 1 trillion."},
        {"It cost $.50 now.", "It cost 50 cents now."},
        {"It is 1.25 now.", "It is 1.25 now."},
        {"The 1,000th visitor came.", "The 1000th visitor came."},
        {"The 1,234,567th day.", "The 1234567th day."},
        {"It is 1,000 now.", "It is 1,000 now."},
        {"The 21st time.", "The 21st time."},
    });
}

// Most of these short forms have a second reading, so pairs of cases hold them apart. "#" is
// "pound" after "Press 0" and "pounds" after a weight of 5; "A" is amps after a number and a grade
// after "an"; "Fed." is expanded inside the rule citation and left alone before "raised". "CT"
// after a city and a comma is the state, while "ET" after a clock time is a zone.
TEST(ListenerReadings, ZonesErasKeysCitationsAndWinds) {
    ExpectFirstLines({
        {"Meet at 10:30 AM PT, Room 4B today.", "Meet at 10:30 A.m. Pacific Time, Room 4 B today."},
        {"Call at 9 am ET now.", "Call at 9 a.m. Eastern Time now."},
        {"It is in Hartford, CT now.", "It is in Hartford, Connecticut now."},
        {"It was 100 CE then.", "It was 100 C.E. then."},
        {"It was 300 BCE then.", "It was 300 B.C.E. then."},
        {"Press 0# now.", "Press 0 pound now."},
        {"It weighs 5# now.", "It weighs 5 pounds now."},
        {"Sales grew YoY now.", "Sales grew Year over year now."},
        {"See Fed. R. Civ. P. 12 now.", "See Federal Rule of Civil Procedure 12 now."},
        {"The Fed. raised rates.", "The Fed. raised rates."},
        {"The motor draws 2 A at 12 V.", "The motor draws 2 amps at 12 volts."},
        {"I got an A in it.", "I got an A in it."},
        {"Winds SW 10-15 mph today.", "Winds Southwest 10 to 15 miles per hour today."},
        {"Winds NE at 5 mph.", "Winds Northeast at 5 miles per hour."},
        {"so 5mph now", "so 5 miles per hour now."},
    });
}

// A change of case inside a word cuts it, as in "C Make" and "P-H-P Unit", but "Wi-Fi" is joined
// into one word. The parts of a host name or file ending come out in capitals around "dot".
// "ABCdef and NETNEWS" is the one text here without a final mark that is expected to gain no
// period.
TEST(ListenerReadings, TechnicalWordsStayWhole) {
    ExpectFirstLines({
        {"Run CMake now.", "Run C Make now."},
        {"Use PHPUnit now.", "Use P-H-P Unit now."},
        {"Use the Wi-Fi now.", "Use the wifi now."},
        {"Open english.dic now.", "Open english dot DIC now."},
        {"See www.example.com now.", "See W-W-W dot EXAMPLE dot COM now."},
        {"See example.com now.", "See EXAMPLE dot COM now."},
        {"Save it in corpus/ now.", "Save it in corpus / now."},
        // Endings and consonant runs after capitals keep the spelling decision's reading.
        {"they BAed it", "they B-Aide it."},
        {"ABCdef and NETNEWS", "ABC-def and NET-NEWS"},
        {"A dataBase here.", "A data Base here."},
    });
}

// "DR." is expanded and gives up its period. "MR." is spelled with a hyphen and keeps its period,
// and the sentence still runs on after it with a single blank.
TEST(ListenerReadings, TitlesInCapitalText) {
    // Doctor, Saint and Fort are read in capitals too; other titles are spelled.
    ExpectFirstLines({
        {"DR. JONES CAME HOME.", "Doctor JONES CAME HOME."},
        {"MR. SMITH CAME HOME.", "M-R. SMITH CAME HOME."},
    });
}

}  // namespace
