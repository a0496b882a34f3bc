// sv_letter_rules_derive: derives letter-to-sound rules from the pronouncing dictionary.
//
//   sv_letter_rules_derive main_lexicon.tsv header.txt [minGain [order [splitPenalty [iterations
//       [reducibleVowels [stressWeights [stressRounds [familyExponent]]]]]]]] > letter_rules.txt
//
// 1. Every training word (the held-out sample is skipped) is aligned letter by letter with its
//    phonemes: each letter takes zero, one or two phonemes; the letter/phoneme-chunk
//    probabilities are estimated by expectation maximisation over all alignments, then each word
//    takes its most probable one (on a tie, the earlier letter of a pair takes the phonemes).
// 2. The walk is replayed right to left on the aligned words, giving each letter the facts a rule
//    can test: the flag words left by the rule of the letter to its right (which letter that was,
//    and the carried bits naming the vowel the rules gave nearest beyond it) and the letters to
//    its left.
// 3. Per letter, a decision tree over those facts (the letters to the right, what the rule to the
//    right gave, the carried bits, the letters to the left and their classes, the number of vowel
//    letters before it) is grown, in the given order down to its '*' and below that by the
//    feature that classifies most words right, and written as a rule list, most specific first:
//    a node becomes a rule only where its most frequent output beats what the rules after it
//    would give (README.md of the rule data). Siblings by carried bits or by vowels before are
//    ordered so that a weaker test never captures words meant for a stronger one. The root of
//    each tree is the list's catch-all.
// 4. Each vowel rule carries the syllable weight that most of its words need for the walk's
//    count to put the primary stress where the dictionary has it (the final vowel's weight
//    places it). As an option, rules may instead leave a full vowel to the walk's reduction
//    where its stress turns it into the dictionary's vowel (walk_reduction.h).
// 5. Optionally the trees are grown again with the walk's stress bit each letter sees (the walk
//    stressed the nearest syllable to its right), as the weights of the rules grown before place
//    the walk's stress (WalkStressBits, walk_reduction.h).
// 6. Optionally each word counts for its share of its inflection family (familyExponent), so that
//    a stem's inflected copies weigh less in every count of the trees.
// The header file (hand-written rules and directives) is copied first; its rules precede the
// derived ones of the same letter.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/phoneme_features.h"
#include "letter_rule_source.h"
#include "lexicon_words.h"
#include "walk_reduction.h"

namespace {

constexpr int kMaxChunk = 2;
constexpr int kSymbols = 28;  // '@'..'['

int LetterIndex(char c) { return c - '@'; }

struct Chunk {
    std::string phonemes;
    bool operator<(const Chunk& o) const { return phonemes < o.phonemes; }
};

using ChunkTable = std::vector<std::map<std::string, double>>;

double Prob(const ChunkTable& t, char letter, const std::string& chunk, bool first) {
    const auto& m = t[LetterIndex(letter)];
    if (first) return chunk.size() == 1 ? 1.0 : 0.05;
    auto it = m.find(chunk);
    return it == m.end() ? 1e-6 : it->second;
}

// Soft counts of one word by forward-backward.
void Accumulate(const ChunkTable& t, const LexiconWord& w, bool first, ChunkTable& counts) {
    const int n = static_cast<int>(w.letters.size());
    const int m = static_cast<int>(w.phonemes.size());
    if (m > kMaxChunk * n) return;
    std::vector<double> a((n + 1) * (m + 1), 0.0), b((n + 1) * (m + 1), 0.0);
    auto at = [&](std::vector<double>& v, int i, int j) -> double& { return v[i * (m + 1) + j]; };
    at(a, 0, 0) = 1;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= m; ++j) {
            const double v = at(a, i, j);
            if (v == 0) continue;
            for (int k = 0; k <= kMaxChunk && j + k <= m; ++k)
                at(a, i + 1, j + k) += v * Prob(t, w.letters[i], w.phonemes.substr(j, k), first);
        }
    const double z = at(a, n, m);
    if (z <= 0) return;
    at(b, n, m) = 1;
    for (int i = n - 1; i >= 0; --i)
        for (int j = m; j >= 0; --j) {
            double s = 0;
            for (int k = 0; k <= kMaxChunk && j + k <= m; ++k)
                s += Prob(t, w.letters[i], w.phonemes.substr(j, k), first) * at(b, i + 1, j + k);
            at(b, i, j) = s;
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= m; ++j) {
            const double v = at(a, i, j);
            if (v == 0) continue;
            for (int k = 0; k <= kMaxChunk && j + k <= m; ++k) {
                const std::string c = w.phonemes.substr(j, k);
                const double p = v * Prob(t, w.letters[i], c, first) * at(b, i + 1, j + k) / z;
                if (p > 1e-9) counts[LetterIndex(w.letters[i])][c] += p;
            }
        }
}

// Scores of alignments within this fraction of each other are ties.
constexpr double kAlignmentTieSlack = 1e-9;

