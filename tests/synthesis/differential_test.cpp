// The fast expansion and minimiser against the step-for-step reference, term
// for term and in order, on many random inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "reference_synthesis.h"
#include "sop_notation.h"
#include "synthesis/bounded_expansion.h"
#include "synthesis/expansion.h"
#include "synthesis/expansion_budget.h"
#include "ir/hash_key.h"
#include "synthesis/term_set.h"

namespace {

class RandomSops {
public:
    explicit RandomSops(unsigned seed) : random_(seed) {}

    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

    // Names that share prefixes and differ only in case, to exercise the literal order.
    std::vector<std::string> signals(int count) {
        static const std::vector<std::string> pool = {"A", "AB", "B", "a", "Q1", "Q10", "Q2", "x", "x_1", "_y"};
        std::vector<std::string> chosen = pool;
        std::shuffle(chosen.begin(), chosen.end(), random_);
        chosen.resize(static_cast<std::size_t>(count));
        return chosen;
    }

    RawTerm termOver(const std::vector<std::string>& names, int maxLength) {
        RawTerm term;
        const int length = below(maxLength + 1);
        for (int i = 0; i < length; ++i) {
            term.push_back(RawLiteral{names[static_cast<std::size_t>(below(static_cast<int>(names.size())))],
                                   below(2) == 1});
        }
        return term;
    }

    // Free-form sums: repeats, permuted copies, contradictions and constants.
    RawSop anySum() {
        const std::vector<std::string> names = signals(1 + below(5));
        const int terms = below(below(4) == 0 ? 60 : 20);
        RawSop sum;
        for (int i = 0; i < terms; ++i) {
            const int kind = below(10);
            if (kind == 0 && !sum.empty()) {
                RawTerm copy = sum[static_cast<std::size_t>(below(static_cast<int>(sum.size())))];
                std::shuffle(copy.begin(), copy.end(), random_);
                sum.push_back(copy);
            } else if (kind == 1) {
                sum.push_back(RawTerm{});
            } else {
                sum.push_back(termOver(names, 1 + below(5)));
            }
        }
        return sum;
    }

    // Minterms and cubes of a few signals, the shape that merges the most.
    RawSop cubes() {
        const std::vector<std::string> names = signals(2 + below(5));
        const int width = static_cast<int>(names.size());
        std::vector<int> values(1u << width);
        for (int v = 0; v < (1 << width); ++v) values[static_cast<std::size_t>(v)] = v;
        std::shuffle(values.begin(), values.end(), random_);
        values.resize(static_cast<std::size_t>(below(static_cast<int>(values.size()) + 1)));
        RawSop sum;
        for (int value : values) {
            RawTerm term;
            for (int bit = 0; bit < width; ++bit) {
                if (below(6) == 0) continue;  // now and then a cube, not a minterm
                term.push_back(RawLiteral{names[static_cast<std::size_t>(bit)], ((value >> bit) & 1) == 0});
            }
            sum.push_back(term);
        }
        return sum;
    }

    // Wide terms over many signals that cover and merge with each other:
    // variations of one core term, some with a literal flipped.
    RawSop wideVariations() {
        const int signalCount = 20 + below(300);
        RawTerm core;
        for (int i = 0, length = 5 + below(60); i < length; ++i) {
            core.push_back(RawLiteral{"n" + std::to_string(below(signalCount)), below(2) == 1});
        }
        RawSop sum;
        for (int i = 0, terms = 1 + below(40); i < terms; ++i) {
            RawTerm term;
            if (!sum.empty() && below(3) == 0) {
                term = sum[static_cast<std::size_t>(below(static_cast<int>(sum.size())))];
                if (!term.empty()) term[static_cast<std::size_t>(below(static_cast<int>(term.size())))].negated ^= true;
            } else {
                for (const RawLiteral& literal : core) {
                    if (below(8) != 0) term.push_back(literal);
                }
                for (int extra = below(3); extra > 0; --extra) {
                    term.push_back(RawLiteral{"n" + std::to_string(below(signalCount)), below(2) == 1});
                }
            }
            sum.push_back(term);
        }
        return sum;
    }

    // A sum whose terms all share some literals, as an AND with a wide product gives.
    RawSop withSharedLiterals(RawSop sum) {
        const RawTerm shared = termOver(signals(1 + below(6)), 4);
        for (RawTerm& term : sum) {
            const auto at = term.begin() + below(static_cast<int>(term.size()) + 1);
            term.insert(at, shared.begin(), shared.end());
        }
        return sum;
    }

    ExpressionPtr expression(int depth, const std::vector<std::string>& names) {
        if (depth == 0 || below(4) == 0) {
            if (below(8) == 0) return C(below(2) == 1);
            return S(names[static_cast<std::size_t>(below(static_cast<int>(names.size())))]);
        }
        switch (below(4)) {
            case 0:
                return Not(expression(depth - 1, names));
            case 1:
                return And(expression(depth - 1, names), expression(depth - 1, names));
            case 2:
                return Or(expression(depth - 1, names), expression(depth - 1, names));
            default:
                return Xor(expression(depth - 1, names), expression(depth - 1, names));
        }
    }

private:
    std::mt19937 random_;
};

TEST(Differential, MinimizerMatchesReferenceOnFreeFormSums) {
    RandomSops random(20240601);
    for (int round = 0; round < 4000; ++round) {
        const RawSop input = random.anySum();
        ASSERT_EQ(show(minimizeSumOfProducts(input)), show(reference::minimize(input))) << show(input);
    }
}

TEST(Differential, MinimizerMatchesReferenceOnMintermsAndCubes) {
    RandomSops random(77);
    for (int round = 0; round < 2000; ++round) {
        const RawSop input = random.cubes();
        ASSERT_EQ(show(minimizeSumOfProducts(input)), show(reference::minimize(input))) << show(input);
    }
}

TEST(Differential, MinimizerMatchesReferenceOnWideTerms) {
    RandomSops random(31337);
    for (int round = 0; round < 1500; ++round) {
        const RawSop input = random.wideVariations();
        ASSERT_EQ(show(minimizeSumOfProducts(input)), show(reference::minimize(input))) << show(input);
    }
}

TEST(Differential, MinimizerMatchesReferenceWhenTermsShareLiterals) {
    RandomSops random(9001);
    for (int round = 0; round < 3000; ++round) {
        const RawSop input = random.withSharedLiterals(round % 2 == 0 ? random.anySum() : random.cubes());
        ASSERT_EQ(show(minimizeSumOfProducts(input)), show(reference::minimize(input))) << show(input);
    }
}

// Blocks of literals that span several words and that the terms hold all or
// none of, beside a signal that comes with the block in one polarity and
// without it in the other: the terms on either side of that signal differ
// in the block too, so they must never merge, whatever the minimiser leaves
// out of its own words. Literals that every term holds fill the first word
// now and then, so that the signal is alone there and the block starts on
// the next word.
TEST(Differential, MinimizerMatchesReferenceWhereBlocksSpanWords) {
    std::mt19937 random(1701);
    auto below = [&random](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); };
    for (int round = 0; round < 300; ++round) {
        const int zs = 1 + below(4);
        RawTerm block;
        for (int i = 0, width = 40 + below(200); i < width; ++i) {
            block.push_back(RawLiteral{"b" + std::to_string(1000 + i), below(6) == 0});
        }
        RawTerm everywhere;
        if (below(2) == 0) {
            for (int i = 0; i < 32 - zs - 1; ++i) everywhere.push_back(RawLiteral{"a5" + std::to_string(10 + i), false});
        }
        // The signal beside the block sorts before it, after it, or among it.
        const std::string beside = below(2) == 0 ? "a" : below(2) == 0 ? "c" : "b1000x";
        RawSop sum;
        for (int value = 0; value < (1 << zs); ++value) {
            RawTerm z = everywhere;
            for (int bit = 0; bit < zs; ++bit) z.push_back(RawLiteral{"a" + std::to_string(bit), ((value >> bit) & 1) == 0});
            RawTerm with = z;
            with.push_back(RawLiteral{beside, false});
            with.insert(with.end(), block.begin(), block.end());
            RawTerm without = z;
            without.push_back(RawLiteral{beside, true});
            if (below(4) != 0) sum.push_back(with);
            if (below(4) != 0) sum.push_back(without);
        }
        std::shuffle(sum.begin(), sum.end(), random);
        ASSERT_EQ(show(minimizeSumOfProducts(sum)), show(reference::minimize(sum))) << show(sum);
    }
}

// prefix0000, prefix0001, ...: names whose bytewise order is their number's.
std::string sortedName(const std::string& prefix, int number) {
    const std::string digits = std::to_string(number);
    return prefix + std::string(4 - digits.size(), '0') + digits;
}

RawTerm joinedTerms(const std::vector<RawTerm>& parts) {
    RawTerm term;
    for (const RawTerm& part : parts) term.insert(term.end(), part.begin(), part.end());
    return term;
}

// S & D | (s1 | ... | sn) & Dall: the terms of S & D hold every s, each term
// of the other part one s and every literal of D, whose choices are an
// antichain of terms of different lengths; so no term covers another and
// none merge. With D of just under or just over n choices, each s is held by
// just under or just over half of the terms: the search for supersets meets
// candidates that every further s keeps.
TEST(Differential, MinimizerMatchesReferenceOnSumsWhereEveryColumnKeepsTheCandidates) {
    struct Case {
        int signals;
        std::vector<int> choices;  // of each factor of D: terms of 1, 2, ... literals
        bool parted;               // the terms of one s first
    };
    const Case cases[] = {
        {70, {4, 4, 4}, false},  // 64 choices: each s held by 65 of 134 terms
        {70, {3, 5, 5}, false},  // 75 choices: by 76 of 145
        {70, {4, 4, 4}, true},   {70, {3, 5, 5}, true}, {20, {2, 3, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.signals) + " signals, " + std::to_string(c.choices.size()) + " factors" +
                     (c.parted ? ", parted first" : ""));
        RawTerm everyS, everyD;
        for (int i = 0; i < c.signals; ++i) everyS.push_back(RawLiteral{sortedName("s", i), false});
        std::vector<RawSop> factors;
        int next = 0;
        for (int count : c.choices) {
            RawSop factor;
            for (int length = 1; length <= count; ++length) {
                RawTerm choice;
                for (int k = 0; k < length; ++k) choice.push_back(RawLiteral{sortedName("d", next++), false});
                everyD.insert(everyD.end(), choice.begin(), choice.end());
                factor.push_back(choice);
            }
            factors.push_back(factor);
        }
        RawSop d{RawTerm{}};
        for (const RawSop& factor : factors) d = reference::product(d, factor);
        RawSop whole, parted;
        for (const RawTerm& choice : d) whole.push_back(joinedTerms({everyS, choice}));
        for (const RawLiteral& s : everyS) parted.push_back(joinedTerms({RawTerm{s}, everyD}));
        RawSop sum = c.parted ? parted : whole;
        sum.insert(sum.end(), (c.parted ? whole : parted).begin(), (c.parted ? whole : parted).end());
        const SumOfProducts minimised = minimizeSumOfProducts(sum);
        ASSERT_EQ(show(minimised), show(reference::minimize(sum)));
        EXPECT_EQ(minimised.size(), sum.size());
    }
}

