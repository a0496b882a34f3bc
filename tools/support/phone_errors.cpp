// Phone alignment and the per-phone report of the intelligibility check.
#include "tools/support/phone_errors.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/support/word_error_rate.h"

// A readable file without one usable entry also gives false, so true means that there is something
// to look up.
bool PronouncingDictionary::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string word;
        if (!(fields >> word) || word.find('(') != std::string::npos) continue;  // later variants
        std::vector<std::string> phones;
        for (std::string p; fields >> p;) phones.push_back(p);
        // emplace leaves an existing entry alone, so the first pronunciation of a repeated word
        // wins, also across several calls of Load.
        if (!phones.empty()) words_.emplace(word, std::move(phones));
    }
    return !words_.empty();
}

std::vector<ReferencePhone> PronouncingDictionary::Phones(const std::string& text) const {
    std::vector<ReferencePhone> out;
    // Each word is taken by value because the apostrophes at its ends are trimmed before the
    // lookup; those inside, as in "don't", stay.
    for (std::string word : NormalisedWords(text)) {
        while (!word.empty() && word.back() == '\'') word.pop_back();
        while (!word.empty() && word.front() == '\'') word.erase(word.begin());
        const auto found = words_.find(word);
        // Nothing marks the gap a skipped word leaves, so what was heard for it turns up in Align
        // as insertions or wrong pairs.
        if (found == words_.end()) continue;
        const std::vector<std::string>& phones = found->second;
        for (size_t i = 0; i < phones.size(); ++i) {
            // Initial is tested first, so a word of a single phone counts as Initial. Two phones
            // give Initial and Final; K AE T gives Initial, Medial and Final.
            const WordPlace place = i == 0 ? WordPlace::Initial
                                    : i + 1 == phones.size() ? WordPlace::Final
                                                             : WordPlace::Medial;
            out.push_back({phones[i], place});
        }
    }
    return out;
}

namespace {

// Each reference phone paired with the heard phone it aligns with ("-" when it has none), by the
// least number of edits; returns the number of heard phones left over (insertions).
size_t Align(const std::vector<ReferencePhone>& reference, const std::vector<std::string>& heard,
             std::vector<std::string>& pairedWith) {
    const size_t n = reference.size(), m = heard.size();
    // cost[i][j] is the least number of edits between the first i reference phones and the first j
    // heard ones. The extra row and column stand for an empty side, where each phone costs one
    // edit.
    std::vector<std::vector<size_t>> cost(n + 1, std::vector<size_t>(m + 1));
    for (size_t i = 0; i <= n; ++i) cost[i][0] = i;
    for (size_t j = 0; j <= m; ++j) cost[0][j] = j;
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j)
            cost[i][j] = std::min({cost[i - 1][j] + 1, cost[i][j - 1] + 1,
                                   cost[i - 1][j - 1] + (reference[i - 1].phone == heard[j - 1] ? 0 : 1)});
    pairedWith.assign(n, "-");
    size_t inserted = 0;
    // Walks back from the full cost to the empty corner, taking a pair before a loss and a loss
    // before an insertion when they cost the same. For reference K AE T and heard K T, T pairs
    // with T, AE is lost and keeps its "-", and K pairs with K.
    for (size_t i = n, j = m; i > 0 || j > 0;) {
        if (i > 0 && j > 0 &&
            cost[i][j] == cost[i - 1][j - 1] + (reference[i - 1].phone == heard[j - 1] ? 0 : 1)) {
            pairedWith[--i] = heard[--j];
        } else if (i > 0 && cost[i][j] == cost[i - 1][j] + 1) {
            --i;
        } else {
            // j is above 0 here: in column 0 each cost is one more than the cost above it, so the
            // branch for a lost phone is taken there.
            --j;
            ++inserted;
        }
    }
    return inserted;
}

// Each call adds to `right` or to one entry of `heardAs`, so `total` stays equal to `right` plus
// the sum of `heardAs`.
void Count(PhoneCount& count, const std::string& phone, const std::string& heard) {
    ++count.total;
    if (heard == phone) ++count.right;
    else ++count.heardAs[heard];
}

// The pointers lead into the tallies given to PrintPhoneReport, so a row must not outlive that
// call.
struct ReportRow {
    std::string label;
    std::vector<const PhoneCount*> counts;  // per voice, null when the voice never met the phone
    long gain = 0;                          // best other voice's right count minus voice 0's
};

