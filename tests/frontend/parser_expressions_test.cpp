/*
 * Checks the shape of the expression trees the parser builds on the right of an equation, the
 * message for each malformed expression, and the nesting limit kMaxExpressionDepth. render prints
 * a tree in prefix form so that precedence can be compared as a string, and operatorDepth measures
 * the longest operator path. Both walk the trees that parseSource returns. The deep cases run
 * inside runOnSmallStack, so a parser or tree destructor that recursed once per level would
 * overflow the stack instead of passing. The tables show precedence from loosest to tightest as
 * OR, XOR, AND and NOT, with binary operators grouping to the left.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "parse_helpers.h"
#include "small_stack.h"

namespace {

// Prefix form of a small tree, checking each node's unused fields on the way.
std::string render(const ExpressionPtr& node) {
    // A missing child prints as <null> instead of being dereferenced, so a lost operand shows up
    // in the mismatch text.
    if (!node) return "<null>";
    switch (node->kind) {
        case ExpressionKind::Signal:
            // value is tested as a truth value, so a Signal must carry false there. For a
            // Constant, value alone decides between 1 and 0.
            EXPECT_TRUE(!node->left && !node->right && !node->value);
            return node->name;
        case ExpressionKind::Constant:
            EXPECT_TRUE(!node->left && !node->right && node->name.empty());
            return node->value ? "1" : "0";
        case ExpressionKind::Not:
            EXPECT_TRUE(!node->right && node->name.empty());
            return "Not(" + render(node->left) + ")";
        // The binary kinds get no field checks of their own. Only their children are compared,
        // through the rendered text.
        case ExpressionKind::And: return "And(" + render(node->left) + "," + render(node->right) + ")";
        case ExpressionKind::Or: return "Or(" + render(node->left) + "," + render(node->right) + ")";
        case ExpressionKind::Xor: return "Xor(" + render(node->left) + "," + render(node->right) + ")";
    }
    // Reached only for a kind outside the listed enumerators, since every listed case returns.
    return "<bad kind>";
}

// Operator levels on the longest root-to-leaf path, without recursion.
std::size_t operatorDepth(const ExpressionPtr& root) {
    // A node with no left child counts as a leaf, and its right child is not followed. Not keeps
    // its operand on the left, so it is still walked. Example: for And(Not(a),b), b is popped at
    // depth 1 and a at depth 2, which gives 2.
    std::size_t deepest = 0;
    std::vector<std::pair<const Expression*, std::size_t>> pending{{root.get(), 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->left) {
            deepest = std::max(deepest, depth);
            continue;
        }
        pending.push_back({node->left.get(), depth + 1});
        if (node->right) pending.push_back({node->right.get(), depth + 1});
    }
    return deepest;
}

std::string repeat(const std::string& text, std::size_t count) {
    std::string out;
    // The full length is reserved first because the cases build strings of a million copies.
    out.reserve(text.size() * count);
    for (std::size_t i = 0; i < count; ++i) out += text;
    return out;
}

struct TreeCase {
    std::string expression;
    std::string tree;
};

// "(s)" and "((s))" render as plain s, so grouping leaves no node of its own in the tree.
const std::vector<TreeCase> kTrees = {
    {"s", "s"},
    {"0", "0"},
    {"1", "1"},
    {"(s)", "s"},
    {"((s))", "s"},
    {"!s", "Not(s)"},
    {"!!s", "Not(Not(s))"},
    {"s | t | u", "Or(Or(s,t),u)"},
    {"s ^ t ^ u", "Xor(Xor(s,t),u)"},
    {"s & t & u", "And(And(s,t),u)"},
    {"s | t & u", "Or(s,And(t,u))"},
    {"s & t | u", "Or(And(s,t),u)"},
    {"s ^ t | u", "Or(Xor(s,t),u)"},
    {"s | t ^ u", "Or(s,Xor(t,u))"},
    {"s & t ^ u", "Xor(And(s,t),u)"},
    {"s ^ t & u", "Xor(s,And(t,u))"},
    {"!s & t", "And(Not(s),t)"},
    {"!(s & t)", "Not(And(s,t))"},
    {"s & (t | u)", "And(s,Or(t,u))"},
    {"!!(s) | !0 & 1", "Or(Not(Not(s)),And(Not(0),1))"},
    // Statement words are ordinary signals inside an expression.
    {"CONFIG & PACKAGE | GAL_MODE", "Or(And(CONFIG,PACKAGE),GAL_MODE)"},
    {"PD1 ^ pd2", "Xor(PD1,pd2)"},
};

TEST(ParserExpressionsTest, TreesFollowPrecedenceAndGrouping) {
    for (const TreeCase& c : kTrees) {
        const Design design = parseSource("y = " + c.expression);
        // ASSERT ends the whole test on the first row that does not give exactly one equation.
        ASSERT_EQ(design.equations.size(), 1u) << c.expression;
        EXPECT_EQ(render(design.equations[0].expr), c.tree) << c.expression;
    }
}

TEST(ParserExpressionsTest, TwentyNotsNestTwentyDeep) {
    const Design design = parseSource("y = " + repeat("!", 20) + "a");
    // Twenty levels is far under the limit, and each "!" must still add exactly one Not above the
    // single leaf.
    EXPECT_EQ(render(design.equations[0].expr), repeat("Not(", 20) + "a" + repeat(")", 20));
}

TEST(ParserExpressionsTest, ExpressionEndsAtTheFirstTokenItCannotTake) {
    // A second operand without an operator starts the next equation.
    const Design design = parseSource("y = a z = b");
    ASSERT_EQ(design.equations.size(), 2u);
    // z being the target of the second equation shows it was not taken as an operand of the first.
    EXPECT_EQ(design.equations[1].target, "z");
}

// Keywords such as OE, PRODUCT, GCLK1 and DEVICE are not signals, unlike the statement words in
// kTrees. Any NUMBER other than the exact texts 0 and 1 is refused, so 00, 01 and 0x0 fail even
// though their values are 0 or 1.
const std::vector<ErrorCase> kExpressionErrors = {
    {"y =", "Expected signal, 0, 1 or '(' in expression"},
    {"y = ;", "Expected signal, 0, 1 or '(' in expression"},
    {"y = a &", "Expected signal, 0, 1 or '(' in expression"},
    {"y = a | ;", "Expected signal, 0, 1 or '(' in expression"},
    {"y = a ^ ^ b", "Expected signal, 0, 1 or '(' in expression"},
    {"y = !", "Expected signal, 0, 1 or '(' in expression"},
    {"y = ()", "Expected signal, 0, 1 or '(' in expression"},
    {"y = )", "Expected signal, 0, 1 or '(' in expression"},
    {"y = OE", "Expected signal, 0, 1 or '(' in expression"},
    {"y = a & PRODUCT", "Expected signal, 0, 1 or '(' in expression"},
    {"y = GCLK1", "Expected signal, 0, 1 or '(' in expression"},
    {"y.OE = DEVICE", "Expected signal, 0, 1 or '(' in expression"},
    {"y = (a", "Expected ')'"},
    {"y = (a & b;)", "Expected ')'"},
    {"y = ((a)", "Expected ')'"},
    {"y = 2", "Logic constants must be 0 or 1"},
    {"y = 00", "Logic constants must be 0 or 1"},
    {"y = 01", "Logic constants must be 0 or 1"},
    {"y = 10", "Logic constants must be 0 or 1"},
    {"y = 0x1", "Logic constants must be 0 or 1"},
    {"y = 0x0", "Logic constants must be 0 or 1"},
    {"y.RESET = a & 0x", "Logic constants must be 0 or 1"},
    // Left over after a complete expression: stray tokens.
    {"y = a)", "Unexpected token ')'"},
    {"y = a 1", "Unexpected token '1'"},
    {"DEVICE GAL16V8B y = a (", "Unexpected GAL16V8B token '('"},
    // "!b" after a complete operand: the "!" is stray and "b" starts an equation.
    {"y = a !b", "Expected '=' after output name"},
};

TEST(ParserExpressionsTest, ErrorsCarryTheirExactMessage) {
    for (const ErrorCase& c : kExpressionErrors) EXPECT_EQ(errorOf(c.source), c.message) << c.source;
}

// Depth counts operator levels from the root; parentheses add none of their
// own.
struct DepthCase {
    std::string label;
    std::string expression;
    // When this is false, depth is not used and the limit message is expected instead.
    bool accepted;
    std::size_t depth;  // operator levels of the accepted tree
};

// Example: "chain under nots over the limit" has max-2 Nots above (a&a&a&a), which left-nests into
// three ANDs and gives max+1. The same Nots above (a&a|a) give an Or over one And, which is
// exactly max. A million parentheses add no level and pass. Each "!(" adds a Not, so 5000 pairs
// pass and a million fail.
std::vector<DepthCase> depthCases() {
    const std::size_t max = kMaxExpressionDepth;
    std::vector<DepthCase> cases = {
        {"nots at the limit", repeat("!", max) + "a", true, max},
        {"nots over the limit", repeat("!", max + 1) + "a", false, 0},
        {"a million nots", repeat("!", 1000000) + "a", false, 0},
        {"and chain at the limit", "a" + repeat("&a", max), true, max},
        {"and chain over the limit", "a" + repeat("&a", max + 1), false, 0},
        {"a million-operand and chain", "a" + repeat("&a", 999999), false, 0},
        {"or chain over the limit", "a" + repeat("|a", max + 1), false, 0},
        {"a million parentheses around a signal", repeat("(", 1000000) + "a" + repeat(")", 1000000), true, 0},
        {"a million parentheses around an and", repeat("(", 1000000) + "a&a" + repeat(")", 1000000), true, 1},
        {"a million not-paren pairs", repeat("!(", 1000000) + "a" + repeat(")", 1000000), false, 0},
        {"right-nested ands at the limit", repeat("a&(", max - 1) + "a&a" + repeat(")", max - 1), true, max},
        {"right-nested ands over the limit", repeat("a&(", max) + "a&a" + repeat(")", max), false, 0},
        {"left-nested ands at the limit", repeat("(", max - 1) + "a" + repeat("&a)", max - 1) + "&a", true, max},
        {"left-nested ands over the limit", repeat("(", max) + "a" + repeat("&a)", max) + "&a", false, 0},
        {"not-paren pairs", repeat("!(", 5000) + "a" + repeat(")", 5000), true, 5000},
        {"chain under nots over the limit", repeat("!", max - 2) + "(a&a&a&a)", false, 0},
        {"chain under nots at the limit", repeat("!", max - 2) + "(a&a|a)", true, max},
    };
    return cases;
}

// Each case is read, and its tree freed, on a stack too small for a reader
// that recursed once per level.
TEST(ParserExpressionsTest, DeepExpressionsAreRefusedAtTheLimit) {
    for (const DepthCase& c : depthCases()) {
        runOnSmallStack([&c] {
            try {
                const Design design = parseSource("y = " + c.expression);
                EXPECT_TRUE(c.accepted) << c.label;
                // Inside the lambda, ASSERT returns only from the lambda, so the cases after it
                // still run.
                ASSERT_EQ(design.equations.size(), 1u) << c.label;
                EXPECT_EQ(operatorDepth(design.equations[0].expr), c.depth) << c.label;
            } catch (const std::runtime_error& error) {
                // A case that should be refused must fail with this limit text and no other error.
                EXPECT_FALSE(c.accepted) << c.label << ": " << error.what();
                EXPECT_STREQ(error.what(), "Expression nesting exceeds 8192 levels") << c.label;
            }
        });
    }
}

TEST(ParserExpressionsTest, UnbalancedDeepParenthesesFailOnTheirSyntax) {
    EXPECT_EQ(errorOf("y = " + repeat("(", 1000000)), "Expected signal, 0, 1 or '(' in expression");
    EXPECT_EQ(errorOf("y = " + repeat("(", 1000000) + "a"), "Expected ')'");
    // Each "(!" adds a Not level, so the limit is reached before the missing ")" is ever noticed.
    EXPECT_EQ(errorOf("y = " + repeat("(!", 1000000) + "a"), "Expression nesting exceeds 8192 levels");
    // Surplus closers are not part of the expression and are reported as leftover tokens.
    EXPECT_EQ(errorOf("y = a" + repeat(")", 1000000)), "Unexpected token ')'");
}

TEST(ParserExpressionsTest, LargeSumOfMintermsPasses) {
    // 4096 minterms of 12 inputs: the size of a full truth table.
    std::string sum;
    for (int term = 0; term < 4096; ++term) {
        if (term) sum += " | ";
        for (int bit = 0; bit < 12; ++bit) {
            if (bit) sum += " & ";
            // A set bit gives the plain input and a clear bit its negation. For example, term 5
            // (binary 101) starts i0 & !i1 & i2.
            sum += ((term >> bit) & 1) ? "" : "!";
            sum += "i" + std::to_string(bit);
        }
    }
    const Design design = parseSource("y = " + sum);
    // 4095 ORs, 11 ANDs, one NOT on the deepest path.
    EXPECT_EQ(operatorDepth(design.equations[0].expr), 4095u + 11u + 1u);
}

}  // namespace