// Terms that each hold most literals: a block W and one u of each word, the
// blocks Xi or Yi of a choice and g; beside them, a few terms that hold
// every X and Y, an e of their own and the u of some groups. Each u is held
// by the choices and by a set of groups of its own, so its word is never
// left out; every literal of a choice is held by more than half of the
// terms, so none has a column of holders; and the choices differ from each
// other only in the blocks, past every word of W.
TEST(Differential, MinimizerMatchesReferenceWhereEveryLiteralOfAWordIsHeldByMostTerms) {
    for (const auto& [blockWidth, factors, groups] : {std::tuple{120, 4, 3}, {200, 3, 4}, {60, 5, 2}}) {
        SCOPED_TRACE(std::to_string(blockWidth) + " signals in W, " + std::to_string(factors) + " factors, " +
                     std::to_string(groups) + " groups");
        // Every 32nd signal in name order is a u; the others fill W, then the blocks.
        const int blockSignals = factors * 7;
        const int total = (blockWidth + blockSignals) * 32 / 31 + 1;
        RawTerm w, us;
        std::vector<RawTerm> blocks(2 * static_cast<std::size_t>(factors));
        int filled = 0;
        for (int i = 0; i < total; ++i) {
            const RawLiteral literal{sortedName("v", i), false};
            if (i % 32 == 0) {
                us.push_back(literal);
            } else if (filled < blockWidth) {
                w.push_back(literal);
                ++filled;
            } else {
                // Xi of three signals, Yi of four.
                const int at = (filled++ - blockWidth) % blockSignals;
                const int factor = at / 7;
                blocks[static_cast<std::size_t>(2 * factor + (at % 7 < 3 ? 0 : 1))].push_back(literal);
            }
        }
        RawSop choices{joinedTerms({w, us, RawTerm{RawLiteral{"zg", false}}})};
        for (int f = 0; f < factors; ++f) {
            choices = reference::product(
                choices, RawSop{blocks[static_cast<std::size_t>(2 * f)], blocks[static_cast<std::size_t>(2 * f + 1)]});
        }
        RawSop sum = choices;
        const RawTerm everyBlock = joinedTerms(blocks);
        for (int g = 0; g < groups; ++g) {
            RawTerm groupUs;
            for (std::size_t k = 0; k < us.size(); ++k) {
                if (((k % 7 + 1) >> g & 1) != 0) groupUs.push_back(us[k]);
            }
            for (int e = 0; e < 2; ++e) {
                sum.push_back(joinedTerms({everyBlock, groupUs, RawTerm{RawLiteral{sortedName("e", 2 * g + e), false}}}));
            }
        }
        const SumOfProducts minimised = minimizeSumOfProducts(sum);
        ASSERT_EQ(show(minimised), show(reference::minimize(sum)));
        EXPECT_EQ(minimised.size(), sum.size());
    }
}

// (P1 | Q1) & ... & (Pk | Qk) with the blocks interleaved through the name
// order, signal j in block j mod the period: past the first words, every
// word holds only classes that earlier words hold, and is left out and
// restored. Now and then a factor (z | !z), so that terms merge while words
// are left out; a period longer than the blocks, so that some words hold a
// signal that no block takes; a signal of its own in one word, so that that
// word is kept; and an OR with the empty term, which covers every other.
TEST(Differential, MinimizerMatchesReferenceWhereInterleavedBlocksRepeatInEveryWord) {
    struct Case {
        int factors;
        int signals;
        int period;
        bool merging;
        bool own;
        bool one;
    };
    const Case cases[] = {
        {4, 200, 8, false, false, false}, {4, 200, 8, true, false, false}, {5, 330, 10, false, true, false},
        {5, 330, 13, true, false, false}, {6, 260, 12, false, false, true}, {3, 150, 7, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.factors) + " factors, " + std::to_string(c.signals) + " signals, period " +
                     std::to_string(c.period) + (c.merging ? ", merging" : "") + (c.own ? ", a signal of its own" : "") +
                     (c.one ? ", | 1" : ""));
        std::vector<RawTerm> blocks(2 * static_cast<std::size_t>(c.factors));
        RawTerm untaken;
        for (int i = 0; i < c.signals; ++i) {
            const RawLiteral literal{sortedName("b", i), false};
            const auto block = static_cast<std::size_t>(i % c.period);
            (block < blocks.size() ? blocks[block] : untaken).push_back(literal);
        }
        RawSop sum{c.merging ? RawTerm{RawLiteral{"a", false}} : RawTerm{}};
        if (c.merging) sum.push_back(RawTerm{RawLiteral{"a", true}});
        for (int f = 0; f < c.factors; ++f) {
            sum = reference::product(
                sum, RawSop{blocks[static_cast<std::size_t>(2 * f)], blocks[static_cast<std::size_t>(2 * f + 1)]});
        }
        if (!untaken.empty()) sum = reference::product(sum, RawSop{untaken});
        // A signal among the later words that only the first terms hold.
        if (c.own) {
            for (std::size_t t = 0; t < sum.size() / 3; ++t) sum[t].push_back(RawLiteral{"b0100x", false});
        }
        if (c.one) sum.push_back(RawTerm{});
        const SumOfProducts minimised = minimizeSumOfProducts(sum);
        ASSERT_EQ(show(minimised), show(reference::minimize(sum)));
        EXPECT_EQ(minimised.size(), c.one ? 1u : std::size_t{1} << c.factors);
    }
}

TEST(Differential, ExpansionMatchesReferenceOnRandomExpressions) {
    RandomSops random(4242);
    int compared = 0;
    for (int round = 0; round < 3000; ++round) {
        const ExpressionPtr expr = random.expression(1 + random.below(5), random.signals(1 + random.below(4)));
        try {
            checkExpansionBudget(expr, "test");
        } catch (const std::runtime_error&) {
            continue;  // too large for the reference
        }
        const RawSop raw = reference::expand(expr);
        ASSERT_EQ(show(toSumOfProducts(expr)), show(raw));
        if (raw.size() <= 300) {
            ASSERT_EQ(show(minimizeSumOfProducts(raw)), show(reference::minimize(raw))) << show(raw);
            ++compared;
        }
    }
    EXPECT_GT(compared, 2000);
}

// Expressions for the expansion that synthesis minimises: few signals, so
// that literals repeat within terms and terms repeat within sums, and
// complements nested in complements, where such repeats decide the order.
class RepeatingExpressions {
public:
    explicit RepeatingExpressions(unsigned seed) : random_(seed) {}

    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

    ExpressionPtr expression(int depth) {
        names_ = {"a", "b", "c", "d"};
        names_.resize(static_cast<std::size_t>(1 + below(4)));
        shared_.clear();
        return node(depth);
    }

private:
    ExpressionPtr node(int depth) {
        if (depth == 0 || below(5) == 0) {
            if (below(10) == 0) return C(below(2) == 1);
            return S(names_[static_cast<std::size_t>(below(static_cast<int>(names_.size())))]);
        }
        // Now and then a subtree reached through two pointers, as NODE lowering makes them.
        if (!shared_.empty() && below(8) == 0) return shared_[static_cast<std::size_t>(below(static_cast<int>(shared_.size())))];
        ExpressionPtr made;
        switch (below(7)) {
            case 0:
            case 1:
                made = Not(node(depth - 1));
                break;
            case 2:
            case 3:
                made = And(node(depth - 1), node(depth - 1));
                break;
            case 4:
            case 5:
                made = Or(node(depth - 1), node(depth - 1));
                break;
            default:
                made = Xor(node(depth - 1), node(depth - 1));
                break;
        }
        shared_.push_back(made);
        return made;
    }

    std::mt19937 random_;
    std::vector<std::string> names_;
    std::vector<ExpressionPtr> shared_;
};

// The raw expansion, refused as soon as a sum of products that it builds
// would hold more than 4096 terms or a term of more than 16384 literals.
class ReferenceBudget {
public:
    struct Exceeded {};

    RawSop expand(const ExpressionPtr& expr) {
        switch (expr->kind) {
            case ExpressionKind::Signal:
            case ExpressionKind::Constant:
                return reference::expand(expr);
            case ExpressionKind::Not:
                return complement(expand(expr->left));
            case ExpressionKind::And:
                return product(expand(expr->left), expand(expr->right));
            case ExpressionKind::Or: {
                RawSop left = expand(expr->left);
                const RawSop right = expand(expr->right);
                left.insert(left.end(), right.begin(), right.end());
                return checked(left);
            }
            default: {
                const RawSop left = expand(expr->left);
                const RawSop right = expand(expr->right);
                const RawSop leftComplement = complement(left);
                const RawSop rightComplement = complement(right);
                RawSop result = product(left, rightComplement);
                const RawSop second = product(leftComplement, right);
                result.insert(result.end(), second.begin(), second.end());
                return checked(result);
            }
        }
    }

private:
    static RawSop checked(const RawSop& sum) {
        if (sum.size() > 4096) throw Exceeded{};
        for (const RawTerm& term : sum) {
            if (term.size() > 16384) throw Exceeded{};
        }
        return sum;
    }

    // Sizes are counted before the lists are built.
    static RawSop product(const RawSop& left, const RawSop& right) {
        if (!left.empty() && !right.empty() && left.size() * right.size() > 4096) throw Exceeded{};
        return checked(reference::product(left, right));
    }

