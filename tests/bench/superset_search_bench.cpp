// Sums whose superset search or words left out once cost far more than
// what they rule out. On the ATF1504AS in TQFP100, the whole in-memory
// compile (through the refusal of the fit unless said) of 1 MiB sources:
// - kept candidates: 64 sums `S & D | (s1 | ... | s2048) & Dall`, S the AND
//   of the s, D five factors of three choices and three of two, each choice
//   of one to three literals of its own (1944 terms), Dall every literal of D:
//   each s is held by just under half of the terms, and every s after the
//   first two keeps the candidates;
// - no columns: the same with D eleven factors of two choices (2048 terms),
//   so that each s is held by just over half of the terms;
// - a class a word: 23 sums of about 2,400 terms over about 8,100 signals,
//   whose words each hold a literal of a class of its own and whose queried
//   literals are held by most terms (see wordClassSource);
// - interleaved blocks: 5 sums of twelve (P | Q) factors over 32,000 signals,
//   the 24 blocks interleaved through the name order, so that every word
//   repeats the classes of earlier ones;
// - the same with eleven factors and `| 1` (compiles).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "source_text.h"
#include "whole_compile.h"

namespace {

const std::string kHeader = "DEVICE ATF1504AS\nPACKAGE TQFP100\n";
const std::string kFitFailed = "ATF1504 fitting failed";

// Names in bytewise order: two characters, a letter other than z (no
// keyword is two lower-case letters, and none but OE and CE is two
// characters) and a digit or letter, and past 3100 names also three, the
// first two names with each third character after them.
std::vector<std::string> sortedNames(std::size_t count) {
    const std::string firsts = "ABCDEFGHIJKLMNOPQRSTUVWXYabcdefghijklmnopqrstuvwxy";
    const std::string rest = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::vector<std::string> twos;
    for (const char first : firsts) {
        for (const char second : rest) {
            const std::string name{first, second};
            if (name != "CE" && name != "OE") twos.push_back(name);
        }
    }
    std::size_t threes = count > twos.size() ? count - twos.size() : 0;
    std::vector<std::string> names;
    for (const std::string& two : twos) {
        if (names.size() == count) break;
        names.push_back(two);
        for (std::size_t k = 0; k < rest.size() && threes > 0; ++k, --threes) names.push_back(two + rest[k]);
    }
    return names;
}

// Names for the few signals that sort after all of sortedNames.
std::vector<std::string> lastNames(const std::string& prefix, std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) names.push_back("z" + prefix + std::to_string(i));
    return names;
}

using Names = std::vector<std::string>;

// The names from `first` on, `count` of them.
Names slice(const Names& names, std::size_t first, std::size_t count) {
    return Names(names.begin() + static_cast<std::ptrdiff_t>(first),
                 names.begin() + static_cast<std::ptrdiff_t>(std::min(names.size(), first + count)));
}

// A long product in parenthesised groups, so that it nests shallowly.
std::string grouped(const Names& names) {
    Names groups;
    for (std::size_t i = 0; i < names.size(); i += 256) groups.push_back("(" + joined(slice(names, i, 256), "&") + ")");
    return joined(groups, "&");
}

// NODEs for the signals and `count` NODEs of `body` each.
std::string nodesOf(const std::vector<std::string>& signals, std::size_t count, const std::string& body) {
    std::string source = kHeader;
    for (const std::string& name : signals) source += "NODE " + name + "\n";
    for (const std::string& q : lastNames("q", count)) source += "NODE " + q + "\n" + q + "=" + body + "\n";
    return source;
}

// S & D | (s1 | ... | sn) & Dall, D the product of factors of `choices`
// choices each.
std::string keptCandidatesSource(const std::vector<std::size_t>& choices) {
    const std::vector<std::string> s = sortedNames(2048);
    std::vector<std::string> d, factors;
    for (const std::size_t count : choices) {
        std::vector<std::string> alternatives;
        for (std::size_t length = 1; length <= count; ++length) {
            const std::vector<std::string> more = lastNames("d" + std::to_string(d.size()) + "_", length);
            alternatives.push_back(joined(more, "&"));
            d.insert(d.end(), more.begin(), more.end());
        }
        factors.push_back("(" + joined(alternatives, "|") + ")");
    }
    std::vector<std::string> signals = s;
    signals.insert(signals.end(), d.begin(), d.end());
    const std::string body = joined(s, "&") + "&" + joined(factors, "&") + "|(" + joined(s, "|") + ")&" + joined(d, "&");
    return nodesOf(signals, 64, body);
}

