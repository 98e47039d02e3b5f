// The minimiser against the step-for-step reference on wide, blocky sums:
// terms that share whole blocks of literals (a block and its opposite
// polarities, blocks that differ in one literal), spread over many words
// with words of common literals between them, and cubes of a few signals
// whose merges one by one leave terms that may cover others. These are the
// sums where the literals that terms share decide how supersets are found.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "reference_synthesis.h"
#include "sop_notation.h"
#include "synthesis/expansion.h"

namespace {

// Names that sort as their numbers do: a family letter, then four digits.
std::string named(char family, int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%c%04d", family, number);
    return text;
}

// The literals of `signals` of a family, negated where `negated(k)` says
// for the k-th of them.
RawTerm block(char family, const std::vector<int>& signals, const std::function<bool(int)>& negated) {
    RawTerm term;
    for (std::size_t k = 0; k < signals.size(); ++k) {
        term.push_back(RawLiteral{named(family, signals[k]), negated(static_cast<int>(k))});
    }
    return term;
}

std::vector<int> numbers(int from, int count, int step = 1) {
    std::vector<int> list;
    for (int k = 0; k < count; ++k) list.push_back(from + k * step);
    return list;
}

// Every minterm over z0 .. z(count-1), z0 changing fastest.
RawSop minterms(int count) {
    RawSop sum;
    for (int value = 0; value < (1 << count); ++value) {
        sum.push_back(block('z', numbers(0, count), [value](int k) { return ((value >> k) & 1) != 0; }));
    }
    return sum;
}

RawSop anyOf(std::vector<RawTerm> terms) { return RawSop(terms.begin(), terms.end()); }

RawTerm with(RawTerm term, const RawTerm& more) {
    term.insert(term.end(), more.begin(), more.end());
    return term;
}

RawSop joined(RawSop sum, const RawSop& more) {
    sum.insert(sum.end(), more.begin(), more.end());
    return sum;
}

// Literals that every term holds, as an AND with a wide product gives; they
// fill words of their own between the blocks.
RawSop withCommon(const RawSop& sum, const std::vector<int>& signals) {
    return reference::product(sum, RawSop{block('c', signals, [](int) { return false; })});
}

const auto plain = [](int) { return false; };
const auto negated = [](int) { return true; };
// Over blocks of 32 signals.
const auto firstHalfPlain = [](int k) { return k >= 16; };
const auto firstHalfNegated = [](int k) { return k < 16; };

struct Case {
    const char* name;
    RawSop input;
};

std::vector<Case> blockyCases() {
    // Blocks of 32 signals, a word of literals each.
    const std::vector<int> wide = numbers(0, 32);
    const RawTerm b1 = block('a', wide, firstHalfPlain);
    const RawTerm b2 = block('a', wide, firstHalfNegated);
    // Block signals named to sort between common ones, one every 80 of them
    // (two and a half words): the block spans many words with zero words
    // between.
    const std::vector<int> spreadSignals = numbers(0, 4, 80);
    auto spread = [&](const std::function<bool(int)>& polarity) {
        RawTerm term;
        for (std::size_t k = 0; k < spreadSignals.size(); ++k) {
            term.push_back(RawLiteral{named('c', spreadSignals[k]) + "x", polarity(static_cast<int>(k))});
        }
        return term;
    };
    const auto alternate = [](int k) { return k % 2 == 1; };
    const auto otherAlternate = [](int k) { return k % 2 == 0; };
    RawTerm b1Flipped = b1;
    b1Flipped[20].negated = !b1Flipped[20].negated;
    RawTerm b1Short = b1;
    b1Short.erase(b1Short.begin() + 7);
    // Blocks over signals of their own: a term holds one of them, and
    // zero words where the others are.
    const RawTerm d1 = block('d', wide, alternate);
    const RawTerm e1 = block('e', numbers(0, 40), plain);

    return {
        {"blocks of opposite polarities before cube pairs, common literals between",
         withCommon(reference::product(minterms(4), anyOf({b1, b2})), numbers(0, 40))},
        {"the same blocks across many words with zero words between",
         withCommon(reference::product(minterms(3), anyOf({spread(alternate), spread(otherAlternate)})),
                    numbers(0, 250))},
        {"blocks over signals of their own, zero words between",
         reference::product(minterms(3), anyOf({b1, d1, e1, with(b2, e1)}))},
        {"plain, negated and mixed blocks",
         reference::product(minterms(3), anyOf({block('a', wide, plain), block('a', wide, negated), b1}))},
        {"blocks that merge: one literal flipped",
         withCommon(reference::product(minterms(3), anyOf({b1, b1Flipped})), numbers(0, 40))},
        {"a block and the same block less one literal, which covers it",
         reference::product(minterms(3), anyOf({b1, b1Short}))},
        {"merged cube terms that cover longer block terms",
         joined(reference::product(minterms(4), anyOf({b1})),
                anyOf({with(b1, block('z', {0, 1}, plain)),
                       with(with(b1, block('z', {0, 2}, negated)), block('w', {1}, plain)),
                       with(with(b2, block('z', {1}, plain)), block('w', {2}, plain))}))},
        {"terms that differ in the blocks alone, covering in the first pass",
         joined(reference::product(minterms(3), anyOf({b1, b2})),
                anyOf({with(with(b1, block('z', {0, 1, 2}, plain)), block('w', {0}, plain)),
                       with(with(b2, block('z', {0, 1, 2}, negated)), block('w', {0}, negated))}))},
        {"a literal of a few wide terms beside a large cube, the merged one covering another",
         joined(reference::product(minterms(6), anyOf({block('y', {0}, plain)})),
                reference::product(
                    anyOf({with(block('z', {0, 1}, plain), block('w', {0}, plain)),
                           with(with(block('z', {0}, plain), block('z', {1}, negated)), block('w', {0}, plain)),
                           with(block('z', {0, 2}, plain), block('w', {0}, plain))}),
                    anyOf({with(b1, block('x', {0}, plain))})))},
        {"a cube merged away to the common literals alone, which cover every other term",
         withCommon(joined(minterms(4), anyOf({block('w', {0, 1}, plain), b1})), numbers(0, 40))},
    };
}

TEST(MinimizerAbsorption, MatchesReferenceOnBlockyWideTerms) {
    for (const Case& c : blockyCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(show(minimizeSumOfProducts(c.input)), show(reference::minimize(c.input)));
    }
}

// Random blocky sums: a cube of a few signals times an OR of blocks drawn
// from one pool (some near copies of others), common literals, and terms
// that add or drop a few literals of those, so that covers go both ways.
class BlockySums {
public:
    explicit BlockySums(unsigned seed) : random_(seed) {}

    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

