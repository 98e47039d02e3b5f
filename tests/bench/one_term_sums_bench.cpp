// Sums whose raw expansion is large but that minimise to one or two terms:
// what they cost is the work on the way there, not the result. On the
// ATF1504AS in TQFP100, the whole in-memory compile of:
// - separators: 62 registered outputs whose data, .CE, .PRESET and .RESET are
//   each `P & F | (f1 | ... | f480) & zg | zg`, P 3072 terms, F 480 fillers;
// - colliding halves: 64 NODEs of eleven `(X | Y)` factors over a pool of 520
//   NODEs, `& zg | zg`, X and Y chosen so that their literals' hash words XOR
//   alike under the unkeyed hash; and the same with X and Y at random;
// - rounds: 64 NODEs of 1575 rounds `X = (X | c) & c` over eleven `(a | b)`;
// - a wide AND: 13 NODEs (the most that fit in 1 MiB) of eleven `(z | !z)`
//   factors `& (A | g) & (A)`, A the AND of 8000 NODEs without an equation.
// Separators, rounds and the wide AND also at half as many.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/whole_compile.h"

namespace {

const std::string kHeader = "DEVICE ATF1504AS\nPACKAGE TQFP100\n";
const std::string kFitFailed = "ATF1504 fitting failed";

// Pins of the ATF1504AS in TQFP100 that need no special role, past the
// first four (87 is the clock).
const std::vector<int> kOutputPins = {14, 13, 12, 10, 9,  8,  6,  100, 99, 98, 97, 96, 94, 93, 92,
                                      37, 36, 35, 33, 32, 31, 30, 29,  25, 23, 21, 20, 19, 17, 16,
                                      40, 41, 42, 44, 45, 46, 47, 48,  52, 54, 56, 57, 58, 60, 61,
                                      63, 64, 65, 67, 68, 69, 71, 75,  76, 79, 80, 81, 83, 84, 85};

std::vector<std::string> numbered(const std::string& prefix, std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

// The prefix and `index` in base 63, the shortest names the language allows
// after it. None is a keyword: no keyword starts with a lower-case letter, and
// those that start with `A` are longer than four characters.
std::vector<std::string> shortNames(const std::string& prefix, std::size_t count) {
    const std::string digits = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        std::string suffix;
        std::size_t rest = i;
        do {
            suffix.insert(suffix.begin(), digits[rest % digits.size()]);
            rest /= digits.size();
        } while (rest != 0);
        names.push_back(prefix + suffix);
    }
    return names;
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? separator : "") + parts[i];
    return text;
}

std::string nodes(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += "NODE " + name + "\n";
    return text;
}

// (z0 | !z0) & ... : 2^n terms that merge down to one.
std::string tautologies(const std::vector<std::string>& names) {
    std::vector<std::string> factors;
    for (const std::string& name : names) factors.push_back("(" + name + "|!" + name + ")");
    return joined(factors, "&");
}

std::string separatorSource(std::size_t outputs) {
    const std::vector<std::string> zs = numbered("z", 10);
    const std::vector<std::string> fillers = shortNames("f", 480);
    std::string source = kHeader + "PIN 87 clk INPUT GCLK1\n";
    const std::string registered = " REGISTERED GCLK1 RESET PRODUCT CE PRODUCT PRESET PRODUCT\n";
    const std::vector<std::string> qs = numbered("q", outputs);
    for (std::size_t k = 0; k < outputs; ++k) {
        source += k < kOutputPins.size() ? "PIN " + std::to_string(kOutputPins[k]) + " " + qs[k] + " OUTPUT"
                                         : "NODE " + qs[k];
        source += registered;
    }
    source += nodes(zs) + nodes({"w0", "w1", "zg"}) + nodes(fillers);
    const std::string body = tautologies(zs) + "&(w0|!w0&w1|!w0&!w1)&" + joined(fillers, "&") + "|(" +
                             joined(fillers, "|") + ")&zg|zg\n";
    for (const std::string& q : qs) {
        for (const char* suffix : {"", ".CE", ".PRESET", ".RESET"}) source += q + suffix + "=" + body;
    }
    return source;
}

