// The list of nouns that an amount or a measure modifies (see the header).
#include "engine/preproc/rules/modified_nouns.h"

#include <string>

#include "engine/preproc/string_helpers.h"

namespace {

// Money: notes, fees and what they buy.
constexpr std::string_view kMoneyNouns =
    "#bill#note#coin#fee#charge#fine#ticket#gift#card#voucher#coupon#bonus#tip#raise#increase#cut#"
    "hike#discount#rebate#refund#credit#deposit#loan#payment#purchase#donation#prize#reward#bet#"
    "wager#item#meal#lunch#dinner#breakfast#plan#budget#minimum#maximum#limit#value#price#salary#"
    "wage#check#cheque#investment#stake#deficit#surplus#contract#deal#grant#settlement#lawsuit#"
    "tax#toll#fare#rent#surcharge#fund#bond#stock#share#"
    "subscription#membership#copay#premium#allowance#stipend#ante#jackpot#"
    "bid#offer#order#bundle#combo#upgrade#penalty#";
// Measures: things of a size, distances travelled and spans of time.
constexpr std::string_view kMeasureNouns =
    "#pole#wall#board#pipe#rope#cable#cord#wire#hose#tube#beam#plank#fence#ladder#shelf#sheet#roll#"
    "strip#stretch#section#piece#bar#block#brick#cube#square#circle#slab#post#rod#stick#tree#tower#jack#chip#"
    "motor#engine#battery#bulb#lamp#heater#panel#drill#screen#monitor#display#laptop#tablet#"
    "drive#disk#pan#pot#skillet#pizza#cake#steak#burger#sandwich#turkey#fish#man#woman#boy#girl#"
    "person#child#tank#truck#bike#window#door#table#desk#bed#sofa#rug#room#house#lot#radius#"
    "drop#fall#climb#walk#run#race#trip#journey#ride#swim#flight#commute#break#delay#wait#"
    "nap#workout#session#meeting#call#shift#course#program#warranty#guarantee#lease#term#"
    "sentence#ban#suspension#period#span#streak#job#day#week#fast#lead#margin#gap#jump#"
    "dish#bowl#glass#jar#can#carton#bucket#bin#container#bottle#bag#box#pack#package#";

}  // namespace

// The lists hold mainly singulars, so a plural is found by undoing its ending and looking up the
// result. The attempts run from the longest ending to the shortest, and a failed one falls through
// to the next: "prizes" gives "priz", which is not listed, and then "prize", which is.
bool IsModifiedNoun(std::string_view word) {
    if (word.empty()) return false;
    // Both lists are asked as one, so the caller does not learn whether the noun belongs to money
    // or to measures.
    const auto listed = [](std::string_view w) { return InWordList(kMoneyNouns, w) || InWordList(kMeasureNouns, w); };
    if (listed(word)) return true;
    // A plural: bills, boxes, batteries.
    if (word.size() > 3 && word.ends_with("ies")) {
        // Turns "batteries" into "batter" and then "battery".
        if (listed(std::string(word.substr(0, word.size() - 3)) + "y")) return true;
    }
    // Handles "boxes" to "box". For "fees" it tries "fe", finds nothing, and leaves the word to
    // the next line, which finds "fee".
    if (word.size() > 3 && word.ends_with("es") && listed(word.substr(0, word.size() - 2))) return true;
    // The length test leaves at least two letters after the s is removed.
    return word.size() > 2 && word.ends_with('s') && listed(word.substr(0, word.size() - 1));
}
