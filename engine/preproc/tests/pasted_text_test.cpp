// Real pasted text read as a listener expects: each sentence of pasted_text.tsv goes through the
// preprocessor and the text rules (tts_Phoneme inside the brackets that intelligent preprocessing
// puts around its output) and must give the phonemes of the words a reader says, compared
// without word marks, stress and pauses. The words are checked at the phoneme level because the
// text rules read whatever digits the preprocessor leaves.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/frontend/tests/phoneme_pipeline_fixture.h"
#include "engine/preproc/tests/preprocess_cases.h"

namespace {

constexpr char kNormalisedOpen[] = "\x1B[7F\x1B[8F";
constexpr char kNormalisedClose[] = "\x1B[7N\x1B[8N";

// The sentences are kept in UTF-8; the engine reads Windows-1252. Latin-1 letters and signs keep
// their code, the euro sign and the curly quotes take theirs; nothing else is used.
std::string Windows1252(const std::string& utf8) {
    std::string out;
    for (size_t k = 0; k < utf8.size(); ++k) {
        const auto byte = static_cast<unsigned char>(utf8[k]);
        if (byte < 0x80) {
            out += char(byte);
        } else if ((byte == 0xC2 || byte == 0xC3) && k + 1 < utf8.size()) {
            out += char((byte == 0xC3 ? 0x40 : 0) + static_cast<unsigned char>(utf8[++k]));
        } else if (utf8.compare(k, 3, "\xE2\x82\xAC") == 0) {
            out += '\x80';
            k += 2;
        } else if (utf8.compare(k, 3, "\xE2\x80\x99") == 0) {
            out += '\x92';
            k += 2;
        }
    }
    return out;
}

struct PastedSentence {
    int line = 0;
    std::string text, spoken;
};

std::vector<PastedSentence> ReadPastedSentences() {
    std::ifstream in(SV_PASTED_TEXT_PATH);
    std::vector<PastedSentence> sentences;
    std::string row;
    for (int line = 1; std::getline(in, row); ++line) {
        if (row.empty() || row[0] == '#') continue;
        PastedSentence s;
        s.line = line;
        std::istringstream fields(row);
        std::getline(fields, s.text, '\t');
        std::getline(fields, s.spoken, '\t');
        s.text = Windows1252(s.text);
        sentences.push_back(s);
    }
    return sentences;
}

// The phoneme symbols alone: word marks, stress digits and pauses left out, and a glottal stop
// or a flap taken as the t it stands for (which one a t becomes depends on the next word).
std::string PhonemeSymbols(const std::string& transcription) {
    std::string symbols;
    for (char c : transcription)
        if (c != '&' && c != '%' && c != '$' && c != '1' && c != '2' && c != ' ' && c != ',' && c != '.' &&
            c != '?' && c != '!' && c != ';' && c != ':' && c != '-')
            symbols += c == 'q' || c == 't' ? 'T' : c;
    return symbols;
}

// The number words of the expected text as the text rules say them: the rules read digits with
// respellings of their own (twenty as "twenny"), so each number word is phonemised from the
// digits that say it alone (a scale word such as hundred from 100 without the one).
constexpr const char* kNumberWords[][2] = {
    {"zero", "0"}, {"one", "1"}, {"two", "2"}, {"three", "3"}, {"four", "4"}, {"five", "5"}, {"six", "6"},
    {"seven", "7"}, {"eight", "8"}, {"nine", "9"}, {"ten", "10"}, {"eleven", "11"}, {"twelve", "12"},
    {"thirteen", "13"}, {"fourteen", "14"}, {"fifteen", "15"}, {"sixteen", "16"}, {"seventeen", "17"},
    {"eighteen", "18"}, {"nineteen", "19"}, {"twenty", "20"}, {"thirty", "30"}, {"forty", "40"},
    {"fifty", "50"}, {"sixty", "60"}, {"seventy", "70"}, {"eighty", "80"}, {"ninety", "90"},
    {"first", "1st"}, {"third", "3rd"}, {"fourth", "4th"}, {"fifth", "5th"},
    {"seventh", "7th"}, {"eighth", "8th"}, {"ninth", "9th"}, {"tenth", "10th"},
    {"fourteenth", "14th"}, {"eighteenth", "18th"}, {"twentieth", "20th"},
    {"hundred", "100"}, {"thousand", "1000"}, {"thousandth", "1000th"},
    {"point", "0.0"},
};

class PastedTextTest : public PhonemePipelineTest {
protected:
    std::string Spoken(const std::string& normalised) {
        return PhonemeSymbols(Phonemes((kNormalisedOpen + normalised + kNormalisedClose).c_str()));
    }

    // What the text rules say for a number word, or nothing when it is none.
    std::string NumberWord(const std::string& word) {
        for (const auto& [name, digits] : kNumberWords) {
            if (word != name) continue;
            std::string said = Spoken(digits);
            const std::string_view d = digits;
            if (d.size() > 2 && d[0] == '1' && d[1] == '0' && d != "10th") {
                said = said.substr(Spoken("1").size());  // the scale word alone
            } else if (d == "0.0") {
                const std::string zero = Spoken("0");
                said = said.substr(zero.size(), said.size() - 2 * zero.size());
            }
            return said;
        }
        return {};
    }

    // The expected words read as a whole, each number word then replaced by what the text rules
    // say for it; the words are told apart by their word marks.
    std::string Expected(std::string words) {
        // The words end a sentence, as the preprocessor's output does.
        if (!words.empty() && words.back() != '.' && words.back() != '?' && words.back() != ':') words += '.';
        std::vector<std::string> list;
        std::istringstream in(words);
        for (std::string word; in >> word;) list.push_back(word);
        const std::string whole = Phonemes((kNormalisedOpen + words + kNormalisedClose).c_str());
        std::vector<std::string> said;
        for (char c : whole) {
            if (c == '&' || c == '%' || c == '$') said.emplace_back();
            if (!said.empty()) said.back() += c;
        }
        if (said.size() != list.size()) return PhonemeSymbols(whole);
        std::string out;
        for (size_t k = 0; k < list.size(); ++k) {
            std::string bare = list[k];
            while (!bare.empty() && (bare.back() == ',' || bare.back() == ':' || bare.back() == '.')) bare.pop_back();
            const std::string number = NumberWord(bare);
            out += number.empty() ? PhonemeSymbols(said[k]) : number;
        }
        return out;
    }
};

TEST_F(PastedTextTest, EverySentenceReadsAsAListenerExpects) {
    const std::vector<PastedSentence> sentences = ReadPastedSentences();
    ASSERT_GE(sentences.size(), 100u);
    int passed = 0;
    for (const PastedSentence& s : sentences) {
        std::string normalised;
        for (const std::string& line : OutputLines(Normalised(s.text))) normalised += line + " ";
        const std::string got = Spoken(normalised);
        const std::string want = Expected(s.spoken);
        if (got == want) {
            ++passed;
            continue;
        }
        ADD_FAILURE() << "line " << s.line << ": " << s.text << "\n  read:     " << normalised
                      << "\n  expected: " << s.spoken << "\n  got  " << got << "\n  want " << want;
    }
    std::cout << "pasted text: " << passed << " of " << sentences.size() << " sentences read as expected\n";
}

}  // namespace
