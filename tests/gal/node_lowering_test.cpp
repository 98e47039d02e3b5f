/*
 * Tests GAL20V8Device::lowerNodes, which turns a Design whose NODE declarations name combinational
 * subexpressions into one with no NODEs, by substituting each NODE body wherever the NODE is
 * referenced. Small builders make expressions and a fixed base design of six inputs and one
 * output. lowerError reduces each call to the text of the runtime_error it throws, or to an empty
 * string on success. The tests pin down the shape of the result and which nodes are shared, the
 * exact refusal messages and the order in which faults are checked, the nesting limit and the
 * limits on the size of the raw sum-of-products expansion. A reference model, rawExpansion,
 * recomputes those expansion sizes so that a randomized test can check that every accepted
 * expression stays within them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/gal_devices.h"
#include "ir/design.h"
#include "small_stack.h"
#include "expression_text.h"

namespace {

// Thin wrappers over the Expression factories so test expressions read as nested calls; show
// prints them back fully parenthesized, so andOf(sig("a"), sig("b")) reads "(a & b)".
ExpressionPtr sig(const std::string& name) { return Expression::signal(name); }
ExpressionPtr constant(bool value) { return Expression::constant(value); }
ExpressionPtr notOf(ExpressionPtr e) { return Expression::unary(ExpressionKind::Not, std::move(e)); }
ExpressionPtr andOf(ExpressionPtr l, ExpressionPtr r) {
    return Expression::binary(ExpressionKind::And, std::move(l), std::move(r));
}
ExpressionPtr orOf(ExpressionPtr l, ExpressionPtr r) {
    return Expression::binary(ExpressionKind::Or, std::move(l), std::move(r));
}
ExpressionPtr xorOf(ExpressionPtr l, ExpressionPtr r) {
    return Expression::binary(ExpressionKind::Xor, std::move(l), std::move(r));
}

// Left-deep chain of one operator over the given leaves.
ExpressionPtr chain(ExpressionKind kind, const std::vector<ExpressionPtr>& leaves) {
    // Expects at least one leaf. Folds from the left, so [a, b, c] under And becomes ((a & b) &
    // c), and each extra leaf adds one level: 8193 leaves give 8192 binary levels.
    ExpressionPtr result = leaves.front();
    for (std::size_t i = 1; i < leaves.size(); ++i) result = Expression::binary(kind, result, leaves[i]);
    return result;
}

// The And of `copies` copies of (a | b): 2^copies terms of `copies` literals.
ExpressionPtr andOfPairs(int copies) {
    // Every vector element is the same (a | b) node, so the graph stays tiny but expands as a
    // tree: 12 copies give 4096 terms and 13 give 8192.
    return chain(ExpressionKind::And, std::vector<ExpressionPtr>(copies, orOf(sig("a"), sig("b"))));
}

ExpressionPtr nots(int count, ExpressionPtr e) {
    // Each pass wraps the previous result, so nots(3, a) is !!!a, one nesting level per count.
    for (int i = 0; i < count; ++i) e = notOf(e);
    return e;
}

std::vector<ExpressionPtr> signals(const std::vector<std::string>& names) {
    std::vector<ExpressionPtr> result;
    for (const auto& name : names) result.push_back(sig(name));
    return result;
}


// Only number and name are set, and the direction keeps the PinDecl default; the tests use this
// for inputs.
PinDecl input(std::int32_t number, const std::string& name) {
    PinDecl pin;
    pin.number = number;
    pin.name = name;
    return pin;
}
PinDecl output(std::int32_t number, const std::string& name) {
    // Reuses input() and then overrides only the direction.
    PinDecl pin = input(number, name);
    pin.direction = PinDirection::OUTPUT;
    return pin;
}
NodeDecl node(const std::string& name) {
    // Every other field keeps its default, which the tests accept as a plain combinational alias.
    NodeDecl decl;
    decl.name = name;
    return decl;
}

// Inputs a, b, c, d, e, x, output y, on a GAL20V8B.
Design baseDesign() {
    // Inputs take pins 2 through 7 in the order a, b, c, d, e, x, and y sits on pin 22; tests add
    // pin 9 for name clashes and pin 21 for a second output.
    Design design;
    design.device = "GAL20V8B";
    int number = 2;
    for (const char* name : {"a", "b", "c", "d", "e", "x"}) design.pins.push_back(input(number++, name));
    design.pins.push_back(output(22, "y"));
    return design;
}

Design withEquation(Design design, ExpressionPtr expr) {
    // The equation always targets the output y.
    design.equations.push_back({"y", std::move(expr)});
    return design;
}

// The message of the refusal, or "" when the design is lowered.
std::string lowerError(const Design& design) {
    // Only std::runtime_error is caught, so any other exception fails the test; the lowered design
    // is discarded.
    try {
        GAL20V8Device::lowerNodes(design);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

// Lowering drops both the NODE declaration and its equation, leaving only y, with the signal t
// replaced by the body a & b.
TEST(NodeLowering, SubstitutesTheNodeBodyAndDropsTheNode) {
    Design design = baseDesign();
    design.nodes.push_back(node("t"));
    design.equations.push_back({"t", andOf(sig("a"), sig("b"))});
    design.equations.push_back({"y", orOf(sig("t"), sig("x"))});

    const Design lowered = GAL20V8Device::lowerNodes(design);

    EXPECT_TRUE(lowered.nodes.empty());
    ASSERT_EQ(lowered.equations.size(), 1u);
    EXPECT_EQ(lowered.equations[0].target, "y");
    EXPECT_EQ(show(lowered.equations[0].expr), "((a & b) | x)");
    // The input is left as it was.
    EXPECT_EQ(design.nodes.size(), 1u);
    EXPECT_EQ(show(design.equations[1].expr), "(t | x)");
}

// Equations arrive out of dependency order: y uses t and u before either is defined, and u itself
// reads t. The pointer checks show that t is expanded once and that one object is reused in y,
// inside u's body, in z and in z's .OE equation, while the surviving equations keep their order, y
// then z.
TEST(NodeLowering, OneExpandedBodyIsSharedByEveryUse) {
    Design design = baseDesign();
    design.pins.push_back(output(21, "z"));
    design.nodes = {node("t"), node("u")};
    design.equations.push_back({"y", andOf(sig("t"), sig("u"))});
    design.equations.push_back({"u", xorOf(sig("t"), sig("c"))});
    design.equations.push_back({"t", orOf(sig("a"), notOf(sig("b")))});
    design.equations.push_back({"z", sig("t")});
    design.oeEquations.push_back({"z", andOf(sig("u"), sig("t"))});

    const Design lowered = GAL20V8Device::lowerNodes(design);

    ASSERT_EQ(lowered.equations.size(), 2u);
    const ExpressionPtr& y = lowered.equations[0].expr;
    const ExpressionPtr& z = lowered.equations[1].expr;
    const ExpressionPtr& zOe = lowered.oeEquations[0].expr;
    EXPECT_EQ(show(y), "((a | !b) & ((a | !b) ^ c))");
    // y->left is t's body, z is t alone and y->right->left is t inside u, so all three must be the
    // same object.
    EXPECT_EQ(y->left, z);
    EXPECT_EQ(y->left, y->right->left);
    // z's .OE expression is u & t, and both operands must be the expansions already used in y and
    // z.
    EXPECT_EQ(zOe->left, y->right);
    EXPECT_EQ(zOe->right, z);
    // A pin signal is passed on as the very node of the source.
    EXPECT_EQ(y->right->right, design.equations[1].expr->right);
}

// With no NODEs, every design field is copied through; plain and .OE equations are still rebuilt
// as new objects with the same text, while CE, preset and reset expressions come back as the same
// pointers.
TEST(NodeLowering, DesignWithoutNodesKeepsEverythingButRebuildsExpressions) {
    Design design = baseDesign();
    design.package = "DIP24";
    design.signature = 0x1234567890ULL;
    design.signatureDeclared = true;
    design.galMode = "COMPLEX";
    design.galModeDeclared = true;
    design.powerDownPd1 = true;
    design.config.push_back({"y", "slew", "fast"});
    design.equations.push_back({"y", andOf(sig("a"), orOf(constant(true), notOf(sig("b"))))});
    design.oeEquations.push_back({"y", xorOf(sig("c"), constant(false))});
    design.ceEquations.push_back({"y", sig("t")});
    design.presetEquations.push_back({"y", sig("t")});
    design.resetEquations.push_back({"y", sig("t")});

    const Design lowered = GAL20V8Device::lowerNodes(design);

    EXPECT_EQ(lowered.device, design.device);
    EXPECT_EQ(lowered.package, "DIP24");
    EXPECT_EQ(lowered.signature, 0x1234567890ULL);
    EXPECT_TRUE(lowered.signatureDeclared);
    EXPECT_EQ(lowered.galMode, "COMPLEX");
    EXPECT_TRUE(lowered.galModeDeclared);
    EXPECT_TRUE(lowered.powerDownPd1);
    EXPECT_FALSE(lowered.powerDownPd2);
    ASSERT_EQ(lowered.config.size(), 1u);
    EXPECT_EQ(lowered.config[0].value, "fast");
    EXPECT_EQ(lowered.pins.size(), design.pins.size());
    ASSERT_EQ(lowered.equations.size(), 1u);
    EXPECT_EQ(show(lowered.equations[0].expr), "(a & (1 | !b))");
    // Same text but a different object, so the equation was rebuilt rather than copied.
    EXPECT_NE(lowered.equations[0].expr, design.equations[0].expr);
    EXPECT_EQ(show(lowered.oeEquations[0].expr), "(c ^ 0)");
    // Control equations are not expanded: an unknown name may stay in them.
    EXPECT_EQ(lowered.ceEquations[0].expr, design.ceEquations[0].expr);
    EXPECT_EQ(lowered.presetEquations[0].expr, design.presetEquations[0].expr);
    EXPECT_EQ(lowered.resetEquations[0].expr, design.resetEquations[0].expr);
}

// A NODE name stays legal as the target of .OE and reset equations; the .OE expression is
// expanded, so t becomes a, but the CE and reset expressions keep the literal signal t.
TEST(NodeLowering, NodeNamesStayInControlEquationsAndAsOeTargets) {
    Design design = baseDesign();
    design.nodes.push_back(node("t"));
    design.equations.push_back({"t", sig("a")});
    design.equations.push_back({"y", sig("t")});
    design.oeEquations.push_back({"t", sig("t")});
    design.ceEquations.push_back({"y", sig("t")});
    design.resetEquations.push_back({"t", sig("t")});

    const Design lowered = GAL20V8Device::lowerNodes(design);

    ASSERT_EQ(lowered.oeEquations.size(), 1u);
    EXPECT_EQ(lowered.oeEquations[0].target, "t");
    EXPECT_EQ(show(lowered.oeEquations[0].expr), "a");
    EXPECT_EQ(show(lowered.ceEquations[0].expr), "t");
    EXPECT_EQ(lowered.resetEquations[0].target, "t");
    EXPECT_EQ(show(lowered.resetEquations[0].expr), "t");
}

struct RefusalCase {
    // what labels the case in failure output, build makes a fresh design on each call, and message
    // is the expected refusal text, with an empty string meaning the design must be accepted.
    const char* what;
    std::function<Design()> build;
    const char* message;
};

Design nodeDesign(std::function<void(Design&)> change) {
    // Starts from a valid design with NODE t = a & b and y = t and applies one change, so each
    // case differs from an accepted design only by the fault it names.
    Design design = baseDesign();
    design.nodes.push_back(node("t"));
    design.equations.push_back({"t", andOf(sig("a"), sig("b"))});
    design.equations.push_back({"y", sig("t")});
    change(design);
    return design;
}

TEST(NodeLowering, RefusesWithTheMessageOfTheFirstFault) {
    // Read together, the expected messages fix the check order: duplicate pin names come first,
    // then NODE names and options, then equation counts per NODE with a second equation reported
    // before a missing one, then undefined names, and size estimates only after names. Unused
    // NODEs are checked for undefined names and cycles, equation targets are never looked up, and
    // the message prefix is the device field, or plain GAL when it is empty.
    const std::vector<RefusalCase> cases = {
        {"two pins with one name", [] { return nodeDesign([](Design& d) { d.pins.push_back(input(9, "a")); }); },
         "Duplicate signal name 'a'"},
        {"NODE named like a pin", [] { return nodeDesign([](Design& d) { d.nodes.push_back(node("x")); }); },
         "Duplicate signal/NODE name 'x'"},
        {"NODE declared twice", [] { return nodeDesign([](Design& d) { d.nodes.push_back(node("t")); }); },
         "Duplicate signal/NODE name 't'"},
        {"registered NODE", [] { return nodeDesign([](Design& d) { d.nodes[0].registered = true; }); },
         "GAL20V8B NODEs must be combinational aliases"},
        {"NODE with clock", [] { return nodeDesign([](Design& d) { d.nodes[0].clock = ClockSource::GCLK1; }); },
         "GAL20V8B NODEs must be combinational aliases"},
        {"NODE with reset", [] { return nodeDesign([](Design& d) { d.nodes[0].reset = ResetSource::GCLR; }); },
         "GAL20V8B NODEs must be combinational aliases"},
        {"NODE with CE", [] { return nodeDesign([](Design& d) { d.nodes[0].ceProduct = true; }); },
         "GAL20V8B NODEs must be combinational aliases"},
        {"NODE with PRESET", [] { return nodeDesign([](Design& d) { d.nodes[0].presetProduct = true; }); },
         "GAL20V8B NODEs must be combinational aliases"},
        {"empty device", [] {
             return nodeDesign([](Design& d) {
                 d.device.clear();
                 d.nodes[0].registered = true;
             });
         },
         "GAL NODEs must be combinational aliases"},
        {"other device name", [] {
             // The prefix follows the device field even when it names another device.
             return nodeDesign([](Design& d) {
                 d.device = "GAL16V8B";
                 d.nodes[0].presetProduct = true;
             });
         },
         "GAL16V8B NODEs must be combinational aliases"},
        {"second NODE equation", [] { return nodeDesign([](Design& d) { d.equations.push_back({"t", sig("c")}); }); },
         "NODE 't' must have exactly one equation"},
        {"NODE without equation", [] { return nodeDesign([](Design& d) { d.equations.erase(d.equations.begin()); }); },
         "NODE 't' has no equation"},
        {"undefined name in a plain equation",
         [] { return nodeDesign([](Design& d) { d.equations[1].expr = andOf(sig("t"), sig("q")); }); },
         "Undefined signal 'q'"},
        {"undefined name in an unused NODE", [] {
             // u is never referenced by y, yet its undefined name is still reported.
             return nodeDesign([](Design& d) {
                 d.nodes.push_back(node("u"));
                 d.equations.push_back({"u", notOf(sig("q"))});
             });
         },
         "Undefined signal 'q'"},
        {"undefined name in a .OE equation",
         [] { return nodeDesign([](Design& d) { d.oeEquations.push_back({"y", sig("q")}); }); },
         "Undefined signal 'q'"},
        {"equation target is not examined",
         [] { return nodeDesign([](Design& d) { d.equations.push_back({"nowhere", sig("a")}); }); }, ""},
        {"NODE reading itself",
         [] { return nodeDesign([](Design& d) { d.equations[0].expr = andOf(sig("t"), sig("a")); }); },
         "Combinational NODE cycle at 't'"},
        {"cycle in an unused NODE", [] {
             // Likewise a self-loop in a NODE that nothing reads is refused.
             return nodeDesign([](Design& d) {
                 d.nodes.push_back(node("u"));
                 d.equations.push_back({"u", orOf(sig("a"), sig("u"))});
             });
         },
         "Combinational NODE cycle at 'u'"},
        // Two faults in one design: the earlier step speaks.
        {"duplicate pin before NODE options", [] {
             return nodeDesign([](Design& d) {
                 d.nodes[0].registered = true;
                 d.pins.push_back(input(9, "b"));
             });
         },
         "Duplicate signal name 'b'"},
        {"NODE options in declaration order", [] {
             return nodeDesign([](Design& d) {
                 // The options fault of t is reported before the later NODE a, whose name clashes
                 // with pin a.
                 d.nodes[0].registered = true;
                 d.nodes.push_back(node("a"));
             });
         },
         "GAL20V8B NODEs must be combinational aliases"},
        {"second equation before missing equation", [] {
             return nodeDesign([](Design& d) {
                 // NODE u has no equation and t has two; the second-equation fault is the one
                 // reported.
                 d.nodes.push_back(node("u"));
                 d.equations.push_back({"t", sig("c")});
             });
         },
         "NODE 't' must have exactly one equation"},
        {"missing equation before undefined name", [] {
             return nodeDesign([](Design& d) {
                 // t's body names the undefined q and NODE u lacks an equation; the missing
                 // equation wins.
                 d.equations[0].expr = sig("q");
                 d.nodes.push_back(node("u"));
             });
         },
         "NODE 'u' has no equation"},
        {"NODE bodies before plain equations", [] {
             return nodeDesign([](Design& d) {
                 d.equations[1].expr = sig("p");
                 d.equations[0].expr = sig("q");
             });
         },
         "Undefined signal 'q'"},
        {"plain equations before .OE equations", [] {
             return nodeDesign([](Design& d) {
                 d.oeEquations.push_back({"y", sig("p")});
                 d.equations[1].expr = sig("q");
             });
         },
         "Undefined signal 'q'"},
        {"expansion before size estimate", [] {
             return nodeDesign([](Design& d) {
                 // andOfPairs(14) alone would break the size limit, but the undefined name in the
                 // .OE equation is reported first.
                 d.equations[1].expr = andOfPairs(14);
                 d.oeEquations.push_back({"y", sig("q")});
             });
         },
         "Undefined signal 'q'"},
    };
    // Every case runs even after one fails, and the label identifies the failing one.
    for (const RefusalCase& c : cases) {
        EXPECT_EQ(lowerError(c.build()), c.message) << c.what;
    }
}

TEST(NodeLowering, MessagesNameTheFirstDeclaredNode) {
    // Enough NODEs that a hash order would almost surely differ somewhere.
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) names.push_back("n" + std::to_string(i * 7919 % 97));
    for (int rotation = 0; rotation < 5; ++rotation) {
        // Each round moves a different name to the front, and both designs are rebuilt from
        // scratch with that declaration order.
        std::rotate(names.begin(), names.begin() + 3, names.end());
        Design missing = withEquation(baseDesign(), sig("a"));
        for (const auto& name : names) missing.nodes.push_back(node(name));
        // None of the NODEs has an equation and y uses none of them, so the message must name the
        // first declared one.
        EXPECT_EQ(lowerError(missing), "NODE '" + names.front() + "' has no equation");

        // Every NODE sits on its own two-NODE loop.
        Design loops = withEquation(baseDesign(), sig("a"));
        for (const auto& name : names) {
            loops.nodes.push_back(node(name));
            loops.nodes.push_back(node(name + "_back"));
            loops.equations.push_back({name, sig(name + "_back")});
            loops.equations.push_back({name + "_back", sig(name)});
        }
        // Every NODE lies on a cycle, so only declaration order decides which one is named.
        EXPECT_EQ(lowerError(loops), "Combinational NODE cycle at '" + names.front() + "'");
    }

    // Here the equations define p before q while the declarations list q first; the message
    // follows the declarations, and swapping them swaps the answer.
    Design pair = withEquation(baseDesign(), sig("a"));
    pair.nodes = {node("q"), node("p")};
    pair.equations.push_back({"p", sig("q")});
    pair.equations.push_back({"q", sig("p")});
    EXPECT_EQ(lowerError(pair), "Combinational NODE cycle at 'q'");
    std::swap(pair.nodes[0], pair.nodes[1]);
    EXPECT_EQ(lowerError(pair), "Combinational NODE cycle at 'p'");
}

// The limit is 128 levels: 128 nested Nots pass, 129 fail, and .OE equations are held to the same
// limit.
TEST(NodeLowering, NestingCountsOperatorLevelsAndNodeReferences) {
    const char* nesting = "GAL20V8B expression/NODE nesting exceeds 128 levels";
    EXPECT_EQ(lowerError(withEquation(baseDesign(), nots(128, sig("a")))), "");
    EXPECT_EQ(lowerError(withEquation(baseDesign(), nots(129, sig("a")))), nesting);

    Design oe = withEquation(baseDesign(), sig("a"));
    oe.oeEquations.push_back({"y", nots(129, sig("a"))});
    EXPECT_EQ(lowerError(oe), nesting);

    // Aliases n1 = n2, ..., nk = a: a stands k levels below the reference to n1.
    auto aliasChain = [](int count, bool topFirst) {
        // y = n1, each ni = n(i+1) and the last is a; with topFirst false the declarations list
        // the bottom NODE first.
        Design design = withEquation(baseDesign(), sig("n1"));
        for (int i = 1; i <= count; ++i) {
            design.nodes.push_back(node("n" + std::to_string(i)));
            const bool last = i == count;
            design.equations.push_back({"n" + std::to_string(i), sig(last ? "a" : "n" + std::to_string(i + 1))});
        }
        if (!topFirst) std::reverse(design.nodes.begin(), design.nodes.end());
        return design;
    };
    // Each NODE reference adds a level, so 128 aliases pass and 129 exceed the limit although
    // every equation is a single signal.
    EXPECT_EQ(lowerError(aliasChain(128, true)), "");
    EXPECT_EQ(lowerError(aliasChain(129, true)), nesting);
    // A body's depth is counted from its first reference, so declaring the
    // chain from the bottom up never reaches the limit.
    EXPECT_EQ(lowerError(aliasChain(300, false)), "");
}

// Refused on a stack that holds the walk down to the 128-level limit (under
// 100 KiB, also under AddressSanitizer) but not one through all 8193 levels
// of the input.
TEST(NodeLowering, DeepExpressionsAreRefusedWithoutRecursion) {
    const char* nesting = "GAL20V8B expression/NODE nesting exceeds 128 levels";
    constexpr std::size_t kStackBytes = 512 * 1024;
    // Each operator gets an 8193-leaf left-deep chain, tested once directly in y and once as the
    // body of a NODE t that y never reads, so unused bodies are depth-checked too.
    for (ExpressionKind kind : {ExpressionKind::Xor, ExpressionKind::And, ExpressionKind::Or}) {
        std::vector<ExpressionPtr> leaves;
        for (int i = 0; i < 8193; ++i) leaves.push_back(sig(i % 2 ? "a" : "b"));
        const ExpressionPtr deep = chain(kind, leaves);
        runOnSmallStack([&] {
            EXPECT_EQ(lowerError(withEquation(baseDesign(), deep)), nesting);
            Design inNode = withEquation(baseDesign(), sig("a"));
            inNode.nodes.push_back(node("t"));
            inNode.equations.push_back({"t", deep});
            EXPECT_EQ(lowerError(inNode), nesting);
        }, kStackBytes);
    }
    // An 8192-level Not chain covers the unary path in the same way.
    const ExpressionPtr notChain = nots(8192, sig("a"));
    runOnSmallStack([&] { EXPECT_EQ(lowerError(withEquation(baseDesign(), notChain)), nesting); }, kStackBytes);
}

TEST(NodeLowering, SizeEstimateLimits) {
    const char* sop = "GAL20V8B SOP expansion exceeds 4096 terms before simplification";
    const char* budget = "GAL20V8B expression expansion exceeds safety budget";

    // andOfPairs(12) gives 4096 terms and is accepted, 13 gives 8192 and is refused with the SOP
    // message, and .OE equations are sized too.
    EXPECT_EQ(lowerError(withEquation(baseDesign(), andOfPairs(12))), "");
    EXPECT_EQ(lowerError(withEquation(baseDesign(), andOfPairs(13))), sop);

    Design oe = withEquation(baseDesign(), sig("a"));
    oe.oeEquations.push_back({"y", andOfPairs(13)});
    EXPECT_EQ(lowerError(oe), sop);

    // s1 = a & b, sk = s(k-1) | s(k-1): a small shared graph, walked as a tree.
    auto doublings = [](int top) {
        // s1 is one term of two literals and each sk doubles the terms of s(k-1), so s13 expands
        // to 4096 terms and s14 to 8192. Both designs declare all fourteen NODEs, and
        // doublings(13) passes although s14 would be too large, so only bodies reached from an
        // equation are sized.
        Design design = withEquation(baseDesign(), sig("s" + std::to_string(top)));
        design.nodes.push_back(node("s1"));
        design.equations.push_back({"s1", andOf(sig("a"), sig("b"))});
        for (int k = 2; k <= 14; ++k) {
            const std::string below = "s" + std::to_string(k - 1);
            design.nodes.push_back(node("s" + std::to_string(k)));
            design.equations.push_back({"s" + std::to_string(k), orOf(sig(below), sig(below))});
        }
        return design;
    };
    EXPECT_EQ(lowerError(doublings(13)), "");
    // The 8192-term case is refused with the budget message, not the SOP message.
    EXPECT_EQ(lowerError(doublings(14)), budget);

    // The expanded expression stands 160 levels deep although neither the
    // NODE body nor the equation reaches the nesting limit on its own.
    Design deepUse = withEquation(baseDesign(), nots(60, sig("t")));
    deepUse.nodes.push_back(node("t"));
    deepUse.equations.push_back({"t", nots(100, sig("a"))});
    EXPECT_EQ(lowerError(deepUse), budget);

    // With the prefix of an empty device name.
    Design unnamed = withEquation(baseDesign(), andOfPairs(13));
    // Clearing the device name changes only the prefix of the SOP message.
    unnamed.device.clear();
    EXPECT_EQ(lowerError(unnamed), "GAL SOP expansion exceeds 4096 terms before simplification");
}

TEST(NodeLowering, XorIsSizedByWhatItsExpansionBuilds) {
    const char* sop = "GAL20V8B SOP expansion exceeds 4096 terms before simplification";
    // Parity of four inputs expands to 735 raw terms; of five, to more than
    // 4^6 * 7^729 - both estimated exactly by the complement rule.
    EXPECT_EQ(lowerError(withEquation(baseDesign(), chain(ExpressionKind::Xor, signals({"a", "b", "c", "d"})))), "");
    EXPECT_EQ(lowerError(withEquation(baseDesign(), chain(ExpressionKind::Xor, signals({"a", "b", "c", "d", "e"})))),
              sop);
    EXPECT_EQ(lowerError(withEquation(baseDesign(),
                                      xorOf(sig("a"), xorOf(sig("b"), xorOf(sig("c"), xorOf(sig("d"), sig("e"))))))),
              sop);

    // A long parity chain, built through NODEs as a designer would.
    Design parity = withEquation(baseDesign(), sig("p100"));
    // p1 = a and each pk = p(k-1) ^ b or c in turn, so y reads a hundred Xors linked through
    // NODEs, refused on term count.
    parity.nodes.push_back(node("p1"));
    parity.equations.push_back({"p1", sig("a")});
    for (int k = 2; k <= 100; ++k) {
        const std::string name = "p" + std::to_string(k);
        parity.nodes.push_back(node(name));
        parity.equations.push_back({name, xorOf(sig("p" + std::to_string(k - 1)), sig(k % 2 ? "b" : "c"))});
    }
    EXPECT_EQ(lowerError(parity), sop);

    // Synthesis builds the complements of both operands even where a product
    // with them is empty: 4096 terms of 12 literals pass alone, but their
    // complement would hold 12^4096 terms.
    const ExpressionPtr wide = andOfPairs(12);
    // wide is 4096 terms of 12 literals and passes alone; an Xor with a constant on either side is
    // refused, because the complement of wide is sized even where the constant makes the product
    // with it empty.
    EXPECT_EQ(lowerError(withEquation(baseDesign(), wide)), "");
    EXPECT_EQ(lowerError(withEquation(baseDesign(), xorOf(constant(false), wide))), sop);
    EXPECT_EQ(lowerError(withEquation(baseDesign(), xorOf(wide, constant(true)))), sop);
    // many is nine one-literal terms; its complement is one term of nine literals, so the Xor with
    // false keeps nine terms and passes.
    const ExpressionPtr many = chain(ExpressionKind::Or, signals({"a", "b", "c", "d", "e", "x", "a", "b", "c"}));
    EXPECT_EQ(lowerError(withEquation(baseDesign(), xorOf(many, constant(false)))), "");
}

// Sizes of the raw expansion that synthesis builds, as the lengths of its
// terms: an And joins every pair, a complement takes one literal of every
// term, an Xor is L·R' + L'·R. Also reports the largest list that any step,
// including each step of a complement, holds. Gives up past `cap` terms.
struct RawSizes {
    // One entry per term, holding its literal count; an empty vector stands for constant false and
    // a single 0 for constant true.
    std::vector<std::uint64_t> lengths;
    // The largest term count held at any step, including the running products inside a complement.
    std::uint64_t largest = 0;
};

std::optional<RawSizes> rawExpansion(const ExpressionPtr& e, std::uint64_t cap) {
    // Complements by taking one literal from each term: n terms give the product of their lengths
    // as the term count, each term of n literals, so [2, 2] gives four terms of 2. False becomes
    // one empty term; a length of 0 drives the count to 0 and stops the loop, giving false.
    auto complement = [cap](const RawSizes& s) -> std::optional<RawSizes> {
        if (s.lengths.empty()) return RawSizes{{0}, std::max<std::uint64_t>(s.largest, 1)};
        std::uint64_t count = 1;
        std::uint64_t largest = s.largest;
        for (std::size_t i = 0; i < s.lengths.size() && count != 0; ++i) {
            count *= s.lengths[i];
            // The running product is checked against cap at every step, so the vector built on
            // return never has more than cap entries.
            if (count > cap) return std::nullopt;
            largest = std::max(largest, count);
        }
        return RawSizes{std::vector<std::uint64_t>(count, s.lengths.size()), largest};
    };
    auto product = [cap](const RawSizes& l, const RawSizes& r) -> std::optional<RawSizes> {
        // Every pair of terms is joined, so counts multiply and lengths add: [1] with [1, 2] gives
        // [2, 3].
        if (l.lengths.size() * r.lengths.size() > cap) return std::nullopt;
        RawSizes result;
        for (auto a : l.lengths)
            for (auto b : r.lengths) result.lengths.push_back(a + b);
        result.largest = std::max({l.largest, r.largest, std::uint64_t(result.lengths.size())});
        return result;
    };
    auto sum = [](RawSizes l, const RawSizes& r) {
        // Or concatenates the two term lists; no cap is applied here.
        l.lengths.insert(l.lengths.end(), r.lengths.begin(), r.lengths.end());
        l.largest = std::max({l.largest, r.largest, std::uint64_t(l.lengths.size())});
        return l;
    };
    switch (e->kind) {
        // A signal is one term of one literal.
        case ExpressionKind::Signal: return RawSizes{{1}, 1};
        case ExpressionKind::Constant: return e->value ? RawSizes{{0}, 1} : RawSizes{{}, 0};
        case ExpressionKind::Not: {
            auto operand = rawExpansion(e->left, cap);
            if (!operand) return std::nullopt;
            return complement(*operand);
        }
        default: break;
    }
    // And, Or and Xor expand both operands first; an operand past the cap gives up the whole
    // expansion.
    auto l = rawExpansion(e->left, cap);
    auto r = rawExpansion(e->right, cap);
    if (!l || !r) return std::nullopt;
    if (e->kind == ExpressionKind::And) return product(*l, *r);
    if (e->kind == ExpressionKind::Or) return sum(*l, *r);
    // Xor as L·R' + L'·R; both complements are built even when the product they feed is empty,
    // matching the synthesis test above.
    auto lc = complement(*l);
    auto rc = complement(*r);
    if (!lc || !rc) return std::nullopt;
    auto first = product(*l, *rc);
    auto second = product(*lc, *r);
    if (!first || !second) return std::nullopt;
    return sum(*first, *second);
}

TEST(NodeLowering, ReferenceExpansionSizesMatchKnownExpansions) {
    // Not(Xor(x, y)) expands to four terms of two literals.
    auto sizes = rawExpansion(notOf(xorOf(sig("x"), sig("y"))), 1000);
    ASSERT_TRUE(sizes);
    // Xor(x, y) gives [2, 2]; complementing takes one literal from each term, 2 × 2 = 4 terms of 2
    // literals.
    EXPECT_EQ(sizes->lengths, (std::vector<std::uint64_t>{2, 2, 2, 2}));
    // Xor(Constant 1, y) gives [[!y]].
    sizes = rawExpansion(xorOf(constant(true), sig("y")), 1000);
    ASSERT_TRUE(sizes);
    // 1 complements to no terms, so the first product is [0] with [1], giving [1], and the second
    // is empty.
    EXPECT_EQ(sizes->lengths, (std::vector<std::uint64_t>{1}));
    // Cross-checks the 735-term figure stated for four-input parity, with a cap well above it.
    sizes = rawExpansion(chain(ExpressionKind::Xor, signals({"a", "b", "c", "d"})), 100000);
    ASSERT_TRUE(sizes);
    EXPECT_EQ(sizes->lengths.size(), 735u);
}

TEST(NodeLowering, EveryAcceptedExpressionExpandsWithinTheBudget) {
    // A fixed seed makes the 3000 expressions the same on every run.
    std::mt19937 random(20240611);
    std::function<ExpressionPtr(int)> generate = [&](int depth) -> ExpressionPtr {
        // At depth 0 only leaves are picked; otherwise, of ten outcomes, two give a signal, one a
        // constant, two a Not, one an And, one an Or and three an Xor. Signals come from a to e,
        // all inputs of baseDesign, so no undefined-name refusal can occur.
        const int pick = std::uniform_int_distribution<int>(0, depth <= 0 ? 2 : 9)(random);
        switch (pick) {
            case 0:
            case 1: return sig(std::string(1, "abcde"[random() % 5]));
            case 2: return constant(random() % 2 == 0);
            case 3:
            case 4: return notOf(generate(depth - 1));
            case 5: return andOf(generate(depth - 1), generate(depth - 1));
            case 6: return orOf(generate(depth - 1), generate(depth - 1));
            default: return xorOf(generate(depth - 1), generate(depth - 1));
        }
    };
    int accepted = 0;
    int refused = 0;
    // A refusal must be one of the two size messages; an acceptance must expand within 4096 terms
    // at every step, with no term longer than 16384 literals.
    for (int i = 0; i < 3000; ++i) {
        const ExpressionPtr expr = generate(7);
        const std::string error = lowerError(withEquation(baseDesign(), expr));
        if (!error.empty()) {
            EXPECT_TRUE(error == "GAL20V8B SOP expansion exceeds 4096 terms before simplification" ||
                        error == "GAL20V8B expression expansion exceeds safety budget")
                << error;
            ++refused;
            continue;
        }
        ++accepted;
        const auto sizes = rawExpansion(expr, 4096);
        ASSERT_TRUE(sizes) << "accepted but expands past 4096 terms: " << show(expr);
        EXPECT_LE(sizes->largest, 4096u) << show(expr);
        for (auto length : sizes->lengths) EXPECT_LE(length, 16384u);
    }
    // Both bounds make sure the sample exercises acceptance and refusal, not just one of them.
    EXPECT_GT(accepted, 500);
    EXPECT_GT(refused, 100);
}

}  // namespace
