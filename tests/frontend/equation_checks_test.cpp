/*
 * Checks checkEquations against one ATF1502AS design that holds every kind of equation, comparing
 * the exact first error per case, and probes findPin, findNode and checkSignalsDefined directly.
 * runCases rebuilds the base for each case, applies its change and expects a message or "". The
 * cases fix the reporting order: each plain equation's target before its expression, .CE errors
 * before .PRESET errors, and each missing-equation error only after every equation of its kind is
 * scanned. The last tests expect checkSignalsDefined to walk very deep chains and not revisit
 * subtrees shared within or across equations.
 */
#include "frontend/equation_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "design_builders.h"

namespace {

// Every kind of equation once, all consistent with the declarations:
//   Y registered on GCLK1, cleared by GCLR, enabled by OE1;
//   Z combinational with OE PRODUCT;
//   R and the NODE N registered with CE, PRESET and RESET PRODUCT;
//   C a combinational NODE.
Design baseDesign() {
    Design d;
    d.device = "ATF1502AS";
    // CLK, CLR and OEIN provide GCLK1, GCLR and GOE1, which Y's clock, reset and OE1 use. Cases
    // remove or change one provider to trigger the "not declared" errors.
    auto clk = pin(43, "CLK", PinDirection::INPUT);
    clk.clock = ClockSource::GCLK1;
    auto clr = pin(1, "CLR", PinDirection::INPUT);
    clr.reset = ResetSource::GCLR;
    auto oein = pin(44, "OEIN", PinDirection::INPUT);
    oein.globalOe = GlobalOeSource::GOE1;
    auto y = pin(6, "Y", PinDirection::OUTPUT);
    y.registered = true;
    y.clock = ClockSource::GCLK1;
    y.reset = ResetSource::GCLR;
    y.oe = OutputEnable::OE1;
    auto z = pin(8, "Z", PinDirection::OUTPUT);
    z.oe = OutputEnable::PRODUCT;
    // R and N each declare CE, PRESET and RESET PRODUCT, so each needs exactly one .CE, .PRESET
    // and .RESET equation below. Removing one of those gives the missing-equation cases.
    auto r = pin(9, "R", PinDirection::OUTPUT);
    r.registered = true;
    r.clock = ClockSource::GCLK1;
    r.ceProduct = true;
    r.presetProduct = true;
    r.reset = ResetSource::PRODUCT;
    d.pins = {clk, clr, oein, pin(4, "A", PinDirection::INPUT), pin(5, "B", PinDirection::INPUT), y, z, r};
    NodeDecl n;
    n.name = "N";
    n.registered = true;
    n.clock = ClockSource::GCLK1;
    n.ceProduct = true;
    n.presetProduct = true;
    n.reset = ResetSource::PRODUCT;
    NodeDecl c;
    c.name = "C";
    d.nodes = {n, c};
    // Cases index this list: 0 is Y, 1 Z, 2 R, 3 N, 4 C. In the control lists R comes before N, so
    // pop_back removes N's equation.
    d.equations = {{"Y", andOf(sig("A"), sig("C"))}, {"Z", sig("B")}, {"R", sig("Y")}, {"N", sig("A")},
                   {"C", sig("B")}};
    d.oeEquations = {{"Z", sig("A")}};
    d.ceEquations = {{"R", sig("B")}, {"N", sig("A")}};
    d.presetEquations = {{"R", sig("A")}, {"N", sig("C")}};
    d.resetEquations = {{"R", sig("N")}, {"N", sig("B")}};
    return d;
}

// Returns checkEquations' runtime_error message, or "" when it passes.
std::string equationError(const Design& d) { return checkError(checkEquations, d); }

struct EquationCase {
    const char* label;
    // runCases calls this without a null check, so every case must supply a change.
    std::function<void(Design&)> change;
    std::string expected;  // "" when the design passes
};

void runCases(const std::vector<EquationCase>& cases) {
    for (const auto& c : cases) {
        Design d = baseDesign();
        c.change(d);
        EXPECT_EQ(equationError(d), c.expected) << c.label;
    }
}

// The unchanged base must pass, so each case's error comes only from its own change.
TEST(EquationChecks, BaseDesignPasses) { EXPECT_EQ(equationError(baseDesign()), ""); }

TEST(EquationChecks, PlainEquations) {
    // Each case makes one change against the passing base. The OE2 case on Z reports the
    // undeclared global OE input rather than any .OE equation issue. So the global OE check on a
    // pin's oe runs before the .OE equations are examined.
    runCases({
        {"undefined target before its expression",
         [](Design& d) { d.equations.push_back({"Q", sig("UNDEF")}); },
         "Equation drives undefined signal 'Q'"},
        {"INPUT target", [](Design& d) { d.equations.push_back({"A", sig("B")}); }, "Signal 'A' is not an OUTPUT"},
        {"two equations for an output",
         [](Design& d) { d.equations.push_back({"Z", sig("A")}); },
         "Output 'Z' has more than one equation"},
        {"two equations for a NODE",
         [](Design& d) { d.equations.push_back({"C", sig("A")}); },
         "Output 'C' has more than one equation"},
        {"global clock input missing",
         [](Design& d) { pinNamed(d, "Y").clock = ClockSource::GCLK2; },
         "Registered output 'Y' uses GCLK2, but that global clock input has not been declared"},
        {"an OUTPUT does not provide a clock",
         [](Design& d) { pinNamed(d, "CLK").direction = PinDirection::OUTPUT; },
         "Registered output 'Y' uses GCLK1, but that global clock input has not been declared"},
        {"CE PRODUCT clock needs no clock input",
         [](Design& d) {
             // R stays registered but with clock NONE, which passes. Y becomes combinational and
             // drops GCLR, so nothing needs GCLK1 once CLK stops providing it.
             pinNamed(d, "R").clock = ClockSource::NONE;
             pinNamed(d, "CLK").clock = ClockSource::NONE;
             pinNamed(d, "Y").registered = false;
             pinNamed(d, "Y").reset = ResetSource::NONE;
         },
         ""},
        {"GCLR input missing",
         [](Design& d) { pinNamed(d, "CLR").reset = ResetSource::NONE; },
         "Registered output 'Y' uses GCLR, but the GCLR input has not been declared"},
        {"GCLR unchecked on a combinational output",
         [](Design& d) {
             // Without Y registered, GCLR is not checked, so removing the CLR provider goes
             // unnoticed.
             pinNamed(d, "CLR").reset = ResetSource::NONE;
             pinNamed(d, "Y").registered = false;
         },
         ""},
        {"global OE input missing",
         [](Design& d) { pinNamed(d, "OEIN").globalOe = GlobalOeSource::GOE2; },
         "Output 'Y' uses OE1, but that global OE input has not been declared"},
        {"OE2 on a combinational output, before its .OE equation",
         [](Design& d) { pinNamed(d, "Z").oe = OutputEnable::OE2; },
         "Output 'Z' uses OE2, but that global OE input has not been declared"},
        {"GOE6 input missing",
         [](Design& d) { pinNamed(d, "Y").oe = OutputEnable::GOE6; },
         "Output 'Y' uses GOE6, but that global OE input has not been declared"},
        {"the matching GOE input",
         [](Design& d) {
             // Y's GOE6 is met once OEIN provides GOE6 instead of GOE1. This also shows OE1 is no
             // longer needed by any pin.
             pinNamed(d, "Y").oe = OutputEnable::GOE6;
             pinNamed(d, "OEIN").globalOe = GlobalOeSource::GOE6;
         },
         ""},
        {"undeclared signal in an expression",
         [](Design& d) { d.equations[1].expr = andOf(sig("U1"), sig("U2")); },
         "Undefined signal 'U1'"},
        {"first expression before the second target",
         [](Design& d) {
             // Equation 1's target Q would be undefined, but equation 0's expression is checked
             // first and reports U.
             d.equations[0].expr = sig("U");
             d.equations[1].target = "Q";
         },
         "Undefined signal 'U'"},
        {"an output without equation is fine here",
         [](Design& d) { d.equations.erase(d.equations.begin()); },
         ""},
    });
}

TEST(EquationChecks, OeEquations) {
    // A NODE target is reported as an undefined output while an INPUT gets its own message, so .OE
    // targets are looked up among pins only. Missing .OE equations are reported after every .OE
    // equation has been checked.
    runCases({
        {"NODE target", [](Design& d) { d.oeEquations.push_back({"C", sig("A")}); },
         "OE equation references undefined output 'C'"},
        {"INPUT target", [](Design& d) { d.oeEquations.push_back({"A", sig("B")}); },
         "OE equation can only control an OUTPUT"},
        {"not OE PRODUCT", [](Design& d) { d.oeEquations.push_back({"Y", sig("B")}); },
         "Output 'Y' has a .OE equation but is not declared OE PRODUCT"},
        {"two .OE equations", [](Design& d) { d.oeEquations.push_back({"Z", sig("B")}); },
         "Output 'Z' has more than one .OE equation"},
        {"undeclared signal", [](Design& d) { d.oeEquations[0].expr = sig("U"); }, "Undefined signal 'U'"},
        {"missing .OE equation", [](Design& d) { d.oeEquations.clear(); },
         "Output 'Z' is declared OE PRODUCT but has no .OE equation"},
        {"a later .OE error comes first",
         [](Design& d) {
             // W is declared OE PRODUCT with no .OE equation. The duplicate for Z still wins,
             // because missing-equation checks come after the whole list.
             auto w = pin(11, "W", PinDirection::OUTPUT);
             w.oe = OutputEnable::PRODUCT;
             d.pins.push_back(w);
             d.oeEquations.push_back({"Z", sig("B")});
         },
         "Output 'Z' has more than one .OE equation"},
    });
}

TEST(EquationChecks, CeAndPresetEquations) {
    // .CE and .PRESET accept NODE targets (N is in the base lists) but only registered ones. A
    // combinational NODE or an INPUT gets the same message as a combinational output.
    runCases({
        {".CE undefined target", [](Design& d) { d.ceEquations.push_back({"Q", sig("A")}); },
         "CE equation references undefined output 'Q'"},
        {".CE on a combinational output", [](Design& d) { d.ceEquations.push_back({"Z", sig("A")}); },
         "CE equation can only control a REGISTERED OUTPUT"},
        {".CE on an INPUT", [](Design& d) { d.ceEquations.push_back({"A", sig("B")}); },
         "CE equation can only control a REGISTERED OUTPUT"},
        {".CE on a combinational NODE", [](Design& d) { d.ceEquations.push_back({"C", sig("A")}); },
         "CE equation can only control a REGISTERED OUTPUT"},
        {".CE without CE PRODUCT", [](Design& d) { d.ceEquations.push_back({"Y", sig("A")}); },
         "Output 'Y' has a .CE equation but is not declared CE PRODUCT"},
        {".CE on a NODE without CE PRODUCT",
         [](Design& d) {
             // N's original .CE is removed first so the re-added one is single. This isolates the
             // "not declared CE PRODUCT" error from the duplicate check.
             d.nodes[0].ceProduct = false;
             d.ceEquations.erase(d.ceEquations.begin() + 1);
             d.ceEquations.push_back({"N", sig("A")});
         },
         "Output 'N' has a .CE equation but is not declared CE PRODUCT"},
        {"two .CE equations for a NODE", [](Design& d) { d.ceEquations.push_back({"N", sig("B")}); },
         "Output 'N' has more than one .CE equation"},
        {".CE undeclared signal", [](Design& d) { d.ceEquations[0].expr = sig("U"); }, "Undefined signal 'U'"},
        {"missing .CE of an output", [](Design& d) { d.ceEquations.erase(d.ceEquations.begin()); },
         "Output 'R' is declared CE PRODUCT but has no .CE equation"},
        {".PRESET undefined target", [](Design& d) { d.presetEquations.push_back({"Q", sig("A")}); },
         "PRESET equation references undefined output 'Q'"},
        {".PRESET on a combinational output", [](Design& d) { d.presetEquations.push_back({"Z", sig("A")}); },
         "PRESET equation can only control a REGISTERED OUTPUT"},
        {".PRESET without PRESET PRODUCT", [](Design& d) { d.presetEquations.push_back({"Y", sig("A")}); },
         "Output 'Y' has a .PRESET equation but is not declared PRESET PRODUCT"},
        {"two .PRESET equations", [](Design& d) { d.presetEquations.push_back({"R", sig("B")}); },
         "Output 'R' has more than one .PRESET equation"},
        {".PRESET undeclared signal", [](Design& d) { d.presetEquations[1].expr = sig("U"); },
         "Undefined signal 'U'"},
        {"missing .PRESET of an output", [](Design& d) { d.presetEquations.erase(d.presetEquations.begin()); },
         "Output 'R' is declared PRESET PRODUCT but has no .PRESET equation"},
        {".CE errors before .PRESET errors",
         [](Design& d) {
             // The bad .PRESET target is pushed first, yet the .CE error is reported, so .CE
             // equations are checked before .PRESET equations.
             d.presetEquations.push_back({"Q", sig("A")});
             d.ceEquations.push_back({"Q", sig("A")});
         },
         "CE equation references undefined output 'Q'"},
    });
}

TEST(EquationChecks, NodeControls) {
    // NODE control declarations have their own missing-equation messages, checked per NODE with CE
    // before PRESET. These checks come after every .PRESET equation. The registered flag is not
    // consulted.
    runCases({
        {"NODE without .CE", [](Design& d) { d.ceEquations.pop_back(); },
         "NODE 'N' is declared CE PRODUCT but has no .CE equation"},
        {"NODE without .PRESET", [](Design& d) { d.presetEquations.pop_back(); },
         "NODE 'N' is declared PRESET PRODUCT but has no .PRESET equation"},
        {"the NODE's CE before its PRESET",
         [](Design& d) {
             d.ceEquations.pop_back();
             d.presetEquations.pop_back();
         },
         "NODE 'N' is declared CE PRODUCT but has no .CE equation"},
        {"nodes after every .PRESET equation",
         [](Design& d) {
             // N loses its .CE, but the duplicate .PRESET for R is reported first.
             d.ceEquations.pop_back();
             d.presetEquations.push_back({"R", sig("B")});
         },
         "Output 'R' has more than one .PRESET equation"},
        {"registered is not looked at",
         [](Design& d) {
             // M is not registered, yet its CE PRODUCT still demands a .CE equation.
             NodeDecl m;
             m.name = "M";
             m.ceProduct = true;
             d.nodes.push_back(m);
         },
         "NODE 'M' is declared CE PRODUCT but has no .CE equation"},
    });
}

TEST(EquationChecks, ResetEquations) {
    // One refusal covers every unfit .RESET target: undefined, RESET GCLR, combinational NODE, or
    // an INPUT even when registered and RESET PRODUCT. Missing .RESET equations are checked pins
    // before nodes, after the whole list. They include an INPUT declared RESET PRODUCT.
    const std::string refused = ".RESET requires a registered target declared RESET PRODUCT";
    runCases({
        {"undefined target", [](Design& d) { d.resetEquations.push_back({"Q", sig("A")}); }, refused},
        {"RESET GCLR target", [](Design& d) { d.resetEquations.push_back({"Y", sig("A")}); }, refused},
        {"combinational NODE", [](Design& d) { d.resetEquations.push_back({"C", sig("A")}); }, refused},
        {"INPUT declared RESET PRODUCT",
         [](Design& d) {
             // A's declaration looks fit, but A is an INPUT, so its .RESET equation is still
             // refused.
             pinNamed(d, "A").reset = ResetSource::PRODUCT;
             pinNamed(d, "A").registered = true;
             d.resetEquations.push_back({"A", sig("B")});
         },
         refused},
        {"two .RESET equations", [](Design& d) { d.resetEquations.push_back({"N", sig("A")}); },
         "Duplicate .RESET equation"},
        {"undeclared signal", [](Design& d) { d.resetEquations[0].expr = sig("U"); }, "Undefined signal 'U'"},
        {"pin without .RESET", [](Design& d) { d.resetEquations.erase(d.resetEquations.begin()); },
         "RESET PRODUCT has no .RESET equation for 'R'"},
        {"NODE without .RESET", [](Design& d) { d.resetEquations.pop_back(); },
         "RESET PRODUCT has no .RESET equation for 'N'"},
        {"pins before nodes", [](Design& d) { d.resetEquations.clear(); },
         "RESET PRODUCT has no .RESET equation for 'R'"},
        {"missing .RESET reported after every .RESET equation",
         [](Design& d) {
             // R's .RESET is removed, yet the duplicate for N is reported, so the missing-equation
             // check for R waits until the list ends.
             d.resetEquations.erase(d.resetEquations.begin());
             d.resetEquations.push_back({"N", sig("A")});
         },
         "Duplicate .RESET equation"},
        {"an INPUT declared RESET PRODUCT needs one too",
         [](Design& d) { pinNamed(d, "B").reset = ResetSource::PRODUCT; },
         "RESET PRODUCT has no .RESET equation for 'B'"},
    });
}

TEST(EquationChecks, APinWinsOverANodeOfTheSameName) {
    runCases({
        // The combinational pin Z shadows the registered NODE Z.
        {"control target",
         [](Design& d) {
             // A registered CE PRODUCT NODE Z is added, but the .CE target resolves to the
             // combinational pin Z. So pin lookup comes before NODE lookup for control targets.
             NodeDecl z;
             z.name = "Z";
             z.registered = true;
             z.clock = ClockSource::GCLK1;
             z.ceProduct = true;
             d.nodes.push_back(z);
             d.ceEquations.push_back({"Z", sig("A")});
         },
         "CE equation can only control a REGISTERED OUTPUT"},
        {"plain target",
         [](Design& d) {
             // A NODE A is added beside the INPUT A. The plain equation still resolves to the
             // INPUT and is refused.
             NodeDecl a;
             a.name = "A";
             d.nodes.push_back(a);
             d.equations.push_back({"A", sig("B")});
         },
         "Signal 'A' is not an OUTPUT"},
    });
}

TEST(EquationChecks, SignalLookups) {
    Design d = baseDesign();
    // A second pin Y is appended, yet findPin returns the first (number 6). Lookups are exact and
    // case- and space-sensitive, and findPin and findNode each search only their own list.
    d.pins.push_back(pin(12, "Y", PinDirection::INPUT));
    ASSERT_NE(d.findPin("Y"), nullptr);
    EXPECT_EQ(d.findPin("Y")->number, 6);
    EXPECT_EQ(d.findPin("y"), nullptr);
    EXPECT_EQ(d.findPin("N"), nullptr);
    ASSERT_NE(d.findNode("N"), nullptr);
    EXPECT_EQ(d.findNode("N")->name, "N");
    EXPECT_EQ(d.findNode("Y"), nullptr);
    EXPECT_EQ(d.findNode("N "), nullptr);
}

TEST(EquationChecks, SignalsDefined) {
    const Design d = baseDesign();
    // Wraps checkSignalsDefined to return its runtime_error message, or an empty string when it
    // passes.
    auto error = [&d](const ExpressionPtr& expr) {
        try {
            checkSignalsDefined(d, expr);
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    // A null expression and a constant name no signals, so both pass.
    EXPECT_EQ(error(nullptr), "");
    EXPECT_EQ(error(Expression::constant(true)), "");
    EXPECT_EQ(error(andOf(sig("A"), Expression::binary(ExpressionKind::Or, sig("Y"), sig("C")))), "");
    // The first undefined name in left-to-right order is reported: L before R2, and X1 under Not
    // before X2.
    EXPECT_EQ(error(andOf(sig("A"), Expression::binary(ExpressionKind::Xor, sig("L"), sig("R2")))),
              "Undefined signal 'L'");
    EXPECT_EQ(error(andOf(Expression::unary(ExpressionKind::Not, sig("X1")), sig("X2"))), "Undefined signal 'X1'");
    EXPECT_EQ(error(sig("a")), "Undefined signal 'a'");
}

TEST(EquationChecks, SignalsDefinedOnDeepAndSharedExpressions) {
    const Design d = baseDesign();
    // A chain far deeper than a recursive walk could take.
    ExpressionPtr deep = sig("A");
    // Each round wraps the whole chain as the left operand of a new And, so the tree grows 200000
    // levels deep. LATE is the right leaf added in round 123456.
    for (int i = 0; i < 200000; ++i) deep = andOf(deep, sig(i == 123456 ? "LATE" : "B"));
    EXPECT_THROW(
        {
            try {
                checkSignalsDefined(d, deep);
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Undefined signal 'LATE'");
                throw;
            }
        },
        std::runtime_error);
    // A subtree shared at every level stands for 2^64 leaves.
    ExpressionPtr shared = andOf(sig("A"), sig("B"));
    // Each round uses the same pointer for both operands, so the tree grows by one node per round.
    // It passes only if shared subtrees are not walked again.
    for (int i = 0; i < 64; ++i) shared = andOf(shared, shared);
    EXPECT_NO_THROW(checkSignalsDefined(d, shared));
    // U sits beside the shared subtree, so the walk must still reach names outside it and throw.
    EXPECT_THROW(checkSignalsDefined(d, andOf(shared, sig("U"))), std::runtime_error);
}

// One subtree shared by the equations, as NODE lowering leaves it: found
// clean under one equation, it is not walked again under the next, and the
// first undefined name is still the one a walk of every equation meets first.
TEST(EquationChecks, SignalsDefinedInSubtreesSharedByEquations) {
    // clean names only defined signals, and its 64 doublings share one subtree throughout. faulty
    // holds the one undefined name U1.
    ExpressionPtr clean = andOf(sig("A"), sig("B"));
    for (int i = 0; i < 64; ++i) clean = andOf(clean, clean);
    const ExpressionPtr faulty = andOf(sig("A"), sig("U1"));
    runCases({
        {"shared by every kind of equation",
         [&](Design& d) {
             // clean is spliced into every equation list, on either side of existing expressions
             // and twice in one .RESET equation. Sharing across every kind of equation is
             // accepted.
             for (auto& e : d.equations) e.expr = andOf(clean, e.expr);
             for (auto& e : d.oeEquations) e.expr = andOf(e.expr, clean);
             d.ceEquations[1].expr = clean;
             d.presetEquations[0].expr = clean;
             d.resetEquations[1].expr = andOf(clean, clean);
         },
         ""},
        {"the name after the shared subtree",
         [&](Design& d) {
             // Equation 1 reuses the clean subtree already checked under equation 0, and its own
             // U2 is still reported.
             d.equations[0].expr = clean;
             d.equations[1].expr = andOf(clean, sig("U2"));
         },
         "Undefined signal 'U2'"},
        {"the shared subtree's name, met first by an .OE equation",
         [&](Design& d) {
             // faulty is reached after clean in Z's .OE equation and again as R's .CE equation. U1
             // is expected, whichever equation reaches it first.
             d.oeEquations[0].expr = andOf(clean, faulty);
             d.ceEquations[0].expr = faulty;
         },
         "Undefined signal 'U1'"},
        {"a later equation's own name before the shared one",
         [&](Design& d) {
             // Equation 2 names U3 ahead of faulty, which equation 3 also uses. U3 is expected, so
             // left-to-right order within an equation holds despite the sharing.
             d.equations[2].expr = andOf(sig("U3"), faulty);
             d.equations[3].expr = faulty;
         },
         "Undefined signal 'U3'"},
    });
}

}  // namespace