    static RawSop complement(const RawSop& sum) {
        std::size_t terms = 1;
        for (const RawTerm& term : sum) {
            if (term.empty()) return RawSop{};
        }
        for (const RawTerm& term : sum) {
            terms *= term.size();
            if (terms > 4096) throw Exceeded{};
        }
        return checked(reference::complement(sum));
    }
};

// The minimiser's entry list: each distinct normalised term once, no contradictory one.
RawSop entryList(const RawSop& raw) {
    RawSop list;
    for (RawTerm term : raw) {
        if (!normalizeProductTerm(term)) continue;
        if (std::find(list.begin(), list.end(), term) == list.end()) list.push_back(term);
    }
    return list;
}

// What one expression gave against the reference.
struct ReferenceRun {
    bool refused = false;
    bool minimised = false;  // the minimised forms were compared too
    RawSop raw;              // the reference's raw expansion, unless refused
};

// The expansion that synthesis minimises against the reference: refused
// where the reference exceeds the budget, else the same entry list, with the
// budget held or not, and for lists the reference minimises quickly the same
// minimised form.
void runAgainstReference(const ExpressionPtr& expr, ReferenceRun& run) {
    try {
        run.raw = ReferenceBudget().expand(expr);
    } catch (const ReferenceBudget::Exceeded&) {
        run.refused = true;
    }
    if (run.refused) {
        try {
            expandForMinimizer(expr, ExpansionBudget("test", true));
            FAIL() << "not refused";
        } catch (const std::runtime_error& error) {
            ASSERT_STREQ(error.what(), "test SOP expansion exceeds 4096 terms before simplification");
        }
        return;
    }
    const SetExpansion expansion = expandForMinimizer(expr, ExpansionBudget("test", true));
    ASSERT_EQ(show(expansion.signals.decode(expansion.sop)), show(entryList(run.raw)));
    const SetExpansion unbounded = expandForMinimizer(expr, ExpansionBudget("test", false));
    ASSERT_EQ(show(unbounded.signals.decode(unbounded.sop)), show(entryList(run.raw)));
    if (run.raw.size() <= 600) {
        ASSERT_EQ(show(expansion.signals.decode(minimizeCoded(expansion.sop))), show(reference::minimize(run.raw)));
        run.minimised = true;
    }
}

TEST(Differential, SynthesisExpansionMatchesReferenceWithRepeatedLiterals) {
    RepeatingExpressions random(1234);
    int compared = 0;
    int refused = 0;
    for (int round = 0; round < 6000; ++round) {
        ReferenceRun run;
        ASSERT_NO_FATAL_FAILURE(runAgainstReference(random.expression(2 + random.below(6)), run));
        refused += run.refused;
        compared += run.minimised;
    }
    EXPECT_GT(compared, 3000);
    EXPECT_GT(refused, 100);
}

// Sums whose literals repeat, under one and two complements, and with a
// repeated literal in the operand of an inner complement: the cases where
// dropping a repeat as it is formed would change the order of the terms.
TEST(Differential, SynthesisExpansionKeepsRepeatsThatDecideTheOrder) {
    const ExpressionPtr a = S("a"), b = S("b"), c = S("c"), d = S("d"), e = S("e");
    const ExpressionPtr cases[] = {
        Not(Not(Or(And(And(a, b), a), c))),
        Or(Not(Not(Not(b))), Or(Not(Or(Not(Not(Not(d))), And(Not(And(c, c)), And(Not(b), And(d, b))))),
                                Or(Not(Not(And(e, Not(c)))), e))),
        Not(Xor(And(a, a), Or(b, And(b, a)))),
        Xor(Not(Or(And(a, Not(a)), b)), And(Or(a, a), c)),
        And(Or(Or(a, b), Or(a, b)), And(And(a, a), Or(b, a))),
    };
    for (const ExpressionPtr& expr : cases) {
        const RawSop raw = reference::expand(expr);
        const SetExpansion expansion = expandForMinimizer(expr, ExpansionBudget("test", true));
        EXPECT_EQ(show(expansion.signals.decode(expansion.sop)), show(entryList(raw)));
        EXPECT_EQ(show(expansion.signals.decode(minimizeCoded(expansion.sop))), show(reference::minimize(raw)));
    }
}

// Expressions full of constants: operands ANDed with 0, ORed with 1 and
// XORed with either, on either side and nested, under complements, and now
// and then beside an operand too large for the budget, whose size still
// counts though its value cannot reach the result.
class ConstantExpressions {
public:
    explicit ConstantExpressions(unsigned seed) : random_(seed) {}

    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

    ExpressionPtr expression(int depth) {
        shared_.clear();
        return node(depth);
    }

private:
    ExpressionPtr constant() {
        switch (below(4)) {
            case 0:
                return Not(C(below(2) == 1));
            case 1:
                return below(2) == 0 ? And(C(below(2) == 1), C(below(2) == 1)) : Xor(C(below(2) == 1), C(true));
            default:
                return C(below(2) == 1);
        }
    }

    // The product of two sums of 65 literals: 4225 raw terms, past the budget.
    static ExpressionPtr oversized() {
        ExpressionPtr sum = S("p0");
        for (int i = 1; i < 65; ++i) sum = Or(sum, S("p" + std::to_string(i)));
        return And(sum, sum);
    }

    ExpressionPtr operand(int depth) {
        if (below(12) == 0) return oversized();
        return node(depth);
    }

    ExpressionPtr node(int depth) {
        if (depth == 0 || below(5) == 0) {
            if (below(3) == 0) return constant();
            const char* names[] = {"a", "b", "c", "d"};
            ExpressionPtr signal = S(names[below(4)]);
            return below(4) == 0 ? Not(signal) : signal;
        }
        if (!shared_.empty() && below(8) == 0) return shared_[static_cast<std::size_t>(below(static_cast<int>(shared_.size())))];
        ExpressionPtr made;
        ExpressionPtr other = below(2) == 0 ? constant() : node(depth - 1);
        ExpressionPtr inner = operand(depth - 1);
        const bool constantLeft = below(2) == 0;
        switch (below(5)) {
            case 0:
                made = Not(below(2) == 0 ? inner : Or(inner, constant()));
                break;
            case 1:
                made = constantLeft ? And(other, inner) : And(inner, other);
                break;
            case 2:
                made = constantLeft ? Or(other, inner) : Or(inner, other);
                break;
            default:
                made = constantLeft ? Xor(other, node(depth - 1)) : Xor(node(depth - 1), other);
                break;
        }
        shared_.push_back(made);
        return made;
    }

    std::mt19937 random_;
    std::vector<ExpressionPtr> shared_;
};

TEST(Differential, SynthesisExpansionFoldsConstantsAsTheFullExpansionCounts) {
    ConstantExpressions random(6060);
    int compared = 0;
    int refused = 0;
    int empty = 0;
    for (int round = 0; round < 6000; ++round) {
        ReferenceRun run;
        ASSERT_NO_FATAL_FAILURE(runAgainstReference(random.expression(2 + random.below(5)), run));
        refused += run.refused;
        compared += run.minimised;
        empty += !run.refused && run.raw.empty();
    }
    EXPECT_GT(compared, 3000);
    EXPECT_GT(refused, 100);
    EXPECT_GT(empty, 300);
}

// Long chains of operators on sums of many terms, as long sources build
// them: ANDs with literals that some terms hold, some hold the complement of
// and some lack, ORs that add terms at either end, now and then a product
// with a sum of two terms.
TEST(Differential, SynthesisExpansionOfLongOperatorChains) {
    std::mt19937 random(777);
    auto below = [&random](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); };
    const std::vector<std::string> names = {"a", "b", "c", "d", "e", "f", "g"};
    auto literal = [&]() {
        ExpressionPtr signal = S(names[static_cast<std::size_t>(below(static_cast<int>(names.size())))]);
        return below(3) == 0 ? Not(signal) : signal;
    };
    auto product = [&](int length) {
        ExpressionPtr term = literal();
        for (int i = 1; i < length; ++i) term = And(term, literal());
        return term;
    };
    for (int round = 0; round < 300; ++round) {
        ExpressionPtr expr = product(1 + below(3));
        for (int i = 0, terms = 17 + below(60); i < terms; ++i) expr = Or(expr, product(1 + below(4)));
        for (int step = 0; step < 40; ++step) {
            switch (below(6)) {
                case 0:
                case 1:
                    expr = And(expr, literal());
                    break;
                case 2:
                    expr = And(product(1 + below(2)), expr);
                    break;
                case 3:
                    expr = Or(expr, product(1 + below(3)));
                    break;
                case 4:
                    expr = Or(product(1 + below(3)), expr);
                    break;
                default:
                    if (below(8) == 0) expr = And(expr, Or(literal(), literal()));
                    break;
            }
        }
        RawSop raw;
        try {
            raw = ReferenceBudget().expand(expr);
        } catch (const ReferenceBudget::Exceeded&) {
            continue;
        }
        const SetExpansion expansion = expandForMinimizer(expr, ExpansionBudget("test", true));
        ASSERT_EQ(show(expansion.signals.decode(expansion.sop)), show(entryList(raw)));
        if (round % 10 == 0) {
            ASSERT_EQ(show(expansion.signals.decode(minimizeCoded(expansion.sop))), show(reference::minimize(raw)));
        }
    }
}