// The most probable alignment: chunk per letter; false when none.
bool Viterbi(const ChunkTable& t, const LexiconWord& w, std::vector<std::string>& chunks) {
    const int n = static_cast<int>(w.letters.size());
    const int m = static_cast<int>(w.phonemes.size());
    if (m > kMaxChunk * n) return false;
    std::vector<double> s((n + 1) * (m + 1), -1e300);
    std::vector<int> back((n + 1) * (m + 1), -1);
    s[0] = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= m; ++j) {
            const double v = s[i * (m + 1) + j];
            if (v <= -1e299) continue;
            for (int k = 0; k <= kMaxChunk && j + k <= m; ++k) {
                const double p = std::log(Prob(t, w.letters[i], w.phonemes.substr(j, k), false));
                double& dst = s[(i + 1) * (m + 1) + j + k];
                int& from = back[(i + 1) * (m + 1) + j + k];
                // Alignments that differ only in which letter of a pair takes the phonemes (which O
                // of BOOK is silent) score the same but for rounding: they go to the earlier letter,
                // so that every such pair is aligned alike.
                const double slack = kAlignmentTieSlack * std::abs(dst);
                if (v + p > dst + slack || (v + p > dst - slack && (from < 0 || k < from))) {
                    dst = v + p;
                    from = k;
                }
            }
        }
    if (s[n * (m + 1) + m] <= -1e299) return false;
    chunks.assign(n, "");
    int j = m;
    for (int i = n; i > 0; --i) {
        const int k = back[i * (m + 1) + j];
        chunks[i - 1] = w.phonemes.substr(j - k, k);
        j -= k;
    }
    return true;
}

// One letter occurrence with the facts its rule can test.
// Sample features by kind; the tree tests them in featureOrder. Every rule names R1 and R2 (the nodes
// down to R2 always become rules), so that its result can name them to the letters further left.
constexpr int kFeatures = 14;
enum Kind { kR1, kR2, kR3, kL1, kSticky, kL2, kL3, kL4, kOut, kL1Class, kL2Class, kL3Class, kPosition, kStress };
// The order, written as a string of feature names: r R1, o output class, t R2, u R3, s carried
// bits, a b c d L1..L4, A B C the classes (vowel, consonant, boundary) of L1..L3, p the syllable
// of the letter counted from the word start (the vowel letters left of it: none, one, more), x the
// walk's stress bit (the nearest vowel to the right was stressed by the walk's count).
// R1 must come first and R2 early (the nodes down to it all become rules). Features the string
// leaves out follow it, for the adaptive part only. The derivation settings of one run, set from
// the command line.
int featureOrder[kFeatures] = {kR1, kR2, kOut, kSticky, kL1, kL2, kR3, kL3, kL4,
                               kL1Class, kL2Class, kL3Class, kPosition, kStress};
int DepthOf(int kind) {
    for (int d = 0; d < kFeatures; ++d)
        if (featureOrder[d] == kind) return d;
    return -1;
}
int forcedDepth = DepthOf(kR2) + 1;
// From this depth on each node splits by the feature that classifies most of its samples right
// ('*' in the order string); kFeatures keeps the fixed order throughout.
int adaptiveDepth = kFeatures;
// An adaptive split must classify this many more samples right per value it splits into: a split
// into many rare letters pays for each, so a coarser test (a letter class) can win.
double splitPenalty = 0.75;
// Rounds of expectation maximisation for the letter/phoneme-chunk probabilities.
int alignmentIterations = 10;
// Whether rules may leave a full vowel to the walk's reduction ("r:") where the walk's stress
// turns it into the dictionary's vowel (off: it measured below the rules that give every vowel).
bool reducibleVowels = false;
// Whether vowel rules carry the syllable weight that makes the walk's count put the primary stress
// where most of their words have it (their final vowel's weight decides it).
bool stressWeights = true;
// Rounds that grow the trees again with the walk's stress bit, as the weights of the rules of the
// round before place the stress (0: the rules never test the bit).
int stressRounds = 0;
// Whether the samples know the stress bit yet (not in the first round).
bool stressKnown = false;
// How far an inflection family (a stem with its plural, possessive, -ed and -ing forms) counts as
// one word: each of its n words counts 1 / n^familyExponent (0: every word counts 1; 1: the family
// counts as one word), so that a split remembering one stem's copies does not outweigh one that
// holds for new words.
double familyExponent = 0;

bool SetOrder(std::string order) {
    const std::string names = "rtuasbcdoABCpx";  // by Kind
    const size_t star = order.find('*');
    if (star != std::string::npos) order.erase(star, 1);
    if (order.empty() || order[0] != 'r') return false;
    for (char n : names)
        if (order.find(n) == std::string::npos) order += n;
    if (order.size() != kFeatures) return false;
    for (int d = 0; d < kFeatures; ++d) {
        const size_t k = names.find(order[d]);
        if (k == std::string::npos) return false;
        featureOrder[d] = static_cast<int>(k);
    }
    forcedDepth = DepthOf(kR2) + 1;
    adaptiveDepth = star == std::string::npos ? kFeatures : static_cast<int>(star);
    return adaptiveDepth >= forcedDepth;
}
struct Sample {
    char f[kFeatures];  // 0 = absent
    int output;
    std::vector<int> accepts;  // every output that gives the letter its phonemes, `output` first
    int word = 0, at = 0;      // where it comes from: the aligned word and the letter
    uint8_t weights = 0;       // the weights (bit w + 3) that leave the word's primary stress right; 0 none
    double share = 1;          // what the sample counts for: its word's share of its inflection family
};

