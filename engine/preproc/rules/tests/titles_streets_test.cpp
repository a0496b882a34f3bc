// Titles and ranks, military ratings, streets, general abbreviations and Doctor, Saint or Fort,
// read in whole sentences; the personal-name lists and the name test at the paragraph seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/preproc/tests/paragraph_loader.h"
#include "engine/preproc/rules/people/personal_name_lists.h"
#include "engine/preproc/rules/people/personal_names.h"
#include "engine/preproc/rules/tests/first_line_cases.h"

namespace {

// Checks titles, military ratings, streets, general abbreviations and the readings of Dr., St. and
// Ft., then the name data that title readings can draw on. The sentence tests give
// ExpectFirstLines pairs of input and full expected output, so each pair also fixes what happens
// to the words and punctuation around the abbreviation. The last test works below that level: it
// checks the form and size of the name lists, then loads short paragraphs and calls IsPersonalName
// directly. In this first group, Sen. and Rep. need a state beside them, while "Sgt. Xyz" is
// expanded even before an unknown name.
TEST(TitleRule, TitlesBeforeNamesAndLegislatorsBesideStates) {
    ExpectFirstLines({
        {"Sgt. Xyz came.", "Sergeant Xyz came."},
        {"SGT. Xyz came.", "S-G-T. Xyz came."},             // never in capitals: spelled
        {"Mr. brown came.", "Mister brown came."},           // the period is enough
        {"Capt. Harris came.", "Captain Harris came."},
        {"Lt. Col. Smith came.", "Lieutenant Colonel Smith came."},
        {"It was Lt. Col.", "It was Lieutenant Colonel."},   // the sentence keeps its period
        {"Mr. and Mrs. Jones came.", "Mister and Misses Jones came."},
        {"John Smith, Esq. came.", "John Smith, Esquire came."},
        {"Sen. Xyz of Ohio spoke.", "Senator Xyz of Ohio spoke."},
        {"Sen. Xyz spoke.", "Sen. Xyz spoke."},              // no state or party word
        {"Rep. Xyz of Texas spoke.", "Representative Xyz of Texas spoke."},
        {"Senate Maj. Leader Xyz spoke.", "Senate Majority Leader Xyz spoke."},
        {"Maj. Xyz came.", "Major Xyz came."},
        {"Col. Kurtz came.", "Colonel Kurtz came."},
        {"Adm. Assistant Xyz came.", "Adm. Assistant Xyz came."},
    });
}

// The rating must be in capitals and the next word must begin with a capital: "a1c Smith" and "A1C
// smith" both stay as they are. The digit becomes the ordinal of the class or grade, so EN2C gives
// "2nd Class" and T5G "5th Grade". The closing letter is needed there: "EN2" is spelled and "T5"
// is left alone. A zero, as in "A0C", is no class, and the code is spelled.
TEST(MilitaryRatings, CodesBeforeAName) {
    ExpectFirstLines({
        {"A1C Smith came.", "Airman 1st Class Smith came."},
        {"a1c Smith came.", "a1c Smith came."},
        {"A1C smith came.", "A1C smith came."},
        {"SP4 Jones came.", "Specialist 4 Jones came."},
        {"SPEC4 Jones came.", "Specialist 4 Jones came."},
        {"SP4C Jones came.", "Specialist 4th Class Jones came."},
        {"EN2 Brown came.", "E-N2 Brown came."},
        {"EN2C Brown came.", "Engineman 2nd Class Brown came."},
        {"RDM3C Lee came.", "Radarman 3rd Class Lee came."},
        {"T5G Lee came.", "Technician 5th Grade Lee came."},
        {"T5 Lee came.", "T5 Lee came."},
        {"A0C Lee came.", "A-0-C Lee came."},
    });
}

// Short forms with several meanings are settled by their neighbours. "Sq." after the name
// Washington is Square, but after "5th" it is Squadron. "Ct." after a name still needs more, such
// as the "on" in "on Smith Ct.".
TEST(StreetRule, StreetTypesAndAddressWords) {
    ExpectFirstLines({
        {"He lives on Elm Rd. now.", "He lives on Elm Road now."},
        {"Ave Maria is sung.", "Ave Maria is sung."},
        {"Go down Hwy. 5 now.", "Go down Highway 5 now."},
        {"We met on Smith Ct. today.", "We met on Smith Court today."},
        {"We met Smith Ct. today.", "We met Smith Ct. today."},  // no preposition or number
        {"the ct. is open", "the ct. is open."},
        {"We saw Washington Sq. today.", "We saw Washington Square today."},
        {"The 5th Sq. flew.", "The 5th Squadron flew."},
        {"We saw Pt. Reyes today.", "We saw Point Reyes today."},  // a point of land before its name
        {"Univ. of Texas won.", "University of Texas won."},
        {"He went to Stanford univ now.", "He went to Stanford University now."},
        {"I am on Elm Rd. Apt. 5 now.", "I am on Elm Road Apartment 5 now."},
    });
}

// The hour limits the reading of "am": 3 is expanded, 13 is not, and in "8 am or pm" the one hour
// serves both. "x" between numbers is "by", but "times" once an equals sign follows, as in "3 x 4
// = 12". Capitals can change the result: "e.g." is expanded, "E.G." is spelled.
TEST(GeneralAbbreviations, ReadingsAndTheirTests) {
    ExpectFirstLines({
        {"Send it c/o Jim.", "Send it care of Jim."},
        {"Use w/o it.", "Use without it."},
        {"Use e.g. this.", "Use for example this."},
        {"It is E.G. here.", "It is E.-G. here."},
        {"The I/O port.", "The Eye-o port."},
        {"S/W and H/W", "Software and Hardware"},
        {"In WWII they fought.", "In World War 2 they fought."},
        {"In wwii they fought.", "In wwii they fought."},
        {"Acme Inc. sold it.", "Acme Incorporated sold it."},
        {"Come at 3 am now.", "Come at 3 a.m. now."},
        {"Come at 10 p.m. now.", "Come at 10 p.m. now."},
        {"Come at 13 am now.", "Come at 13 am now."},
        {"Come at 8 am or pm now.", "Come at 8 a.m. or p.m. now."},
        {"Why am I here", "Why am I here."},
        {"Go 3 x 4 now.", "Go 3 by 4 now."},
        {"It is 3 x 4 = 12 now.", "It is 3 times 4 = 12 now."},
        {"Ctrl+C now.", "Control C now."},
        {"It was ca. 1850 now.", "It was circa 1850 now."},
        {"See No. 5 now.", "See Number 5 now."},
        {"He is Bob Smith Jr. now.", "He is Bob Smith Junior now."},
        {"Wait approx 5 min now.", "Wait approximately 5 minutes now."},
        {"He went to Dept. of State.", "He went to Department of State."},
        {"Use it etc. now.", "Use it et cetera now."},
        {"Xmas came.", "Christmas came."},
    });
    // The extension's digits are read one by one, and the digit word is taken into the reading.
    EXPECT_EQ(FirstLine("Call ext. 4512 now.").find("extension 4 5 1 2"), 5u);
}

// The side on which the name stands decides: "Dr. Smith" is Doctor, "Greenwood Dr." is Drive. The
// first case has both uses of "St." in one sentence. "Ft." has a third reading, since "sq. ft"
// gives "feet".
TEST(DoctorSaintOrFort, TitleOrStreet) {
    ExpectFirstLines({
        {"Dr. Smith lives at 100 Main St. in St. Louis.", "Doctor Smith lives at 100 Main Street in Saint Louis."},
        {"Ft. Knox is big.", "Fort Knox is big."},
        {"Ft. Worth, Texas", "Fort Worth, Texas."},
        {"St. Croix is warm.", "Saint Croix is warm."},
        {"Go to 5th St. now.", "Go to 5th Street now."},
        {"at 100 Texas St. now", "at 100 Texas Street now."},
        {"Drs. Smith, Jones and Brown came.", "Doctors Smith, Jones and Brown came."},
        {"The St. Francis school.", "The Saint Francis school."},
        {"Elm St, Boston.", "Elm Street, Boston."},
        {"At 20 Greenwood Dr. now.", "At 20 Greenwood Drive now."},
        {"Dr. Smith's car.", "Doctor Smith's car."},
        {"N. Main St. is busy.", "N. Main Street is busy."},
        {"Go to Elm St. Apt. 4 now.", "Go to Elm Street Apartment 4 now."},
        {"5 sq. ft of it.", "5 square feet of it."},
        {"Main St. Xyz", "Main s-t Xyz."},  // between two capitalised words: spelled
        {"Main St. Then", "Main Street.  Then."},  // unless a sentence opens after the period
    });
}

TEST(PersonalNames, ListsAndTheTest) {
    size_t surnames = 0, male = 0, female = 0;
    // Names are enclosed by single marks, so n names have n + 1 marks: "#smith#jones#" has 3 and
    // counts as 2. The empty list "##" would come out as 1 by that sum and is handled apart.
    const auto count = [](std::string_view list) {
        return list == "##" ? 0 : size_t(std::count(list.begin(), list.end(), '#')) - 1;
    };
    for (size_t i = 0; i < PersonalNameLists.size(); ++i) {
        const InitialNames& names = PersonalNameLists[i];
        for (std::string_view list : {names.surnames, names.male, names.female}) {
            // ASSERT_TRUE leaves the test at once. The steps below rely on both marks: the count
            // subtracts 1 from an unsigned number, which would wrap round for a list with no mark.
            ASSERT_TRUE(list.starts_with("#") && list.ends_with("#"));
            // In "##" the character after the first mark is another mark, which the check of
            // initials would report as a wrong letter.
            if (list == "##") continue;
            // Every name of a list begins with its initial.
            for (size_t at = list.find('#'); at + 1 < list.size(); at = list.find('#', at + 1))
                EXPECT_EQ(list[at + 1], char('a' + i)) << list.substr(at, 12);
        }
        surnames += count(names.surnames);
        male += count(names.male);
        female += count(names.female);
    }
    // The totals are taken over all 26 initials, so a name lost or added anywhere shows up here. A
    // deliberate change to the lists must change these numbers as well.
    EXPECT_EQ(surnames, 1012u);
    EXPECT_EQ(male, 301u);
    EXPECT_EQ(female, 237u);

    // A trailing comma and capitals do not prevent a match, as "Smith," and "LINDA" show. An
    // unknown word, a number and a missing word are all refused.
    const struct {
        const char* paragraph;
        uint16_t accepted;
    } cases[] = {{"Mr. Smith, came", 1}, {"Mr. LINDA came", 1}, {"Mr. Xyz came", 0}, {"Mr. 5 came", 0}, {"Mr.", 0}};
    for (const auto& c : cases) {
        auto context = std::make_unique<NormaliserContext>();
        ASSERT_EQ(LoadParagraph(*context, c.paragraph), 0);
        uint16_t accepted = 0;
        // The index 1 is that of "Mr."; the word judged is the one after it. In the last paragraph
        // there is none.
        IsPersonalName(*context, 1, accepted);
        EXPECT_EQ(accepted, c.accepted) << c.paragraph;
    }
}

}  // namespace
