#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "sop_notation.h"
#include "synthesis/expansion.h"
#include "synthesis/expansion_budget.h"

namespace {

const char* const kOverBudget = "ATF1502AS SOP expansion exceeds 4096 terms before simplification";

// The AND of `count` copies of (a | b).
ExpressionPtr productOfPairs(int count) {
    ExpressionPtr expr = Or(S("a"), S("b"));
    for (int i = 1; i < count; ++i) expr = And(expr, Or(S("a"), S("b")));
    return expr;
}

// The OR of `count` two-literal terms over distinct signals.
ExpressionPtr sumOfPairs(int count) {
    ExpressionPtr expr;
    for (int i = 0; i < count; ++i) {
        ExpressionPtr pair = And(S("p" + std::to_string(i)), S("q" + std::to_string(i)));
        expr = expr ? Or(expr, pair) : pair;
    }
    return expr;
}

ExpressionPtr sumOfSignals(int count) {
    ExpressionPtr expr = S("s0");
    for (int i = 1; i < count; ++i) expr = Or(expr, S("s" + std::to_string(i)));
    return expr;
}

// A balanced AND of `count` distinct signals: one term of `count` literals.
ExpressionPtr wideProduct(int first, int count) {
    if (count == 1) return S("w" + std::to_string(first));
    return And(wideProduct(first, count / 2), wideProduct(first + count / 2, count - count / 2));
}

ExpressionPtr sharedDoubling(ExpressionPtr base, int levels) {
    for (int i = 0; i < levels; ++i) base = Or(base, base);
    return base;
}

bool withinBudget(const ExpressionPtr& expr) {
    try {
        checkExpansionBudget(expr, "ATF1502AS");
        return true;
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), kOverBudget);
        return false;
    }
}

TEST(ExpansionBudget, TermAndWidthLimits) {
    const struct {
        const char* label;
        ExpressionPtr expr;
        bool within;
    } cases[] = {
        {"12 factors (a | b): 4096 terms", productOfPairs(12), true},
        {"13 factors (a | b): 8192 terms", productOfPairs(13), false},
        {"complement of 12 two-literal terms: 4096", Not(sumOfPairs(12)), true},
        {"complement of 13 two-literal terms: 8192", Not(sumOfPairs(13)), false},
        {"one term of 16384 literals", wideProduct(0, 16384), true},
        {"one term of 16385 literals", wideProduct(0, 16385), false},
        {"4096 single-literal terms", sumOfSignals(4096), true},
        {"4097 terms", Or(sumOfSignals(4096), S("y")), false},
        // An XOR counts L·R' + L'·R: 1·2048 + 1·11 here, 1·4096 + 1·12 below.
        {"x ^ (11 pairs)", Xor(S("x"), sumOfPairs(11)), true},
        {"x ^ (12 pairs)", Xor(S("x"), sumOfPairs(12)), false},
        // Both complements are built even when a product is empty.
        {"(13 pairs) ^ 0", Xor(sumOfPairs(13), C(false)), false},
        {"XOR chain of 4 signals: 735 terms", xorChain(4), true},
        {"XOR chain of 5 signals", xorChain(5), false},
        {"Not(1) has no term to complement", Not(Not(C(true))), true},
        // A complement has the product of its operand's term lengths, not width^terms.
        {"complement of a 16-literal term and 12 single literals: 16", Not(Or(wideProduct(0, 16), sumOfSignals(12))),
         true},
        {"complement of terms of 64 and 64 literals: 4096", Not(Or(wideProduct(0, 64), wideProduct(100, 64))), true},
        {"complement of terms of 64 and 65 literals: 4160", Not(Or(wideProduct(0, 64), wideProduct(100, 65))), false},
        {"complement with an empty term has no term", Not(Or(sumOfPairs(13), C(true))), true},
        // A product with no term has no width.
        {"0 times 8192 literals times 8193 literals", And(And(C(false), wideProduct(0, 8192)), wideProduct(0, 8193)),
         true},
    };
    for (const auto& c : cases) EXPECT_EQ(withinBudget(c.expr), c.within) << c.label;
}

TEST(ExpansionBudget, NoDepthOrVisitLimit) {
    ExpressionPtr deep = S("x");
    for (int i = 0; i < 8192; ++i) deep = Not(deep);
    EXPECT_TRUE(withinBudget(deep));
    // 2^40 paths through a shared graph whose every level has no term.
    EXPECT_TRUE(withinBudget(sharedDoubling(C(false), 40)));
    // Doubling a two-literal term: 4096 terms after 12 levels, 8192 after 13.
    EXPECT_TRUE(withinBudget(sharedDoubling(And(S("a"), S("b")), 12)));
    EXPECT_FALSE(withinBudget(sharedDoubling(And(S("a"), S("b")), 13)));
}

TEST(ExpansionBudget, MalformedTreesRaiseTheExpansionMessages) {
    const struct {
        ExpressionPtr expr;
        const char* message;
    } cases[] = {
        {And(S("x"), nullptr), "Null logic expression"},
        {Expression::unary(static_cast<ExpressionKind>(6), S("x")), "Unknown expression type"},
        {And(productOfPairs(13), nullptr), kOverBudget},
    };
    for (const auto& c : cases) {
        try {
            checkExpansionBudget(c.expr, "ATF1502AS");
            ADD_FAILURE() << c.message;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(ExpansionBudget, BoundsTheRealExpansion) {
    // Within the budget the raw expansion indeed stays within it.
    for (const ExpressionPtr& expr : {productOfPairs(12), Not(sumOfPairs(12)), Xor(S("x"), sumOfPairs(11)),
                                      xorChain(4)}) {
        ASSERT_TRUE(withinBudget(expr));
        const RawSop raw = toSumOfProducts(expr);
        EXPECT_LE(raw.size(), 4096u);
    }
    EXPECT_EQ(toSumOfProducts(xorChain(4)).size(), 735u);
}

}  // namespace