struct Node {
    std::map<char, std::unique_ptr<Node>> children;
    // Samples (by their shares) each output gives their phonemes.
    std::map<int, double> counts;
    // For a reducible output: the outputs its samples have in the dictionary, by count.
    std::map<int, std::map<int, double>> realised;
    double weightVotes[6] = {};  // samples that the weight (index w + 3) leaves right
    double total = 0;
    int kind = -1;  // the feature the children are split by
};

// The outputs that leave their vowel to the walk's reduction: a tie goes to the others.
std::vector<bool> reducibleOutput;

// Counts are sums of shares: compared with this slack so that equal sums of thirds stay equal.
constexpr double kSlack = 1e-9;

int Majority(const Node& n) {
    int best = -1;
    double bestCount = -1;
    for (const auto& [o, c] : n.counts)
        if (c > bestCount + kSlack ||
            (c > bestCount - kSlack && reducibleOutput[best] && !reducibleOutput[o]))
            best = o, bestCount = c;
    return best;
}

double CountOf(const Node& n, int output) {
    auto it = n.counts.find(output);
    return it == n.counts.end() ? 0 : it->second;
}

// A feature the node may split by once the features on its path are known: a further left letter
// only after the nearer one (the context is one run of letters), the third right letter after the
// second.
bool Available(int kind, unsigned used) {
    if (used & (1u << kind)) return false;
    auto has = [&](int k) { return (used & (1u << k)) != 0; };
    switch (kind) {
        case kL1Class: return !has(kL1);
        case kL2: return has(kL1) || has(kL1Class);
        case kL2Class: return (has(kL1) || has(kL1Class)) && !has(kL2);
        case kL3: return has(kL2) || has(kL2Class);
        case kL3Class: return (has(kL2) || has(kL2Class)) && !has(kL3);
        case kL4: return has(kL3);
        case kR3: return has(kR2);
        case kStress: return stressKnown;
        default: return true;
    }
}

// Samples a split by `kind` would classify right (each child's majority, and the samples that lack
// the feature keep the node's majority), and the number of children it makes.
struct SplitCount {
    double right = 0;
    int parts = 0;
};
SplitCount CountSplit(const std::vector<const Sample*>& samples, int kind, int nodeBest) {
    std::map<char, std::map<int, double>> parts;
    SplitCount n;
    for (const Sample* s : samples) {
        if (s->f[kind]) {
            for (int o : s->accepts) parts[s->f[kind]][o] += s->share;
        } else if (std::find(s->accepts.begin(), s->accepts.end(), nodeBest) != s->accepts.end()) {
            n.right += s->share;
        }
    }
    for (const auto& [v, counts] : parts) {
        double best = 0;
        for (const auto& [o, c] : counts) best = std::max(best, c);
        n.right += best;
    }
    n.parts = static_cast<int>(parts.size());
    return n;
}

// The feature to split by at `depth`: the fixed order down to `adaptiveDepth`, then the available
// feature that classifies most samples right, less the split penalty per child. When none gains
// so, the node still splits, by the feature that classifies most right before the penalty (the
// first in the order string on a tie): a test that only pays together with a later one is found.
int ChooseSplit(const Node& node, const std::vector<const Sample*>& samples, int depth, unsigned used) {
    if (depth < adaptiveDepth) return featureOrder[depth];
    const int nodeBest = Majority(node);
    int bestKind = -1;
    double bestScore = CountOf(node, nodeBest);
    int fallback = -1;
    double fallbackRight = -1;
    for (int d = 0; d < kFeatures; ++d) {
        const int kind = featureOrder[d];
        if (!Available(kind, used)) continue;
        const SplitCount n = CountSplit(samples, kind, nodeBest);
        const double score = n.right - splitPenalty * n.parts;
        if (score > bestScore + kSlack) bestKind = kind, bestScore = score;
        if (n.right > fallbackRight + kSlack) fallback = kind, fallbackRight = n.right;
    }
    return bestKind >= 0 ? bestKind : fallback;
}

void Grow(Node& node, std::vector<const Sample*>& samples, int depth, unsigned used) {
    for (const Sample* s : samples)
        for (int w = 0; w < 6; ++w) node.weightVotes[w] += ((s->weights >> w) & 1) * s->share;
    for (const Sample* s : samples) {
        for (int o : s->accepts) {
            node.counts[o] += s->share;
            if (reducibleOutput[o]) node.realised[o][s->output] += s->share;
        }
        node.total += s->share;
    }
    if (depth >= kFeatures || CountOf(node, Majority(node)) > node.total - kSlack) return;
    node.kind = ChooseSplit(node, samples, depth, used);
    if (node.kind < 0) return;
    std::map<char, std::vector<const Sample*>> parts;
    for (const Sample* s : samples)
        if (s->f[node.kind]) parts[s->f[node.kind]].push_back(s);
    for (auto& [v, part] : parts) {
        auto child = std::make_unique<Node>();
        Grow(*child, part, depth + 1, used | (1u << node.kind));
        node.children[v] = std::move(child);
    }
}

int Popcount(char bits) { return __builtin_popcount(static_cast<unsigned char>(bits)); }

// Values of the position feature: the vowel letters left of the letter.
constexpr char kPositionFirst = 'F', kPositionSecond = 'S', kPositionLater = 'L';
// Values of the stress feature.
constexpr char kStressed = 'Y', kUnstressed = 'N';

