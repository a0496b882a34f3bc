// Per-sentence score files and the paired bootstrap of two word error rates.
#include "tools/support/run_comparison.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

namespace {

// Also serves as the format check: ReadSentenceScores wants this exact line, so changing a column
// name makes existing files unreadable.
constexpr const char* kHeader = "sentence\tvoice\terrors\twords\ttext\thypothesis";

// A field without the tabs and line ends that would break the file's layout.
std::string Field(const std::string& s) {
    std::string out = s;
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return out;
}

// Signs, spaces and empty fields are refused, and `value` is then left alone. Any number of 18
// digits fits 64 bits, so stoull cannot throw for overflow.
bool ParseCount(const std::string& s, size_t& value) {
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 18) return false;
    value = std::stoull(s);
    return true;
}

// In percent: 3 errors in 20 words give 15. No words give 0 instead of a division by zero.
double Rate(size_t errors, size_t words) { return words ? 100.0 * double(errors) / double(words) : 0.0; }

}  // namespace

bool WriteSentenceScores(const std::string& path, const std::vector<SentenceScore>& scores) {
    std::ofstream out(path);
    out << kHeader << "\n";
    for (const SentenceScore& s : scores)
        out << s.sentence << "\t" << Field(s.voice) << "\t" << s.errors << "\t" << s.words << "\t" << Field(s.text)
            << "\t" << Field(s.hypothesis) << "\n";
    return static_cast<bool>(out);
}

bool ReadSentenceScores(const std::string& path, std::vector<SentenceScore>& scores) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) return false;
    // Rows gather here first, so `scores` keeps its old content when any line is malformed.
    std::vector<SentenceScore> read;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
        // getline yields no field after a trailing tab, so a row with an empty hypothesis splits
        // into five fields.
        if (fields.size() == 5) fields.emplace_back();  // nothing heard
        SentenceScore s;
        if (fields.size() != 6 || !ParseCount(fields[0], s.sentence) || !ParseCount(fields[2], s.errors) ||
            !ParseCount(fields[3], s.words))
            return false;
        s.voice = fields[1];
        s.text = fields[4];
        s.hypothesis = fields[5];
        read.push_back(s);
    }
    scores = std::move(read);
    return true;
}

// a[i] and b[i] must belong to the same sentence; entries beyond the shorter list are ignored. A
// positive difference means that `a` has the higher error rate.
PairedDifference PairedWerDifference(const std::vector<ErrorCount>& a, const std::vector<ErrorCount>& b, uint32_t seed,
                                     int resamples) {
    PairedDifference result;
    const size_t n = std::min(a.size(), b.size());
    if (n == 0) return result;
    // Errors and words are summed before dividing, so long sentences weigh more: 1 error in 2
    // words and 1 in 8 give 20 percent, not the mean of 50 and 12.5.
    auto difference = [&](const std::vector<size_t>& picks) {
        size_t ea = 0, wa = 0, eb = 0, wb = 0;
        for (size_t i : picks) {
            ea += a[i].errors;
            wa += a[i].words;
            eb += b[i].errors;
            wb += b[i].words;
        }
        return Rate(ea, wa) - Rate(eb, wb);
    };
    std::vector<size_t> picks(n);
    // Picking each sentence once gives the difference actually measured.
    for (size_t i = 0; i < n; ++i) picks[i] = i;
    result.difference = difference(picks);
    // Drawn from the generator's raw output rather than a library distribution, so that the
    // interval is the same with every standard library.
    std::mt19937 random(seed);
    std::vector<double> draws;
    for (int r = 0; r < resamples; ++r) {
        // Sentences are drawn with replacement, and the same picks serve both sides. That keeps
        // the pairs together, so a sentence hard for both does not widen the interval.
        for (size_t& p : picks) p = static_cast<size_t>(random() % n);
        draws.push_back(difference(picks));
    }
    // With no resamples the interval shrinks to the measured difference.
    if (draws.empty()) {
        result.low = result.high = result.difference;
        return result;
    }
    std::sort(draws.begin(), draws.end());
    const size_t last = draws.size() - 1;
    // The ends of the middle 95 percent, rounded to the nearest draw: with 1000 draws `last` is
    // 999, and the indices are 25 and 974.
    result.low = draws[static_cast<size_t>(0.025 * double(last) + 0.5)];
    result.high = draws[static_cast<size_t>(0.975 * double(last) + 0.5)];
    return result;
}
