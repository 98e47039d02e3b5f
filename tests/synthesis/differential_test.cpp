// The fast expansion and minimiser against the step-for-step reference, term
// for term and in order, on many random inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "reference_synthesis.h"
#include "sop_notation.h"
#include "synthesis/expansion.h"
#include "synthesis/expansion_budget.h"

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

    ProductTerm termOver(const std::vector<std::string>& names, int maxLength) {
        ProductTerm term;
        const int length = below(maxLength + 1);
        for (int i = 0; i < length; ++i) {
            term.push_back(Literal{names[static_cast<std::size_t>(below(static_cast<int>(names.size())))],
                                   below(2) == 1});
        }
        return term;
    }

    // Free-form sums: repeats, permuted copies, contradictions and constants.
    SumOfProducts anySum() {
        const std::vector<std::string> names = signals(1 + below(5));
        const int terms = below(below(4) == 0 ? 60 : 20);
        SumOfProducts sum;
        for (int i = 0; i < terms; ++i) {
            const int kind = below(10);
            if (kind == 0 && !sum.empty()) {
                ProductTerm copy = sum[static_cast<std::size_t>(below(static_cast<int>(sum.size())))];
                std::shuffle(copy.begin(), copy.end(), random_);
                sum.push_back(copy);
            } else if (kind == 1) {
                sum.push_back(ProductTerm{});
            } else {
                sum.push_back(termOver(names, 1 + below(5)));
            }
        }
        return sum;
    }

    // Minterms and cubes of a few signals, the shape that merges the most.
    SumOfProducts cubes() {
        const std::vector<std::string> names = signals(2 + below(5));
        const int width = static_cast<int>(names.size());
        std::vector<int> values(1u << width);
        for (int v = 0; v < (1 << width); ++v) values[static_cast<std::size_t>(v)] = v;
        std::shuffle(values.begin(), values.end(), random_);
        values.resize(static_cast<std::size_t>(below(static_cast<int>(values.size()) + 1)));
        SumOfProducts sum;
        for (int value : values) {
            ProductTerm term;
            for (int bit = 0; bit < width; ++bit) {
                if (below(6) == 0) continue;  // now and then a cube, not a minterm
                term.push_back(Literal{names[static_cast<std::size_t>(bit)], ((value >> bit) & 1) == 0});
            }
            sum.push_back(term);
        }
        return sum;
    }

    // Wide terms over many signals that cover and merge with each other:
    // variations of one core term, some with a literal flipped.
    SumOfProducts wideVariations() {
        const int signalCount = 20 + below(300);
        ProductTerm core;
        for (int i = 0, length = 5 + below(60); i < length; ++i) {
            core.push_back(Literal{"n" + std::to_string(below(signalCount)), below(2) == 1});
        }
        SumOfProducts sum;
        for (int i = 0, terms = 1 + below(40); i < terms; ++i) {
            ProductTerm term;
            if (!sum.empty() && below(3) == 0) {
                term = sum[static_cast<std::size_t>(below(static_cast<int>(sum.size())))];
                if (!term.empty()) term[static_cast<std::size_t>(below(static_cast<int>(term.size())))].negated ^= true;
            } else {
                for (const Literal& literal : core) {
                    if (below(8) != 0) term.push_back(literal);
                }
                for (int extra = below(3); extra > 0; --extra) {
                    term.push_back(Literal{"n" + std::to_string(below(signalCount)), below(2) == 1});
                }
            }
            sum.push_back(term);
        }
        return sum;
    }

    // A sum whose terms all share some literals, as an AND with a wide product gives.
    SumOfProducts withSharedLiterals(SumOfProducts sum) {
        const ProductTerm shared = termOver(signals(1 + below(6)), 4);
        for (ProductTerm& term : sum) {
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
        const SumOfProducts input = random.anySum();
        ASSERT_EQ(show(minimizeSumOfProducts(input)), show(reference::minimize(input))) << show(input);
    }
}

TEST(Differential, MinimizerMatchesReferenceOnMintermsAndCubes) {
    RandomSops random(77);
    for (int round = 0; round < 2000; ++round) {
        const SumOfProducts input = random.cubes();
        ASSERT_EQ(show(minimizeSumOfProducts(input)), show(reference::minimize(input))) << show(input);
    }
}

TEST(Differential, MinimizerMatchesReferenceOnWideTerms) {
    RandomSops random(31337);
    for (int round = 0; round < 1500; ++round) {
        const SumOfProducts input = random.wideVariations();
        ASSERT_EQ(show(minimizeSumOfProducts(input)), show(reference::minimize(input))) << show(input);
    }
}

TEST(Differential, MinimizerMatchesReferenceWhenTermsShareLiterals) {
    RandomSops random(9001);
    for (int round = 0; round < 3000; ++round) {
        const SumOfProducts input = random.withSharedLiterals(round % 2 == 0 ? random.anySum() : random.cubes());
        ASSERT_EQ(show(minimizeSumOfProducts(input)), show(reference::minimize(input))) << show(input);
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
        const SumOfProducts raw = reference::expand(expr);
        ASSERT_EQ(show(toSumOfProducts(expr)), show(raw));
        if (raw.size() <= 300) {
            ASSERT_EQ(show(minimizeSumOfProducts(raw)), show(reference::minimize(raw))) << show(raw);
            ++compared;
        }
    }
    EXPECT_GT(compared, 2000);
}

}  // namespace