// The order siblings split by a nested test are written in: the stronger test first.
int Strength(int kind, char v) {
    if (kind == kSticky) return Popcount(v);
    if (kind == kStress) return v == kStressed ? 1 : 0;
    return v == kPositionLater ? 2 : v == kPositionSecond ? 1 : 0;
}

// Whether the rules of value `weak` also match the words of value `strong`: carried bits are
// tested all-bits ("stressed" among them), and "notfirst" holds in every later syllable.
bool Covers(int kind, char weak, char strong) {
    if (kind == kSticky) {
        const unsigned char w = static_cast<unsigned char>(weak), s = static_cast<unsigned char>(strong);
        return (w & s) == w && w != s;
    }
    return Strength(kind, weak) < Strength(kind, strong);
}

struct Options {
    double minGain = 1;
};

// Whether a node's majority `best` beats the output its words would get without its rule by the
// minimum gain.
bool Gains(const Node& n, int best, int inherited, const Options& opt) {
    return best != inherited && CountOf(n, best) - CountOf(n, inherited) >= opt.minGain - kSlack;
}

struct Emitted {
    std::vector<std::string> rules;
};

// path: the features tested from the root down and their values.
using Path = std::vector<std::pair<int, char>>;

bool HasVowel(const std::string& s);

// The weight most of a node's vowel samples need (0 on a tie with it).
int NodeWeight(const Node& n) {
    int best = 3;
    for (int w = 0; w < 6; ++w)
        if (n.weightVotes[w] > n.weightVotes[best] + kSlack) best = w;
    return best - 3;
}

// `realised`: for a reducible output, the phonemes its words mostly have, which its result words
// describe to the letters further left (the carried bits name the vowel the walk leaves).
std::string RuleText(char letter, const Path& path, std::string output, const std::string& realised = "",
                     int weight = 0) {
    char right = 0, second = 0;
    std::string cond = "-";
    std::string ctx = "-";
    std::string left4[4];  // L1, L2, ... nearest first: a letter or a class
    std::string position;  // required items, so tested before the run
    for (const auto& [kind, v] : path) {
        if (kind == kPosition)
            position = v == kPositionLater ? "notfirst;notonevowel" : v == kPositionSecond ? "notfirst" : "";
        else if (kind == kR1) cond = std::string("R=") + v, right = v;
        else if (kind == kOut) {
            if (v != '*') cond += std::string("&O=") + v;
        } else if (kind == kR2 || kind == kR3) {
            if (v != '*') cond += std::string(kind == kR2 ? "&R2=" : "&R3=") + v;
            if (kind == kR2 && v != '*') second = v;
        } else if (kind == kStress) {
            if (v == kStressed) cond += "&stressed";
        } else if (kind == kSticky) {
            if (v & 1) cond += "&s13";
            if (v & 2) cond += "&s6";
            if (v & 4) cond += "&s3";
        } else if (kind >= kL1Class) {
            const int at = kind - kL1Class;
            if (left4[at].empty()) left4[at] = v == '#' ? "{B}" : v == 'V' ? "{V}" : "{C}";
        } else {
            left4[kind == kL1 ? 0 : kind - kL2 + 1] = v == '#' ? "{B}" : std::string(1, v);
        }
    }
    int run = 0;
    while (run < 4 && !left4[run].empty()) ++run;
    if (run) {
        ctx = "run:";
        for (int k = run - 1; k >= 0; --k) ctx += left4[k];
    }
    if (!position.empty()) ctx = ctx == "-" ? position : position + ";" + ctx;
    std::ostringstream o;
    const bool reducible = output.rfind("r:", 0) == 0;
    if (weight && HasVowel(output)) output.insert(reducible ? 2 : 0, "w" + std::to_string(weight) + ":");
    o << letter << " - " << ctx << " " << cond << " " << (output.empty() ? "-" : output);
    if (reducible) {
        uint32_t r[2];
        letter_rules::SchemeResult(std::string(1, letter), realised, right, second, false, r);
        o << std::hex << " 0x" << r[0] << ",0x" << r[1];
    }
    return o.str();
}

// The class the engine's {V} and {C} tests give a letter node (its symbol read as a phoneme);
// 0 when neither, which no rule can test.
char LetterClass(char letter) {
    if (PhonemeHasFeature(static_cast<int8_t>(letter), PhonemeFeature::vowel)) return 'V';
    if (PhonemeHasFeature(static_cast<int8_t>(letter), PhonemeFeature::consonant)) return 'C';
    return 0;
}

// Whether a node's subtree ends with a rule of its own (else its words take what the rules after
// it give).
bool EmitsOwnRule(const Node& n, int depth, int inherited, const Options& opt) {
    const int best = Majority(n);
    return depth <= forcedDepth || Gains(n, best, inherited, opt);
}

// The phonemes the words of a reducible output at a node mostly have in the dictionary.
std::string Realised(const Node& n, int output, const std::vector<std::string>& outputs) {
    const auto it = n.realised.find(output);
    if (it == n.realised.end()) return outputs[output].rfind("r:", 0) == 0 ? outputs[output].substr(2) : "";
    int best = -1;
    double bestCount = -1;
    for (const auto& [o, c] : it->second)
        if (c > bestCount) best = o, bestCount = c;
    return outputs[best];
}

