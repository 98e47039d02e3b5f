// The size budget of lowered expressions walks each expression as the tree
// that synthesis expands, counting a shared subtree once per use, but walks
// each shared subtree only once at each depth. The walk that takes every
// path anew is kept here as the reference, and both must refuse the same
// expression lists with the same message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "gal/expansion_budget.h"
#include "ir/design.h"

namespace {

const std::string kPrefix = "GAL22V10B";
const std::string kBudget = "GAL22V10B expression expansion exceeds safety budget";
const std::string kSop = "GAL22V10B SOP expansion exceeds 4096 terms before simplification";

enum class Refusal { None, Absent, Depth, Visits, Terms };

struct RefusedAt {
    Refusal refusal = Refusal::None;
    std::size_t expression = 0;
};

struct Stop {
    Refusal refusal;
};

// The walk that follows every path, one expression after the other, with
// the reason of its first refusal.
RefusedAt referenceWalk(const std::vector<ExpressionPtr>& expressions) {
    struct Size {
        std::uint64_t terms = 0;
        std::uint64_t width = 0;
    };
    auto checked = [](Size size) {
        if (size.terms > 4096 || size.width > 16384) throw Stop{Refusal::Terms};
        return size;
    };
    auto complement = [&](Size operand) -> Size {
        if (operand.terms == 0) return {1, 0};
        std::uint64_t terms = operand.width;
        if (operand.width > 1) {
            for (std::uint64_t i = 1; i < operand.terms; ++i) {
                terms *= operand.width;
                if (terms > 4096) throw Stop{Refusal::Terms};
            }
        }
        return checked({terms, operand.terms});
    };
    auto product = [](Size l, Size r) { return Size{l.terms * r.terms, l.width + r.width}; };
    auto sum = [](Size l, Size r) { return Size{l.terms + r.terms, std::max(l.width, r.width)}; };
    std::uint64_t visits = 0;
    std::function<Size(const ExpressionPtr&, std::uint64_t)> walk = [&](const ExpressionPtr& e,
                                                                        std::uint64_t depth) -> Size {
        if (!e) throw Stop{Refusal::Absent};
        ++visits;
        if (depth > 128) throw Stop{Refusal::Depth};
        if (visits > 16384) throw Stop{Refusal::Visits};
        switch (e->kind) {
            case ExpressionKind::Signal: return {1, 1};
            case ExpressionKind::Constant: return {e->value ? 1u : 0u, 0};
            case ExpressionKind::Not: return complement(walk(e->left, depth + 1));
            default: break;
        }
        const Size left = walk(e->left, depth + 1);
        const Size right = walk(e->right, depth + 1);
        if (e->kind == ExpressionKind::And) return checked(product(left, right));
        if (e->kind == ExpressionKind::Xor) {
            return checked(sum(product(left, complement(right)), product(complement(left), right)));
        }
        return checked(sum(left, right));
    };
    for (std::size_t i = 0; i < expressions.size(); ++i) {
        visits = 0;
        try {
            walk(expressions[i], 0);
        } catch (const Stop& stop) {
            return {stop.refusal, i};
        }
    }
    return {};
}

std::string messageOf(Refusal refusal) {
    switch (refusal) {
        case Refusal::None: return "";
        case Refusal::Terms: return kSop;
        default: return kBudget;
    }
}

std::string budgetError(const Design& design) {
    try {
        checkExpansionBudget(design, kPrefix);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

// The expressions as plain equations; the same error when the last is an .OE
// equation, which comes after them all.
std::string budgetError(const std::vector<ExpressionPtr>& expressions) {
    Design plain;
    for (const ExpressionPtr& e : expressions) plain.equations.push_back({"y", e});
    Design withOe = plain;
    withOe.oeEquations.push_back({"y", withOe.equations.back().expr});
    withOe.equations.pop_back();
    const std::string error = budgetError(plain);
    return budgetError(withOe) == error ? error : "another error with an .OE equation";
}

ExpressionPtr binary(ExpressionKind kind, ExpressionPtr l, ExpressionPtr r) {
    return Expression::binary(kind, std::move(l), std::move(r));
}
ExpressionPtr notOf(ExpressionPtr e) { return Expression::unary(ExpressionKind::Not, std::move(e)); }

// A pool of subtrees built bottom-up, each operator taking its operands from
// the pool, so that the later ones share the earlier ones many times over;
// some are doublings (x op x), which grow the tree walk fast, some chains of
// complements, which grow the depth. The expressions are picked from the
// pool, some under a few more complements so that one subtree is met at
// several depths.
std::vector<ExpressionPtr> sharedExpressions(std::mt19937& random) {
    auto below = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    std::vector<ExpressionPtr> pool = {Expression::signal("a"), Expression::signal("b"), Expression::signal("c"),
                                       Expression::constant(true), Expression::constant(false)};
    // Recent entries are picked more often, which makes the pool deep.
    auto pick = [&]() -> ExpressionPtr {
        const std::size_t n = pool.size();
        return below(2) == 0 ? pool[n - 1 - below(std::min<std::size_t>(n, 4))] : pool[below(n)];
    };
    const int operators = 10 + static_cast<int>(below(50));
    for (int i = 0; i < operators; ++i) {
        const std::size_t choice = below(20);
        const ExpressionKind kind = choice < 8    ? ExpressionKind::And
                                    : choice < 14 ? ExpressionKind::Or
                                                  : ExpressionKind::Xor;
        if (choice < 3) {
            pool.push_back(notOf(pick()));
        } else if (choice < 5) {
            ExpressionPtr chain = pick();
            for (std::size_t k = 1 + below(70); k > 0; --k) chain = notOf(chain);
            pool.push_back(chain);
        } else if (choice < 10) {
            ExpressionPtr tower = pick();
            const ExpressionKind doubled = kind == ExpressionKind::Xor ? ExpressionKind::And : kind;
            for (std::size_t k = 1 + below(choice < 7 ? 2 : 15); k > 0; --k) tower = binary(doubled, tower, tower);
            pool.push_back(tower);
        } else {
            pool.push_back(binary(kind, pick(), pick()));
        }
    }
    std::vector<ExpressionPtr> expressions;
    for (std::size_t count = 1 + below(5); count > 0; --count) {
        ExpressionPtr expression = pick();
        for (std::size_t k = below(3) == 0 ? below(30) : 0; k > 0; --k) expression = notOf(expression);
        expressions.push_back(expression);
    }
    // Now and then an operator without its right operand.
    if (below(25) == 0) {
        const ExpressionPtr halfMissing = binary(ExpressionKind::And, pool[0], nullptr);
        expressions.insert(expressions.begin() + below(expressions.size()), halfMissing);
    }
    return expressions;
}

TEST(ExpansionBudget, SharedSubtreesRefusedAsTheTreeWalkRefusesThem) {
    std::mt19937 random(3101);
    std::vector<int> seen(5, 0);
    int laterExpression = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::vector<ExpressionPtr> expressions = sharedExpressions(random);
        const RefusedAt reference = referenceWalk(expressions);
        ++seen[static_cast<int>(reference.refusal)];
        if (reference.refusal != Refusal::None && reference.expression > 0) ++laterExpression;
        ASSERT_EQ(budgetError(expressions), messageOf(reference.refusal)) << "case " << i;
    }
    // Every kind of refusal, and refusals after accepted expressions, were met.
    for (int refusal = 0; refusal < 5; ++refusal) EXPECT_GT(seen[refusal], 40) << refusal;
    EXPECT_GT(laterExpression, 300);
}

// Doublings s(k) = s(k-1) & s(k-1) over a constant never grow the sum, so only
// the visits refuse them: 2^14 - 1 visits pass, one more fails, also when the
// last subtree is met at a depth where it was not walked before.
TEST(ExpansionBudget, VisitLimitMetInsideASharedSubtree) {
    std::vector<ExpressionPtr> doublings = {Expression::constant(true)};
    for (int k = 1; k <= 14; ++k) {
        doublings.push_back(binary(ExpressionKind::And, doublings.back(), doublings.back()));
    }
    EXPECT_EQ(budgetError({doublings[13]}), "");                             // 16383 visits
    EXPECT_EQ(budgetError({doublings[13], doublings[13]}), "");              // counted per expression
    EXPECT_EQ(budgetError({notOf(doublings[13])}), "");                      // 16384
    EXPECT_EQ(budgetError({doublings[12], notOf(notOf(doublings[13]))}), kBudget);  // 16385
    EXPECT_EQ(budgetError({doublings[14]}), kBudget);
    // One subtree at two depths: 2 + 2 * 8191 + 1 visits along the right.
    const ExpressionPtr twice = binary(ExpressionKind::Or, notOf(doublings[12]), doublings[12]);
    EXPECT_EQ(budgetError({twice}), "");
    EXPECT_EQ(budgetError({notOf(notOf(twice))}), kBudget);
}

}  // namespace
