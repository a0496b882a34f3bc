// Everything the preprocessor and the token reader write is read by the word stage: the fixture
// spoken_forms.tsv holds their literal words and respellings with the phonemes each must get
// through tts_Phoneme, and every word of the abbreviation dictionary's expansions must be found in
// the main lexicon rather than left to the letter-to-sound rules.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/frontend/words/main_lexicon.h"
#include "engine/frontend/tests/phoneme_pipeline_fixture.h"
#include "engine/preproc/tables/abbreviation_dictionary.h"

namespace {

// The brackets that intelligent preprocessing puts around its output (options 7 and 8 off).
constexpr char kNormalisedOpen[] = "\x1B[7F\x1B[8F";
constexpr char kNormalisedClose[] = "\x1B[7N\x1B[8N";

struct SpokenForm {
    int line = 0;
    std::string text, reading, check, transcription;
};

std::vector<SpokenForm> ReadSpokenForms() {
    std::ifstream in(SV_SPOKEN_FORMS_PATH);
    std::vector<SpokenForm> forms;
    std::string row;
    for (int line = 1; std::getline(in, row); ++line) {
        if (row.empty() || row[0] == '#') continue;
        SpokenForm f;
        f.line = line;
        std::istringstream fields(row);
        std::getline(fields, f.text, '\t');
        std::getline(fields, f.reading, '\t');
        std::getline(fields, f.check, '\t');
        std::getline(fields, f.transcription, '\t');
        forms.push_back(f);
    }
    return forms;
}

// The phoneme symbols alone: word marks and stress digits left out.
std::string PhonemeSymbols(const std::string& transcription) {
    std::string symbols;
    for (char c : transcription)
        if (c != '&' && c != '%' && c != '$' && c != '1' && c != '2') symbols += c;
    return symbols;
}

// The engine instance that transcribes the forms.
class SpokenFormsTest : public PhonemePipelineTest {};

TEST_F(SpokenFormsTest, EveryWrittenFormGetsItsPhonemes) {
    const std::vector<SpokenForm> forms = ReadSpokenForms();
    ASSERT_GT(forms.size(), 100u);
    for (const SpokenForm& f : forms) {
        ASSERT_TRUE(f.reading == "normalised" || f.reading == "plain") << "line " << f.line;
        ASSERT_TRUE(f.check == "all" || f.check == "phonemes") << "line " << f.line;
        const std::string text = f.reading == "normalised" ? kNormalisedOpen + f.text + kNormalisedClose : f.text;
        const std::string got = Phonemes(text.c_str());
        if (f.check == "all") {
            EXPECT_EQ(got, f.transcription) << "line " << f.line << ": " << f.text;
        } else {
            EXPECT_EQ(PhonemeSymbols(got), PhonemeSymbols(f.transcription)) << "line " << f.line << ": " << f.text;
        }
    }
}

// A word as the lexicon keys it: upper case, "@" for an apostrophe.
std::string LexiconKey(std::string_view word) {
    std::string key;
    for (char c : word) key += c == '\'' ? '@' : (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    return key;
}

bool InMainLexicon(const std::string& key) {
    LexiconEntryView entries[4];
    return FindMainLexiconEntries(BuiltinMainLexicon(), key.c_str(), int(key.size()), entries, 4) > 0;
}

TEST(AbbreviationExpansions, EveryWordIsInTheMainLexicon) {
    for (const AbbreviationEntry& row : AbbreviationDictionary) {
        std::string word;
        const std::string expansion = std::string(row.expansion) + " ";
        for (char c : expansion) {
            if (c != ' ' && c != '-' && c != '.' && c != '/') {
                word += c;
                continue;
            }
            const std::string key = LexiconKey(word);
            word.clear();
            if (key.size() <= 1) continue;  // a letter, read by its name
            // A plural is read from its singular by the affix rules.
            const bool found = InMainLexicon(key) || (key.back() == 'S' && InMainLexicon(key.substr(0, key.size() - 1)));
            EXPECT_TRUE(found) << key << " in \"" << row.expansion << "\" (" << row.key << ")";
        }
    }
}

}  // namespace