// Rules of a subtree in match order; `inherited` is the output the words would get without it.
void Emit(const Node& node, int depth, Path& path, int inherited, bool root, char letter,
          const std::vector<std::string>& outputs, const Options& opt, std::vector<std::string>& out) {
    const int best = Majority(node);
    const bool gain = Gains(node, best, inherited, opt);
    const bool self = root || gain || depth <= forcedDepth;
    const int effective = (root || gain) ? best : inherited;
    // Children in match order: the stronger test first (more carried bits; more vowels to the left;
    // the stress bit).
    std::vector<std::pair<char, const Node*>> kids;
    for (const auto& [v, c] : node.children) kids.emplace_back(v, c.get());
    const bool nested = node.kind == kSticky || node.kind == kPosition || node.kind == kStress;
    if (nested)
        std::stable_sort(kids.begin(), kids.end(), [&](const auto& a, const auto& b) {
            return Strength(node.kind, a.first) > Strength(node.kind, b.first);
        });
    std::vector<std::vector<std::string>> blocks(kids.size());
    for (size_t k = 0; k < kids.size(); ++k) {
        path.emplace_back(node.kind, kids[k].first);
        Emit(*kids[k].second, depth + 1, path, effective, false, letter, outputs, opt, blocks[k]);
        path.pop_back();
    }
    if (nested) {
        // A weaker sibling's rules would match these words too: shield them.
        for (size_t k = 0; k < kids.size(); ++k) {
            bool weakerEmits = false;
            for (size_t u = k + 1; u < kids.size(); ++u)
                if (Covers(node.kind, kids[u].first, kids[k].first) && !blocks[u].empty()) weakerEmits = true;
            if (!weakerEmits) continue;
            path.emplace_back(node.kind, kids[k].first);
            const Node& kid = *kids[k].second;
            const std::string shield =
                RuleText(letter, path, outputs[effective], Realised(kid, effective, outputs), NodeWeight(kid));
            path.pop_back();
            // The block ends with the child's own rule when it made one; add the shield otherwise.
            if (!EmitsOwnRule(*kids[k].second, depth + 1, effective, opt)) blocks[k].push_back(shield);
        }
    }
    for (auto& b : blocks) out.insert(out.end(), b.begin(), b.end());
    if (self) out.push_back(RuleText(letter, path, outputs[effective], Realised(node, effective, outputs), NodeWeight(node)));
}

// Carried bits as a feature value: 1 silent or long, 2 reduced, 4 full vowel; +8 so it is never 0.
char StickyValue(uint32_t flags1) {
    int v = 0;
    if (flags1 & letter_rules::kCarriedSilentOrLong) v |= 1;
    if (flags1 & letter_rules::kCarriedReducedVowel) v |= 2;
    if (flags1 & letter_rules::kCarriedFullVowel) v |= 4;
    return static_cast<char>(v | 8);
}

char RightLetterOf(uint32_t flags1) {
    if (flags1 == kFlags1NothingRight) return '#';
    for (char c = 'A'; c <= 'Z'; ++c)
        if (flags1 & letter_rules::RightLetterBit(c)) return c;
    return '#';
}

char SecondRightOf(uint32_t flags2) {
    for (const char* c = "ABCDEFGHIJKLMNOPQRSTUVWXYZ#"; *c; ++c) {
        const uint32_t code = letter_rules::SecondRightCode(*c);
        if ((flags2 & code) == code) return *c;
    }
    return '*';
}

char ThirdRightOf(uint32_t flags2) {
    for (const char* c = "ABCDEFGHIJKLMNOPQRSTUVWXYZ#"; *c; ++c) {
        const uint32_t code = letter_rules::ThirdRightCode(*c);
        if ((flags2 & code) == code) return *c;
    }
    return '*';
}

// The syllable of letter i counted from the word start, as the engine's "first" and "onevowel"
// items see it: the vowel letters left of it (a Y counts after a consonant).
char PositionOf(const std::string& letters, int i) {
    int vowels = 0;
    for (int j = 0; j < i; ++j) {
        const bool y = letters[j] == 'Y' && j > 0 && LetterClass(letters[j - 1]) == 'C';
        if (LetterClass(letters[j]) == 'V' || y) ++vowels;
    }
    return vowels == 0 ? kPositionFirst : vowels == 1 ? kPositionSecond : kPositionLater;
}

int CountVowels(const std::string& s) {
    int n = 0;
    for (char c : s) n += PhonemeHasFeature(static_cast<int8_t>(c), PhonemeFeature::syllabic);
    return n;
}

// Where the vowel of a chunk with one vowel stands in it.
size_t VowelIndex(const std::string& chunk) {
    size_t j = 0;
    while (!PhonemeHasFeature(static_cast<int8_t>(chunk[j]), PhonemeFeature::syllabic)) ++j;
    return j;
}

