/*
 * Checks the IR types on their own: the defaults of a fresh Design, PinDecl and Expression node,
 * what each Expression factory fills in, and how ExpressionPtr ownership behaves. Trees may share
 * subtrees through their pointers, copies of a Design point at the same trees, and even very deep
 * trees must be freed without overflowing the stack. The name lookups on Design are checked for
 * first-match and exact-text rules.
 */
#include "ir/design.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

namespace {

TEST(DesignTest, DefaultDesignHoldsTheDocumentedDefaults) {
    const Design design;
    EXPECT_EQ(design.device, "");
    EXPECT_EQ(design.package, "");
    // The default galMode is the string "AUTO", not an empty string, and all four flags start
    // false; code reading a parsed Design can rely on these until a statement sets them.
    EXPECT_EQ(design.signature, 0u);
    EXPECT_EQ(design.galMode, "AUTO");
    EXPECT_FALSE(design.galModeDeclared || design.signatureDeclared || design.powerDownPd1 || design.powerDownPd2);
    EXPECT_TRUE(design.config.empty() && design.pins.empty() && design.nodes.empty());
    EXPECT_TRUE(design.equations.empty() && design.oeEquations.empty() && design.ceEquations.empty() &&
                design.presetEquations.empty() && design.resetEquations.empty());
    const PinDecl pin;
    EXPECT_EQ(pin.oe, OutputEnable::ALWAYS);
    EXPECT_EQ(pin.globalOe, GlobalOeSource::NONE);
    // The numbers of OutputEnable::PRODUCT and ExpressionKind::Xor are pinned, so reordering
    // either enum fails here; anything that stores or compares the integer values depends on them.
    EXPECT_EQ(static_cast<int>(OutputEnable::PRODUCT), 5);
    EXPECT_EQ(static_cast<int>(ExpressionKind::Xor), 5);
}

TEST(DesignTest, NewExpressionNodeStartsAsAnEmptySignal) {
    const Expression node;
    EXPECT_EQ(node.kind, ExpressionKind::Signal);
    EXPECT_TRUE(node.name.empty());
    EXPECT_FALSE(node.value);
    EXPECT_EQ(node.left, nullptr);
    EXPECT_EQ(node.right, nullptr);
}

TEST(DesignTest, FactoriesFillOnlyTheFieldsOfTheirKind) {
    const ExpressionPtr s = Expression::signal("a");
    EXPECT_EQ(s->kind, ExpressionKind::Signal);
    EXPECT_EQ(s->name, "a");
    // A signal node leaves value false and both children null; the unary factory below sets only
    // left, and binary sets left and right but no name.
    EXPECT_FALSE(s->value || s->left || s->right);
    const ExpressionPtr one = Expression::constant(true);
    EXPECT_EQ(one->kind, ExpressionKind::Constant);
    EXPECT_TRUE(one->value);
    EXPECT_TRUE(one->name.empty());
    const ExpressionPtr n = Expression::unary(ExpressionKind::Not, s);
    EXPECT_EQ(n->left, s);
    EXPECT_EQ(n->right, nullptr);
    const ExpressionPtr x = Expression::binary(ExpressionKind::Xor, n, one);
    EXPECT_EQ(x->left, n);
    EXPECT_EQ(x->right, one);
    EXPECT_TRUE(x->name.empty());
}

// A million levels in three shapes: a Not chain, a left-deep And and a right-deep Or whose deep
// side is on the right. Freeing any of them by recursing once per level would overflow the stack
// and crash, so reaching SUCCEED is the whole check.
TEST(DesignTest, DeepTreesAreDestroyedWithoutRecursion) {
    constexpr std::size_t kLevels = 1000000;
    {
        ExpressionPtr chain = Expression::signal("a");
        for (std::size_t i = 0; i < kLevels; ++i) chain = Expression::unary(ExpressionKind::Not, chain);
    }
    {
        ExpressionPtr leftDeep = Expression::signal("a");
        for (std::size_t i = 0; i < kLevels; ++i) {
            leftDeep = Expression::binary(ExpressionKind::And, leftDeep, Expression::signal("b"));
        }
    }
    {
        ExpressionPtr rightDeep = Expression::constant(false);
        for (std::size_t i = 0; i < kLevels; ++i) {
            rightDeep = Expression::binary(ExpressionKind::Or, Expression::constant(true), rightDeep);
        }
    }
    SUCCEED();
}

TEST(DesignTest, SharedSubtreesOutliveTheTreesThatDrop) {
    const ExpressionPtr shared = Expression::binary(ExpressionKind::And, Expression::signal("a"), Expression::signal("b"));
    ExpressionPtr deep = shared;
    for (int i = 0; i < 100000; ++i) deep = Expression::unary(ExpressionKind::Not, deep);
    ExpressionPtr other = Expression::binary(ExpressionKind::Or, shared, shared);
    // Dropping the 100000-level chain frees only its Not nodes: shared is still held by the local
    // and by other, so its children must survive.
    deep.reset();
    ASSERT_TRUE(shared->left && shared->right);
    EXPECT_EQ(shared->left->name, "a");
    EXPECT_EQ(shared->right->name, "b");
    other.reset();
    // Once other drops too, the local is the sole owner, so the deep teardown released neither too
    // few nor too many references.
    EXPECT_EQ(shared.use_count(), 1);
    EXPECT_EQ(shared->right->name, "b");
}

TEST(DesignTest, CopiedDesignSharesItsExpressionTrees) {
    Design design;
    design.equations.push_back(Equation{"y", Expression::signal("a")});
    const Design copy = design;
    // Copying a Design copies the ExpressionPtr, so both designs point at the same tree; changing
    // a node through one changes it for the other.
    EXPECT_EQ(copy.equations[0].expr, design.equations[0].expr);
}

// With two pins named a, findPin returns the first, number 2. Matching is exact, so "A" and "a "
// are not found, and findNode returns a pointer into the nodes vector itself.
TEST(DesignTest, LookupsFindTheFirstExactName) {
    Design design;
    design.pins.push_back(PinDecl{2, "a", PinDirection::INPUT});
    design.pins.push_back(PinDecl{3, "a", PinDirection::INPUT});
    design.nodes.push_back(NodeDecl{"n"});
    ASSERT_NE(design.findPin("a"), nullptr);
    EXPECT_EQ(design.findPin("a")->number, 2);
    EXPECT_EQ(design.findPin("A"), nullptr);
    EXPECT_EQ(design.findPin("a "), nullptr);
    EXPECT_EQ(design.findNode("n"), &design.nodes[0]);
    EXPECT_EQ(design.findNode("a"), nullptr);
}

}  // namespace