// Expressions over more than 32 signals, so that a term spans several words
// of literals: one wide term names forty signals, and the rest draw their
// literals from a few signals past them, so that the terms of products share
// literals and repeat; complements now and then, and ANDs with literals that
// some terms hold.
TEST(Differential, SynthesisExpansionOverManySignals) {
    std::mt19937 random(2718);
    auto below = [&random](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); };
    int window = 0;
    auto literal = [&]() {
        const int number = window + below(3);
        ExpressionPtr signal = S(std::string("w") + (number < 10 ? "0" : "") + std::to_string(number));
        return below(5) == 0 ? Not(signal) : signal;
    };
    auto sum = [&](int terms) {
        ExpressionPtr expr;
        for (int t = 0; t < terms; ++t) {
            ExpressionPtr product = literal();
            for (int i = below(3); i > 0; --i) product = And(product, literal());
            expr = expr ? Or(expr, product) : product;
        }
        return expr;
    };
    int compared = 0;
    for (int round = 0; round < 400; ++round) {
        ExpressionPtr expr = S("w00");
        for (int i = 1; i < 40; ++i) expr = And(expr, S("w" + std::string(i < 10 ? "0" : "") + std::to_string(i)));
        window = 40 + below(37);
        expr = Or(expr, sum(1 + below(5)));
        for (int step = 0, steps = 2 + below(5); step < steps; ++step) {
            switch (below(5)) {
                case 0:
                    expr = And(expr, Not(sum(1 + below(2))));
                    break;
                case 1:
                    expr = And(expr, literal());
                    break;
                case 2:
                    expr = Or(expr, sum(1 + below(3)));
                    break;
                default:
                    expr = And(expr, sum(1 + below(4)));
                    break;
            }
        }
        RawSop raw;
        try {
            raw = ReferenceBudget().expand(expr);
        } catch (const ReferenceBudget::Exceeded&) {
            continue;
        }
        const SetExpansion expansion = expandForMinimizer(expr, ExpansionBudget("test", true));
        ASSERT_EQ(show(expansion.signals.decode(expansion.sop)), show(entryList(raw)));
        if (raw.size() <= 600) {
            ASSERT_EQ(show(expansion.signals.decode(minimizeCoded(expansion.sop))), show(reference::minimize(raw)));
            ++compared;
        }
    }
    EXPECT_GT(compared, 200);
}

// Shapes that once took the expansion or the minimiser far longer than their
// size: the reference must still be met term for term, within the budget.

// A case that the budget admits and whose minimised form was compared;
// returns the number of minimised terms.
std::size_t minimisedLikeReference(const ExpressionPtr& expr) {
    ReferenceRun run;
    runAgainstReference(expr, run);
    if (::testing::Test::HasFatalFailure()) return 0;
    EXPECT_FALSE(run.refused);
    EXPECT_TRUE(run.minimised);
    return minimizeCoded(expandForMinimizer(expr, ExpansionBudget("test", true)).sop).size();
}

ExpressionPtr allOf(const std::vector<ExpressionPtr>& operands) {
    ExpressionPtr expr = operands.front();
    for (std::size_t i = 1; i < operands.size(); ++i) expr = And(expr, operands[i]);
    return expr;
}

ExpressionPtr anyOf(const std::vector<ExpressionPtr>& operands) {
    ExpressionPtr expr = operands.front();
    for (std::size_t i = 1; i < operands.size(); ++i) expr = Or(expr, operands[i]);
    return expr;
}

std::vector<ExpressionPtr> signalsNamed(const std::vector<std::string>& names) {
    std::vector<ExpressionPtr> signals;
    for (const std::string& name : names) signals.push_back(S(name));
    return signals;
}

// prefix000, prefix001, ...: bytewise order is numeric order.
std::vector<std::string> numbered(const std::string& prefix, int count, int from = 0) {
    std::vector<std::string> names;
    for (int i = from; i < from + count; ++i) {
        names.push_back(prefix + (i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i));
    }
    return names;
}

// (z0 | !z0) & (z1 | !z1) & ...: terms that all merge away.
ExpressionPtr tautologies(int count) {
    std::vector<ExpressionPtr> factors;
    for (const std::string& name : numbered("z", count)) factors.push_back(Or(S(name), Not(S(name))));
    return allOf(factors);
}

// Terms of many literals that merge back to the product of the fillers,
// beside terms of one filler each that a separator zg holds, before, among
// or after them, with and without zg alone to absorb them.
TEST(Differential, SynthesisExpansionOfMergingTermsBesideSeparatedFillers) {
    const ExpressionPtr w0 = S("w0"), w1 = S("w1"), zg = S("zg");
    struct Arrangement {
        const char* shape;
        std::function<ExpressionPtr(ExpressionPtr merging, ExpressionPtr separated)> build;
        bool absorbed;  // zg alone absorbs the separated terms
    };
    const std::vector<Arrangement> arrangements = {
        {"PF | Fs & zg | zg", [&](ExpressionPtr m, ExpressionPtr s) { return Or(Or(m, s), zg); }, true},
        {"PF | Fs & zg", [&](ExpressionPtr m, ExpressionPtr s) { return Or(m, s); }, false},
        {"Fs & zg | PF | zg", [&](ExpressionPtr m, ExpressionPtr s) { return Or(Or(s, m), zg); }, true},
        {"Fs & zg | PF", [&](ExpressionPtr m, ExpressionPtr s) { return Or(s, m); }, false},
        {"zg | PF | Fs & zg", [&](ExpressionPtr m, ExpressionPtr s) { return Or(Or(zg, m), s); }, true},
        {"zg | Fs & zg | PF", [&](ExpressionPtr m, ExpressionPtr s) { return Or(zg, Or(s, m)); }, true},
    };
    for (const int fillers : {10, 23, 40}) {
        const std::vector<ExpressionPtr> f = signalsNamed(numbered("f", fillers));
        for (const int merging : {1, 3}) {
            const ExpressionPtr p =
                And(tautologies(merging), Or(Or(w0, And(Not(w0), w1)), And(Not(w0), Not(w1))));
            for (const bool fillersFirst : {false, true}) {
                const ExpressionPtr pf = fillersFirst ? And(allOf(f), p) : And(p, allOf(f));
                for (const bool zgFirst : {false, true}) {
                    const ExpressionPtr separated = zgFirst ? And(zg, anyOf(f)) : And(anyOf(f), zg);
                    for (const Arrangement& arrangement : arrangements) {
                        SCOPED_TRACE(std::string(arrangement.shape) + ", " + std::to_string(fillers) + " fillers, " +
                                     std::to_string(merging) + " merging factors" + (fillersFirst ? ", F & P" : "") +
                                     (zgFirst ? ", zg & Fs" : ""));
                        const std::size_t terms = minimisedLikeReference(arrangement.build(pf, separated));
                        if (HasFatalFailure()) return;
                        EXPECT_EQ(terms, arrangement.absorbed ? 2u : 1u + static_cast<std::size_t>(fillers));
                    }
                }
            }
        }
    }
}

// A non-empty set of the words' places whose xor is zero, found by Gaussian
// elimination over GF(2): any 65 words of 64 bits hold one.
std::vector<std::size_t> zeroXorSubset(const std::vector<std::uint64_t>& words) {
    struct Row {
        std::uint64_t word;
        std::vector<bool> places;
    };
    std::array<std::optional<Row>, 64> byTopBit;
    for (std::size_t i = 0; i < words.size(); ++i) {
        Row row{words[i], std::vector<bool>(words.size())};
        row.places[i] = true;
        for (int bit = 63; bit >= 0 && row.word != 0; --bit) {
            if ((row.word >> bit & 1) == 0) continue;
            if (!byTopBit[static_cast<std::size_t>(bit)]) {
                byTopBit[static_cast<std::size_t>(bit)] = row;
                break;
            }
            const Row& pivot = *byTopBit[static_cast<std::size_t>(bit)];
            row.word ^= pivot.word;
            for (std::size_t k = 0; k < words.size(); ++k) row.places[k] = row.places[k] != pivot.places[k];
        }
        if (row.word == 0) {
            std::vector<std::size_t> subset;
            for (std::size_t k = 0; k < words.size(); ++k) {
                if (row.places[k]) subset.push_back(k);
            }
            return subset;
        }
    }
    return {};
}

class DifferentialUnderFixedKey : public ::testing::Test {
protected:
    // Later tests run under a key of their own draw again, as a run would.
    void TearDown() override {
        std::random_device device;
        hash_key::setForTesting((static_cast<std::uint64_t>(device()) << 32) ^ device());
    }
};

// Factors (X | Y) whose halves X and Y, products of disjoint signals, hash
// alike under the key, so that every term of their product hashes alike:
// the tables that find equal terms must still be quick and exact.
TEST_F(DifferentialUnderFixedKey, SynthesisExpansionOfFactorsWhoseHalvesHashAlike) {
    constexpr std::size_t kCandidates = 70;
    struct Case {
        std::uint64_t key;
        int factors;
        bool absorbed;     // & zg | zg
        bool extrasFirst;  // the few other signals on the left
    };
    const Case cases[] = {
        {0x5eed, 6, true, false}, {0x5eed, 6, false, true}, {0x5eed, 7, true, true}, {0x5eed, 8, true, false},
        {~0ull, 6, true, true},   {~0ull, 7, false, false}, {~0ull, 8, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key) + ", " + std::to_string(c.factors) + " factors" +
                     (c.absorbed ? ", & zg | zg" : "") + (c.extrasFirst ? ", extras first" : ""));
        hash_key::setForTesting(c.key);
        // Every signal of the pool is named somewhere (those that no half
        // takes in a term of their own), so that each one's code is its
        // place among all the names; zg sorts last and shifts none of them.
        const std::vector<std::string> pool = numbered("k", static_cast<int>(kCandidates) + 40 * (c.factors - 1));
        std::vector<std::string> names = pool;
        names.insert(names.end(), {"e0", "e1", "e2"});
        std::sort(names.begin(), names.end());
        auto codeOf = [&names](const std::string& name) {
            return static_cast<LiteralCode>(2 * (std::lower_bound(names.begin(), names.end(), name) - names.begin()));
        };
        std::vector<bool> taken(pool.size());
        std::vector<ExpressionPtr> factors;
        std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> halves;
        for (int j = 0; j < c.factors; ++j) {
            std::vector<std::size_t> candidates;
            for (std::size_t i = 0; i < pool.size() && candidates.size() < kCandidates; ++i) {
                if (!taken[i]) candidates.push_back(i);
            }
            std::vector<std::uint64_t> hashes;
            for (const std::size_t i : candidates) hashes.push_back(TermSet::literalHash(codeOf(pool[i])));
            const std::vector<std::size_t> subset = zeroXorSubset(hashes);
            ASSERT_GE(subset.size(), 2u);
            std::vector<std::string> x, y;
            for (std::size_t i = 0; i < subset.size(); ++i) {
                (i % 2 == 0 ? x : y).push_back(pool[candidates[subset[i]]]);
                taken[candidates[subset[i]]] = true;
            }
            factors.push_back(Or(allOf(signalsNamed(x)), allOf(signalsNamed(y))));
            halves.emplace_back(x, y);
        }
        std::vector<std::string> rest;
        for (std::size_t i = 0; i < pool.size(); ++i) {
            if (!taken[i]) rest.push_back(pool[i]);
        }
        const ExpressionPtr extras = allOf(signalsNamed({"e0", "e1", "e2"}));
        ExpressionPtr expr = c.extrasFirst ? And(extras, allOf(factors)) : And(allOf(factors), extras);
        expr = Or(expr, allOf(signalsNamed(rest)));
        if (c.absorbed) expr = Or(And(expr, S("zg")), S("zg"));

        // The halves collide as the expansion codes them.
        const SetExpansion expansion = expandForMinimizer(expr, ExpansionBudget("test", true));
        for (const auto& [x, y] : halves) {
            std::uint64_t xHash = 0, yHash = 0;
            for (const std::string& name : x) {
                ASSERT_EQ(expansion.signals.code(name, false), codeOf(name)) << name;
                xHash ^= TermSet::literalHash(codeOf(name));
            }
            for (const std::string& name : y) {
                ASSERT_EQ(expansion.signals.code(name, false), codeOf(name)) << name;
                yHash ^= TermSet::literalHash(codeOf(name));
            }
            ASSERT_EQ(xHash, yHash);
        }
        const std::size_t terms = minimisedLikeReference(expr);
        if (HasFatalFailure()) return;
        EXPECT_EQ(terms, c.absorbed ? 1u : (std::size_t{1} << c.factors) + 1);
    }
}

