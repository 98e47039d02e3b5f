// NODE lowering of NODEs that no equation reads: their faults are reported
// as if every NODE were expanded in declaration order, and the NODEs that
// are read are lowered to the same expressions whatever else is declared.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "devices/gal_devices.h"
#include "frontend/lexer.h"
#include "frontend/parser.h"
#include "ir/design.h"
#include "expression_text.h"

namespace {

// The three refusal texts that lowering throws, compared exactly against what(): nesting past the
// level limit, the expansion safety budget, and the estimate of SOP terms before simplification.
constexpr const char* kNesting = "GAL16V8B expression/NODE nesting exceeds 128 levels";
constexpr const char* kBudget = "GAL16V8B expression expansion exceeds safety budget";
constexpr const char* kSop = "GAL16V8B SOP expansion exceeds 4096 terms before simplification";

// Inputs a, b, c and outputs o, p, then the given statements.
std::string source(const std::string& statements) {
    // Every case shares this header, so a name such as zz or q1 is undefined exactly when it is
    // neither one of the pins a, b, c, o, p nor a declared NODE.
    return "DEVICE GAL16V8B\nPIN 2 a INPUT\nPIN 3 b INPUT\nPIN 4 c INPUT\nPIN 19 o OUTPUT\nPIN 18 p OUTPUT\n" +
           statements;
}

// bangs(n) puts n complements before an operand, so "u = " + bangs(127) + "a" places a 127 levels
// under u. The cases use it on either side of the nesting limit.
std::string bangs(int count) { return std::string(static_cast<std::size_t>(count), '!'); }

// Parsing is kept apart from lowering, so a test can still inspect the source design after
// lowering it.
Design parsed(const std::string& statements) { return Parser(Lexer(source(statements)).tokenize()).parse(); }

// The message of the refusal, or "" when the design is lowered.
std::string lowerError(const std::string& statements) {
    const Design design = parsed(statements);
    // Only std::runtime_error is caught; any other exception escapes and fails the test. An empty
    // string therefore means lowering finished, which is what cases expecting success compare
    // against.
    try {
        GAL20V8Device::lowerNodes(design);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}


struct Case {
    const char* what;
    std::string statements;
    std::string message;
};

void expectMessages(const std::vector<Case>& cases) {
    // Each case parses its own design, so no case's outcome can affect another's, and EXPECT lets
    // every failing case report under its label.
    for (const Case& c : cases) EXPECT_EQ(lowerError(c.statements), c.message) << c.what;
}

TEST(UnusedNodeLowering, EachFaultOfAnUnusedNodeIsReported) {
    // Where an undefined name and a deep operand share one equation, the one written first decides
    // the message, so operands are expanded left to right.
    expectMessages({
        {"undefined name", "o = a\nNODE u\nu = a & zz\n", "Undefined signal 'zz'"},
        {"NODE reading itself", "o = a\nNODE u\nu = b | !u\n", "Combinational NODE cycle at 'u'"},
        {"two NODEs reading each other", "o = a\nNODE u\nNODE v\nu = v & a\nv = !u\n",
         "Combinational NODE cycle at 'u'"},
        {"the same, declared the other way", "o = a\nNODE v\nNODE u\nu = v & a\nv = !u\n",
         "Combinational NODE cycle at 'v'"},
        {"127 levels below the NODE", "o = a\nNODE u\nu = " + bangs(127) + "a\n", ""},
        {"128 levels below the NODE", "o = a\nNODE u\nu = " + bangs(128) + "a\n", kNesting},
        {"too deep only through another unused NODE, declared first",
         "o = a\nNODE u\nNODE v\nu = " + bangs(100) + "v\nv = " + bangs(30) + "a\n", kNesting},
        // v is expanded on its own first; u then finds it done.
        {"the same chain declared from the bottom", "o = a\nNODE v\nNODE u\nu = " + bangs(100) + "v\nv = " + bangs(30) + "a\n",
         ""},
        {"undefined name left of a deep operand", "o = a\nNODE u\nu = zz & " + bangs(130) + "a\n",
         "Undefined signal 'zz'"},
        {"deep operand left of an undefined name", "o = a\nNODE u\nu = " + bangs(130) + "a & zz\n", kNesting},
        {"undefined name under an unused alias of an alias", "o = a\nNODE u\nNODE v\nu = v\nv = b ^ zz\n",
         "Undefined signal 'zz'"},
    });
}

TEST(UnusedNodeLowering, FaultsOfUsedAndUnusedNodesInDeclarationOrder) {
    // Swapping the declaration order of u and w changes which message wins, so NODEs are expanded
    // in declaration order whether or not any equation reads them. A NODE already expanded is
    // reused, so the 120 + 10 chain passes when w comes first and refuses when u reaches w first.
    // In the cycle cases, u is declared first and enters at s, so the cycle is named at s.
    expectMessages({
        {"unused NODE declared before the used one", "o = w\nNODE u\nNODE w\nu = !q1\nw = a & q2\n",
         "Undefined signal 'q1'"},
        {"used NODE declared before the unused one", "o = w\nNODE w\nNODE u\nu = !q1\nw = a & q2\n",
         "Undefined signal 'q2'"},
        {"unused NODE reaches a used one too deep", "o = w\nNODE u\nNODE w\nu = " + bangs(120) + "w\nw = " + bangs(10) + "a\n",
         kNesting},
        {"used NODE declared first is done before the unused one reaches it",
         "o = w\nNODE w\nNODE u\nu = " + bangs(120) + "w\nw = " + bangs(10) + "a\n", ""},
        {"unused NODE enters a used cycle at its second NODE", "o = r\nNODE u\nNODE r\nNODE s\nu = s\nr = s\ns = !r\n",
         "Combinational NODE cycle at 's'"},
        {"the used cycle alone names its first NODE", "o = r\nNODE r\nNODE s\nNODE u\nu = s\nr = s\ns = !r\n",
         "Combinational NODE cycle at 'r'"},
        {"unused cycle before a used undefined name", "o = w\nNODE u\nNODE w\nu = a & u\nw = zz\n",
         "Combinational NODE cycle at 'u'"},
        {"used undefined name before an unused cycle", "o = w\nNODE w\nNODE u\nu = a & u\nw = zz\n",
         "Undefined signal 'zz'"},
        {"used NODE too deep before an unused undefined name",
         "o = w\nNODE w\nNODE u\nu = zz\nw = " + bangs(128) + "a\n", kNesting},
    });
}

TEST(UnusedNodeLowering, UnusedNodeFaultsComeBeforeTheEquations) {
    std::string wide = "(a | b)";
    // Thirteen ANDed factors of two terms each would expand to 2^13 = 8192 terms, past the 4096 of
    // kSop. With a sound unused NODE beside it, that estimate is the refusal.
    for (int i = 0; i < 12; ++i) wide += " & (a | b)";
    expectMessages({
        {"before an undefined name in a plain equation", "o = zz\nNODE u\nu = u\n", "Combinational NODE cycle at 'u'"},
        {"before an undefined name in a .OE equation", "o = a\no.OE = zz\nNODE u\nu = !yy\n", "Undefined signal 'yy'"},
        {"before a plain equation too deep", "o = " + bangs(129) + "a\nNODE u\nu = zz\n", "Undefined signal 'zz'"},
        {"plain equation too deep beside a sound unused NODE", "o = " + bangs(129) + "a\nNODE u\nu = a\n", kNesting},
        {"before the size estimate", "o = " + wide + "\nNODE u\nu = !zz\n", "Undefined signal 'zz'"},
        {"size estimate beside a sound unused NODE", "o = " + wide + "\nNODE u\nu = !a\n", kSop},
        // The body was expanded at the top, so only the estimate of the
        // expanded equation sees its 133 levels.
        {"a used body counts from its first reference", "o = " + bangs(127) + "w\nNODE w\nw = " + bangs(5) + "a\n",
         kBudget},
    });
}

TEST(UnusedNodeLowering, UsedChainIsLoweredAsBeforeBesideUnusedNodes) {
    // t1, t2 and t3 are read by o, p and p.OE, while z1 and z2 are read only by each other and z2
    // is 120 levels deep. The 50 y NODEs below are each 127 deep, yet none of them refuses, and
    // lowering removes all 55 declarations.
    std::string statements =
        "o = t1 & b\np = t2\np.OE = t1\nNODE t1\nNODE z1\nNODE t2\nNODE t3\nNODE z2\n"
        "t1 = !t2 | a\nz1 = !t1 & z2\nt2 = a ^ t3\nt3 = !(b & c)\nz2 = " +
        bangs(120) + "c\n";
    for (int i = 0; i < 50; ++i) {
        statements += "NODE y" + std::to_string(i) + "\ny" + std::to_string(i) + " = " + bangs(127) + "a\n";
    }
    const Design design = parsed(statements);

    const Design lowered = GAL20V8Device::lowerNodes(design);

    EXPECT_TRUE(lowered.nodes.empty());
    ASSERT_EQ(lowered.equations.size(), 2u);
    ASSERT_EQ(lowered.oeEquations.size(), 1u);
    const ExpressionPtr& o = lowered.equations[0].expr;
    const ExpressionPtr& p = lowered.equations[1].expr;
    const ExpressionPtr& pOe = lowered.oeEquations[0].expr;
    EXPECT_EQ(lowered.equations[0].target, "o");
    EXPECT_EQ(lowered.equations[1].target, "p");
    // Traced from t3 = !(b & c), then t2 = a ^ t3, then t1 = !t2 | a, and finally o = t1 & b.
    EXPECT_EQ(show(o), "((!(a ^ !(b & c)) | a) & b)");
    EXPECT_EQ(show(p), "(a ^ !(b & c))");
    EXPECT_EQ(show(pOe), "(!(a ^ !(b & c)) | a)");
    // One expansion of each NODE serves every use.
    EXPECT_EQ(o->left, pOe);
    // t1 is Or(Not(t2), a), so o->left->left->left is t2, the very pointer that is p's expression.
    EXPECT_EQ(o->left->left->left, p);
    // The source's own trees are left as they were.
    EXPECT_EQ(design.nodes.size(), 55u);
    EXPECT_EQ(show(design.equations[0].expr), "(t1 & b)");
}

TEST(UnusedNodeLowering, ManyUnusedNodesLeaveTheDesignAsWithout) {
    std::string statements = "o = a ^ b\np = !c\n";
    // bare is the design lowered from the two equations alone. The 200 NODEs of 127 levels added
    // below must change neither the targets nor the printed expressions.
    const Design bare = GAL20V8Device::lowerNodes(parsed(statements));
    for (int i = 0; i < 200; ++i) {
        statements += "NODE y" + std::to_string(i) + "\ny" + std::to_string(i) + " = " + bangs(127) + "a\n";
    }
    const Design lowered = GAL20V8Device::lowerNodes(parsed(statements));
    ASSERT_EQ(lowered.equations.size(), bare.equations.size());
    for (std::size_t i = 0; i < bare.equations.size(); ++i) {
        EXPECT_EQ(lowered.equations[i].target, bare.equations[i].target);
        EXPECT_EQ(show(lowered.equations[i].expr), show(bare.equations[i].expr));
    }
    EXPECT_TRUE(lowered.nodes.empty());
}

}  // namespace