// The literal hash as it was before it was keyed, which anyone could
// compute: the splitmix64 finaliser of the literal's code.
std::uint64_t unkeyedHash(std::uint64_t code) {
    std::uint64_t x = code + 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

constexpr std::size_t kCandidates = 72;

// The first subset of `words` whose XOR is zero (Gaussian elimination over
// GF(2)), as positions; empty when the words are independent.
std::vector<std::size_t> dependentSubset(const std::vector<std::uint64_t>& words) {
    std::uint64_t pivots[64] = {};
    std::bitset<kCandidates> sources[64];
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::uint64_t word = words[i];
        std::bitset<kCandidates> used;
        used.set(i);
        while (word != 0) {
            const int top = 63 - std::countl_zero(word);
            if (pivots[top] == 0) {
                pivots[top] = word;
                sources[top] = used;
                break;
            }
            word ^= pivots[top];
            used ^= sources[top];
        }
        if (word != 0) continue;
        std::vector<std::size_t> subset;
        for (std::size_t k = 0; k <= i; ++k) {
            if (used.test(k)) subset.push_back(k);
        }
        return subset;
    }
    return {};
}

// X and Y of 8 to 19 names each, which `unused` then loses: with `collide`,
// the halves of a subset of 72 shuffled names whose hash words XOR to zero;
// otherwise the next names in order.
std::pair<std::vector<std::string>, std::vector<std::string>> halves(
    std::vector<std::string>& unused, const std::vector<std::string>& signals, bool collide, std::mt19937& random) {
    std::vector<std::string> x, y;
    if (collide) {
        std::vector<std::string> subset;
        while (subset.size() < 16 || subset.size() > 38) {
            std::shuffle(unused.begin(), unused.end(), random);
            std::vector<std::uint64_t> words;
            for (std::size_t k = 0; k < kCandidates; ++k) {
                // A plain literal's code: twice its name's rank among the
                // expression's names, sorted bytewise.
                const auto rank = std::lower_bound(signals.begin(), signals.end(), unused[k]) - signals.begin();
                words.push_back(unkeyedHash(2 * static_cast<std::uint64_t>(rank)));
            }
            subset.clear();
            for (std::size_t k : dependentSubset(words)) subset.push_back(unused[k]);
        }
        std::shuffle(subset.begin(), subset.end(), random);
        x.assign(subset.begin(), subset.begin() + subset.size() / 2);
        y.assign(subset.begin() + subset.size() / 2, subset.end());
    } else {
        std::uniform_int_distribution<std::size_t> size(8, 19);
        const std::size_t xSize = size(random), ySize = size(random);
        x.assign(unused.begin(), unused.begin() + xSize);
        y.assign(unused.begin() + xSize, unused.begin() + xSize + ySize);
    }
    for (const std::vector<std::string>* half : {&x, &y}) {
        for (const std::string& name : *half) unused.erase(std::find(unused.begin(), unused.end(), name));
    }
    return {x, y};
}

std::string halvesSource(std::size_t count, bool collide) {
    std::vector<std::string> pool;
    for (int i = 0; i < 520; ++i) {
        const std::string digits = std::to_string(i);
        pool.push_back("n" + std::string(3 - digits.size(), '0') + digits);
    }
    std::vector<std::string> signals = pool;
    signals.push_back("zg");
    std::sort(signals.begin(), signals.end());

    std::mt19937 random(1);
    std::vector<std::string> unused = pool;
    std::shuffle(unused.begin(), unused.end(), random);
    std::vector<std::string> factors;
    for (int f = 0; f < 11; ++f) {
        const auto [x, y] = halves(unused, signals, collide, random);
        factors.push_back("(" + joined(x, "&") + "|" + joined(y, "&") + ")");
    }
    const std::vector<std::string> qs = numbered("q", count);
    std::string source = kHeader + "PIN 14 zg INPUT\n" + nodes(pool) + nodes(qs);
    const std::string body = joined(factors, "&") + "&" + joined(unused, "&") + "&zg|zg\n";
    for (const std::string& q : qs) source += q + "=" + body;
    return source;
}

