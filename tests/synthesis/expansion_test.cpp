/*
 * These tests pin the exact output of sum-of-products expansion, De Morgan complement and
 * minimization against strings in the show notation, where [] is constant 0 and [[]] is constant
 * 1. Raw expansion keeps literal order, duplicates and contradictions, while minimization removes
 * them. Malformed trees must raise one of two fixed messages. Chains as deep as 8192 levels, and a
 * shared graph with 2^40 paths, must still expand.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "sop_notation.h"
#include "synthesis/expansion.h"

namespace {

// One expression, with its expected raw expansion and its expected minimized form, both written in
// show notation.
struct ExpansionCase {
    const char* label;
    ExpressionPtr expr;
    const char* raw;
    const char* minimized;
};

TEST(Expansion, WorkedExamplesInTermOrder) {
    const ExpressionPtr x = S("x"), y = S("y"), z = S("z"), w = S("w");
    const ExpansionCase cases[] = {
        {"0", C(false), "[]", "[]"},
        {"1", C(true), "[[]]", "[[]]"},
        {"x", x, "[[x]]", "[[x]]"},
        {"!!x", Not(Not(x)), "[[x]]", "[[x]]"},
        {"!1", Not(C(true)), "[]", "[]"},
        {"!0", Not(C(false)), "[[]]", "[[]]"},
        {"x & !x", And(x, Not(x)), "[[x, !x]]", "[]"},
        {"x | !x", Or(x, Not(x)), "[[x], [!x]]", "[[]]"},
        {"x ^ y", Xor(x, y), "[[x, !y], [!x, y]]", "[[x, !y], [!x, y]]"},
        {"x ^ x", Xor(x, x), "[[x, !x], [!x, x]]", "[]"},
        {"x ^ 0", Xor(x, C(false)), "[[x]]", "[[x]]"},
        {"1 ^ y", Xor(C(true), y), "[[!y]]", "[[!y]]"},
        {"!(x ^ y)", Not(Xor(x, y)), "[[!x, x], [!x, !y], [y, x], [y, !y]]", "[[!x, !y], [x, y]]"},
        {"(x | y) & (z | w)", And(Or(x, y), Or(z, w)), "[[x, z], [x, w], [y, z], [y, w]]",
         "[[x, z], [w, x], [y, z], [w, y]]"},
        {"!((x & y) | w)", Not(Or(And(x, y), w)), "[[!x, !w], [!y, !w]]", "[[!w, !x], [!w, !y]]"},
        {"x & 0", And(x, C(false)), "[]", "[]"},
        {"0 & x", And(C(false), x), "[]", "[]"},
        {"x | 1", Or(x, C(true)), "[[x], []]", "[[]]"},
        {"!(x & y & z)", Not(And(And(x, y), z)), "[[!x], [!y], [!z]]", "[[!x], [!y], [!z]]"},
        {"!((x | 1) & y)", Not(And(Or(x, C(true)), y)), "[[!x, !y], [!y, !y]]", "[[!y]]"},
        {"!(1 | x)", Not(Or(C(true), x)), "[]", "[]"},
        {"!(x | y | z)", Not(Or(Or(x, y), z)), "[[!x, !y, !z]]", "[[!x, !y, !z]]"},
        {"(x & y) ^ z", Xor(And(x, y), z), "[[x, y, !z], [!x, z], [!y, z]]", "[[x, y, !z], [!x, z], [!y, z]]"},
    };
    // Each case is checked three ways: sumOfProductsOf must print the same raw text as
    // toSumOfProducts, and the minimizer runs on that raw result. For example, "!(x ^ y)" expands
    // to four terms, and the minimizer drops [!x, x] and [y, !y], leaving [[!x, !y], [x, y]].
    for (const ExpansionCase& c : cases) {
        const RawSop raw = toSumOfProducts(c.expr);
        EXPECT_EQ(show(raw), c.raw) << c.label;
        EXPECT_EQ(show(sumOfProductsOf(c.expr)), c.raw) << c.label;
        EXPECT_EQ(show(minimizeSumOfProducts(raw)), c.minimized) << c.label;
    }
}

// Each complement term takes one negated literal from every input term, in input order. So [[x,
// y], [w]] gives [!x, !w] and [!y, !w]. An input with an empty term gives no terms, and repeated
// literals stay repeated.
TEST(Complement, DeMorganWithoutSimplifying) {
    const struct {
        const char* input;
        const char* complement;
    } cases[] = {
        {"[]", "[[]]"},
        {"[[]]", "[]"},
        {"[[x, y], [w]]", "[[!x, !w], [!y, !w]]"},
        {"[[x, !y], [z, w]]", "[[!x, !z], [!x, !w], [y, !z], [y, !w]]"},
        {"[[x], [], [y]]", "[]"},
        {"[[x, x], [x]]", "[[!x, !x], [!x, !x]]"},
        {"[[a, b], [c], [d, e]]", "[[!a, !c, !d], [!a, !c, !e], [!b, !c, !d], [!b, !c, !e]]"},
    };
    for (const auto& c : cases) EXPECT_EQ(show(complementSumOfProducts(sop(c.input))), c.complement) << c.input;
}

// The expected outputs cover merged duplicates, absorption ([x] absorbs [x, y]), merges of terms
// that differ in one literal ([x, y] with [x, !y] gives [x]) and removal of contradictory terms.
// They also fix the order in which surviving terms come out.
TEST(Minimize, WorkedExamplesInTermOrder) {
    const struct {
        const char* input;
        const char* minimized;
    } cases[] = {
        {"[[y, x], [x, y], [x, x, y]]", "[[x, y]]"},
        {"[[z], [x, y], [x, !y], [w]]", "[[z], [w], [x]]"},
        {"[[x], [x, y], [x, !y]]", "[[x]]"},
        {"[[x, y], [x]]", "[[x]]"},
        {"[[x], [x, y]]", "[[x]]"},
        {"[[x], [], [y]]", "[[]]"},
        {"[[x, y], [x, !y], [!x, y], [!x, !y]]", "[[]]"},
        {"[[x, y, z], [x, y, !z], [x, y, w]]", "[[x, y]]"},
        {"[[x, y], [x, !y], [!x, y]]", "[[!x, y], [x]]"},
        {"[[x, !x], [y, !y]]", "[]"},
        {"[]", "[]"},
        {"[[]]", "[[]]"},
        {"[[], []]", "[[]]"},
    };
    for (const auto& c : cases) EXPECT_EQ(show(minimizeSumOfProducts(sop(c.input))), c.minimized) << c.input;
}

TEST(Expansion, RefusesMalformedTrees) {
    // Both kinds are cast from integers that expansion does not recognise, so it must report
    // "Unknown expression type".
    const ExpressionPtr bad = Expression::unary(static_cast<ExpressionKind>(9), S("x"));
    const ExpressionPtr badWithNullOperand = Expression::binary(static_cast<ExpressionKind>(6), nullptr, nullptr);
    const struct {
        const char* label;
        ExpressionPtr expr;
        const char* message;
    } cases[] = {
        {"null root", nullptr, "Null logic expression"},
        {"null Not operand", Not(nullptr), "Null logic expression"},
        {"null left", And(nullptr, S("x")), "Null logic expression"},
        {"null right", Or(S("x"), nullptr), "Null logic expression"},
        {"null deep in Xor", Xor(S("x"), And(S("y"), nullptr)), "Null logic expression"},
        {"unknown kind", bad, "Unknown expression type"},
        {"kind tested before operands", badWithNullOperand, "Unknown expression type"},
        {"left fault first", And(bad, nullptr), "Unknown expression type"},
        {"left fault first, other way", And(nullptr, bad), "Null logic expression"},
    };
    // A case fails if no exception is thrown. Because the kind is tested before the operands, and
    // the left operand before the right, the first fault reached decides which message is raised.
    for (const auto& c : cases) {
        try {
            toSumOfProducts(c.expr);
            ADD_FAILURE() << c.label << ": no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message) << c.label;
        }
    }
}

TEST(Expansion, NotAndLeavesIgnoreUnusedOperands) {
    // A Not node carries only its left operand; a stray right one is not looked at.
    const ExpressionPtr notWithRight = Expression::binary(ExpressionKind::Not, S("x"), nullptr);
    EXPECT_EQ(show(toSumOfProducts(notWithRight)), "[[!x]]");
}

// The shared node is expanded once for each use. Both left terms, [a] and [b], are ANDed with the
// single complement term [!a, !b].
TEST(Expansion, SharedSubtreesExpandAsTrees) {
    ExpressionPtr shared = Or(S("a"), S("b"));
    const ExpressionPtr expr = And(shared, Not(shared));
    EXPECT_EQ(show(toSumOfProducts(expr)), "[[a, !a, !b], [b, !a, !b]]");
    // Forty levels of doubling: 2^40 paths through a graph of 41 nodes.
    ExpressionPtr chain = C(false);
    // Every level ORs constant 0 with itself, so the chain contributes no term and only [z]
    // remains.
    for (int i = 0; i < 40; ++i) chain = Or(chain, chain);
    EXPECT_EQ(show(toSumOfProducts(Or(chain, S("z")))), "[[z]]");
}

// Expression chains as deep as the parser admits must not exhaust the stack.
constexpr int kDeepestExpression = 8192;

// 8192 negations cancel out in pairs, and one more negation leaves [[!x]].
TEST(Expansion, NotChainAtParserDepth) {
    ExpressionPtr even = S("x");
    for (int i = 0; i < kDeepestExpression; ++i) even = Not(even);
    EXPECT_EQ(show(minimizeSumOfProducts(toSumOfProducts(even))), "[[x]]");
    const ExpressionPtr odd = Not(even);
    EXPECT_EQ(show(toSumOfProducts(odd)), "[[!x]]");
}

TEST(Expansion, OrChainOfMintermsAtParserDepth) {
    // An OR chain of 4096 minterms over 12 signals; the last minterm is ANDed
    // with a 4096-deep AND chain, so the deepest leaf lies 8192 levels down.
    auto minterm = [](int value) {
        ExpressionPtr product;
        for (int bit = 11; bit >= 0; --bit) {
            ExpressionPtr literal = S("s" + std::to_string(bit));
            if (((value >> bit) & 1) == 0) literal = Not(literal);
            product = product ? And(product, literal) : literal;
        }
        return product;
    };
    ExpressionPtr deepFactor = S("s0");
    for (int i = 0; i < kDeepestExpression / 2; ++i) deepFactor = And(deepFactor, S("s0"));
    ExpressionPtr expr = And(minterm(4095), deepFactor);
    // The chain is built from 4094 down with each new minterm on the left, so minterm 0 comes
    // first in raw order and the deep minterm 4095 comes last.
    for (int value = 4094; value >= 0; --value) expr = Or(minterm(value), expr);
    const RawSop raw = toSumOfProducts(expr);
    ASSERT_EQ(raw.size(), 4096u);
    // The last term holds the 12 literals of minterm 4095, plus s0 once from the start of
    // deepFactor and 4096 more times from its ANDs: 12 + 4096 + 1 = 4109.
    EXPECT_EQ(raw.back().size(), 12u + kDeepestExpression / 2 + 1);
    // The 4096 minterms cover every value of the 12 signals, so minimization merges them down to
    // constant 1.
    EXPECT_EQ(show(minimizeSumOfProducts(raw)), "[[]]");
}

// Raw expansion keeps all 8192 copies of x in a single term, and minimization reduces that term to
// [x].
TEST(Expansion, AndChainAtParserDepth) {
    ExpressionPtr expr = S("x");
    for (int i = 1; i < kDeepestExpression; ++i) expr = And(S("x"), expr);
    const RawSop raw = toSumOfProducts(expr);
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(raw[0].size(), static_cast<std::size_t>(kDeepestExpression));
    EXPECT_EQ(show(minimizeSumOfProducts(raw)), "[[x]]");
}

}  // namespace
