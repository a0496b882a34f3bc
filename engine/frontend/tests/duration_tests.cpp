// Segment durations of stage 4 over phoneme strings: rate steps, stress, phrase-final
// lengthening, geminates, stop releases and the 2..55 bound.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "prosody_harness.h"

namespace {

ProsodyHarness& Timed(ProsodyHarness& h, const char* text, int speed, uint32_t optionsA = 0x41) {
    h.record().speedIndex = speed;
    h.record().optionsA = optionsA;
    h.Phonemes(text);
    h.Run();
    return h;
}

std::string Time(const char* text, int speed = 13, uint32_t optionsA = 0x41) {
    ProsodyHarness h;
    return Timed(h, text, speed, optionsA).Timing();
}

TEST(Durations, PhonemeStringsUnderTheRules) {
    struct Case {
        const char* text;
        const char* at13;
        const char* at5;
        const char* at20;
    };
    const Case cases[] = {
        // Stressed and unstressed vowels; the aspiration of K is added to the vowel after it.
        {"&KA1T.", "K:11 A:17 T:10", "K:12 A:22 T:11", "K:8 A:13 T:7"},
        {"&KAT.", "K:11 A:12 T:10", "K:12 A:14 T:11", "K:8 A:8 T:7"},
        // Phrase-final lengthening: the same vowel before a word and before the full stop.
        {"&KA1T&DOG.", "K:11 A:14 T:6 D:6 O:14 G:11", "K:12 A:17 T:6 D:6 O:17 G:12", "K:8 A:10 T:5 D:5 O:9 G:8"},
        // Geminate merge across a word boundary at step 7 and above (T T becomes one long T).
        {"&KA1T&TO1P.", "K:11 A:14 T:15 O:19 P:12", "K:12 A:17 T:6 T:7 O:25 P:12", "K:8 A:10 T:10 O:15 P:8"},
        // Vowels before voiced and voiceless consonants, nasals and liquids.
        {"&PI1G.", "P:10 I:31 G:11", "P:11 I:41 G:12", "P:7 I:25 G:8"},
        {"&MA1N.", "M:10 A:18 N:8", "M:13 A:23 N:10", "M:8 A:14 N:5"},
        {"&LA1MP.", "L:11 A:10 M:6 P:6", "L:14 A:13 M:7 P:6", "L:9 A:8 M:6 P:5"},
        {"&HE1LO.", "H:7 E:14 L:7 O:8", "H:8 E:17 L:8 O:10", "H:5 E:10 L:5 O:8"},
        // s-cluster, fricatives and the release vowel after a stop (T's release frame added).
        // At step 5 the vowel takes 60 % of the slow stretch (x 1.3), the stops and S half of that.
        {"&SPE1K.", "S:15 P:9 E:12 K:11", "S:16 P:9 E:14 K:12", "S:10 P:6 E:9 K:8"},
        {"&VA1N.", "V:9 A:18 N:8", "V:9 A:23 N:10", "V:6 A:14 N:5"},
        {"&KA1Tp.", "K:11 A:17 T:10 p:7", "K:12 A:22 T:11 p:8", "K:8 A:13 T:7 p:5"},
        {"&@BA1T.", "@:7 B:7 A:12 T:10", "@:8 B:7 A:14 T:11", "@:5 B:6 A:9 T:7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Time(c.text, 13), c.at13) << c.text;
        EXPECT_EQ(Time(c.text, 5), c.at5) << c.text;
        EXPECT_EQ(Time(c.text, 20), c.at20) << c.text;
    }
}

// The frames of a timing string ("K:8 A:12 T:7" gives 27).
int TotalFrames(const std::string& timing) {
    int total = 0;
    for (size_t colon = timing.find(':'); colon != std::string::npos; colon = timing.find(':', colon + 1))
        total += std::stoi(timing.substr(colon + 1));
    return total;
}

// Every step faster than normal speaks faster than the one before: the fast end was flat (the
// last three steps alike), and a step that shortens nothing cannot follow the setting.
TEST(Durations, EveryFastStepIsShorterThanTheOneBefore) {
    const char* text = "&SPE1K&MA1N&VA1N&PI1G.";
    for (int step = 15; step <= 25; step += 2)
        EXPECT_LT(TotalFrames(Time(text, step)), TotalFrames(Time(text, step - 2))) << "step " << step;
}

// From step 12 down, every slower step is at least as long as the one after it. (Step 12 is not
// held against the normal step 13, whose consonants follow a rule of their own.)
TEST(Durations, EverySlowStepIsNoShorterThanTheOneAfter) {
    const char* text = "&SPE1K&MA1N&VA1N&PI1G.";
    for (int step = 0; step < 12; ++step)
        EXPECT_GE(TotalFrames(Time(text, step)), TotalFrames(Time(text, step + 1))) << "step " << step;
}

// Faster than normal, a stressed syllable's vowel and sonorants lose half of what the rate takes
// from the rest: at the fastest step the stressed /ae/ of ABOUT keeps two thirds of its normal
// length while its schwa falls to the fast floor (5 frames), and the word's stops go with the rate.
TEST(Durations, FastSpeechKeepsTheStressedSyllables) {
    struct Case {
        const char* text;
        int step;
        const char* timing;
    };
    const Case cases[] = {
        {"&@BA1T.", 13, "@:7 B:7 A:12 T:10"},
        {"&@BA1T.", 25, "@:5 B:6 A:8 T:5"},
        {"&MA1N.", 25, "M:7 A:12 N:5"},
        // Up to the step whose rate is 100% nothing changes for the stressed syllable.
        {"&MA1N.", 15, "M:9 A:16 N:7"},
    };
    for (const Case& c : cases) EXPECT_EQ(Time(c.text, c.step), c.timing) << c.text << " step " << c.step;
}

// The frames of each segment of a timing string, in order.
std::vector<int> SegmentFrames(const std::string& timing) {
    std::vector<int> frames;
    for (size_t colon = timing.find(':'); colon != std::string::npos; colon = timing.find(':', colon + 1))
        frames.push_back(std::stoi(timing.substr(colon + 1)));
    return frames;
}

// The fast floor holds a segment at 5 frames but never makes it longer than at the normal rate
// (step 15, 100%): a segment already shorter there, as the flap and the reduced vowels of
// function words are, keeps its length; every other segment at the fastest step has 5 or more.
TEST(Durations, FastFloorNeverLengthensASegment) {
    for (const char* text : {"&@BA1T.", "&BA1t@R.", "&x@&KA1T.", "&HI1Z&HA1T.", "&SPE1K&MA1N&VA1N&PI1G."}) {
        const std::vector<int> normal = SegmentFrames(Time(text, 15)), fast = SegmentFrames(Time(text, 25));
        ASSERT_EQ(normal.size(), fast.size()) << text;
        for (size_t i = 0; i < fast.size(); ++i) {
            EXPECT_LE(fast[i], normal[i]) << text << " segment " << i;
            EXPECT_GE(fast[i], std::min(normal[i], 5)) << text << " segment " << i;
        }
    }
}

// A stop at a word's end before a vowel-initial word keeps a full closure (the lips or tongue
// hold as at any word end), not the short closure of a stop between vowels inside a word.
TEST(Durations, WordFinalStopBeforeAVowelKeepsAFullClosure) {
    struct Case {
        const char* internal;
        const char* atEnd;
        int internalFrames, atEndFrames;
    };
    const Case cases[] = {{"&KA1PA.", "&KA1P&A.", 7, 10}, {"&KA1TA.", "&KA1T&A.", 8, 8},
                          {"&KA1KA.", "&KA1K&A.", 7, 9},  {"&KA1BA.", "&KA1B&A.", 7, 8},
                          {"&KA1DA.", "&KA1D&A.", 6, 7},  {"&KA1GA.", "&KA1G&A.", 7, 7}};
    for (const Case& c : cases) {
        ProsodyHarness inside, atEnd;
        const std::vector<ProsodySegment> a = Timed(inside, c.internal, 13).Segments();
        const std::vector<ProsodySegment> b = Timed(atEnd, c.atEnd, 13).Segments();
        ASSERT_GT(a.size(), 2u);
        ASSERT_GT(b.size(), 2u);
        EXPECT_EQ(a[2].frames, c.internalFrames) << c.internal;
        EXPECT_EQ(b[2].frames, c.atEndFrames) << c.atEnd;
    }
}

// Z or V at a word's end between vowels keeps 70 ms of noise, not the 50 ms of one inside a
// word or before a consonant, and stays shorter than S there.
TEST(Durations, WordFinalVoicedFricativeBeforeAVowelKeepsItsNoise) {
    struct Case {
        const char* text;
        int index, frames;
    };
    const Case cases[] = {
        {"&PE1Z&@Ge1N.", 2, 7},  {"&dE1V&@Ge1N.", 2, 7}, {"&PE1S&@Ge1N.", 2, 9},  // word end, vowel next
        {"&E1ZE.", 1, 6},         {"&E1VE.", 1, 5},                                 // inside a word
        {"&DA1&I1Z&GU1D.", 3, 5},                                                   // before a consonant
    };
    for (const Case& c : cases) {
        ProsodyHarness h;
        const std::vector<ProsodySegment> seg = Timed(h, c.text, 13).Segments();
        ASSERT_GT(seg.size(), static_cast<size_t>(c.index)) << c.text;
        EXPECT_EQ(seg[c.index].frames, c.frames) << c.text;
    }
}

// A voiceless stop starting a word after a consonant: its release (the voice onset time) grows
// from the lips to the velum and is longer before a stressed vowel; a word-initial /h/ there is a
// full breath, not the 30 ms of one between consonants inside a word.
TEST(Durations, WordInitialReleasesFollowPlaceAndStress) {
    struct Case {
        const char* text;
        int release;
    };
    const Case cases[] = {{"&W31D&Pa1T.", 5}, {"&W31D&Ta1T.", 5}, {"&W31D&Ka1T.", 6},
                          {"&W31D&Pa1T&@Ge1N.", 5}, {"&W31D&Pa.", 3},  {"&W31D&Ta.", 3},
                          {"&W31D&Ka.", 4}};
    for (const Case& c : cases) {
        ProsodyHarness h;
        const std::vector<ProsodySegment> segs = Timed(h, c.text, 13).Segments();
        ASSERT_GT(segs.size(), 4u) << c.text;
        EXPECT_EQ(segs[3].release, c.release) << c.text;
    }
    ProsodyHarness h;
    const std::vector<ProsodySegment> segs = Timed(h, "&W31D&da1T.", 13).Segments();
    ASSERT_GT(segs.size(), 4u);
    EXPECT_EQ(segs[3].symbol, 'd');
    EXPECT_EQ(segs[3].frames, 6);
}

// A stressed word-initial /f/ lasts about as long as /s/ in the same place: its noise is weak,
// and a short one is heard as the release of a stop or as /h/.
TEST(Durations, StressedInitialFLastsAboutAsLongAsS) {
    const auto framesOf = [](const std::string& text, char fricative) {
        ProsodyHarness h;
        int frames = 0;
        for (const ProsodySegment& seg : Timed(h, text.c_str(), 13).Segments())
            if (seg.symbol == fricative) frames = seg.frames;
        return frames;
    };
    for (const std::string before : {"&", "&KA1T&"}) {
        SCOPED_TRACE(before);
        const int s = framesOf(before + "SA1T.", 'S');
        ASSERT_GT(s, 0);
        EXPECT_GE(framesOf(before + "FA1T.", 'F') + 1, s);
    }
}

TEST(Durations, StopReleasesAfterABlank) {
    struct Case {
        const char* text;
        int frames, release;
    };
    const Case cases[] = {{"&PA.", 10, 3}, {"&TA.", 10, 2}, {"&KA.", 11, 3},
                          {"&PA1.", 10, 4}, {"&TA1.", 10, 4}, {"&KA1.", 11, 5}};
    for (const Case& c : cases) {
        ProsodyHarness h;
        const std::vector<ProsodySegment> segs = Timed(h, c.text, 13).Segments();
        ASSERT_FALSE(segs.empty());
        EXPECT_EQ(segs[0].frames, c.frames) << c.text;
        EXPECT_EQ(segs[0].release, c.release) << c.text;
    }
    EXPECT_EQ(Time("&KA1Kp."), "K:11 A:17 K:11 p:9");  // the release vowel after K: 8 + K's release
}

TEST(Durations, EmphasisAndMarkedLengthening) {
    EXPECT_EQ(Time("&KA\"T."), "K:11 A:22 T:10");  // stress 3: 17 x 130 / 100
    ProsodyHarness h;
    h.Phonemes("&");
    PipelineNode* marker = h.record().last;
    marker->value = 10;  // pending code 10 on a class-0 word: a stressed vowel doubles
    Timed(h, "KA1T.", 13);
    EXPECT_EQ(h.Timing(), "K:11 A:34 T:10");
}

TEST(Durations, NormalStepAndTheStepAbove) {
    // At step 14 every class goes through the rate table at 100% x 91%.
    EXPECT_EQ(Time("&MA1N.", 14), "M:9 A:16 N:7");
    EXPECT_EQ(Time("&KA1T.", 14), "K:10 A:15 T:9");
}

TEST(Durations, ShortModeUsesMinimumDurations) {
    // A option 5: minimum x 17 / 20, halved outside a stressed syllable.
    EXPECT_EQ(Time("&KA1T.", 13, 0x41 | 0x10), "K:5 A:5 T:2");
}

TEST(Durations, BlankPausesScaleWithTheRateAndSplitAtFifty) {
    for (int speed = 0; speed <= 25; ++speed) {
        ProsodyHarness h;
        Timed(h, "&KAT &DOG.", speed);
        int blankTotal = 0;
        for (const ProsodySegment& s : h.Segments()) {
            if (s.symbol != ' ') continue;
            EXPECT_GE(s.frames, 2);
            EXPECT_LE(s.frames, 50) << speed;
            blankTotal += s.frames;
        }
        if (speed == 0) {
            EXPECT_GT(blankTotal, 13 + 26 + 50);  // the blank took several pieces
        }
    }
    ProsodyHarness normal;
    Timed(normal, "&KAT &DOG.", 13);
    int pieces = 0;
    for (const ProsodySegment& s : normal.Segments()) pieces += s.symbol == ' ';
    EXPECT_EQ(pieces, 3);  // the blank, then the full stop's two pieces
}

TEST(Durations, EverySegmentStaysWithinTwoToFiftyFiveFrames) {
    const char* texts[] = {"&KA1T&DOG.", "&SPRI1NG%@&STRO1NG.", "&PI1G?", "&Wv1N,&Tb1,&XRE1!", "&MA1MA1.",
                           "&ISTE1z&VA1LVZ.", "&BI\"G&BA1D&BO1I.", "&L|1TlJz&CEs1Z.", "&SSSSS&ZZZ&NNN."};
    for (const char* text : texts) {
        for (int speed = 0; speed <= 25; ++speed) {
            ProsodyHarness h;
            Timed(h, text, speed);
            for (const ProsodySegment& s : h.Segments()) {
                EXPECT_GE(s.frames, 2) << text << " " << speed << " " << s.symbol;
                EXPECT_LE(s.frames, 55) << text << " " << speed << " " << s.symbol;
            }
        }
    }
}

TEST(Durations, AffricateFricationIsShorterThanSh) {
    // The frication of /tS/ and /dZ/ in a word is shorter than that of /S/ in the same place; at a
    // phrase end it keeps its longer row. A stressed word-initial /dZ/ holds a longer closure.
    struct Case {
        const char* text;
        int segment;
        char symbol;
        int frames;
    };
    const Case cases[] = {{"&W31D&Csi1N&@Ge1N.", 4, 's', 6}, {"&W31D&si1N&@Ge1N.", 3, 's', 11},
                          {"&TE1Cs3&@Ge1N.", 3, 's', 5}, {"&W31D&Ci1Cs.", 6, 's', 16},
                          {"&W31&Jzi1N&@Ge1N.", 3, 'z', 4}, {"&W31&Jzi1N&@Ge1N.", 2, 'J', 10},
                          {"&TE1Jz3&@Ge1N.", 3, 'z', 3}, {"&TE1Jz3&@Ge1N.", 2, 'J', 7}};
    for (const Case& c : cases) {
        ProsodyHarness h;
        const std::vector<ProsodySegment> segs = Timed(h, c.text, 13).Segments();
        ASSERT_GT(segs.size(), static_cast<size_t>(c.segment)) << c.text;
        EXPECT_EQ(segs[c.segment].symbol, c.symbol) << c.text;
        EXPECT_EQ(segs[c.segment].frames, c.frames) << c.text;
    }
}

// The frames of the first segment with this symbol (-1: none).
int FirstFrames(const ProsodyHarness& h, char symbol) {
    for (const ProsodySegment& seg : h.Segments())
        if (seg.symbol == symbol) return seg.frames;
    return -1;
}

// A phrase of words timed at speed 13, each word with its lexical class (0: a content word, no
// class set).
struct ClassedWord {
    const char* phonemes;
    uint8_t wordClass;
};

ProsodyHarness& TimedWords(ProsodyHarness& h, std::initializer_list<ClassedWord> words) {
    h.record().speedIndex = 13;
    h.record().optionsA = 0x41;
    for (const ClassedWord& w : words) {
        h.Phonemes(w.phonemes);
        if (w.wordClass != 0) h.LastWordClass(w.wordClass);
    }
    h.Run();
    return h;
}

// A function word between two words, and the symbols of it that keep at least `frames` frames.
struct FunctionWordCase {
    const char* before;
    const char* word;
    const char* after;
    uint8_t wordClass;
    const char* symbols;  // each found nowhere else in the fixture
};

void ExpectFunctionWordFloor(std::initializer_list<FunctionWordCase> cases, int frames) {
    for (const FunctionWordCase& c : cases) {
        ProsodyHarness h;
        TimedWords(h, {{c.before, 0}, {c.word, c.wordClass}, {c.after, 0}});
        for (const char* symbol = c.symbols; *symbol; ++symbol)
            EXPECT_GE(FirstFrames(h, *symbol), frames) << c.word << " " << *symbol;
    }
}

// The reduced vowel of a function word keeps at least 50 ms in running speech (AND, OF, THE, FOR
// before a word), and so does its nasal, liquid or voiced fricative (the N of AND, the V of OF):
// the rule sets of the word classes and the cluster rows shorten them, but not below that.
TEST(Durations, FunctionWordsKeepFiftyMillisecondsOfVowelAndSonorant) {
    ExpectFunctionWordFloor({{"&Ka1TS", "%@ND", "&Do1GZ.", 14, "@N"},
                             {"&Lo1TS", "%@V", "&Ka1TS.", 3, "@V"},
                             {"&SE1", "%x@", "&Ka1T.", 10, "@"},
                             {"&WA1T", "%F3", "%x@&Do1G.", 14, "3"},
                             {"&Pu1T", "%i1N", "%x@&Bo1KS.", 3, "N"}},
                            5);
    // At a phrase's start ("A cold wind") the article has no word before it to carry it: its
    // vowel lasts as long as a stressed short vowel.
    ProsodyHarness initial;
    TimedWords(initial, {{"%@", 10}, {"&KO1jD.", 0}});
    EXPECT_GE(FirstFrames(initial, '@'), 9);
}

// The voiced fricative that ends a function word before a consonant (the /dh/ of WITH, the /v/ of
// OF) keeps 60 ms; the /dh/ that begins THE does not take that floor.
TEST(Durations, FunctionWordFinalVoicedFricativeKeepsSixtyMilliseconds) {
    ExpectFunctionWordFloor({{"&Pa1K", "%W@x", "&BRI1T.", 3, "x"},
                             {"&Si1P", "%vV", "&TE1.", 3, "V"},
                             {"&Ma1RK", "%W@x", "%ME1.", 3, "x"}},
                            6);
    ProsodyHarness the;
    TimedWords(the, {{"&SE1", 0}, {"%x@", 10}, {"&Ka1T.", 0}});
    EXPECT_LT(FirstFrames(the, 'x'), 6);
    // WITH THE: the two /dh/ merge into one, longer than the final /dh/ of WITH alone.
    ProsodyHarness merged;
    TimedWords(merged, {{"&TE1M", 0}, {"%W@x", 3}, {"%x@", 10}, {"&Be1ST.", 0}});
    EXPECT_GE(FirstFrames(merged, 'x'), 7);
}


// A nasal or /l/ before the /d/ that ends a word lasts longer than before /t/, inside a phrase as
// at its end ("sold his" against "salt his"); AND keeps its function word's N.
TEST(Durations, SonorantBeforeWordFinalDOutlastsOneBeforeT) {
    struct Case {
        const char* voiced;
        const char* voiceless;
        char sonorant;
    };
    const Case cases[] = {
        {"&SO1jD&Hi1Z&Ka1T.", "&SO1jT&Hi1Z&Ka1T.", 'j'},  // inside a phrase
        {"&KLI1MD&Tu&Ka1T.", "&KLI1MP&Tu&Ka1T.", 'M'},
        {"&Se1ND&Hi1Z&Ka1T.", "&Se1NT&Hi1Z&Ka1T.", 'N'},
        {"&Ka1T&SO1jD.", "&Ka1T&SO1jT.", 'j'},            // at the phrase's end
        {"&Ka1T&Se1ND.", "&Ka1T&Se1NT.", 'N'},
    };
    for (const Case& c : cases) {
        ProsodyHarness voiced, voiceless;
        Timed(voiced, c.voiced, 13);
        Timed(voiceless, c.voiceless, 13);
        EXPECT_GE(FirstFrames(voiced, c.sonorant), FirstFrames(voiceless, c.sonorant) + 2) << c.voiced;
    }
    // The N of AND stays at the function words' 50 ms floor.
    ProsodyHarness function;
    TimedWords(function, {{"&Ka1TS", 0}, {"%@ND", 14}, {"&Do1GZ.", 0}});
    EXPECT_EQ(FirstFrames(function, 'N'), 5);
}

}  // namespace