// The reducible outputs ("r:" and a full vowel) that the walk turns into `chunk`, which starts at
// `start` of the word's phonemes: only for a chunk with a single vowel.
std::vector<std::string> ReducibleOutputs(const std::string& phonemes, size_t start, const std::string& chunk,
                                          int primaryRight) {
    std::vector<std::string> out;
    if (CountVowels(chunk) != 1) return out;
    const size_t j = VowelIndex(chunk);
    const size_t at = start + j;
    const int right = CountVowels(phonemes.substr(at + 1));
    const int vowels = CountVowels(phonemes);
    for (const char* x = letter_rules::kReducibleVowels; *x; ++x) {
        if (letter_rules::WalkVowel(phonemes, at, *x, right, vowels, primaryRight) != chunk[j]) continue;
        std::string alt = chunk;
        alt[j] = *x;
        out.push_back("r:" + alt);
    }
    return out;
}

int UnweightedPrimary(const std::string& phonemes) { return letter_rules::UnweightedPrimary(CountVowels(phonemes)); }

// The vowels right of the dictionary's primary stress (where the weights make the walk put it).
int DictionaryPrimaryRight(const LexiconWord& w) {
    const int vowels = CountVowels(w.phonemes);
    return w.primaryVowel < 0 ? letter_rules::UnweightedPrimary(vowels) : vowels - 1 - w.primaryVowel;
}

// The weights (bit w + 3, w = -3..2) of the rule for `chunk` that leave the walk's primary stress
// where the dictionary has it: the final vowel's weight places it (the count starts at weight + 1
// and the primary falls where it first exceeds 2, or on the first vowel); an earlier vowel keeps
// weight 0 up to the primary and may take any beyond it. 0 for a chunk that is not one vowel.
uint8_t WeightsLeavingStress(const LexiconWord& w, size_t start, const std::string& chunk) {
    if (CountVowels(chunk) != 1 || w.primaryVowel < 0) return 0;
    const int right = CountVowels(w.phonemes.substr(start + VowelIndex(chunk) + 1));
    const int vowels = CountVowels(w.phonemes);
    const int primaryRight = vowels - 1 - w.primaryVowel;
    if (right > 0) return right > primaryRight ? 0x3F : (1u << 3);
    uint8_t mask = 0;
    for (int weight = -3; weight <= 2; ++weight) {
        // The vowel the count first exceeds 2 at, counted from the end.
        const int at = 2 - weight;
        if (at == primaryRight || (primaryRight == vowels - 1 && at > primaryRight)) mask |= 1u << (weight + 3);
    }
    return mask;
}

bool HasVowel(const std::string& s) {
    for (char c : s)
        if (PhonemeHasFeature(static_cast<int8_t>(c), PhonemeFeature::syllabic)) return true;
    return false;
}

// A training word with its alignment: the phonemes of each letter, and the phonemes whose carried
// bits the letter's rule passes on (its own, or for a reducible rule the vowel most of its words
// have).
struct AlignedWord {
    const LexiconWord* word = nullptr;
    std::vector<std::string> chunks;
    std::vector<std::string> carriedChunks;
    std::vector<char> stressSeen;  // the stress bit each letter sees (kStressed, kUnstressed); empty: not known
    double share = 1;              // what each of its samples counts for
};

// Each word's share, 1 / n^exponent for a word of an inflection family of n words: words are of
// one family when their InflectionKeys share a member, as sv_lts_eval relates them.
std::vector<double> FamilyShares(const std::vector<LexiconWord>& words, double exponent) {
    std::vector<int> parent(words.size());
    for (size_t k = 0; k < words.size(); ++k) parent[k] = static_cast<int>(k);
    auto root = [&](int k) {
        while (parent[k] != k) k = parent[k] = parent[parent[k]];
        return k;
    };
    std::unordered_map<std::string, int> firstWithKey;
    for (size_t k = 0; k < words.size(); ++k)
        for (const std::string& key : InflectionKeys(words[k].letters)) {
            const auto [it, inserted] = firstWithKey.emplace(key, static_cast<int>(k));
            if (!inserted) parent[root(static_cast<int>(k))] = root(it->second);
        }
    std::vector<int> size(words.size(), 0);
    for (size_t k = 0; k < words.size(); ++k) ++size[root(static_cast<int>(k))];
    std::vector<double> shares(words.size());
    for (size_t k = 0; k < words.size(); ++k) shares[k] = std::pow(size[root(static_cast<int>(k))], -exponent);
    return shares;
}

// The stress bit each letter of an aligned word sees when the rule of letter i carries weights[i].
std::vector<char> WalkStressBits(const AlignedWord& a, const std::vector<int>& weights) {
    const std::vector<bool> bits = letter_rules::WalkStressBits(a.word->letters, a.chunks, weights);
    std::vector<char> seen(bits.size());
    for (size_t i = 0; i < bits.size(); ++i) seen[i] = bits[i] ? kStressed : kUnstressed;
    return seen;
}

