// The rows of the word class table, in search order.
#include "engine/preproc/tables/word_class_table.h"

#include <array>

namespace {

// Words holding a blank never match (words are cut at blanks) and stay for completeness. The
// class "prerange" is named only for words an earlier row already gives "measure".
constexpr WordClassEntry kWordClassRows[] = {
    // direction
    {"n", "direction"}, {"s", "direction"}, {"w", "direction"}, {"e", "direction"},
    // measure
    {"ounce", "measure"}, {"pound", "measure"}, {"millimeter", "measure"},
    {"centimeter", "measure"}, {"kilometer", "measure"}, {"milligram", "measure"},
    {"gram", "measure"}, {"kilogram", "measure"}, {"milliliter", "measure"}, {"mi", "measure"},
    {"mile", "measure"}, {"foot", "measure"}, {"feet", "measure"}, {"inch", "measure"},
    {"second", "measure"}, {"millisecond", "measure"}, {"nanosecond", "measure"},
    {"minute", "measure"}, {"hour", "measure"}, {"miles per hour", "measure"},
    {"megabit", "measure"}, {"mb", "measure"}, {"megabyte", "measure"}, {"kilobit", "measure"},
    {"kilobyte", "measure"}, {"gigabit", "measure"}, {"gigabyte", "measure"}, {"quart", "measure"},
    {"gallon", "measure"}, {"week", "measure"}, {"mo", "measure"}, {"month", "measure"},
    {"year", "measure"}, {"yard", "measure"}, {"tablespoon", "measure"}, {"teaspoon", "measure"},
    {"dozen", "measure"}, {"degree", "measure"}, {"page", "measure"}, {"barrel", "measure"},
    {"bushel", "measure"}, {"kilowatt", "measure"}, {"kilowatt hour", "measure"},
    // number
    {"zero", "number"}, {"one", "number"}, {"two", "number"}, {"three", "number"},
    {"four", "number"}, {"five", "number"}, {"six", "number"}, {"seven", "number"},
    {"eight", "number"}, {"nine", "number"}, {"ten", "number"}, {"eleven", "number"},
    {"twelve", "number"}, {"thirteen", "number"}, {"fourteen", "number"}, {"fifteen", "number"},
    {"sixteen", "number"}, {"seventeen", "number"}, {"eighteen", "number"}, {"nineteen", "number"},
    {"twenty", "number"}, {"thirty", "number"}, {"forty", "number"}, {"fifty", "number"},
    {"sixty", "number"}, {"seventy", "number"}, {"eighty", "number"}, {"ninety", "number"},
    {"hundred", "number"}, {"thousand", "number"}, {"million", "number"}, {"billion", "number"},
    {"trillion", "number"},
    // ppmod
    {"sq", "ppmod"}, {"square", "ppmod"}, {"t", "ppmod"}, {"troy", "ppmod"}, {"cu", "ppmod"},
    {"cubic", "ppmod"}, {"ap", "ppmod"}, {"apothecary", "ppmod"}, {"avdp", "ppmod"},
    {"avoir", "ppmod"}, {"avoirdupoi", "ppmod"}, {"avoirdupois", "ppmod"}, {"more", "ppmod"},
    {"less", "ppmod"},
    // premod
    {"met", "premod"}, {"metric", "premod"}, {"fl", "premod"}, {"fluid", "premod"},
    {"lin", "premod"}, {"linear", "premod"}, {"bd", "premod"}, {"board", "premod"},
    {"naut", "premod"}, {"nautical", "premod"}, {"dry", "premod"}, {"running", "premod"},
    {"lineal", "premod"}, {"cd", "premod"}, {"cord", "premod"}, {"or more", "premod"},
    {"fewer", "premod"}, {"heaping", "premod"}, {"scant", "premod"}, {"level", "premod"},
    {"added", "premod"}, {"additional", "premod"}, {"brief", "premod"}, {"complete", "premod"},
    {"critical", "premod"}, {"crucial", "premod"}, {"entire", "premod"}, {"extra", "premod"},
    {"given", "premod"}, {"hefty", "premod"}, {"important", "premod"}, {"last", "premod"},
    {"lengthy", "premod"}, {"little", "premod"}, {"lost", "premod"}, {"missing", "premod"},
    {"measured", "premod"}, {"odd", "premod"}, {"or fewer", "premod"}, {"or less", "premod"},
    {"other", "premod"}, {"plus", "premod"}, {"remaining", "premod"}, {"residual", "premod"},
    {"short", "premod"}, {"some", "premod"}, {"spare", "premod"}, {"total", "premod"},
    {"uniform", "premod"}, {"whole", "premod"}, {"whopping", "premod"}, {"les", "premod"},
    {"addl", "premod"},
    // postmod
    {"ago", "postmod"}, {"c", "postmod"}, {"celsiu", "postmod"}, {"celsius", "postmod"},
    {"centigrade", "postmod"}, {"f", "postmod"}, {"fahrenheit", "postmod"}, {"high", "postmod"},
    {"wide", "postmod"}, {"full", "postmod"}, {"free", "postmod"}, {"old", "postmod"}, {"long", "postmod"},
    {"away", "postmod"}, {"deep", "postmod"}, {"thick", "postmod"}, {"acros", "postmod"},
    {"across", "postmod"}, {"early", "postmod"}, {"fast", "postmod"}, {"late", "postmod"},
    {"slow", "postmod"}, {"tall", "postmod"}, {"through", "postmod"},
    // compmod
    {"earlier", "compmod"}, {"faster", "compmod"}, {"later", "compmod"}, {"slower", "compmod"},
    {"taller", "compmod"}, {"deeper", "compmod"}, {"fuller", "compmod"}, {"higher", "compmod"},
    {"longer", "compmod"}, {"older", "compmod"}, {"thicker", "compmod"}, {"wider", "compmod"},
    {"closer", "compmod"}, {"colder", "compmod"}, {"farther", "compmod"}, {"further", "compmod"},
    {"hotter", "compmod"}, {"lighter", "compmod"}, {"shorter", "compmod"}, {"younger", "compmod"},
    {"heavier", "compmod"}, {"thinner", "compmod"},
    // which
    {"hi", "which"}, {"his", "which"}, {"her", "which"}, {"my", "which"}, {"your", "which"},
    {"it", "which"}, {"its", "which"}, {"our", "which"}, {"their", "which"}, {"many", "which"},
    {"few", "which"}, {"a", "which"}, {"an", "which"}, {"the", "which"}, {"thi", "which"},
    {"this", "which"}, {"these", "which"}, {"those", "which"}, {"that", "which"},
    {"which", "which"}, {"multiple", "which"}, {"several", "which"}, {"couple", "which"},
    {"plenty", "which"}, {"lot", "which"}, {"lots", "which"}, {"innumerable", "which"},
    {"countles", "which"}, {"countless", "which"},
    // month
    {"january", "month"}, {"february", "month"}, {"march", "month"}, {"april", "month"},
    {"may", "month"}, {"june", "month"}, {"july", "month"}, {"august", "month"},
    {"september", "month"}, {"october", "month"}, {"november", "month"}, {"december", "month"},
    {"jan", "month"}, {"feb", "month"}, {"mar", "month"}, {"apr", "month"}, {"jun", "month"},
    {"jul", "month"}, {"aug", "month"}, {"sep", "month"}, {"sept", "month"}, {"oct", "month"},
    {"nov", "month"}, {"dec", "month"},
    // weekday
    {"sunday", "weekday"}, {"monday", "weekday"}, {"tuesday", "weekday"}, {"wednesday", "weekday"},
    {"thursday", "weekday"}, {"friday", "weekday"}, {"saturday", "weekday"}, {"su", "weekday"},
    {"sun", "weekday"}, {"mon", "weekday"}, {"tue", "weekday"}, {"tues", "weekday"},
    {"tu", "weekday"}, {"we", "weekday"}, {"wed", "weekday"}, {"thur", "weekday"},
    {"thurs", "weekday"}, {"th", "weekday"}, {"fr", "weekday"}, {"fri", "weekday"},
    {"sa", "weekday"}, {"sat", "weekday"},
    // range
    {"semester", "range"}, {"quarter", "range"}, {"day", "range"}, {"number", "range"},
    {"no", "range"}, {"#", "range"}, {"integer", "range"}, {"paragraph", "range"},
    {"sec", "range"}, {"section", "range"}, {"segment", "range"}, {"division", "range"},
    {"sy", "range"}, {"sys", "range"}, {"syst", "range"}, {"system", "range"}, {"step", "range"},
    {"grade", "range"}, {"grad", "range"}, {"chapter", "range"}, {"ver", "range"},
    {"verse", "range"}, {"phrase", "range"}, {"vol", "range"}, {"volume", "range"},
    {"issue", "range"}, {"art", "range"}, {"article", "range"}, {"clause", "range"},
    {"fig", "range"}, {"figure", "range"}, {"sequence", "range"}, {"stage", "range"},
    {"group", "range"}, {"letter", "range"}, {"part", "range"}, {"amendment", "range"},
    {"range", "range"}, {"ranging", "range"}, {"inclusive", "range"},
    // pstrange
    {"century", "pstrange"}, {"light", "pstrange"}, {"parsec", "pstrange"}, {"block", "pstrange"},
    {"street", "pstrange"}, {"deg", "pstrange"}, {"cent", "pstrange"}, {"dollar", "pstrange"},
    // sport
    {"victory", "sport"}, {"victorious", "sport"}, {"loss", "sport"}, {"lose", "sport"},
    {"losing", "sport"}, {"beat", "sport"}, {"beaten", "sport"}, {"beating", "sport"},
    {"defeat", "sport"}, {"defeated", "sport"}, {"defeating", "sport"}, {"score", "sport"},
    {"win", "sport"}, {"won", "sport"}, {"winning", "sport"}, {"downed", "sport"},
    {"downing", "sport"}, {"trounce", "sport"}, {"trounced", "sport"}, {"trouncing", "sport"},
    {"shut", "sport"},
    // street
    {"avenue", "street"}, {"court", "street"}, {"road", "street"}, {"place", "street"},
    {"drive", "street"}, {"creek", "street"}, {"canyon", "street"}, {"center", "street"},
    {"circle", "street"}, {"junction", "street"}, {"lane", "street"}, {"mountain", "street"},
    {"park", "street"}, {"route", "street"}, {"trail", "street"}, {"university", "street"},
    {"heights", "street"}, {"point", "street"}, {"bypass", "street"}, {"causeway", "street"},
    {"crescent", "street"}, {"gardens", "street"}, {"grove", "street"}, {"port", "street"},
    {"apartment", "street"}, {"room", "street"}, {"suite", "street"}, {"boulevard", "street"},
    {"expressway", "street"}, {"freeway", "street"}, {"highway", "street"}, {"parkway", "street"},
    {"plaza", "street"}, {"turnpike", "street"}, {"crossing", "street"}, {"way", "street"},
    {"terrace", "street"}, {"alley", "street"},
    // title
    {"ms", "title"},
};

}  // namespace