// Rounds that OR one more term onto a sum of many and AND it with a literal
// that the new term holds: X = (X | c) & c, with c new or met before, with
// another literal t or !t beside c, and with holders of c at both ends.
enum class Round { Absorbing, WithT, WithNotT, BothEnds, Reusing };

ExpressionPtr afterRounds(const std::vector<Round>& rounds, std::mt19937& random) {
    std::vector<ExpressionPtr> factors;
    for (int i = 0; i < 6; ++i) factors.push_back(Or(S("a" + std::to_string(i)), S("b" + std::to_string(i))));
    ExpressionPtr x = allOf(factors);
    const ExpressionPtr t = S("t"), ha = S("ha"), hb = S("hb");
    std::vector<ExpressionPtr> used;
    for (const Round round : rounds) {
        ExpressionPtr c;
        if (round == Round::Reusing && !used.empty()) {
            c = used[std::uniform_int_distribution<std::size_t>(0, used.size() - 1)(random)];
        } else {
            c = S(numbered("c", 1, static_cast<int>(used.size())).front());
            used.push_back(c);
        }
        switch (round) {
            case Round::WithT:
                x = And(Or(x, And(c, t)), c);
                break;
            case Round::WithNotT:
                x = And(Or(x, And(Not(c), t)), c);
                break;
            case Round::BothEnds:
                x = And(Or(Or(And(c, ha), x), And(c, hb)), c);
                break;
            default:
                x = And(Or(x, c), c);
                break;
        }
    }
    return x;
}

TEST(Differential, SynthesisExpansionOfRoundsThatAbsorbOrExtendEveryTerm) {
    constexpr int kRounds = 50;
    std::mt19937 random(4711);
    // Each kind alone, with the minimised size it must come to.
    const std::pair<Round, std::size_t> alone[] = {
        {Round::Absorbing, 1},  // the last c
        {Round::WithT, 65},     // the last c & t, and the 64 first terms with every c
        {Round::WithNotT, 64},  // the 64 first terms with every c
        {Round::BothEnds, 66},  // the last c with ha and with hb, the 64 first terms with every c
        {Round::Reusing, 1},
    };
    for (const auto& [round, expected] : alone) {
        SCOPED_TRACE("round kind " + std::to_string(static_cast<int>(round)));
        const std::size_t terms = minimisedLikeReference(afterRounds(std::vector<Round>(kRounds, round), random));
        if (HasFatalFailure()) return;
        EXPECT_EQ(terms, expected);
    }
    for (int mix = 0; mix < 20; ++mix) {
        SCOPED_TRACE("mix " + std::to_string(mix));
        std::vector<Round> rounds;
        for (int r = 0; r < kRounds; ++r) {
            rounds.push_back(static_cast<Round>(std::uniform_int_distribution<int>(0, 4)(random)));
        }
        minimisedLikeReference(afterRounds(rounds, random));
        if (HasFatalFailure()) return;
    }
}

// Products with a wide term of hundreds of signals, so that every term spans
// several words: ANDed with a sum that holds it, with it and a literal or
// its complement, with overlapping wide terms, and with a wide term that
// holds the complement of some terms' literals.
TEST(Differential, SynthesisExpansionOfProductsWithWideTerms) {
    // Three tautologies keep the sums small enough to be ANDed term by term;
    // five make them large enough to be ANDed in one pass.
    for (const auto& [width, factors] : {std::pair{100, 3}, {190, 3}, {300, 3}, {100, 5}}) {
        const std::vector<ExpressionPtr> s = signalsNamed(numbered("s", width));
        auto range = [&s](int from, int to) {
            return allOf(std::vector<ExpressionPtr>(s.begin() + from, s.begin() + to));
        };
        const ExpressionPtr a = range(0, width), a1 = range(0, 2 * width / 3), a2 = range(width / 3, width);
        const ExpressionPtr g = S("g"), base = tautologies(factors);
        // The first signals and the complements of some that only a2 holds.
        std::vector<ExpressionPtr> killing(s.begin(), s.begin() + width / 2);
        for (int i = 2 * width / 3; i < width; i += 7) killing.push_back(Not(s[static_cast<std::size_t>(i)]));
        const ExpressionPtr w = allOf(killing);
        const std::pair<ExpressionPtr, std::size_t> cases[] = {
            {And(And(base, Or(a, g)), a), 1},
            {And(And(base, Or(a, g)), And(a, Not(g))), 1},
            {And(And(base, Or(a1, a2)), a), 1},
            {And(a, And(base, Or(a1, a2))), 1},
            {And(And(base, Or(Or(a1, a2), g)), w), 2},
            {And(w, And(base, Or(Or(a2, a1), g))), 2},
        };
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE("width " + std::to_string(width) + ", factors " + std::to_string(factors) + ", case " +
                         std::to_string(i));
            const std::size_t terms = minimisedLikeReference(cases[i].first);
            if (HasFatalFailure()) return;
            EXPECT_EQ(terms, cases[i].second);
        }
    }
}

// Left-leaning chains of ANDs on sums of many terms, each operand most often
// a literal that some of the terms hold: the literals of the blocks of
// (P1 | Q1) & ... & (Pn | Qn), which half the terms hold, of
// (P1 | ... | Pr) & (Q1 | ... | Qc), which c terms hold, or of
// (A1 & B1 | A1 & C1 | B1 & C1) & ..., which two thirds of the terms hold;
// with blocks wide enough, the literals of a run lie in many words. Now and
// then an operand is the complement of such a literal, a literal that no
// term holds, one met before, a product of two literals, or a sum that ends
// a run of single terms; some ANDs take their operand on the left, some
// chains are ORed with a term midway, and some are read twice.
// Counts of what runs against the reference gave, for a test to hold to a
// share of each kind.
struct ReferenceTally {
    int compared = 0, refused = 0, empty = 0;

    void run(const ExpressionPtr& expr) {
        ReferenceRun result;
        runAgainstReference(expr, result);
        refused += result.refused;
        compared += result.minimised;
        empty += !result.refused && entryList(result.raw).empty();
    }
};

TEST(Differential, SynthesisExpansionOfAndChains) {
    std::mt19937 random(9001);
    auto below = [&random](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); };
    enum class Kind { Factors, Grid, Triples, SpreadPairs };
    struct Shape {
        const char* name;
        Kind kind;
        int count, columns;  // factors, or the rows and columns of a grid
        int width;           // signals in a block
    };
    const Shape shapes[] = {{"5 factors", Kind::Factors, 5, 0, 3},   {"6 factors", Kind::Factors, 6, 0, 2},
                            {"5 wide factors", Kind::Factors, 5, 0, 12}, {"4 x 16", Kind::Grid, 4, 16, 3},
                            {"3 x 17", Kind::Grid, 3, 17, 4},          {"3 triples", Kind::Triples, 3, 0, 8},
                            {"6 spread pairs", Kind::SpreadPairs, 6, 0, 11}};
    ReferenceTally tally;
    for (const Shape& shape : shapes) {
        const int blocks = shape.kind == Kind::Factors       ? 2 * shape.count
                           : shape.kind == Kind::Grid        ? shape.count + shape.columns
                           : shape.kind == Kind::SpreadPairs ? 2 * shape.count
                                                             : 3 * shape.count;
        const std::vector<ExpressionPtr> s = signalsNamed(numbered("s", blocks * shape.width));
        auto block = [&](int b) {
            return allOf(std::vector<ExpressionPtr>(s.begin() + b * shape.width, s.begin() + (b + 1) * shape.width));
        };
        ExpressionPtr base;
        int chained = blocks * shape.width;  // the signals whose literals the chain takes
        std::vector<ExpressionPtr> factors, ps, qs;
        switch (shape.kind) {
            case Kind::Factors:
                for (int k = 0; k < shape.count; ++k) factors.push_back(Or(block(2 * k), block(2 * k + 1)));
                base = allOf(factors);
                break;
            case Kind::Grid:
                for (int r = 0; r < shape.count; ++r) ps.push_back(block(r));
                for (int c = 0; c < shape.columns; ++c) qs.push_back(block(shape.count + c));
                base = And(anyOf(ps), anyOf(qs));
                chained = shape.count * shape.width;
                break;
            case Kind::SpreadPairs: {
                // Pairs of signals `width` apart, ANDed with every signal
                // between them, so that the pairs' literals lie in many words
                // and a run that holds both literals of a pair makes terms equal.
                std::vector<ExpressionPtr> fillers;
                for (int i = 0; i < blocks * shape.width; ++i) {
                    if (i % shape.width != 0) fillers.push_back(s[static_cast<std::size_t>(i)]);
                }
                for (int k = 0; k < shape.count; ++k) {
                    factors.push_back(Or(s[static_cast<std::size_t>(2 * k * shape.width)],
                                         s[static_cast<std::size_t>((2 * k + 1) * shape.width)]));
                }
                base = And(allOf(factors), allOf(fillers));
                break;
            }
            case Kind::Triples:
                for (int k = 0; k < shape.count; ++k) {
                    const ExpressionPtr a = block(3 * k), b = block(3 * k + 1), c = block(3 * k + 2);
                    factors.push_back(Or(Or(And(a, b), And(a, c)), And(b, c)));
                }
                base = allOf(factors);
                break;
        }
        auto blockLiteral = [&]() {
            if (shape.kind == Kind::SpreadPairs) return s[static_cast<std::size_t>(below(blocks) * shape.width)];
            return s[static_cast<std::size_t>(below(chained))];
        };
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(std::string(shape.name) + ", round " + std::to_string(round));
            ExpressionPtr expr = base;
            std::vector<ExpressionPtr> used;
            for (int step = 0, steps = 5 + below(50); step < steps; ++step) {
                ExpressionPtr operand;
                const int kind = below(40);
                if (below(600) == 0) {
                    // Too many terms for the budget, whatever the chain has left.
                    std::vector<ExpressionPtr> many;
                    for (int i = 0; i < 130; ++i) many.push_back(blockLiteral());
                    operand = anyOf(many);
                } else if (kind == 0) {
                    operand = Not(blockLiteral());
                } else if (kind == 1) {
                    operand = S("f" + std::to_string(below(4)));
                } else if (kind == 9) {
                    operand = Not(S("f" + std::to_string(below(4))));
                } else if (kind < 5 && !used.empty()) {
                    operand = used[static_cast<std::size_t>(below(static_cast<int>(used.size())))];
                } else if (kind == 5) {
                    operand = And(blockLiteral(), below(2) == 0 ? blockLiteral() : Not(S("f0")));
                } else if (kind == 6) {
                    operand = Or(blockLiteral(), blockLiteral());
                } else if (kind == 7 || kind == 8) {
                    expr = Or(expr, And(blockLiteral(), blockLiteral()));
                    continue;
                } else {
                    operand = blockLiteral();
                }
                used.push_back(operand);
                expr = below(8) == 0 ? And(operand, expr) : And(expr, operand);
            }
            if (below(4) == 0) expr = Or(expr, And(expr, S("f1")));
            ASSERT_NO_FATAL_FAILURE(tally.run(expr));
        }
    }
    EXPECT_GT(tally.compared, 100);
    EXPECT_GT(tally.refused, 3);
    EXPECT_GT(tally.empty, 15);
}

