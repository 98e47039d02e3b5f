// The fast expansion and minimiser against the step-for-step reference, term
// for term and in order, on many random inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "reference_synthesis.h"
#include "sop_notation.h"
#include "synthesis/bounded_expansion.h"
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

}  // namespace