std::string roundsSource(std::size_t count, std::size_t rounds) {
    std::vector<std::string> ab, pairs;
    for (int i = 0; i < 11; ++i) {
        const std::string a = "a" + std::to_string(i), b = "b" + std::to_string(i);
        ab.insert(ab.end(), {a, b});
        pairs.push_back("(" + a + "|" + b + ")");
    }
    const std::vector<std::string> cs = shortNames("c", rounds);
    const std::vector<std::string> qs = numbered("q", count);
    std::string body = std::string(rounds, '(') + joined(pairs, "&");
    for (const std::string& c : cs) body += "|" + c + ")&" + c;
    std::string source = kHeader + nodes(ab) + nodes(cs) + nodes(qs);
    for (const std::string& q : qs) source += q + "=" + body + "\n";
    return source;
}

std::string wideAndSource(std::size_t count) {
    const std::vector<std::string> zs = numbered("z", 11);
    const std::vector<std::string> wide = shortNames("A", 8000);
    const std::vector<std::string> qs = numbered("q", count);
    const std::string product = joined(wide, "&");
    const std::string body = tautologies(zs) + "&(" + product + "|g)&(" + product + ")\n";
    std::string source = kHeader + nodes(zs) + nodes({"g"}) + nodes(wide) + nodes(qs);
    for (const std::string& q : qs) source += q + "=" + body;
    return source;
}

void compile(benchmark::State& state, const std::string& source, const std::string& expected) {
    compileWhole(state, "one_term.pld", source, expected);
}

void BM_OneTermSeparators62(benchmark::State& state) {
    static const std::string source = separatorSource(62);
    compile(state, source, kFitFailed);
}
BENCHMARK(BM_OneTermSeparators62)->Unit(benchmark::kMillisecond);

void BM_OneTermSeparators31(benchmark::State& state) {
    static const std::string source = separatorSource(31);
    compile(state, source, kFitFailed);
}
BENCHMARK(BM_OneTermSeparators31)->Unit(benchmark::kMillisecond);

void BM_OneTermCollidingHalves(benchmark::State& state) {
    static const std::string source = halvesSource(64, true);
    compile(state, source, "");
}
BENCHMARK(BM_OneTermCollidingHalves)->Unit(benchmark::kMillisecond);

void BM_OneTermRandomHalves(benchmark::State& state) {
    static const std::string source = halvesSource(64, false);
    compile(state, source, "");
}
BENCHMARK(BM_OneTermRandomHalves)->Unit(benchmark::kMillisecond);

void BM_OneTermRounds64(benchmark::State& state) {
    static const std::string source = roundsSource(64, 1575);
    compile(state, source, kFitFailed);
}
BENCHMARK(BM_OneTermRounds64)->Unit(benchmark::kMillisecond);

void BM_OneTermRounds32(benchmark::State& state) {
    static const std::string source = roundsSource(32, 1575);
    compile(state, source, kFitFailed);
}
BENCHMARK(BM_OneTermRounds32)->Unit(benchmark::kMillisecond);

void BM_OneTermWideAnd13(benchmark::State& state) {
    static const std::string source = wideAndSource(13);
    compile(state, source, kFitFailed);
}
BENCHMARK(BM_OneTermWideAnd13)->Unit(benchmark::kMillisecond);

void BM_OneTermWideAnd6(benchmark::State& state) {
    static const std::string source = wideAndSource(6);
    compile(state, source, kFitFailed);
}
BENCHMARK(BM_OneTermWideAnd6)->Unit(benchmark::kMillisecond);

}  // namespace