    RawSop sum() {
        const int pool = 40 + below(120);
        std::vector<RawTerm> blocks;
        for (int b = 0, count = 1 + below(4); b < count; ++b) {
            if (!blocks.empty() && below(3) == 0) {
                RawTerm near = blocks[static_cast<std::size_t>(below(static_cast<int>(blocks.size())))];
                near[static_cast<std::size_t>(below(static_cast<int>(near.size())))].negated ^= true;
                blocks.push_back(near);
                continue;
            }
            std::vector<int> signals;
            for (int s = 0; s < pool; ++s) {
                if (below(3) == 0) signals.push_back(s);
            }
            if (signals.empty()) signals.push_back(below(pool));
            const bool polarity = below(2) == 1;
            blocks.push_back(block('b', signals, [&](int) { return below(4) == 0 ? !polarity : polarity; }));
        }
        RawSop sum = reference::product(minterms(1 + below(4)), RawSop(blocks.begin(), blocks.end()));
        for (int extra = below(6); extra > 0; --extra) {
            RawTerm term = sum[static_cast<std::size_t>(below(static_cast<int>(sum.size())))];
            if (below(2) == 0) {
                term.erase(term.begin() + below(static_cast<int>(term.size())));
            } else {
                term.push_back(RawLiteral{named('w', below(3)), below(2) == 1});
            }
            sum.push_back(term);
        }
        if (below(2) == 0) sum = withCommon(sum, numbers(0, below(80), 1 + below(3)));
        return sum;
    }

private:
    std::mt19937 random_;
};

TEST(MinimizerAbsorption, MatchesReferenceOnRandomBlockySums) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        const RawSop input = BlockySums(seed).sum();
        ASSERT_EQ(show(minimizeSumOfProducts(input)), show(reference::minimize(input))) << "seed " << seed;
    }
}

}  // namespace