// The samples of every letter: the walk replayed right to left on each aligned word.
std::vector<std::vector<Sample>> ReplayWords(const std::vector<AlignedWord>& words, std::vector<std::string>& outputs,
                                             std::map<std::string, int>& outputIds) {
    std::vector<std::vector<Sample>> samples(kSymbols);
    auto idOf = [&](const std::string& o) {
        auto [it, inserted] = outputIds.emplace(o, static_cast<int>(outputs.size()));
        if (inserted) outputs.push_back(o);
        return it->second;
    };
    for (size_t wi = 0; wi < words.size(); ++wi) {
        const LexiconWord& w = *words[wi].word;
        const std::vector<std::string>& chunks = words[wi].chunks;
        std::vector<size_t> chunkStart(chunks.size() + 1, 0);
        for (size_t k = 0; k < chunks.size(); ++k) chunkStart[k + 1] = chunkStart[k] + chunks[k].size();
        const int n = static_cast<int>(w.letters.size());
        uint32_t flags1 = kFlags1NothingRight;
        uint32_t flags2 = 0;
        for (int i = n - 1; i >= 0; --i) {
            Sample s{};
            s.word = static_cast<int>(wi);
            s.at = i;
            s.share = words[wi].share;
            s.f[0] = RightLetterOf(flags1 & ~kFlags1StressedRight);
            s.f[kR2] = s.f[kR1] == '#' ? '*' : SecondRightOf(flags2);
            s.f[kR3] = (s.f[kR2] == '#' || s.f[kR2] == '*') ? '*' : ThirdRightOf(flags2);
            s.f[kSticky] = StickyValue(flags1);
            s.f[kOut] = s.f[kR1] == '#' ? '*'
                        : (flags2 & letter_rules::kOutputEmpty) ? 'e'
                        : (flags2 & letter_rules::kOutputVowel) ? 'v' : 'c';
            int slot[4] = {kL1, kL2, kL3, kL4};
            for (int k = 0; k < 4; ++k) {
                const int j = i - 1 - k;
                if (j < -1) break;
                s.f[slot[k]] = j < 0 ? '#' : w.letters[j];
                if (k < 3) s.f[kL1Class + k] = j < 0 ? '#' : LetterClass(w.letters[j]);
                if (j < 0) break;
            }
            s.f[kPosition] = PositionOf(w.letters, i);
            if (!words[wi].stressSeen.empty()) s.f[kStress] = words[wi].stressSeen[i];
            s.output = idOf(chunks[i]);
            s.accepts = {s.output};
            const int primaryRight = stressWeights ? DictionaryPrimaryRight(w) : UnweightedPrimary(w.phonemes);
            if (reducibleVowels)
                for (const std::string& alt : ReducibleOutputs(w.phonemes, chunkStart[i], chunks[i], primaryRight))
                    s.accepts.push_back(idOf(alt));
            if (stressWeights) s.weights = WeightsLeavingStress(w, chunkStart[i], chunks[i]);
            samples[LetterIndex(w.letters[i])].push_back(s);
            // The flags the rule of this letter leaves for the letter to its left.
            const std::string& carriedChunk = words[wi].carriedChunks[i];
            uint32_t r[2];
            letter_rules::SchemeResult(std::string(1, w.letters[i]), carriedChunk, s.f[0], s.f[1] == '*' ? 0 : s.f[1],
                                       false, r);
            flags2 = r[1];
            uint32_t carried = flags1 & kFlags1Carried;
            if (HasVowel(carriedChunk)) carried = 0;
            flags1 = r[0] == kFlags1NothingRight ? kFlags1NothingRight : (r[0] | carried);
        }
    }
    reducibleOutput.resize(outputs.size());
    for (size_t k = 0; k < outputs.size(); ++k) reducibleOutput[k] = outputs[k].rfind("r:", 0) == 0;
    return samples;
}