// The header's extern declaration, included above, gives this const object external linkage;
// without it a const at namespace scope would be private to this translation unit and other users
// would not link. The rows themselves stay in the unnamed namespace and are reached through this
// span, which owns nothing and takes its length from the array, so a row added there needs no
// count changed here. The array lives as long as the program, and the span over it is a constant
// expression, so the table is ready before static initialisers that run code, even those that call
// FindWordClass.
const std::span<const WordClassEntry> WordClassTable{kWordClassRows};

// The row order decides between the two forms, not the order of the arguments. For "less" with the
// singular "les", the ppmod row "less" comes before the premod row "les", so the answer is
// "ppmod"; moving the premod group ahead of the ppmod group would turn it into "premod". The
// comparison is exact and the rows are in lower case, so both forms have to arrive in lower case:
// "Mile" matches nothing. The returned view points into the table's literals, so it stays valid
// after the strings behind the arguments are gone.
std::string_view FindWordClass(std::string_view plainForm, std::string_view singularForm) {
    // A plain scan from the first row keeps the first-match rule; sorting the rows or searching
    // them by halves would change the result for a word whose two forms sit in different classes.
    // With "miles" and "mile" the scan passes the direction rows and stops in the measure group,
    // where the singular matches. A word such as "heights" is listed in its plural, so it matches
    // by its plain form even though "height" has no row. An empty singularForm means there is no
    // second form: "s" with an empty singular still finds "direction" through plainForm. A word
    // without a row costs a pass over the whole table.
    for (const WordClassEntry& row : WordClassTable)
        if (row.word == plainForm || (!singularForm.empty() && row.word == singularForm)) return row.wordClass;
    // An empty view means no class. No row has an empty wordClass, so a caller can tell the two
    // outcomes apart with empty(), and a new row must keep it that way. An empty plainForm with an
    // empty singularForm also ends here, since no row has an empty word. The default view has a
    // null data pointer and length zero, so it must be handled as a view and not passed on as a C
    // string. For example "trees" with "tree" matches no row and gives this result.
    return {};
}