// Runs of ANDs with literals that many terms hold, spread over many words,
// after literals that were held aside for the terms there were: the terms
// that came before an OR hold !f aside, those after it do not, and the run
// takes f, or f and !g, with literals of the pairs.
TEST(Differential, SynthesisExpansionOfAndRunsAfterLiteralsHeldAside) {
    const std::vector<ExpressionPtr> s = signalsNamed(numbered("s", 120));
    std::vector<ExpressionPtr> pairs, fillers;
    for (int i = 0; i < 120; ++i) (i % 10 == 0 ? pairs : fillers).push_back(s[static_cast<std::size_t>(i)]);
    std::vector<ExpressionPtr> factors;
    for (std::size_t k = 0; k + 1 < pairs.size(); k += 2) factors.push_back(Or(pairs[k], pairs[k + 1]));
    const ExpressionPtr base = And(allOf(factors), allOf(fillers));  // 64 terms, each pair literal held by 32
    const ExpressionPtr f = S("f"), g = S("g"), t = And(pairs[1], pairs[3]);
    auto run = [&](std::vector<ExpressionPtr> operands) {
        ExpressionPtr expr = Or(And(And(base, Not(f)), g), t);
        for (const ExpressionPtr& operand : operands) expr = And(expr, operand);
        return expr;
    };
    const ExpressionPtr cases[] = {
        run({f, pairs[0], pairs[4], pairs[8]}),
        run({pairs[0], pairs[4], f, pairs[8], pairs[10]}),
        run({Not(g), pairs[2], pairs[6], pairs[11]}),
        run({pairs[2], And(f, pairs[6]), pairs[9], Not(g)}),
        Or(run({pairs[0], pairs[5], pairs[9]}), And(run({f, pairs[1], pairs[6], pairs[11]}), S("h"))),
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        ReferenceRun result;
        ASSERT_NO_FATAL_FAILURE(runAgainstReference(cases[i], result));
        EXPECT_FALSE(result.refused);
    }
}

// AND chains over sums of many terms, cut every few ANDs by an OR with: 0; a
// product that folding does not see to be empty, (f & !f), or a sum that
// loses its terms only to its own waiting ANDs; an operand ANDed with 0; a
// new signal; a term met before, shared or built anew; a block of the base; a
// literal that contradicts the chain. The OR's operand stands on either side,
// the chain leans left, right or either way, ANDs with 1 come between, and
// over a small base the whole chain may stand under a complement or an XOR.
TEST(Differential, SynthesisExpansionOfCutAndChains) {
    std::mt19937 random(4243);
    auto below = [&random](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); };
    const std::vector<ExpressionPtr> s = signalsNamed(numbered("s", 36));
    auto block = [&s](int b) { return allOf(std::vector<ExpressionPtr>(s.begin() + 3 * b, s.begin() + 3 * b + 3)); };
    auto factors = [&block](int count) {
        std::vector<ExpressionPtr> product;
        for (int k = 0; k < count; ++k) product.push_back(Or(block(2 * k), block(2 * k + 1)));
        return allOf(product);
    };
    const ExpressionPtr f = S("f"), sharedTerm = And(S("za"), S("zb"));
    ReferenceTally tally;
    for (int round = 0; round < 400; ++round) {
        const bool small = below(4) == 0;
        const int leaning = below(3);  // left, right, either
        const int period = 1 + below(5);
        const int factorCount = small ? 2 : 5 + below(2);  // 4, 32 or 64 terms
        std::string trace = std::to_string(factorCount) + " factors";
        ExpressionPtr expr = factors(factorCount);
        const int chainLength = small ? 1 + below(6) : 5 + below(40);
        std::vector<ExpressionPtr> used;
        auto chainLiteral = [&]() { return s[static_cast<std::size_t>(below(small ? 12 : 36))]; };
        auto anyUsed = [&]() { return used[static_cast<std::size_t>(below(static_cast<int>(used.size())))]; };
        for (int link = 1; link <= chainLength; ++link) {
            const int pick = below(12);
            ExpressionPtr operand = pick == 0 ? C(true) : pick == 1 && !used.empty() ? Not(anyUsed()) : chainLiteral();
            used.push_back(operand);
            const bool onTheLeft = leaning == 1 || (leaning == 2 && below(2) == 0);
            expr = onTheLeft ? And(operand, expr) : And(expr, operand);
            trace += onTheLeft ? " &<" : " &>";
            if (link % period != 0) continue;
            const int kind = below(9);
            ExpressionPtr cut;
            switch (kind) {
                case 0:
                    cut = C(false);
                    break;
                case 1:
                    cut = And(f, Not(f));
                    break;
                case 2:
                    cut = And(And(anyOf({chainLiteral(), chainLiteral(), S("g"), S("h")}), f), Not(f));
                    break;
                case 3:
                    cut = below(2) == 0 ? And(chainLiteral(), C(false)) : And(C(false), chainLiteral());
                    break;
                case 4:
                    cut = S("x" + std::to_string(link));
                    break;
                case 5:
                    cut = below(2) == 0 ? sharedTerm : And(S("za"), S("zb"));
                    break;
                case 6:
                    cut = block(below(small ? 4 : 12));
                    break;
                case 7:
                    cut = Not(anyUsed());
                    break;
                default:
                    cut = anyUsed();
                    break;
            }
            const bool cutFirst = below(2) == 0;
            expr = cutFirst ? Or(cut, expr) : Or(expr, cut);
            trace += " |" + std::to_string(kind) + (cutFirst ? "<" : ">");
        }
        if (small && below(2) == 0) {
            expr = below(2) == 0 ? Not(expr) : Xor(expr, C(true));
            trace += " under a complement";
        }
        SCOPED_TRACE("round " + std::to_string(round) + ": " + trace);
        ASSERT_NO_FATAL_FAILURE(tally.run(expr));
    }
    EXPECT_GT(tally.compared, 200);
    EXPECT_GT(tally.refused, 5);
    EXPECT_GT(tally.empty, 5);
}

// a op b op c ...: halves split evenly, or nested to the right.
ExpressionPtr balancedOf(ExpressionKind kind, const std::vector<ExpressionPtr>& operands, std::size_t from,
                         std::size_t to) {
    if (to - from == 1) return operands[from];
    const std::size_t middle = from + (to - from) / 2;
    return Expression::binary(kind, balancedOf(kind, operands, from, middle), balancedOf(kind, operands, middle, to));
}

ExpressionPtr rightLeaningOf(ExpressionKind kind, const std::vector<ExpressionPtr>& operands) {
    ExpressionPtr expr = operands.back();
    for (std::size_t i = operands.size() - 1; i-- > 0;) expr = Expression::binary(kind, operands[i], expr);
    return expr;
}

// Chains of complements and of XORs with a constant around a sum of
// one-literal terms or a single product, the two forms such chains pass
// through: the complement of one is the other. ANDs with literals onto a
// product and ORs onto a sum keep the form, so a chain goes back and forth
// between the two for many links; a rare link leaves both, and then the
// complements soon exceed the budget. The trace writes the links after the
// base as "X !", "X ^1", "1^ X", "X &a", "a& X" and so on.
class ComplementChains {
public:
    explicit ComplementChains(unsigned seed) : random_(seed) {}

    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

    std::pair<ExpressionPtr, std::string> next() {
        used_.clear();
        inverted_ = false;
        fresh_ = 0;
        std::string trace;
        ExpressionPtr expr = base(trace);
        trace += "; then";
        remaining_ = 1 + below(below(5) == 0 ? 200 : 40);
        while (remaining_-- > 0) expr = extend(expr, trace);
        return {expr, trace};
    }

private:
    // What the chain holds so far, as far as the choice of links goes.
    enum class Shape { Zero, One, Sum, Product, Other };

