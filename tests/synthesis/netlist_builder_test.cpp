/*
 * Tests buildNetlist, which turns a Design of device settings, pin and node declarations, data and
 * control equations and config entries into a Netlist of copied settings, pin records and output
 * records. Small helpers build an ATF-style design with four input and two output pins and capture
 * the runtime_error text, so each case can state the exact message it expects. The cases check
 * record fields, the minimised sum-of-products read back through show, and when a root XOR is
 * split into two operands. They also check that FAST_INPUT records move to the front, which error
 * wins when several apply, the 4096-term expansion budget and the per-device macrocell limit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "sop_notation.h"
#include "synthesis/netlist_builder.h"

namespace {

// Only the number and name are set; every other field keeps its PinDecl default, and output
// changes only the direction.
PinDecl input(int number, const std::string& name) {
    PinDecl pin;
    pin.number = number;
    pin.name = name;
    return pin;
}

PinDecl output(int number, const std::string& name) {
    PinDecl pin = input(number, name);
    pin.direction = PinDirection::OUTPUT;
    return pin;
}

NodeDecl node(const std::string& name, bool registered) {
    NodeDecl decl;
    decl.name = name;
    decl.registered = registered;
    // Only registered nodes get a clock; a combinational node keeps the default clock source.
    if (registered) decl.clock = ClockSource::GCLK1;
    return decl;
}

// An ATF1504AS design with inputs A, B, D, E and outputs Y, Z.
Design atfDesign(const std::string& device = "ATF1504AS") {
    Design design;
    design.device = device;
    // The tests depend on this order: pins[4] is Y on pin 24 and pins[5] is Z on pin 25. The
    // FAST_INPUT cases expect pad numbers 4 for A and 6 for D.
    design.pins = {input(4, "A"), input(5, "B"), input(6, "D"), input(8, "E"), output(24, "Y"), output(25, "Z")};
    return design;
}

NetlistOutput only(const Netlist& netlist) {
    // EXPECT rather than ASSERT, so the check cannot return early from a non-void helper; at(0)
    // still throws if there is no record.
    EXPECT_EQ(netlist.outputs.size(), 1u);
    return netlist.outputs.at(0);
}

std::string errorOf(const Design& design) {
    // Only std::runtime_error is caught. Any other exception escapes and fails the test, and a
    // clean return yields the fixed text "no error".
    try {
        buildNetlist(design);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

TEST(BuildNetlist, CopiesSettingsAndEveryPin) {
    Design design;
    design.device = "GAL22V10B";
    design.package = "DIP24";
    design.signature = 0x1234;
    design.signatureDeclared = true;
    design.galMode = "COMPLEX";
    design.galModeDeclared = true;
    design.powerDownPd1 = true;
    // Config entries are (signal, key, value) triples; here only the count and the value are
    // checked.
    design.config = {{"Y", "SLEW", "FAST"}};
    PinDecl clock = input(1, "CLK");
    clock.clock = ClockSource::GCLK1;
    clock.reset = ResetSource::GCLR;
    clock.globalOe = GlobalOeSource::GOE1;
    PinDecl registered = output(23, "Q");
    registered.registered = true;
    registered.clock = ClockSource::GCLK2;
    registered.reset = ResetSource::PRODUCT;
    registered.ceProduct = true;
    registered.presetProduct = true;
    registered.oe = OutputEnable::PRODUCT;
    design.pins = {clock, registered};

    const Netlist netlist = buildNetlist(design);
    EXPECT_EQ(netlist.device, "GAL22V10B");
    EXPECT_EQ(netlist.signature, 0x1234u);
    EXPECT_TRUE(netlist.signatureDeclared);
    EXPECT_EQ(netlist.galMode, "COMPLEX");
    EXPECT_TRUE(netlist.powerDownPd1);
    EXPECT_FALSE(netlist.powerDownPd2);
    ASSERT_EQ(netlist.config.size(), 1u);
    EXPECT_EQ(netlist.config[0].value, "FAST");
    // There are no equations, so there are no output records, even though Q is declared as an
    // output pin.
    EXPECT_TRUE(netlist.outputs.empty());

    ASSERT_EQ(netlist.pins.size(), 2u);
    const NetlistPin& in = netlist.pins[0];
    EXPECT_EQ(in.name, "CLK");
    EXPECT_EQ(in.pin, 1);
    EXPECT_EQ(in.isOutput, 0);
    EXPECT_EQ(in.clock, ClockSource::GCLK1);
    EXPECT_EQ(in.reset, ResetSource::GCLR);
    // CLK never sets oe, so ALWAYS is what an unset pin reports.
    EXPECT_EQ(in.oe, OutputEnable::ALWAYS);
    const NetlistPin& out = netlist.pins[1];
    EXPECT_EQ(out.name, "Q");
    EXPECT_EQ(out.pin, 23);
    EXPECT_EQ(out.isOutput, 1);
    EXPECT_TRUE(out.registered);
    EXPECT_EQ(out.clock, ClockSource::GCLK2);
    EXPECT_EQ(out.reset, ResetSource::PRODUCT);
    EXPECT_TRUE(out.ceProduct);
    EXPECT_EQ(out.oe, OutputEnable::PRODUCT);

    // A default Netlist carries galMode "AUTO" and signature 0 when nothing is declared.
    const Netlist defaults;
    EXPECT_EQ(defaults.galMode, "AUTO");
    EXPECT_EQ(defaults.signature, 0u);
}

TEST(BuildNetlist, OutputRecordsForPinsAndNodes) {
    Design design = atfDesign("ATF1502AS");
    design.pins[4].registered = true;
    design.pins[4].clock = ClockSource::GCLK1;
    design.pins[4].reset = ResetSource::GCLR;
    design.pins[4].presetProduct = true;
    design.pins[4].oe = OutputEnable::OE2;
    NodeDecl buried = node("N", true);
    buried.ceProduct = true;
    design.nodes = {buried};
    // Records follow equation order N, Y, Z. N | 1 minimises to one empty term, shown "[[]]", and
    // constant 0 has no terms, shown "[]".
    design.equations = {{"N", And(S("A"), S("B"))}, {"Y", Or(S("N"), C(true))}, {"Z", C(false)}};

    const Netlist netlist = buildNetlist(design);
    ASSERT_EQ(netlist.outputs.size(), 3u);
    const NetlistOutput& n = netlist.outputs[0];
    EXPECT_EQ(n.name, "N");
    EXPECT_TRUE(n.isNode);
    // A node has no pad, so its record has pin 0 and oe DISABLED, whatever its declaration says.
    EXPECT_EQ(n.pin, 0);
    EXPECT_EQ(n.oe, OutputEnable::DISABLED);
    EXPECT_TRUE(n.registered);
    EXPECT_EQ(n.clock, ClockSource::GCLK1);
    EXPECT_TRUE(n.ceProduct);
    EXPECT_EQ(show(n.logic), "[[A, B]]");
    const NetlistOutput& y = netlist.outputs[1];
    EXPECT_FALSE(y.isNode);
    EXPECT_EQ(y.pin, 24);
    EXPECT_TRUE(y.registered);
    EXPECT_EQ(y.reset, ResetSource::GCLR);
    EXPECT_TRUE(y.presetProduct);
    EXPECT_EQ(y.oe, OutputEnable::OE2);
    EXPECT_EQ(show(y.logic), "[[]]");  // constant 1
    EXPECT_EQ(show(netlist.outputs[2].logic), "[]");  // constant 0
    // None of these targets has a control equation, a split XOR or a FAST_INPUT entry, so every
    // flag stays false.
    for (const NetlistOutput& record : netlist.outputs) {
        EXPECT_FALSE(record.dedicatedXor);
        EXPECT_FALSE(record.fastInput);
        EXPECT_FALSE(record.hasOeLogic || record.hasCeLogic || record.hasPresetLogic || record.hasResetLogic);
    }
}

TEST(BuildNetlist, NameOfBothPinAndNodeCountsAsPin) {
    Design design = atfDesign();
    // Y is declared both ways; the record follows the pin, so it gets pin 24 and is combinational,
    // although the node says registered.
    design.nodes = {node("Y", true)};
    design.equations = {{"Y", S("A")}};
    const NetlistOutput y = only(buildNetlist(design));
    EXPECT_FALSE(y.isNode);
    EXPECT_EQ(y.pin, 24);
    EXPECT_FALSE(y.registered);
}

TEST(BuildNetlist, ControlEquationsOfTheTarget) {
    Design design = atfDesign();
    design.equations = {{"Y", S("A")}};
    // Control equations attach to the record of their target. Z has no data equation, so its .OE
    // makes no record, and the undeclared Q in resetEquations raises no error.
    design.oeEquations = {{"Z", S("E")}, {"Y", C(false)}};
    // B | !B minimises to constant 1, shown as one empty term.
    design.ceEquations = {{"Y", Or(S("B"), Not(S("B")))}};
    // D & A comes back as [[A, D]], since the minimised terms do not keep the written order.
    design.presetEquations = {{"Y", And(S("D"), S("A"))}};
    design.resetEquations = {{"Y", Not(S("E"))}, {"Q", S("A")}};
    const NetlistOutput y = only(buildNetlist(design));
    EXPECT_TRUE(y.hasOeLogic);
    EXPECT_EQ(show(y.oeLogic), "[]");  // .OE of constant 0
    EXPECT_TRUE(y.hasCeLogic);
    EXPECT_EQ(show(y.ceLogic), "[[]]");
    EXPECT_TRUE(y.hasPresetLogic);
    EXPECT_EQ(show(y.presetLogic), "[[A, D]]");
    EXPECT_TRUE(y.hasResetLogic);
    EXPECT_EQ(show(y.resetLogic), "[[!E]]");
}

// Expected results for one root expression: whether Y gets the dedicated XOR, and the show text of
// logic and xorOperand.
struct XorCase {
    const char* label;
    const char* device;
    ExpressionPtr expr;
    bool dedicated;
    const char* logic;
    const char* operand;
};

TEST(BuildNetlist, RootXorSplitOnAtfDevices) {
    const ExpressionPtr a = S("A"), b = S("B"), d = S("D"), e = S("E");
    // When both operands are one product term, the right one becomes xorOperand and the left goes
    // to logic. Constant 0 has no terms, so in A ^ 0 the operand is A. Constant 1 is one empty
    // term, so in A ^ 1 it is the operand. Without a split the whole XOR is expanded, for example
    // A ^ B to [[A, !B], [!A, B]], and xorOperand stays empty.
    const XorCase cases[] = {
        {"A ^ (B & D)", "ATF1504AS", Xor(a, And(b, d)), true, "[[A]]", "[[B, D]]"},
        {"(B & D) ^ A", "ATF1504AS", Xor(And(b, d), a), true, "[[B, D]]", "[[A]]"},
        {"A ^ B: the right operand wins", "ATF1504ASV", Xor(a, b), true, "[[A]]", "[[B]]"},
        {"A ^ 0", "ATF1504AS", Xor(a, C(false)), true, "[]", "[[A]]"},
        {"A ^ 1", "ATF1502ASV", Xor(a, C(true)), true, "[[A]]", "[[]]"},
        {"(A | B) ^ ((D & !D) | (A & B)): operands are minimised first", "ATF1502AS",
         Xor(Or(a, b), Or(And(d, Not(d)), And(a, b))), true, "[[A], [B]]", "[[A, B]]"},
        {"(A | B) ^ (D | E) falls back on ATF1502", "ATF1502AS", Xor(Or(a, b), Or(d, e)), false,
         "[[A, !D, !E], [B, !D, !E], [!A, !B, D], [!A, !B, E]]", "[]"},
        {"nested XOR is not split", "ATF1504AS", And(Xor(a, b), d), false, "[[A, !B, D], [!A, B, D]]", "[]"},
        {"never on a GAL", "GAL16V8B", Xor(a, b), false, "[[A, !B], [!A, B]]", "[]"},
        {"nor on an unknown name", "ATF1508AS", Xor(a, b), false, "[[A, !B], [!A, B]]", "[]"},
    };
    // Each case builds a fresh design on its own device, with Y as the only equation.
    for (const XorCase& c : cases) {
        Design design = atfDesign(c.device);
        design.equations = {{"Y", c.expr}};
        const NetlistOutput y = only(buildNetlist(design));
        EXPECT_EQ(y.dedicatedXor, c.dedicated) << c.label;
        EXPECT_EQ(show(y.logic), c.logic) << c.label;
        EXPECT_EQ(show(y.xorOperand), c.operand) << c.label;
    }
}

TEST(BuildNetlist, FastInputRecordsComeFirst) {
    Design design = atfDesign();
    design.nodes = {node("F1", true), node("F2", true), node("C", false)};
    // Equation order is Y, F2, C, F1, Z. The expected order moves F2 and F1 to the front in
    // equation order rather than config order, and the other records keep their relative order.
    design.equations = {{"Y", S("A")}, {"F2", S("D")}, {"C", S("B")}, {"F1", S("A")}, {"Z", S("E")}};
    design.config = {{"F1", "FAST_INPUT", "A"}, {"F2", "FAST_INPUT", "D"}};
    design.oeEquations = {{"Y", S("B")}};

    const Netlist netlist = buildNetlist(design);
    ASSERT_EQ(netlist.outputs.size(), 5u);
    const char* order[] = {"F2", "F1", "Y", "C", "Z"};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(netlist.outputs[i].name, order[i]);
    const NetlistOutput& f2 = netlist.outputs[0];
    EXPECT_TRUE(f2.fastInput);
    EXPECT_TRUE(f2.isNode);
    // A fast-input record takes the pin number of the pad named in its config value: D is 6, A is
    // 4. It has no logic and its oe is DISABLED.
    EXPECT_EQ(f2.pin, 6);
    EXPECT_EQ(f2.oe, OutputEnable::DISABLED);
    EXPECT_TRUE(f2.logic.empty());
    EXPECT_EQ(netlist.outputs[1].pin, 4);
    EXPECT_FALSE(netlist.outputs[2].fastInput);
    EXPECT_TRUE(netlist.outputs[2].hasOeLogic);  // moved with its record
    EXPECT_EQ(show(netlist.outputs[2].oeLogic), "[[B]]");
}

TEST(BuildNetlist, XorToggleMatchesExactly) {
    Design design = atfDesign();
    design.pins[4].registered = true;
    design.pins[4].clock = ClockSource::GCLK1;
    design.equations = {{"Y", S("A")}, {"Z", S("B")}};
    // The flag needs an exact match on both target and value: neither "toggle" nor target "z" sets
    // anything on Z.
    design.config = {{"Y", "XOR", "TOGGLE"}, {"Z", "XOR", "toggle"}, {"z", "XOR", "TOGGLE"}};
    const Netlist netlist = buildNetlist(design);
    EXPECT_TRUE(netlist.outputs[0].xorToggle);
    EXPECT_FALSE(netlist.outputs[1].xorToggle);
}

TEST(BuildNetlist, Errors) {
    // Each case below changes a fresh ATF1504AS design and compares the full message, so the
    // wording and the order of checks are both pinned down.
    const std::string fastInputMessage = "FAST_INPUT requires a registered NODE and an input pad";
    const struct {
        const char* label;
        std::function<void(Design&)> change;
        std::string message;
    } cases[] = {
        {"undeclared target", [](Design& d) { d.equations = {{"Y", S("A")}, {"Q", S("A")}}; },
         "Internal error: signal 'Q' is neither a pin nor a node"},
        {"targets compare case-sensitively", [](Design& d) { d.equations = {{"y", S("A")}}; },
         "Internal error: signal 'y' is neither a pin nor a node"},
        {"ATF1504 XOR without a one-term operand",
         [](Design& d) { d.equations = {{"Y", Xor(Or(S("A"), S("B")), Or(S("D"), S("E")))}}; },
         "ATF15xx dedicated XOR requires one operand to be exactly one product term"},
        {"constant 0 is not one term", [](Design& d) { d.equations = {{"Y", Xor(Or(S("A"), S("B")), C(false))}}; },
         "ATF15xx dedicated XOR requires one operand to be exactly one product term"},
        {"FAST_INPUT on a combinational NODE",
         [](Design& d) {
             d.nodes = {node("N", false)};
             d.equations = {{"N", S("A")}};
             d.config = {{"N", "FAST_INPUT", "A"}};
         },
         fastInputMessage},
        {"FAST_INPUT on a PIN",
         [](Design& d) {
             // Y is registered, but it is a pin, not a NODE, so it is still refused.
             d.pins[4].registered = true;
             d.equations = {{"Y", S("A")}};
             d.config = {{"Y", "FAST_INPUT", "A"}};
         },
         fastInputMessage},
        {"FAST_INPUT naming an undeclared pad",
         [](Design& d) {
             d.nodes = {node("N", true)};
             d.equations = {{"N", S("A")}};
             // P is not a declared pin, so it cannot serve as the input pad.
             d.config = {{"N", "FAST_INPUT", "P"}};
         },
         fastInputMessage},
        {"FAST_INPUT with XOR TOGGLE",
         [](Design& d) {
             d.nodes = {node("N", true)};
             d.equations = {{"N", S("A")}};
             d.config = {{"N", "XOR", "TOGGLE"}, {"N", "FAST_INPUT", "A"}};
         },
         "FAST_INPUT bypasses the XOR gate and cannot be combined with XOR on N"},
        {"FAST_INPUT on a dedicated XOR",
         [](Design& d) {
             d.nodes = {node("N", true)};
             // On ATF1504AS, A ^ B splits into a dedicated XOR, which conflicts with FAST_INPUT
             // just as XOR TOGGLE does.
             d.equations = {{"N", Xor(S("A"), S("B"))}};
             d.config = {{"N", "FAST_INPUT", "A"}};
         },
         "FAST_INPUT bypasses the XOR gate and cannot be combined with XOR on N"},
        {"the first failing equation decides",
         [](Design& d) {
             d.nodes = {node("N", false)};
             // Equations are checked in order: N fails on FAST_INPUT before Q reaches its lookup
             // error.
             d.equations = {{"N", S("A")}, {"Q", S("A")}};
             d.config = {{"N", "FAST_INPUT", "A"}};
         },
         fastInputMessage},
        {"target lookup before the XOR split",
         [](Design& d) { d.equations = {{"Q", Xor(Or(S("A"), S("B")), Or(S("D"), S("E")))}}; },
         "Internal error: signal 'Q' is neither a pin nor a node"},
        {"XOR split before FAST_INPUT",
         [](Design& d) {
             d.nodes = {node("N", false)};
             // N fails the one-term XOR check before its FAST_INPUT entry is looked at.
             d.equations = {{"N", Xor(Or(S("A"), S("B")), Or(S("D"), S("E")))}};
             d.config = {{"N", "FAST_INPUT", "A"}};
         },
         "ATF15xx dedicated XOR requires one operand to be exactly one product term"},
        {"expansion errors pass through", [](Design& d) { d.equations = {{"Y", And(S("A"), nullptr)}}; },
         "Null logic expression"},
    };
    for (const auto& c : cases) {
        Design design = atfDesign();
        // The lambda edits this copy, so cases never share state.
        c.change(design);
        EXPECT_EQ(errorOf(design), c.message) << c.label;
    }
}

// The AND of twelve (s | !s) factors over distinct signals, and of 13.
ExpressionPtr tautologyFactors(int count) {
    // Starts empty and takes the first factor as it is; a count of 0 returns a null pointer.
    ExpressionPtr expr;
    for (int i = 0; i < count; ++i) {
        const std::string name = "s" + std::to_string(i);
        ExpressionPtr factor = Or(S(name), Not(S(name)));
        // Each (s | !s) expands to two terms, so 12 factors give 2^12 = 4096 raw terms and 13 give
        // 8192, one step past the budget.
        expr = expr ? And(expr, factor) : factor;
    }
    return expr;
}

TEST(BuildNetlist, AtfExpansionsAreBounded) {
    const struct {
        const char* label;
        const char* device;
        std::function<void(Design&)> change;
    } cases[] = {
        {"data equation", "ATF1504ASV", [](Design& d) { d.equations = {{"Y", tautologyFactors(13)}}; }},
        {"XOR operand", "ATF1504AS",
         [](Design& d) { d.equations = {{"Y", Xor(tautologyFactors(13), S("A"))}}; }},
        {"XOR chain split at the root", "ATF1504AS", [](Design& d) { d.equations = {{"Y", xorChain(6)}}; }},
        // Both operands fit, but neither is one term: the whole XOR is expanded.
        {"whole root XOR on ATF1502", "ATF1502AS",
         [](Design& d) { d.equations = {{"Y", Xor(xorChain(3), xorChain(3))}}; }},
        {"control equation", "ATF1502ASV",
         [](Design& d) {
             d.equations = {{"Y", S("A")}};
             d.oeEquations = {{"Y", Not(Xor(xorChain(4), S("A")))}};
         }},
    };
    for (const auto& c : cases) {
        Design design = atfDesign(c.device);
        c.change(design);
        // The message begins with the device name as given, so each case checks its own device
        // string.
        EXPECT_EQ(errorOf(design), std::string(c.device) + " SOP expansion exceeds 4096 terms before simplification")
            << c.label;
    }

    Design design = atfDesign("ATF1502AS");
    // 4096 raw terms are within the budget, and they collapse to constant 1.
    design.equations = {{"Y", tautologyFactors(12)}, {"Z", xorChain(5)}};
    const Netlist netlist = buildNetlist(design);
    EXPECT_EQ(show(netlist.outputs[0].logic), "[[]]");
    EXPECT_TRUE(netlist.outputs[1].dedicatedXor);
    EXPECT_EQ(netlist.outputs[1].logic.size(), 8u);  // the XOR of four signals
}

// The budget counts what the expansion builds: the complement of a sum takes
// one literal from each term, so a wide term among single literals stays small.
TEST(BuildNetlist, AtfBudgetCountsTheComplementExactly) {
    ExpressionPtr wide = S("A");
    for (const char* name : {"B", "C", "D", "E", "F", "G", "H"}) wide = And(wide, S(name));
    ExpressionPtr sum = wide;
    for (const char* name : {"I", "J", "K", "L"}) sum = Or(sum, S(name));
    Design design = atfDesign("ATF1504AS");
    // The complement takes one literal from the wide term and one from each of I, J, K and L: 8 ×
    // 1 × 1 × 1 × 1 = 8 terms of five literals each, far under 4096.
    design.equations = {{"Y", Not(sum)}};
    EXPECT_EQ(show(only(buildNetlist(design)).logic),
              "[[!A, !I, !J, !K, !L], [!B, !I, !J, !K, !L], [!C, !I, !J, !K, !L], [!D, !I, !J, !K, !L], "
              "[!E, !I, !J, !K, !L], [!F, !I, !J, !K, !L], [!G, !I, !J, !K, !L], [!H, !I, !J, !K, !L]]");
}

TEST(BuildNetlist, SplitXorIsBoundedByItsOperandsOnly) {
    // The whole XOR would expand to 12 + 4096 terms, but a split expands only the operands.
    ExpressionPtr pairs;
    for (int i = 0; i < 12; ++i) {
        ExpressionPtr pair = And(S("p" + std::to_string(i)), S("q" + std::to_string(i)));
        pairs = pairs ? Or(pairs, pair) : pair;
    }
    Design design = atfDesign("ATF1504AS");
    design.equations = {{"Y", Xor(pairs, S("A"))}};
    const NetlistOutput y = only(buildNetlist(design));
    EXPECT_TRUE(y.dedicatedXor);
    // The split keeps the 12 pairs as they are; the 4096-term complement of their sum is never
    // built.
    EXPECT_EQ(y.logic.size(), 12u);
    EXPECT_EQ(show(y.xorOperand), "[[A]]");
}

TEST(BuildNetlist, GalExpansionsAreLeftToNodeLowering) {
    Design design = atfDesign("GAL22V10B");
    // The same 8192 raw terms that fail on ATF devices pass here and minimise to constant 1.
    design.equations = {{"Y", tautologyFactors(13)}};
    EXPECT_EQ(show(only(buildNetlist(design)).logic), "[[]]");
}

}  // namespace

namespace {

// One macrocell per equation: a design with more equations than the device
// has macrocells is refused before anything is synthesised.
TEST(BuildNetlist, RefusesMoreEquationsThanMacrocells) {
    // One over the macrocell count fails: 32 is the limit on ATF1502 and 64 on ATF1504. The check
    // does not depend on the AS or ASV suffix.
    const struct {
        const char* device;
        std::size_t equations;
        const char* error;
    } cases[] = {
        {"ATF1502AS", 32, "no error"},
        {"ATF1502ASV", 33, "ATF1502ASV design needs 33 macrocells, one for each equation; the device has 32"},
        {"ATF1504AS", 64, "no error"},
        {"ATF1504ASV", 65, "ATF1504ASV design needs 65 macrocells, one for each equation; the device has 64"},
    };
    for (const auto& c : cases) {
        Design design = atfDesign(c.device);
        for (std::size_t i = 0; i < c.equations; ++i) {
            const std::string name = "n" + std::to_string(i);
            // Each equation gets its own combinational node, so the count of equations equals the
            // number of macrocells asked for.
            design.nodes.push_back(node(name, false));
            design.equations.push_back({name, Expression::signal("A")});
        }
        EXPECT_EQ(errorOf(design), c.error) << c.device;
    }
}

}  // namespace