// The map is ordered by phone, so its entries are copied into pairs with the count first and
// sorted by that; the five largest are kept, as in "AH 7, - 3".
std::string Confusions(const PhoneCount& count) {
    std::vector<std::pair<size_t, std::string>> sorted;
    for (const auto& [phone, n] : count.heardAs) sorted.push_back({n, phone});
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string out;
    for (size_t i = 0; i < sorted.size() && i < 5; ++i)
        out += (i ? ", " : "") + sorted[i].second + " " + std::to_string(sorted[i].first);
    return out;
}

}  // namespace

// Adds to what is already counted, so one tally can gather many sentences. Each reference phone
// goes into both maps, and the number of its WordPlace is the index in the array, which
// kPlaceNames must follow in order.
void PhoneTally::Add(const std::vector<ReferencePhone>& reference, const std::vector<std::string>& heard) {
    std::vector<std::string> pairedWith;
    inserted += Align(reference, heard, pairedWith);
    for (size_t i = 0; i < reference.size(); ++i) {
        const ReferencePhone& r = reference[i];
        Count(byPhone[r.phone], r.phone, pairedWith[i]);
        Count(byPlace[r.phone][static_cast<size_t>(r.place)], r.phone, pairedWith[i]);
    }
}

// `voices` and `tallies` run in parallel and need at least one entry, as index 0 is read
// unconditionally. Voice 0 is the one the others are compared with.
void PrintPhoneReport(const std::vector<std::string>& voices, const std::vector<PhoneTally>& tallies) {
    static constexpr const char* kPlaceNames[] = {"initial", "medial", "final"};
    std::vector<ReportRow> rows;
    auto addRow = [&](const std::string& label, auto countOf) {
        ReportRow row{label, {}, 0};
        long best = 0;
        for (size_t v = 0; v < tallies.size(); ++v) {
            const PhoneCount* c = countOf(tallies[v]);
            // A place in which the phone never occurred still has an array element with a total of
            // 0; it is turned into null so that it prints as a dash.
            row.counts.push_back(c && c->total ? c : nullptr);
            if (v > 0 && c) best = std::max(best, static_cast<long>(c->right));
        }
        // Rows are built around voice 0, whose confusions end each line, so a place it never met
        // gets no row.
        if (!row.counts[0]) return;
        // Alone, a voice's rows are sorted by how often it missed.
        const long right = static_cast<long>(row.counts[0]->right);
        // With voice 0 right 12 times out of 20 and the others 15 and 9 times, the gain is 15 - 12
        // = 3. Were voice 0 alone, it would be 20 - 12 = 8. A negative gain means that voice 0 did
        // best.
        row.gain = tallies.size() > 1 ? best - right : static_cast<long>(row.counts[0]->total) - right;
        rows.push_back(row);
    };
    for (const auto& [phone, unused] : tallies[0].byPhone) {
        addRow(phone, [&](const PhoneTally& t) {
            const auto f = t.byPhone.find(phone);
            return f == t.byPhone.end() ? nullptr : &f->second;
        });
        for (size_t p = 0; p < 3; ++p)
            addRow(phone + " " + kPlaceNames[p], [&](const PhoneTally& t) {
                const auto f = t.byPlace.find(phone);
                return f == t.byPlace.end() ? nullptr : &f->second[p];
            });
    }
    // A stable sort leaves rows of equal gain in the order they were added, which is by phone,
    // with the whole phone before its places.
    std::stable_sort(rows.begin(), rows.end(), [](const ReportRow& a, const ReportRow& b) { return a.gain > b.gain; });
    std::printf("phones heard right, by voice (%s first), with %s's confusions:\n", voices[0].c_str(),
                voices[0].c_str());
    for (const ReportRow& row : rows) {
        std::printf("%-12s", row.label.c_str());
        for (size_t v = 0; v < voices.size(); ++v) {
            if (row.counts[v]) std::printf(" %s %3zu/%-3zu", voices[v].c_str(), row.counts[v]->right, row.counts[v]->total);
            else std::printf(" %s    -    ", voices[v].c_str());
        }
        std::printf("  | %s\n", Confusions(*row.counts[0]).c_str());
    }
    for (size_t v = 0; v < voices.size(); ++v) {
        size_t right = 0, total = 0;
        // Only byPhone is summed, since byPlace holds the same phones again.
        for (const auto& [phone, c] : tallies[v].byPhone) {
            right += c.right;
            total += c.total;
        }
        std::printf("%-8s phones right %zu of %zu, %zu inserted\n", voices[v].c_str(), right, total, tallies[v].inserted);
    }
}