std::string FormatNumber(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

std::vector<std::unique_ptr<Node>> GrowTrees(const std::vector<std::vector<Sample>>& samples) {
    std::vector<std::unique_ptr<Node>> roots(kSymbols);
    for (int l = 0; l < kSymbols; ++l) {
        roots[l] = std::make_unique<Node>();
        std::vector<const Sample*> ptrs;
        for (const Sample& s : samples[l]) ptrs.push_back(&s);
        if (!ptrs.empty()) Grow(*roots[l], ptrs, 0, 0);
    }
    return roots;
}

// The output the written rules give a sample, and the node whose rule gives it (as Emit writes
// them: down the sample's own values, each node's rule where it makes one).
std::pair<int, const Node*> Classify(const Node& root, const Sample& s, const Options& opt) {
    const Node* node = &root;
    int effective = Majority(root);
    const Node* emitter = &root;
    for (int depth = 1; node->kind >= 0; ++depth) {
        const auto it = node->children.find(s.f[node->kind]);
        if (it == node->children.end()) break;
        node = it->second.get();
        const int best = Majority(*node);
        const bool gain = Gains(*node, best, effective, opt);
        if (gain) effective = best;
        if (gain || depth <= forcedDepth) emitter = node;
    }
    return {effective, emitter};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: sv_letter_rules_derive main_lexicon.tsv header.txt [minGain [order [splitPenalty "
                     "[alignmentIterations [reducibleVowels [stressWeights [stressRounds [familyExponent]]]]]]]]] "
                     "> letter_rules.txt\n";
        return 2;
    }
    Options opt;
    if (argc > 3) opt.minGain = std::atof(argv[3]);
    if (argc > 4 && !SetOrder(argv[4])) {
        std::cerr << "bad feature order " << argv[4] << "\n";
        return 2;
    }
    if (argc > 5) splitPenalty = std::atof(argv[5]);
    if (argc > 6) alignmentIterations = std::max(1, std::atoi(argv[6]));
    if (argc > 7) reducibleVowels = std::atoi(argv[7]) != 0;
    if (argc > 8) stressWeights = std::atoi(argv[8]) != 0;
    if (argc > 9) stressRounds = std::max(0, std::atoi(argv[9]));
    if (argc > 10) familyExponent = std::atof(argv[10]);
    std::vector<LexiconWord> all;
    if (!ReadLexiconWords(argv[1], all)) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<LexiconWord> train;
    const bool skipValidation = std::getenv("SV_LTS_SKIP_VALIDATION") != nullptr;
    for (auto& w : all)
        if (!IsHeldOutWord(w.letters) && !(skipValidation && IsValidationWord(w.letters))) train.push_back(w);
    std::cerr << "training words: " << train.size() << " (held out: " << all.size() - train.size() << ")\n";

    ChunkTable table(kSymbols);
    for (int it = 0; it < alignmentIterations; ++it) {
        ChunkTable counts(kSymbols);
        for (const auto& w : train) Accumulate(table, w, it == 0, counts);
        for (int l = 0; l < kSymbols; ++l) {
            double sum = 0;
            for (auto& [c, v] : counts[l]) sum += v;
            table[l].clear();
            for (auto& [c, v] : counts[l])
                if (v / sum > 1e-5) table[l][c] = v / sum;
        }
    }

    // Align, then replay the walk on each aligned word.
    std::vector<AlignedWord> words;
    const std::vector<double> shares = FamilyShares(train, familyExponent);
    for (size_t k = 0; k < train.size(); ++k) {
        const LexiconWord& w = train[k];
        AlignedWord a;
        if (!Viterbi(table, w, a.chunks)) continue;
        a.word = &w;
        a.share = shares[k];
        a.carriedChunks = a.chunks;
        words.push_back(std::move(a));
    }
    std::cerr << "aligned: " << words.size() << "\n";
    std::vector<std::string> outputs;
    std::map<std::string, int> outputIds;
    std::vector<std::vector<Sample>> samples = ReplayWords(words, outputs, outputIds);
    std::vector<std::unique_ptr<Node>> roots = GrowTrees(samples);
    if (reducibleVowels) {
        // The letters further left learn from the carried bits a reducible rule gives (the vowel
        // most of its words have), not from each word's own vowel: grow the trees again so.
        for (int l = 0; l < kSymbols; ++l)
            for (const Sample& smp : samples[l]) {
                const auto [output, node] = Classify(*roots[l], smp, opt);
                if (reducibleOutput[output])
                    words[smp.word].carriedChunks[smp.at] = Realised(*node, output, outputs);
            }
        samples = ReplayWords(words, outputs, outputIds);
        roots = GrowTrees(samples);
    }
    for (int round = 0; round < stressRounds; ++round) {
        // The weights the rules grown so far give each letter place the walk's stress; grow the
        // trees again with the stress bit those leave.
        std::vector<std::vector<int>> weights(words.size());
        for (size_t k = 0; k < words.size(); ++k) weights[k].assign(words[k].word->letters.size(), 0);
        for (int l = 0; l < kSymbols; ++l)
            for (const Sample& smp : samples[l]) {
                const auto [output, node] = Classify(*roots[l], smp, opt);
                if (stressWeights && HasVowel(outputs[output])) weights[smp.word][smp.at] = NodeWeight(*node);
            }
        for (size_t k = 0; k < words.size(); ++k) words[k].stressSeen = WalkStressBits(words[k], weights[k]);
        stressKnown = true;
        samples = ReplayWords(words, outputs, outputIds);
        roots = GrowTrees(samples);
    }

    std::ifstream header(argv[2]);
    std::stringstream head;
    head << header.rdbuf();
    std::cout << head.str();
    std::string order;
    for (int d = 0; d < kFeatures; ++d) {
        if (d == adaptiveDepth) order += '*';
        order += "rtuasbcdoABCpx"[featureOrder[d]];
    }
    std::cout << "\n# ---- Derived by sv_letter_rules_derive (minimum gain " << opt.minGain << ", order " << order
              << ", split penalty " << splitPenalty << ", " << alignmentIterations << " alignment rounds"
              << (reducibleVowels ? ", reducible vowels" : "") << (stressWeights ? ", stress weights" : "")
              << (stressRounds ? ", stress bit (" + std::to_string(stressRounds) + " rounds)" : "")
              << (familyExponent ? ", inflection families weighted by size^-" + FormatNumber(familyExponent) : "")
              << ") ----\n";
    size_t total = 0;
    for (int l = 0; l < kSymbols; ++l) {
        const char letter = static_cast<char>('@' + l);
        std::vector<std::string> rules;
        if (samples[l].empty()) {
            rules.push_back(std::string(1, letter) + " - - - " + (letter == '[' ? "[" : "-"));
        } else {
            Path path;
            Emit(*roots[l], 0, path, -1, true, letter, outputs, opt, rules);
        }
        // A rule equal to an earlier one of the list can never fire.
        std::vector<std::string> unique;
        std::set<std::string> seen;
        for (auto& r : rules)
            if (seen.insert(r).second) unique.push_back(r);
        rules.swap(unique);
        std::cout << "\n# " << letter << ": " << rules.size() << " rules\n";
        for (const auto& r : rules) std::cout << r << "\n";
        total += rules.size();
    }
    std::cerr << "rules: " << total << "\n";
    return 0;
}
