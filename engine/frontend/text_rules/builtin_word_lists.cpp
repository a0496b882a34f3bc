// The BuiltinWordLists of the text rules, in list order. Pronunciations are in the engine's
// phoneme alphabet: '&' opens a content word, '%' a function word, digits 1 and 2 mark primary
// and secondary stress after a vowel, ',' ends with a pause. Lists 18 to 21 are membership
// lists. Sources and the choices made by hand are in README.md beside this file.
#include "engine/frontend/text_rules/builtin_word_lists.h"

#include <cstddef>

namespace {

// 0: magnitude words after an amount.
constexpr WordListEntry kMagnitudes[] = {
    {"million", "&Mi1jY@N"},
    {"billion", "&Bi1jY@N"},
    {"trillion", "&TRi1jY@N"},
    {"thousand", "&Xf1Zn"},
};

// 1: digit words.
constexpr WordListEntry kDigits[] = {
    {"0", "&ZE1RO"},
    {"1", "&Wv1N"},
    {"2", "&Tb1"},
    {"3", "&XRE1"},
    {"4", "&Fg1"},
    {"5", "&FI1V"},
    {"6", "&Si1KS"},
    {"7", "&Se1V|N"},
    {"8", "&A1T"},
    {"9", "&NI1N"},
};

// 2: abbreviations read with N option 8.
constexpr WordListEntry kAbbreviations[] = {
    {"gov't", "&Gv1V3M|NT"},  // government
    {"ng", "&Na1NOGRa2M"},  // nanogram
    {"jr", "&Jb1NY3"},  // junior
    {"sr", "&SE1NY3"},  // senior
    {"ave", "&a1V@Nb2"},  // avenue
    {"av", "&a1V@Nb2"},  // avenue
    {"ct", "&Kg1T"},  // court
    {"rd", "&RO1D"},  // road
    {"pl", "&PLA1S"},  // place
    {"blvd", "&Bu1L@Vr2D"},  // boulevard
    {"ie", "&xa2ti2Z,"},  // that is
    {"eg", "&Fg1|GZa1MPl,"},  // for example
    {"bc", "&BE1&SE1"},  // b c
    {"etc", "&eTSe1T3@"},  // et cetera
    {"oz", "&f1NS"},  // ounce
    {"ozs", "&f1NS@Z"},  // ounces
    {"lb", "&Pf1ND"},  // pound
    {"lbs", "&Pf1NDZ"},  // pounds
    {"mm", "&Mi1L@ME2T3Z"},  // millimeters
    {"cm", "&Se1NT@ME2T3Z"},  // centimeters
    {"km", "&Ki1j|ME2T3Z"},  // kilometers
    {"mg", "&Mi1L@GRa2MZ"},  // milligrams
    {"gm", "&GRa1MZ"},  // grams
    {"kg", "&Ki1L@GRa2MZ"},  // kilograms
    {"kt", "&No1T"},  // knot
    {"kts", "&No1TS"},  // knots
    {"ml", "&Mi1L@LE2T3Z"},  // milliliters
    {"mi", "&MI1LZ"},  // miles
    {"sec", "&Se1K@ND"},  // second
    {"secs", "&Se1K@NDZ"},  // seconds
    {"msec", "&Mi1LiSe2K@NDZ"},  // milliseconds
    {"ns", "&Na1NOSe2K@NDZ"},  // nanoseconds
    {"min", "&Mi1N@T"},  // minute
    {"mins", "&Mi1N@TS"},  // minutes
    {"hr", "&f13"},  // hour
    {"hrs", "&f13Z"},  // hours
    {"inc", "&i2NKg1P3A2TiD"},  // incorporated
    {"ltd", "&Li1M@T@D"},  // limited
    {"pm", "&PE1&e1M"},  // p m
    {"dept", "&DiPr1TM@NT"},  // department
    {"cu", "&KYb1BiK"},  // cubic
    {"hz", "&Hk1TS"},  // hertz
    {"khz", "&Ki1L@H32TS"},  // kilohertz
    {"mhz", "&Me1G@H3TS"},  // megahertz
    {"ghz", "&Gi1G@H32TS"},  // gigahertz
    {"pf", "&PE1KOFk2@DZ"},  // picofarads
    {"misc", "&Mi2S@LA1NE@S"},  // miscellaneous
    {"bldg", "&Bi1LDi~"},  // building
    {"univ", "&Yb2N@V31S@TE"},  // university
    {"secy", "&Se1KR@Te2RE"},  // secretary
    {"cf", "&K@MPk1"},  // compare
    {"ext", "&iKSTe1Nsn"},  // extension
    {"hq", "&He1DKWg2T3Z"},  // headquarters
    {"ea", "&E1C"},  // each
    {"mgr", "&Ma1N@J3"},  // manager
    {"vol", "&Vo1LYbM"},  // volume
    {"sq", "&SKWk1"},  // square
    {"ppd", "&PO1STPA2D"},  // postpaid
    {"feb", "&Fe1BY@We2RE"},  // february
    {"apr", "&A1PRl"},  // april
    {"jun", "&Jb1N"},  // june
    {"jul", "&Jb2LI1"},  // july
    {"aug", "&o1G@ST"},  // august
    {"sep", "&SePTe1MB3"},  // september
    {"sept", "&SePTe1MB3"},  // september
    {"oct", "&oKTO1B3"},  // october
    {"nov", "&NOVe1MB3"},  // november
    {"dec", "&DiSe1MB3"},  // december
    {"mon", "&Mv1NDE"},  // monday
    {"tue", "&Tb1ZDE"},  // tuesday
    {"tues", "&Tb1ZDE"},  // tuesday
    {"thu", "&X31ZDA2"},  // thursday
    {"thur", "&X31ZDA2"},  // thursday
    {"thurs", "&X31ZDA2"},  // thursday
    {"fri", "&FRI1DE"},  // friday
    {"aly", "&a1LE"},  // alley
    {"crk", "&KRE1K"},  // creek
    {"cyn", "&Ka1NYn"},  // canyon
    {"ctr", "&Se1NT3"},  // center
    {"cir", "&S31Kl"},  // circle
    {"xing", "&KRw1Si~"},  // crossing
    {"fwy", "&FRE1WA2"},  // freeway
    {"expy", "&iKSPRe1SWA2"},  // expressway
    {"hwy", "&HI1WA2"},  // highway
    {"jct", "&Jv1~Ksn"},  // junction
    {"ln", "&LA1N"},  // lane
    {"mtn", "&Mf1NTn"},  // mountain
    {"pk", "&Pr1K"},  // park
    {"pkwy", "&Pr1KWA2"},  // parkway
    {"pky", "&Pr1KWA2"},  // parkway
    {"plz", "&PLo1Z@"},  // plaza
    {"rte", "&Rb1T"},  // route
    {"tpke", "&T31NPI2K"},  // turnpike
    {"ter", "&Te1R@S"},  // terrace
    {"terr", "&Te1R@S"},  // terrace
    {"tr", "&TRA1L"},  // trail
    {"wy", "&WA1"},  // way
    {"ttoal", "&TO1Tl"},  // total
    {"tts", "&Te2KST@SBE1C"},  // text to speech
    {"mph", "&MI1jZP3f13"},  // miles per hour
    {"qnx", "&KYb1&e1N&e1KS"},  // q n x
};

// 3: state and territory codes (N option 8 with A option 2).
constexpr WordListEntry kStates[] = {
    {"al", "&a2L@Ba1M@"},  // alabama
    {"ak", "&@La1SK@"},  // alaska
    {"az", "&e2RiZO1N@"},  // arizona
    {"ar", "&r1K@NSo2"},  // arkansas
    {"as", "&@Me1R@Kn&S@MO1@"},  // american samoa
    {"ca", "&Ka2L@Fg1NY@"},  // california
    {"co", "&Ko2L3o1DO"},  // colorado
    {"ct", "&K@Ne1T@K@T"},  // connecticut
    {"de", "&De1L@Wk2"},  // delaware
    {"dc", "&Di1STRiKT%@V&K@Lv1MBE@"},  // district of columbia
    {"fl", "&FLw1R@D@"},  // florida
    {"ga", "&Jg1J@"},  // georgia
    {"gu", "&GWo1M"},  // guam
    {"hi", "&H@WI1E2"},  // hawaii
    {"id", "&I1D@HO2"},  // idaho
    {"il", "&i2L@Ny1"},  // illinois
    {"in", "&i2NDEa1N@"},  // indiana
    {"ia", "&I1@W@"},  // iowa
    {"ks", "&Ka1NZ@S"},  // kansas
    {"ky", "&K@NTv1KE"},  // kentucky
    {"la", "&LbE2ZEa1N@"},  // louisiana
    {"me", "&MA1N"},  // maine
    {"md", "&Me1R@L@ND"},  // maryland
    {"ma", "&Ma2S@Cb1S@TS"},  // massachusetts
    {"mi", "&Mi1siGn"},  // michigan
    {"mn", "&Mi2NiSO1T@"},  // minnesota
    {"ms", "&Mi2SiSi1PE"},  // mississippi
    {"mo", "&M@Zu1RE"},  // missouri
    {"mt", "&MoNTa1N@"},  // montana
    {"ne", "&N@BRa1SK@"},  // nebraska
    {"nv", "&N@Vo1D@"},  // nevada
    {"nh", "&Nb1&Ha1MPs3"},  // new hampshire
    {"nj", "&Nb1&J31ZE"},  // new jersey
    {"nm", "&Nb1&Me1KS@KO2"},  // new mexico
    {"ny", "&Nb1&Yg1K"},  // new york
    {"nc", "&Ng1X&Ke2R@LI1N@"},  // north carolina
    {"nd", "&Ng1X&D@KO1T@"},  // north dakota
    {"oh", "&OHI1O"},  // ohio
    {"ok", "&O2KL@HO1M@"},  // oklahoma
    {"or", "&w1R@Gn"},  // oregon
    {"pa", "&Pe2NS@LVA1NY@"},  // pennsylvania
    {"pr", "&PWk1TO2&RE1KO"},  // puerto rico
    {"ri", "&RO1D&I1L@ND"},  // rhode island
    {"sc", "&Sf1X&Ke2R@LI1N@"},  // south carolina
    {"sd", "&Sf1X&D@KO1T@"},  // south dakota
    {"tn", "&Te2N@SE1"},  // tennessee
    {"tt", "&TRv1ST&Te1R@Tw2REZ"},  // trust territories
    {"tx", "&Te1KS@S"},  // texas
    {"ut", "&Yb1Tw2"},  // utah
    {"vt", "&V3Mo1NT"},  // vermont
    {"va", "&V3Ji1NY@"},  // virginia
    {"vi", "&V31JiN&I1L@NDZ"},  // virgin islands
    {"wa", "&Wo1si~Tn"},  // washington
    {"wv", "&We1ST&V3Ji1NY@"},  // west virginia
    {"wi", "&WiSKo1NSn"},  // wisconsin
    {"wy", "&WI2O1Mi~"},  // wyoming
};

// 4: compass points (A option 3).
constexpr WordListEntry kCompassPoints[] = {
    {"ne", "&Ng1XE2STp"},
    {"sw", "&Sf1XWe2STp"},
    {"nw", "&Ng1XWe2STp"},
    {"se", "&Sf1XE2STp"},
    {"ene", "&E1STp&Ng1XE2STp"},
    {"ese", "&E1STp&Sf1XE2STp"},
    {"nne", "&Ng1X&Ng1XE2STp"},
    {"nnw", "&Ng1X&Ng1XWe2STp"},
    {"sse", "&Sf1X&Sf1XE2STp"},
    {"ssw", "&Sf1X&Sf1XWe2STp"},
    {"wnw", "&We1STp&Ng1XWe2STp"},
    {"wsw", "&We1STp&Sf1XWe2STp"},
};

// 5: single compass letters before a full stop.
constexpr WordListEntry kCompassLetters[] = {
    {"n", "&Ng1X"},
    {"s", "&Sf1X"},
    {"w", "&We1STp"},
    {"e", "&E1STp"},
};

// 6: symbols read by name.
constexpr WordListEntry kSymbols[] = {
    {"#", "&Nv1MB3"},
    {"%", "&P3Se1NT"},
    {"&", "&a1MP3SaND"},
    {"*", "&a1ST3iSK"},
    {"+", "&PLv1S"},
    {"<", "&Le1Sxa2N"},
    {"=", "&E1KWlZ"},
    {">", "&GRA1T3xa2N"},
    {"@", "&a1T"},
    {"/", "&SLa1s"},
    {"\\", "&Ba1KSLa2s"},
    {"^", "&Kk1@T"},
    {"_", "&v1ND3LIN"},
    {"|", "&V31t|KlLI1N"},
};

// 7: ordinals 0th to 9th.
constexpr WordListEntry kOrdinalWords[] = {
    {"0th", "&ZE1ROX"},
    {"1th", "&F31ST"},
    {"2th", "&Se1K@ND"},
    {"3th", "&X31D"},
    {"4th", "&Fg1X"},
    {"5th", "&Fi1FX"},
    {"6th", "&Si1KSX"},
    {"7th", "&Se1V|NX"},
    {"8th", "&A1TX"},
    {"9th", "&NI1NX"},
};

// 8: ordinal words by their last digit.
constexpr WordListEntry kOrdinalDigits[] = {
    {"0", "&ZE1ROX"},
    {"1", "&F31ST"},
    {"2", "&Se1K@ND"},
    {"3", "&X31D"},
    {"4", "&Fg1X"},
    {"5", "&Fi1FX"},
    {"6", "&Si1KSX"},
    {"7", "&Se1V|NX"},
    {"8", "&A1TX"},
    {"9", "&NI1NX"},
};

// 9: punctuation names.
constexpr WordListEntry kPunctuation[] = {
    {"\"", "&KWO1T"},
    {"$", "&Do1L3"},
    {"(", "&O1P|NP@Re1N"},
    {")", "&KLO1ZP@Re1N"},
    {",", "&Ko1M@"},
    {"-", "&Da1s"},
    {":", "&KO1L@N"},
    {";", "&Se1MEKO2Ln"},
    {"[", "&O1P|NBRa1K|T"},
    {"]", "&KLO1ZBRa1K|T"},
    {"{", "&O1P|NBRA1S"},
    {"}", "&KLO1ZBRA1S"},
    {"`", "&GRo1V"},
    {"~", "&Ti1jD@"},
};

// 10: dr, st, ft before a name.
constexpr WordListEntry kBeforeName[] = {
    {"dr", "&DoKT3"},
    {"st", "&SANT"},
    {"ft", "&FgT"},
};

// 11: dr, st, ft otherwise.
constexpr WordListEntry kStreetWords[] = {
    {"dr", "&DRI1V"},
    {"st", "&STRE1T"},
    {"ft", "&FE1T"},
};

// 12: i.e. and e.g.
constexpr WordListEntry kLatin[] = {
    {"i.e.", "&xa2ti2Z,"},
    {"i.e", "&xa2ti2Z,"},
    {"e.g.", "&Fg1|GZa1MPl,"},
    {"e.g", "&Fg1|GZa1MPl,"},
};

// 13: teens by their last digit.
constexpr WordListEntry kTeens[] = {
    {"0", "&Te1N"},
    {"1", "&ELe1Vn"},
    {"2", "&TWe1jV"},
    {"3", "&X32TE1N"},
    {"4", "&Fg2TE1N"},
    {"5", "&Fi2FTE1N"},
    {"6", "&Si2KSTE1N"},
    {"7", "&Se2V|NTE1N"},
    {"8", "&A2TE1N"},
    {"9", "&NI2NTE1N"},
};

// 14: tens by their first digit.
constexpr WordListEntry kTens[] = {
    {"2", "&TWv1NE"},
    {"3", "&X31tE"},
    {"4", "&Fg1tE"},
    {"5", "&Fi1FDE"},
    {"6", "&Si1KSTE"},
    {"7", "&Se1V|NDE"},
    {"8", "&A1tE"},
    {"9", "&NI1NDE"},
};

// 15: sentence marks by name.
constexpr WordListEntry kSentenceMarks[] = {
    {".", "&P41E@D"},
    {"?", "&KWe1SC@N"},
    {"!", "&eKSKL@MA1sn"},
};

// 16: titles; their full stop is always removed.
constexpr WordListEntry kTitles[] = {
    {"mrs", "&MiS|Z"},
    {"ms", "&Mi2Z"},
    {"col", "&K32Nl"},
    {"capt", "&Ka1PT|N"},
    {"brig", "&BRiG@D42"},
    {"sgt", "&Sr2J|NT"},
    {"bros", "&BRv2x3Z"},
    {"lieut", "&LbTe2N@NT"},
    {"maj", "&MA2Jz3"},
    {"mr", "&MiST3"},
    {"rev", "&Re2VR|ND"},
    {"gov", "&Gv2V@N3"},
    {"gen", "&Je2N3l"},
    {"prof", "&PR|FeS3"},
    {"mt", "&MfNT"},
    {"vs", "&V31S|Z"},
};

// 17: read only before a full stop.
constexpr WordListEntry kWithFullStop[] = {
    {"fig", "&Fi1GY3"},
    {"no", "&Nv1MB3"},
    {"in", "&i1NC|Z"},
    {"mar", "&Mo1RC"},
    {"wed", "&We1NZDA"},
    {"sat", "&Sa1T3DA"},
    {"sun", "&Sv1NDA"},
    {"gal", "&Ga1j@NZ"},
    {"co", "&Kv1MP@NE"},
    {"prop", "&PRoP|Zi1s@N"},
};

// 18: number words and articles (membership).
constexpr WordListEntry kNumberWords[] = {
    {"an", ""},
    {"a", ""},
    {"one", ""},
    {"two", ""},
    {"three", ""},
    {"four", ""},
    {"five", ""},
    {"six", ""},
    {"seven", ""},
    {"eight", ""},
    {"nine", ""},
    {"ten", ""},
    {"twenty", ""},
    {"thirty", ""},
    {"forty", ""},
    {"fifty", ""},
    {"sixty", ""},
    {"seventy", ""},
    {"eighty", ""},
    {"ninety", ""},
    {"hundred", ""},
    {"thousand", ""},
    {"million", ""},
    {"billion", ""},
    {"eleven", ""},
    {"twelve", ""},
    {"thirteen", ""},
    {"fourteen", ""},
    {"sixteen", ""},
    {"seventeen", ""},
    {"eighteen", ""},
    {"nineteen", ""},
};

// 19: capitalised Mar, Sat, Sun, Wed, always read (exact case).
constexpr WordListEntry kCapitalDays[] = {
    {"Mar", ""},
    {"Sat", ""},
    {"Sun", ""},
    {"Wed", ""},
};

// 20: lower-case mar, sat, sun, wed, never read.
constexpr WordListEntry kLowerDays[] = {
    {"mar", ""},
    {"sat", ""},
    {"sun", ""},
    {"wed", ""},
};

// 21: capitals read as words rather than spelled (exact case).
constexpr WordListEntry kCapitalWords[] = {
    {"AIDS", ""},
    {"ANOVA", ""},
    {"ANSI", ""},
    {"ASCII", ""},
    {"BART", ""},
    {"BIOS", ""},
    {"DOS", ""},
    {"FICA", ""},
    {"FIFO", ""},
    {"GUI", ""},
    {"HUD", ""},
    {"MIPS", ""},
    {"MOPAR", ""},
    {"MPH", ""},
    {"NASA", ""},
    {"NATO", ""},
    {"NOAA", ""},
    {"OPEC", ""},
    {"POSIX", ""},
    {"PROFS", ""},
    {"PROM", ""},
    {"QNX", ""},
    {"RAM", ""},
    {"RISC", ""},
    {"ROM", ""},
    {"SALT", ""},
    {"SCSI", ""},
    {"SCUBA", ""},
    {"SIDS", ""},
    {"SIMM", ""},
    {"SPARC", ""},
    {"SUN", ""},
    {"SWAT", ""},
    {"TASS", ""},
    {"TESOL", ""},
    {"TOEFL", ""},
    {"TTS", ""},
    {"UNESCO", ""},
    {"UNICEF", ""},
    {"UNIVAC", ""},
    {"UNIX", ""},
    {"VAX", ""},
};

struct ListSpan {
    const WordListEntry* entries;
    size_t count;
};

template <size_t N>
constexpr ListSpan Span(const WordListEntry (&a)[N]) {
    return {a, N};
}

constexpr ListSpan kLists[kWordListCategoryCount] = {
    Span(kMagnitudes), Span(kDigits), Span(kAbbreviations), Span(kStates), Span(kCompassPoints),
    Span(kCompassLetters), Span(kSymbols), Span(kOrdinalWords), Span(kOrdinalDigits),
    Span(kPunctuation), Span(kBeforeName), Span(kStreetWords), Span(kLatin), Span(kTeens),
    Span(kTens), Span(kSentenceMarks), Span(kTitles), Span(kWithFullStop), Span(kNumberWords),
    Span(kCapitalDays), Span(kLowerDays), Span(kCapitalWords),
};

}  // namespace

std::span<const WordListEntry> BuiltinWordList(unsigned category) {
    if (category >= kWordListCategoryCount) return {};
    return {kLists[category].entries, kLists[category].count};
}