    // Few names for many draws, so that some literals repeat; in one base
    // of three, now and then in the other polarity.
    ExpressionPtr base(std::string& trace) {
        const bool sum = below(2) == 0;
        const int count = 1 + below(below(4) == 0 ? 40 : 10);
        const int names = count + below(count + 1);
        const bool mixed = below(3) == 0;
        std::vector<bool> polarity;
        for (int i = 0; i < names; ++i) polarity.push_back(below(4) == 0);
        std::vector<ExpressionPtr> literals;
        std::string shown;
        for (int i = 0; i < count; ++i) {
            const int number = below(names);
            const std::string name = numbered("b", 1, number).front();
            const bool negated = mixed ? below(4) == 0 : polarity[static_cast<std::size_t>(number)];
            used_.push_back({name, negated});
            literals.push_back(negated ? Not(S(name)) : S(name));
            shown += (i > 0 ? (sum ? " | " : " & ") : "") + std::string(negated ? "!" : "") + name;
        }
        const ExpressionKind kind = sum ? ExpressionKind::Or : ExpressionKind::And;
        shape_ = sum ? Shape::Sum : Shape::Product;
        width_ = count;
        switch (below(3)) {
            case 0:
                trace = "left-leaning " + shown;
                return sum ? anyOf(literals) : allOf(literals);
            case 1:
                trace = "balanced " + shown;
                return balancedOf(kind, literals, 0, literals.size());
            default:
                trace = "right-leaning " + shown;
                return rightLeaningOf(kind, literals);
        }
    }

    // A literal of a new signal, or of one the chain already holds: mostly
    // as it holds it now, now and then the other way.
    ExpressionPtr literal(std::string& shown) {
        std::string name;
        bool negated;
        if (below(2) == 0) {
            name = numbered("n", 1, fresh_++).front();
            negated = below(4) == 0;
            used_.push_back({name, negated != inverted_});
        } else {
            const Held& held = used_[static_cast<std::size_t>(below(static_cast<int>(used_.size())))];
            name = held.name;
            negated = (held.negated != inverted_) != (below(4) == 0);
        }
        shown = (negated ? "!" : "") + name;
        return negated ? Not(S(name)) : S(name);
    }

    // The constant, now and then written as the complement of the other one.
    ExpressionPtr constant(bool value, std::string& shown) {
        if (below(8) == 0) {
            shown = value ? "!0" : "!1";
            return Not(C(!value));
        }
        shown = value ? "1" : "0";
        return C(value);
    }

    ExpressionPtr binary(ExpressionKind kind, const ExpressionPtr& x, const ExpressionPtr& operand,
                         const std::string& shown, std::string& trace) {
        const char* op = kind == ExpressionKind::And ? "&" : kind == ExpressionKind::Or ? "|" : "^";
        if (below(2) == 0) {
            trace += std::string(" X ") + op + shown + " ,";
            return Expression::binary(kind, x, operand);
        }
        trace += " " + shown + op + " X ,";
        return Expression::binary(kind, operand, x);
    }

    ExpressionPtr extend(const ExpressionPtr& x, std::string& trace) {
        const bool canAnd = shape_ == Shape::Product || shape_ == Shape::One || (shape_ == Shape::Sum && width_ == 1);
        const bool canOr = shape_ == Shape::Sum || shape_ == Shape::Zero || (shape_ == Shape::Product && width_ == 1);
        const bool formed = shape_ == Shape::Sum || shape_ == Shape::Product;
        std::string shown;
        int roll = below(1000);
        // Wide enough: let the complements carry it.
        if (formed && width_ >= 48 && roll >= 440) roll = 0;
        if (roll < 220) {
            trace += " X ! ,";
            complemented();
            return Not(x);
        }
        if (roll < 440) {
            const bool one = roll < 350;
            ExpressionPtr c = constant(one, shown);
            if (one) complemented();
            return binary(ExpressionKind::Xor, x, c, shown, trace);
        }
        if (roll < 850) {
            // Either onto a single literal, or where the chain has left the forms.
            const bool andIt = canAnd == canOr ? below(2) == 0 : canAnd;
            ExpressionPtr a = literal(shown);
            grown(andIt, 1);
            return binary(andIt ? ExpressionKind::And : ExpressionKind::Or, x, a, shown, trace);
        }
        if (roll < 870) {
            shape_ = Shape::Zero;
            return binary(ExpressionKind::And, x, constant(false, shown), shown, trace);
        }
        if (roll < 930) {
            const bool andIt = below(2) == 0;
            ExpressionPtr c = constant(andIt, shown);
            return binary(andIt ? ExpressionKind::And : ExpressionKind::Or, x, c, shown, trace);
        }
        if (roll < 985) {
            if (!canAnd && canOr) {
                ExpressionPtr a = literal(shown);
                grown(false, 1);
                return binary(ExpressionKind::Or, x, a, shown, trace);
            }
            std::string first, second;
            ExpressionPtr pair = And(literal(first), literal(second));
            grown(true, 2);
            return binary(ExpressionKind::And, x, pair, "(" + first + "&" + second + ")", trace);
        }
        // Out of both forms: the complements soon exceed the budget, so half
        // the chains end within a few links, to be compared.
        if (below(2) == 0) remaining_ = std::min(remaining_, below(4));
        switch (below(3)) {
            case 0: {
                std::string first, second;
                ExpressionPtr pair = And(literal(first), literal(second));
                shape_ = Shape::Other;
                return binary(ExpressionKind::Or, x, pair, "(" + first + "&" + second + ")", trace);
            }
            case 1:
                shape_ = shape_ == Shape::Zero ? Shape::One : Shape::Other;
                return binary(ExpressionKind::Or, x, constant(true, shown), shown, trace);
            default: {
                ExpressionPtr a = literal(shown);
                const bool andIt = !canAnd;
                grown(andIt, 1);
                return binary(andIt ? ExpressionKind::And : ExpressionKind::Or, x, a, shown, trace);
            }
        }
    }

    void complemented() {
        inverted_ = !inverted_;
        switch (shape_) {
            case Shape::Zero:
                shape_ = Shape::One;
                break;
            case Shape::One:
                shape_ = Shape::Zero;
                break;
            case Shape::Sum:
                shape_ = Shape::Product;
                break;
            case Shape::Product:
                shape_ = Shape::Sum;
                break;
            case Shape::Other:
                break;
        }
    }

    // After an AND with a product of `literals`, or an OR with as many one-literal terms.
    void grown(bool andIt, int literals) {
        if (andIt) {
            if (shape_ == Shape::One || (shape_ == Shape::Sum && width_ == 1)) {
                width_ = (shape_ == Shape::One ? 0 : width_) + literals;
                shape_ = Shape::Product;
            } else if (shape_ == Shape::Product) {
                width_ += literals;
            } else if (shape_ != Shape::Zero) {
                shape_ = Shape::Other;
            }
            return;
        }
        if (shape_ == Shape::Zero || (shape_ == Shape::Product && width_ == 1)) {
            width_ = (shape_ == Shape::Zero ? 0 : 1) + literals;
            shape_ = Shape::Sum;
        } else if (shape_ == Shape::Sum) {
            width_ += literals;
        } else {
            shape_ = Shape::Other;
        }
    }

    // A literal as the base or a link put it in, before the complements since.
    struct Held {
        std::string name;
        bool negated;
    };

    std::mt19937 random_;
    std::vector<Held> used_;  // with repeats
    bool inverted_ = false;   // the complements so far are odd
    int fresh_ = 0;
    int remaining_ = 0;  // links still to come
    Shape shape_ = Shape::Other;
    int width_ = 0;  // terms of the sum, or literals of the product
};

TEST(Differential, SynthesisExpansionOfComplementAndConstantXorChains) {
    ComplementChains chains(5150);
    int compared = 0, refused = 0;
    for (int round = 0; round < 600; ++round) {
        const auto [expr, trace] = chains.next();
        SCOPED_TRACE("round " + std::to_string(round) + ": " + trace);
        ReferenceRun run;
        ASSERT_NO_FATAL_FAILURE(runAgainstReference(expr, run));
        refused += run.refused;
        compared += run.minimised;
    }
    EXPECT_GT(compared, 400);
    EXPECT_GT(refused, 40);
}