// W & U & (X1 | Y1) & ... & (X11 | Y11) & g | X1 & Y1 & ... & Y11 & ((e..) & U1 | ... | (..e) & U8):
// every 32nd signal in name order is a u, the others fill W (6000) and then
// the blocks (Xi of 80, Yi of 100). U is every u and Ug the u's whose number
// has bit g set, so that each u is held by the choices and by the extra
// terms of a set of groups of its own; the choices fail on each other only
// at the blocks, past every word of W.
std::string wordClassSource() {
    const std::size_t factors = 11, inW = 6000, inX = 80, inY = 100, groups = 8, perGroup = 44;
    std::size_t total = inW + factors * (inX + inY);
    total += total / 31 + 1;
    const std::vector<std::string> signals = sortedNames(total);
    std::vector<std::string> u, w, blocks;
    for (std::size_t i = 0; i < total; ++i) (i % 32 == 0 ? u : w).push_back(signals[i]);
    // W takes what the blocks leave too.
    blocks = slice(w, inW, factors * (inX + inY));
    const Names left = slice(w, inW + blocks.size(), w.size());
    w.resize(inW);
    w.insert(w.end(), left.begin(), left.end());
    std::vector<std::string> choiceFactors;
    for (std::size_t f = 0; f < factors; ++f) {
        const std::size_t x = f * (inX + inY);
        choiceFactors.push_back("(" + grouped(slice(blocks, x, inX)) + "|" + grouped(slice(blocks, x + inX, inY)) + ")");
    }
    const std::vector<std::string> e = lastNames("e", groups * perGroup);
    std::vector<std::string> extraGroups;
    for (std::size_t g = 0; g < groups; ++g) {
        std::vector<std::string> ug;
        for (std::size_t k = 0; k < u.size(); ++k) {
            if (((k % 255 + 1) >> g & 1) != 0) ug.push_back(u[k]);
        }
        extraGroups.push_back("(" + joined(slice(e, g * perGroup, perGroup), "|") + ")&" + grouped(ug));
    }
    std::vector<std::string> all = signals;
    all.insert(all.end(), e.begin(), e.end());
    all.push_back("zg");
    const std::string body = grouped(w) + "&" + grouped(u) + "&" + joined(choiceFactors, "&") + "&zg|" + grouped(blocks) +
                             "&(" + joined(extraGroups, "|") + ")";
    return nodesOf(all, 23, body);
}

// `pairs` factors (P | Q) over `count` signals, signal k in block k mod 2 * pairs.
std::string interleavedSource(std::size_t sums, std::size_t count, std::size_t pairs, const std::string& tail) {
    const std::vector<std::string> signals = sortedNames(count);
    std::vector<std::vector<std::string>> blocks(2 * pairs);
    for (std::size_t k = 0; k < count; ++k) blocks[k % blocks.size()].push_back(signals[k]);
    std::vector<std::string> factors;
    for (std::size_t f = 0; f < pairs; ++f) factors.push_back("(" + grouped(blocks[2 * f]) + "|" + grouped(blocks[2 * f + 1]) + ")");
    return nodesOf(signals, sums, joined(factors, "&") + tail);
}

void BM_SupersetKeptCandidates(benchmark::State& state) {
    static const std::string source = keptCandidatesSource({3, 3, 3, 3, 3, 2, 2, 2});
    compileCase(state, source, kFitFailed);
}
BENCHMARK(BM_SupersetKeptCandidates)->Unit(benchmark::kMillisecond);

void BM_SupersetNoColumns(benchmark::State& state) {
    static const std::string source = keptCandidatesSource(std::vector<std::size_t>(11, 2));
    compileCase(state, source, kFitFailed);
}
BENCHMARK(BM_SupersetNoColumns)->Unit(benchmark::kMillisecond);

void BM_SupersetClassAWord(benchmark::State& state) {
    static const std::string source = wordClassSource();
    compileCase(state, source, kFitFailed);
}
BENCHMARK(BM_SupersetClassAWord)->Unit(benchmark::kMillisecond);

void BM_LeftOutInterleavedBlocks(benchmark::State& state) {
    static const std::string source = interleavedSource(5, 32000, 12, "");
    compileCase(state, source, kFitFailed);
}
BENCHMARK(BM_LeftOutInterleavedBlocks)->Unit(benchmark::kMillisecond);

void BM_LeftOutInterleavedBlocksOrOne(benchmark::State& state) {
    static const std::string source = interleavedSource(6, 32000, 11, "|1");
    compileCase(state, source, "");
}
BENCHMARK(BM_LeftOutInterleavedBlocksOrOne)->Unit(benchmark::kMillisecond);

}  // namespace