// Chains by hand: from one form to the other through ANDs and ORs on either
// side, repeats and contradictions that the raw expansion keeps through two
// complements, constants, and links with two-literal terms; where the result
// is short it is written out too.
TEST(Differential, SynthesisExpansionOfHandPickedComplementChains) {
    const ExpressionPtr a = S("a"), b = S("b"), c = S("c"), d = S("d"), e = S("e"), x = S("x"), y = S("y");
    const std::vector<ExpressionPtr> ps = signalsNamed({"p0", "p1", "p2", "p3"});
    const std::vector<ExpressionPtr> ss = signalsNamed({"s0", "s1", "s2", "s3"});
    const std::vector<ExpressionPtr> wide = signalsNamed({"s5", "s2", "s4", "s0", "s3", "s1"});
    const ExpressionPtr p = allOf(ps), s = anyOf(ss), xy = And(x, y);
    std::vector<ExpressionPtr> pairs;
    for (int i = 0; i < 13; ++i) pairs.push_back(And(S("m" + std::to_string(i)), S("n" + std::to_string(i))));
    const ExpressionPtr zero = C(false), one = C(true);
    auto nots = [](ExpressionPtr expr, int count) {
        while (count-- > 0) expr = Not(expr);
        return expr;
    };
    struct Case {
        const char* what;
        ExpressionPtr expr;
        const char* expected;  // the entry list, or null where only the reference says
        bool refused = false;
    };
    const Case cases[] = {
        {"!(a & !(b | !(c & P)))", Not(And(a, Not(Or(b, Not(And(c, p)))))),
         "[[!a], [b], [!c], [!p0], [!p1], [!p2], [!p3]]"},
        {"!(p2 & !(!p0 | !(p3 & P)))", Not(And(ps[2], Not(Or(Not(ps[0]), Not(And(ps[3], p)))))),
         "[[!p2], [!p0], [!p3], [!p1]]"},
        {"!(!(!(P & a) | b) & c)", Not(And(Not(Or(Not(And(p, a)), b)), c)),
         "[[!p0], [!p1], [!p2], [!p3], [!a], [b], [!c]]"},
        {"!(c | !(b & !(a | S)))", Not(Or(c, Not(And(b, Not(Or(a, s)))))), "[[!a, b, !c, !s0, !s1, !s2, !s3]]"},
        {"!!(a & a & b)", nots(And(And(a, a), b), 2), "[[a, b]]"},
        {"!!(b | a | b)", nots(Or(Or(b, a), b), 2), "[[b], [a]]"},
        {"!!(b & a & b) ^ 1", Xor(nots(And(And(b, a), b), 2), one), "[[!b], [!a]]"},
        {"!!(a & !a & b)", nots(And(And(a, Not(a)), b), 2), "[]"},
        {"!!(a | !a | b)", nots(Or(Or(a, Not(a)), b), 2), "[[a], [!a], [b]]"},
        {"!!!!(a | !a | b)", nots(Or(Or(a, Not(a)), b), 4), "[[a], [!a], [b]]"},
        {"((a | !a | b) ^ 1) ^ 1", Xor(Xor(Or(Or(a, Not(a)), b), one), one), "[[a], [!a], [b]]"},
        {"!(!(a | b) & !(c | a))", Not(And(Not(Or(a, b)), Not(Or(c, a)))), "[[a], [b], [c]]"},
        {"1 ^ (S ^ 1)", Xor(one, Xor(s, one)), "[[s0], [s1], [s2], [s3]]"},
        {"(0 ^ !S) ^ 1", Xor(Xor(zero, Not(s)), one), "[[s0], [s1], [s2], [s3]]"},
        {"!((P ^ 0) ^ 1)", Not(Xor(Xor(p, zero), one)), "[[p0, p1, p2, p3]]"},
        {"!(!1 ^ P)", Not(Xor(Not(one), p)), "[[!p0], [!p1], [!p2], [!p3]]"},
        {"!(P & (x & y))", Not(And(p, xy)), "[[!p0], [!p1], [!p2], [!p3], [!x], [!y]]"},
        {"!((x & y) & P)", Not(And(xy, p)), "[[!x], [!y], [!p0], [!p1], [!p2], [!p3]]"},
        {"!(S | (x & y))", Not(Or(s, xy)), "[[!s0, !s1, !s2, !s3, !x], [!s0, !s1, !s2, !s3, !y]]"},
        {"!!(S | (x & y))", nots(Or(s, xy), 2), nullptr},
        {"!(P | (x & y))", Not(Or(p, xy)), nullptr},
        {"!(S & (x & y))", Not(And(s, xy)), nullptr},
        // Repeats that a complement puts in a term count as terms of the next complement.
        {"!(!!(a | a | b) & x)", Not(And(nots(Or(Or(a, a), b), 2), x)),
         "[[!a, !b], [!a, !x], [!a, !b, !x], [!b, !x], [!x]]"},
        {"!(!!(a | a | b | c | d | e) & (x | y)): 4096 raw terms",
         Not(And(nots(anyOf({a, a, b, c, d, e}), 2), Or(x, y))), nullptr},
        {"!(!!(a | a | b | c | d | d | e) & (x | y)): 16384 raw terms",
         Not(And(nots(anyOf({a, a, b, c, d, d, e}), 2), Or(x, y))), nullptr, true},
        {"!(P & 1)", Not(And(p, one)), "[[!p0], [!p1], [!p2], [!p3]]"},
        {"!(1 & P)", Not(And(one, p)), "[[!p0], [!p1], [!p2], [!p3]]"},
        {"!(0 | S)", Not(Or(zero, s)), "[[!s0, !s1, !s2, !s3]]"},
        {"!(P & 0)", Not(And(p, zero)), "[[]]"},
        {"!(S | 1)", Not(Or(s, one)), "[]"},
        {"!(1 | S)", Not(Or(one, s)), "[]"},
        {"!!(balanced s5 | s2 | s4 | s0 | s3 | s1)", nots(balancedOf(ExpressionKind::Or, wide, 0, wide.size()), 2),
         "[[s5], [s2], [s4], [s0], [s3], [s1]]"},
        {"!(right-leaning s5 & s2 & s4 & s0 & s3 & s1) ^ 1",
         Xor(Not(rightLeaningOf(ExpressionKind::And, wide)), one), "[[s0, s1, s2, s3, s4, s5]]"},
        {"!(balanced s5 & s2 & s4 & s0 & s3 & s1)", Not(balancedOf(ExpressionKind::And, wide, 0, wide.size())),
         "[[!s5], [!s2], [!s4], [!s0], [!s3], [!s1]]"},
        // Thirteen pairs: lengths that multiply past the budget, so that the
        // literals are not kept, beside the empty term that leaves the first
        // complement empty; the second is the empty term.
        {"!!((a & b) | ... 13 pairs | 1)", nots(Or(anyOf(pairs), one), 2), "[[]]"},
        {"!(!((a & b) | ... 13 pairs | 1) | x)", Not(Or(Not(Or(anyOf(pairs), one)), x)), "[[!x]]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReferenceRun run;
        ASSERT_NO_FATAL_FAILURE(runAgainstReference(c.expr, run));
        EXPECT_EQ(run.refused, c.refused);
        if (c.expected != nullptr) {
            EXPECT_EQ(show(entryList(run.raw)), show(sop(c.expected)));
        }
    }
}

// Chains at the budget's edge, too large for the reference: what fits is a
// sum of one-literal terms or a single product, known outright.
TEST(Differential, SynthesisExpansionOfComplementChainsAtTheBudgetLimits) {
    const std::vector<std::string> sNames = numbered("s", 4097), pNames = numbered("p", 16384);
    const std::vector<ExpressionPtr> sSignals = signalsNamed(sNames), pSignals = signalsNamed(pNames);
    auto sum = [&](int count) { return anyOf({sSignals.begin(), sSignals.begin() + count}); };
    auto product = [&](int count) { return allOf({pSignals.begin(), pSignals.begin() + count}); };
    auto terms = [](const std::vector<std::string>& names, int count, bool negated) {
        RawSop list;
        for (int i = 0; i < count; ++i) list.push_back(RawTerm{RawLiteral{names[static_cast<std::size_t>(i)], negated}});
        return list;
    };
    auto oneTerm = [](const std::vector<std::string>& names, int count, bool negated) {
        RawTerm term;
        for (int i = 0; i < count; ++i) term.push_back(RawLiteral{names[static_cast<std::size_t>(i)], negated});
        normalizeProductTerm(term);
        return RawSop{term};
    };
    auto nots = [](ExpressionPtr expr, int count) {
        while (count-- > 0) expr = Not(expr);
        return expr;
    };
    const ExpressionPtr s2048 = sum(2048), s2049 = sum(2049), s4095 = sum(4095), s4096 = sum(4096),
                        s4097 = sum(4097);
    const ExpressionPtr p4095 = product(4095), p4096 = product(4096), p4097 = product(4097), p16384 = product(16384);
    const ExpressionPtr zero = C(false), one = C(true), p0 = pSignals[0], s0 = sSignals[0];
    const ExpressionPtr widest = allOf({Not(s4096), Not(s4096), Not(s4096), Not(s4096)});  // 16384 literals
    // S ^ 1 ^ 0 ^ 1 ..., the constant two links on the right, then two on the
    // left: 20 links, 11 of them with 1.
    ExpressionPtr xors = s4096;
    for (int link = 0; link < 20; ++link) {
        const ExpressionPtr constant = link % 2 == 0 || link == 19 ? one : zero;
        xors = link % 4 < 2 ? Xor(xors, constant) : Xor(constant, xors);
    }
    struct Case {
        const char* what;
        ExpressionPtr expr;
        std::optional<RawSop> expected;  // none: refused
    };
    const Case cases[] = {
        {"!P4096", Not(p4096), terms(pNames, 4096, true)},
        {"!P4097", Not(p4097), std::nullopt},
        {"!!!P4096", nots(p4096, 3), terms(pNames, 4096, true)},
        {"!(P4095 & p000), p000 repeated", Not(And(p4095, p0)), terms(pNames, 4095, true)},
        {"!(P4096 & p000), p000 repeated", Not(And(p4096, p0)), std::nullopt},
        {"!S4096", Not(s4096), oneTerm(sNames, 4096, true)},
        {"!!S4096", nots(s4096, 2), terms(sNames, 4096, false)},
        {"S4097", s4097, std::nullopt},
        {"40 complements of S4096", nots(s4096, 40), terms(sNames, 4096, false)},
        {"41 complements of S4096", nots(s4096, 41), oneTerm(sNames, 4096, true)},
        {"!!(balanced S4096)", nots(balancedOf(ExpressionKind::Or, {sSignals.begin(), sSignals.end() - 1}, 0, 4096), 2),
         terms(sNames, 4096, false)},
        {"S4096 and 20 XORs with constants, 11 with 1", xors, oneTerm(sNames, 4096, true)},
        {"S4096 ^ 1", Xor(s4096, one), oneTerm(sNames, 4096, true)},
        {"P4096 ^ 0", Xor(p4096, zero), oneTerm(pNames, 4096, false)},
        {"0 ^ P4097, whose complement counts", Xor(zero, p4097), std::nullopt},
        {"!(!S2048 & !S2048): 4096 raw terms", Not(And(Not(s2048), Not(s2048))), terms(sNames, 2048, false)},
        {"!(!S2049 & !S2049): 4098 raw terms", Not(And(Not(s2049), Not(s2049))), std::nullopt},
        {"!!(S2048 | S2048)", nots(Or(s2048, s2048), 2), terms(sNames, 2048, false)},
        {"P16384", p16384, oneTerm(pNames, 16384, false)},
        {"!P16384", Not(p16384), std::nullopt},
        {"!S4096 four times over: 16384 literals", widest, oneTerm(sNames, 4096, true)},
        {"!S4096 four times over & s000", And(widest, s0), std::nullopt},
        {"!S4096 four times over ^ 0, whose complement counts", Xor(widest, zero), std::nullopt},
        {"!(S4095 | 1)", Not(Or(s4095, one)), RawSop{}},
        {"!(S4096 | 1)", Not(Or(s4096, one)), std::nullopt},
        {"!(S4096 & 0)", Not(And(s4096, zero)), RawSop{RawTerm{}}},
        {"!(0 & P4097)", Not(And(zero, p4097)), RawSop{RawTerm{}}},
        {"!(P4097 | 0)", Not(Or(p4097, zero)), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.expected) {
            try {
                expandForMinimizer(c.expr, ExpansionBudget("test", true));
                ADD_FAILURE() << "not refused";
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "test SOP expansion exceeds 4096 terms before simplification");
            }
            continue;
        }
        const SetExpansion expansion = expandForMinimizer(c.expr, ExpansionBudget("test", true));
        EXPECT_EQ(show(expansion.signals.decode(expansion.sop)), show(*c.expected));
    }
}

}  // namespace
