/*
 * Checks the resource stage of fitATF1502 on PLCC44. It covers how each placed output's data and
 * control product terms are split between its own macrocell and cascade donors, and which signals
 * enter each LAB's input list. It also checks the error text for each refused output and the
 * settings a fitted macrocell ends up with. The fit helper keeps the chip beside the result so
 * tests can read macrocell contents. An output refused here is reported in netlist order and
 * leaves no mark on the chip, while the other outputs still fit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fit_test_support.h"
#include "fitter/fitter.h"

namespace {

// PLCC44 pins of macrocells 1 to 32 (entry 0 unused).
constexpr std::int32_t kPins[33] = {
    0,                                                               //
    4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 16, 17, 18, 19, 20, 21,  // LAB A
    41, 40, 39, 38, 37, 36, 34, 33, 32, 31, 29, 28, 27, 26, 25, 24,  // LAB B
};

Netlist atf1502Netlist() {
    Netlist netlist;
    netlist.device = "ATF1502AS";
    return netlist;
}

// Returned by fit so a test can inspect both the FitResult and the chip the fit wrote into.
struct Fit {
    ATF1502Chip chip;
    FitResult result;
};

Fit fit(const Netlist& netlist) {
    Fit f;
    f.result = Fitter::fitATF1502(netlist, ATF1502Device("PLCC44"), f.chip);
    return f;
}

// One output on the macrocell with the given number of data terms, each
// reading its own input.
Netlist oneOutput(std::int32_t macrocell, int terms) {
    Netlist netlist = atf1502Netlist();
    declareInputs(netlist, "i", terms);
    // kPins turns the macrocell number into its PLCC44 pin, so the output is placed on exactly
    // that macrocell.
    addOutput(netlist, "y", kPins[macrocell], termsReading("i", terms));
    return netlist;
}

// Reading the cases: each macrocell gives five terms, and a chain runs toward lower numbers within
// groups of eight (1-8, 9-16, 17-24, 25-32), stopping at a JTAG macrocell (4, 9, 20, 25).
// availableTerms counts five per macrocell from the group start and ignores JTAG, while mostTerms
// stops at it. So macrocell 12 reaches back to 10 for 15 terms yet reports 20, and macrocell 5
// gets only its own 5 against 25.
TEST(ATF1502Resources, JtagMacrocellsAndGroupsCutCascadeChains) {
    struct Case {
        std::int32_t macrocell;
        int mostTerms;
        std::int32_t availableTerms;
    };
    const Case cases[] = {{1, 5, 5},   {9, 5, 5},    {17, 5, 5},   {25, 5, 5},  {3, 15, 15},  {5, 5, 25},
                          {8, 20, 40}, {12, 15, 20}, {16, 35, 40}, {21, 5, 25}, {24, 20, 40}, {32, 35, 40}};
    for (const Case& c : cases) {
        const Fit most = fit(oneOutput(c.macrocell, c.mostTerms));
        ASSERT_TRUE(most.result.success) << "MC" << c.macrocell << ": " << most.result.errors.at(0);
        const MacrocellPlacement& placement = most.result.placements.at(0);
        EXPECT_EQ(placement.macrocell, c.macrocell);
        EXPECT_EQ(placement.productTerms, c.mostTerms) << c.macrocell;
        EXPECT_EQ(placement.availableTerms, c.availableTerms) << c.macrocell;
        // Cascade use is reported only when the terms exceed a macrocell's own five.
        EXPECT_EQ(placement.usesCascade, c.mostTerms > 5) << c.macrocell;

        // One term more than the chain gives is refused, with the limit in the message and no
        // placements.
        const Fit over = fit(oneOutput(c.macrocell, c.mostTerms + 1));
        EXPECT_EQ(over.result.errors,
                  std::vector<std::string>{"Output 'y' requires " + std::to_string(c.mostTerms + 1) +
                                           " product terms including control terms, but only " +
                                           std::to_string(c.mostTerms) + " are available in its cascade chain"})
            << c.macrocell;
        EXPECT_TRUE(over.result.placements.empty());
    }
}

// Terms fill the owning macrocell first, five of them, then spill into the nearest lower
// macrocell, five per donor. A donor records one owner entry per lent term and stays not in use.
// For 12 terms on macrocell 3: 5 stay, 5 go to macrocell 2 and the last 2 to macrocell 1.
TEST(ATF1502Resources, NearestDonorLendsFirst) {
    const Fit six = fit(oneOutput(2, 6));
    ASSERT_TRUE(six.result.success);
    const SumOfProducts terms6 = termsReading("i", 6);
    EXPECT_EQ(six.chip.macrocell(2)->sumTerms(), SumOfProducts(terms6.begin(), terms6.begin() + 5));
    EXPECT_EQ(six.chip.macrocell(1)->cascadeTerms(), SumOfProducts{terms6[5]});
    EXPECT_EQ(six.chip.macrocell(1)->cascadeOwners(), std::vector<std::int32_t>{2});
    EXPECT_FALSE(six.chip.macrocell(1)->inUse());
    const MacrocellPlacement& placement = six.result.placements.at(0);
    EXPECT_EQ(placement.productTerms, 6);
    EXPECT_EQ(placement.availableTerms, 10);
    EXPECT_TRUE(placement.usesCascade);

    const Fit twelve = fit(oneOutput(3, 12));
    ASSERT_TRUE(twelve.result.success);
    const SumOfProducts terms = termsReading("i", 12);
    EXPECT_EQ(twelve.chip.macrocell(3)->sumTerms(), SumOfProducts(terms.begin(), terms.begin() + 5));
    EXPECT_EQ(twelve.chip.macrocell(2)->cascadeTerms(), SumOfProducts(terms.begin() + 5, terms.begin() + 10));
    EXPECT_EQ(twelve.chip.macrocell(1)->cascadeTerms(), SumOfProducts(terms.begin() + 10, terms.end()));
    EXPECT_EQ(twelve.chip.macrocell(2)->cascadeOwners(), std::vector<std::int32_t>(5, 3));
    EXPECT_EQ(twelve.chip.macrocell(1)->cascadeOwners(), std::vector<std::int32_t>(2, 3));
}

TEST(ATF1502Resources, PlacedSignalsBlockChainsFromTheStart) {
    // The output on macrocell 2 comes later and uses one term, yet macrocell
    // 3 may not borrow from it.
    Netlist netlist = oneOutput(3, 6);
    addOutput(netlist, "z", kPins[2], termsReading("i", 1));
    EXPECT_EQ(fit(netlist).result.errors,
              std::vector<std::string>{
                  "Output 'y' requires 6 product terms including control terms, but only 5 are available in its "
                  "cascade chain"});

    // A buried node takes macrocell 1: macrocell 3 can still borrow from 2.
    Netlist withNode = oneOutput(3, 11);
    // So ten terms are the limit and eleven are refused.
    addNode(withNode, "n");
    EXPECT_EQ(fit(withNode).result.errors,
              std::vector<std::string>{
                  "Output 'y' requires 11 product terms including control terms, but only 10 are available in "
                  "its cascade chain"});
}

// The OE term and the XOR operand each take one of macrocell 1's five terms, and macrocell 1 has
// no donor. Three data terms fill it exactly, and four are refused with the limit given as 3, not
// 5.
TEST(ATF1502Resources, ControlTermsShrinkTheOwnShare) {
    for (int terms : {3, 4}) {
        Netlist netlist = oneOutput(1, terms);
        NetlistOutput& y = netlist.outputs.at(0);
        y.oe = OutputEnable::PRODUCT;
        y.oeLogic = {termOf({"i0"})};
        y.hasOeLogic = true;
        y.dedicatedXor = true;
        y.xorOperand = {termOf({"i1"})};
        const Fit f = fit(netlist);
        if (terms == 3) {
            ASSERT_TRUE(f.result.success);
            EXPECT_EQ(f.chip.macrocell(1)->freeProductTerms(), 0);
        } else {
            EXPECT_EQ(f.result.errors,
                      std::vector<std::string>{"Output 'y' requires 4 product terms including control terms, but "
                                               "only 3 are available in its cascade chain"});
        }
    }
}

// An empty term list places with zero terms and still marks macrocell 1 in use. A list of one
// empty term is kept as that single term. Neither reads a signal, so LAB A gets no inputs.
TEST(ATF1502Resources, ConstantOutputs) {
    Netlist netlist = atf1502Netlist();
    addOutput(netlist, "zero", kPins[1], {});
    addOutput(netlist, "one", kPins[2], {ProductTerm{}});
    const Fit f = fit(netlist);
    ASSERT_TRUE(f.result.success);
    EXPECT_EQ(f.result.placements.at(0).productTerms, 0);
    EXPECT_FALSE(f.result.placements.at(0).usesCascade);
    EXPECT_TRUE(f.chip.macrocell(1)->sumTerms().empty());
    EXPECT_TRUE(f.chip.macrocell(1)->inUse());
    EXPECT_EQ(f.chip.macrocell(2)->sumTerms(), SumOfProducts{ProductTerm{}});
    EXPECT_TRUE(f.chip.labAInputs().entries().empty());
}

// A registered output y on macrocell 1 reading input a, altered by each case.
struct MessageCase {
    const char* what;
    // Applied to the base output before fitting; it is a plain function pointer, so the lambdas
    // below cannot capture.
    void (*alter)(NetlistOutput& y);
    const char* message;
};

// kGhostTerm reads a signal that no pin or output defines, so routing it must fail.
const SumOfProducts kOneTerm = {termOf({"a"})};
const SumOfProducts kTwoTerms = {termOf({"a"}), termOf({"b"})};
const SumOfProducts kGhostTerm = {termOf({"a", "ghost"})};

// Besides each message, the cases fix the order of checks. OE comes before RESET, CE before
// PRESET, and the OE/PRESET clash is checked before PRESET's own logic is examined. A control
// flagged as having logic but given no terms is reported as needing 0. Every refused output leaves
// the result empty and the chip equal to a default one.
TEST(ATF1502Resources, MessagesOfTheResourceStage) {
    const MessageCase cases[] = {
        {"OE without logic", [](NetlistOutput& y) { y.oe = OutputEnable::PRODUCT; },
         "Internal error: output 'y' uses OE PRODUCT but has no OE logic"},
        {"OE of two terms",
         [](NetlistOutput& y) {
             y.oe = OutputEnable::PRODUCT;
             y.oeLogic = kTwoTerms;
             y.hasOeLogic = true;
         },
         "Output 'y' OE expression requires 2 product terms; OE PRODUCT currently supports exactly one"},
        {"OE constant 0",
         [](NetlistOutput& y) {
             y.oe = OutputEnable::PRODUCT;
             y.hasOeLogic = true;
         },
         "Output 'y' OE expression requires 0 product terms; OE PRODUCT currently supports exactly one"},
        {"RESET without logic", [](NetlistOutput& y) { y.reset = ResetSource::PRODUCT; },
         "Internal error: output 'y' uses RESET PRODUCT but has no RESET logic"},
        {"RESET of two terms",
         [](NetlistOutput& y) {
             y.reset = ResetSource::PRODUCT;
             y.resetLogic = kTwoTerms;
             y.hasResetLogic = true;
         },
         "Output 'y' RESET expression requires 2 product terms; RESET PRODUCT currently supports exactly one"},
        {"CE without logic", [](NetlistOutput& y) { y.ceProduct = true; },
         "Internal error: output 'y' uses CE PRODUCT but has no CE logic"},
        {"CE of two terms",
         [](NetlistOutput& y) {
             y.ceProduct = true;
             y.ceLogic = kTwoTerms;
             y.hasCeLogic = true;
         },
         "Output 'y' CE expression requires 2 product terms; CE PRODUCT currently supports exactly one"},
        {"PRESET without logic", [](NetlistOutput& y) { y.presetProduct = true; },
         "Internal error: output 'y' uses PRESET PRODUCT but has no PRESET logic"},
        {"PRESET of two terms",
         [](NetlistOutput& y) {
             y.presetProduct = true;
             y.presetLogic = kTwoTerms;
             y.hasPresetLogic = true;
         },
         "Output 'y' PRESET expression requires 2 product terms; PRESET PRODUCT currently supports exactly one"},
        {"OE and PRESET, before the preset logic is looked at",
         [](NetlistOutput& y) {
             y.oe = OutputEnable::PRODUCT;
             y.oeLogic = kOneTerm;
             y.hasOeLogic = true;
             y.presetProduct = true;
         },
         "Output 'y' cannot use OE PRODUCT and PRESET PRODUCT together because both require PT5"},
        {"OE checked before RESET",
         [](NetlistOutput& y) {
             y.oe = OutputEnable::PRODUCT;
             y.reset = ResetSource::PRODUCT;
         },
         "Internal error: output 'y' uses OE PRODUCT but has no OE logic"},
        {"CE checked before PRESET",
         [](NetlistOutput& y) {
             y.ceProduct = true;
             y.ceLogic = kTwoTerms;
             y.hasCeLogic = true;
             y.presetProduct = true;
         },
         "Output 'y' CE expression requires 2 product terms; CE PRODUCT currently supports exactly one"},
        {"unknown signal in a data term", [](NetlistOutput& y) { y.logic = kGhostTerm; },
         "Internal error: routing source for signal 'ghost' was not found"},
        {"unknown signal in the XOR operand",
         [](NetlistOutput& y) {
             y.dedicatedXor = true;
             y.xorOperand = kGhostTerm;
         },
         "Internal error: routing source for signal 'ghost' was not found"},
        {"unknown signal in the OE term",
         [](NetlistOutput& y) {
             y.oe = OutputEnable::PRODUCT;
             y.oeLogic = kGhostTerm;
             y.hasOeLogic = true;
         },
         "Internal error: OE routing source for signal 'ghost' was not found"},
        {"unknown signal in the reset term",
         [](NetlistOutput& y) {
             y.reset = ResetSource::PRODUCT;
             y.resetLogic = kGhostTerm;
             y.hasResetLogic = true;
         },
         "Internal error: RESET routing source for signal 'ghost' was not found"},
        {"unknown signal in the clock-control term",
         [](NetlistOutput& y) {
             y.ceProduct = true;
             y.ceLogic = kGhostTerm;
             y.hasCeLogic = true;
         },
         "Internal error: CE routing source for signal 'ghost' was not found"},
        {"unknown signal in the preset term",
         [](NetlistOutput& y) {
             y.presetProduct = true;
             y.presetLogic = kGhostTerm;
             y.hasPresetLogic = true;
         },
         "Internal error: PRESET routing source for signal 'ghost' was not found"},
        {"six terms on the first macrocell of a group",
         [](NetlistOutput& y) { y.logic = SumOfProducts(6, termOf({"a"})); },
         "Output 'y' requires 6 product terms including control terms, but only 5 are available in its cascade "
         "chain"},
    };
    for (const MessageCase& c : cases) {
        Netlist netlist = atf1502Netlist();
        // a and b have pins 8 and 9, so in the ghost cases only 'ghost' lacks a routing source.
        netlist.pins = {inputPin("a", 8), inputPin("b", 9)};
        NetlistOutput& y = addOutput(netlist, "y", kPins[1], kOneTerm);
        y.registered = true;
        y.clock = ClockSource::GCLK1;
        c.alter(y);
        const Fit f = fit(netlist);
        EXPECT_FALSE(f.result.success) << c.what;
        EXPECT_EQ(f.result.errors, std::vector<std::string>{c.message}) << c.what;
        EXPECT_TRUE(f.result.placements.empty()) << c.what;
        EXPECT_EQ(f.chip, ATF1502Chip()) << c.what << ": a refused output leaves nothing behind";
    }
}

// The same limits reached through parsed source: each `a | b` control equation becomes two terms.
TEST(ATF1502Resources, ControlTermMessagesFromSource) {
    struct Case {
        const char* source;
        const char* message;
    };
    const char* header = "DEVICE ATF1502AS\nPIN 43 clk INPUT GCLK1\nPIN 8 a INPUT\nPIN 9 b INPUT\n";
    const Case cases[] = {
        {"PIN 4 y OUTPUT OE PRODUCT\ny = a\ny.OE = a | b\n",
         "Output 'y' OE expression requires 2 product terms; OE PRODUCT currently supports exactly one"},
        {"PIN 4 y OUTPUT REGISTERED GCLK1 RESET PRODUCT\ny = a\ny.RESET = a | b\n",
         "Output 'y' RESET expression requires 2 product terms; RESET PRODUCT currently supports exactly one"},
        {"PIN 4 y OUTPUT REGISTERED GCLK1 CE PRODUCT\ny = a\ny.CE = a | b\n",
         "Output 'y' CE expression requires 2 product terms; CE PRODUCT currently supports exactly one"},
        {"PIN 4 y OUTPUT REGISTERED GCLK1 PRESET PRODUCT\ny = a\ny.PRESET = a | b\n",
         "Output 'y' PRESET expression requires 2 product terms; PRESET PRODUCT currently supports exactly one"},
    };
    for (const Case& c : cases) {
        const Fit f = fit(netlistFrom(std::string(header) + c.source));
        EXPECT_EQ(f.result.errors, std::vector<std::string>{c.message}) << c.source;
    }
}

// Macrocell 1 holds ok1, so bad1 on macrocell 2 cannot borrow and is refused at 6 terms, and bad2
// fails routing. Unlike placement failures, these leave the other outputs placed. The result keeps
// macrocells 1 and 5, the failed macrocells stay unused, and LAB A holds only 'a', nothing of
// 'ghost'.
TEST(ATF1502Resources, FailedOutputsAreReportedInOrderAndOthersStillFit) {
    Netlist netlist = atf1502Netlist();
    netlist.pins = {inputPin("a", 8)};
    addOutput(netlist, "ok1", kPins[1], kOneTerm);
    addOutput(netlist, "bad1", kPins[2], SumOfProducts(6, termOf({"a"})));
    addOutput(netlist, "bad2", kPins[3], {termOf({"ghost"})});
    addOutput(netlist, "ok2", kPins[5], kOneTerm);
    const Fit f = fit(netlist);
    EXPECT_FALSE(f.result.success);
    EXPECT_EQ(f.result.errors,
              (std::vector<std::string>{
                  "Output 'bad1' requires 6 product terms including control terms, but only 5 are available in its "
                  "cascade chain",
                  "Internal error: routing source for signal 'ghost' was not found"}));
    EXPECT_EQ(macrocellsOf(f.result), (std::vector<std::int32_t>{1, 5}));
    EXPECT_FALSE(f.chip.macrocell(2)->inUse());
    EXPECT_FALSE(f.chip.macrocell(3)->inUse());
    EXPECT_EQ(f.chip.labAInputs().size(), 1);
}

TEST(ATF1502Resources, SwitchMatrixRoomIsCheckedBeforeAnythingIsAdded) {
    // Run once in LAB A and once in LAB B. fill reads 38 signals. three adds i38 to i40, which
    // would make 41, past the 40 a LAB takes. two adds i41 and i42 to reach exactly 40. three is
    // refused whole, with none of its new signals added, and two, fitted after it, still gets in.
    for (const auto& [macrocell, letter] : {std::pair{1, "A"}, std::pair{17, "B"}}) {
        Netlist netlist = atf1502Netlist();
        declareInputs(netlist, "i", 43);
        RawTerm wide;
        for (int i = 0; i < 38; ++i) wide.push_back({"i" + std::to_string(i), false});
        addOutput(netlist, "fill", kPins[macrocell], {ProductTerm(wide)});
        addOutput(netlist, "three", kPins[macrocell + 1], {termOf({"i0", "i38", "i39", "i40"})});
        addOutput(netlist, "two", kPins[macrocell + 2], {termOf({"i1", "i41", "i42"})});
        const Fit f = fit(netlist);
        EXPECT_EQ(f.result.errors, std::vector<std::string>{"Output 'three' requires 3 additional UIM signals in LAB " +
                                                            std::string(letter) + ", but only 2 selections remain"});
        EXPECT_EQ(macrocellsOf(f.result), (std::vector<std::int32_t>{macrocell, macrocell + 2}));
        const LabInputList& inputs = macrocell == 1 ? f.chip.labAInputs() : f.chip.labBInputs();
        EXPECT_EQ(inputs.size(), 40);
        EXPECT_FALSE(inputs.contains("i38"));
        EXPECT_TRUE(inputs.contains("i42"));
    }
}

TEST(ATF1502Resources, LabInputEntries) {
    // PLCC44: b is read in both LABs, y by z; n buried in macrocell 1, f a
    // FAST_INPUT node on pad 8 (macrocell 5).
    const Netlist netlist = netlistFrom(R"(DEVICE ATF1502AS
PIN 43 clk INPUT GCLK1
PIN 8 a INPUT
PIN 9 b INPUT
PIN 5 y OUTPUT
PIN 6 z OUTPUT
PIN 41 w OUTPUT
NODE n
NODE f REGISTERED GCLK1
n = a & b
f = a
y = b | a
z = y & n & !f
w = b & y
CONFIG f FAST_INPUT a
)");
    const Fit f = fit(netlist);
    ASSERT_TRUE(f.result.success) << f.result.errors.at(0);
    // The fast-input node is listed first and takes macrocell 5, the one under its pad 8.
    EXPECT_EQ(f.result.placements.at(0).signal, "f");
    EXPECT_EQ(f.result.placements.at(0).macrocell, 5);
    EXPECT_EQ(f.result.placements.at(0).pin, 8);
    // In the order first read: n's term, then z's (synthesis sorts literals).
    const std::vector<LabInput> labA = {
        {"a", 8, 0, 0}, {"b", 9, 0, 0}, {"f", 0, 605, 0}, {"n", 0, 601, 0}, {"y", 5, 602, 0}};
    // clk, used only as GCLK1, appears in neither list. LAB B, holding only w on pin 41, gets just
    // the two signals w reads.
    EXPECT_EQ(f.chip.labAInputs().entries(), labA);
    const std::vector<LabInput> labB = {{"b", 9, 0, 0}, {"y", 5, 602, 0}};
    EXPECT_EQ(f.chip.labBInputs().entries(), labB);
}

TEST(ATF1502Resources, OutputPinWithoutEquationIsReadAtItsPad) {
    // The node lands in macrocell 1, under x's pin; y must read x's pad, not n.
    const Netlist netlist = netlistFrom(R"(DEVICE ATF1502AS
PIN 8 a INPUT
PIN 9 b INPUT
PIN 4 x OUTPUT
PIN 5 y OUTPUT
PIN 6 z OUTPUT
NODE n
n = a & b
y = x
z = n
)");
    const Fit f = fit(netlist);
    ASSERT_TRUE(f.result.success) << f.result.errors.at(0);
    EXPECT_EQ(placementOf(f.result, "n")->macrocell, 1);
    // x enters as its pad, pin 4, next to the node n; y's only sum term reads x.
    const std::vector<LabInput> labA = {{"a", 8, 0, 0}, {"b", 9, 0, 0}, {"x", 4, 0, 0}, {"n", 0, 601, 0}};
    EXPECT_EQ(f.chip.labAInputs().entries(), labA);
    EXPECT_EQ(f.chip.macrocell(2)->sumTerms(), SumOfProducts{termOf({"x"})});
}

// A control equation alone, with no plain equation for y, gives no placement and no chip change,
// yet the fit succeeds.
TEST(ATF1502Resources, ControlEquationWithoutPlainEquationProgramsNothing) {
    const Netlist netlist = netlistFrom(R"(DEVICE ATF1502AS
PIN 8 a INPUT
PIN 4 y OUTPUT OE PRODUCT
y.OE = a
)");
    const Fit f = fit(netlist);
    EXPECT_TRUE(f.result.success);
    EXPECT_TRUE(f.result.placements.empty());
    EXPECT_EQ(f.chip, ATF1502Chip());
}

TEST(ATF1502Resources, MacrocellSettings) {
    const Netlist netlist = netlistFrom(R"(DEVICE ATF1502AS
PIN 43 clk INPUT GCLK1
PIN 44 en INPUT GOE1
PIN 8 a INPUT
PIN 9 b INPUT
PIN 11 c INPUT
PIN 4 q OUTPUT REGISTERED GCLK1 RESET PRODUCT CE PRODUCT PRESET PRODUCT
PIN 5 w OUTPUT OE PRODUCT
PIN 6 v OUTPUT OE OE1
NODE t REGISTERED GCLK1
q = a & b ^ c
q.RESET = c
q.CE = a
q.PRESET = b & !a
w = a
w.OE = !c
t = !a
v = t
CONFIG t XOR TOGGLE
)");
    const Fit f = fit(netlist);
    ASSERT_TRUE(f.result.success) << f.result.errors.at(0);

    // q is on macrocell 1. `a & b ^ c` splits into one sum term and the XOR term c. With the
    // reset, clock-control and preset terms that makes five, leaving no free term. q has no OE
    // term, so its output enable stays ALWAYS.
    const ATF15xxMacrocell& q = *f.chip.macrocell(1);
    EXPECT_TRUE(q.inUse());
    EXPECT_TRUE(q.registered());
    EXPECT_EQ(q.clockSource(), ClockSource::GCLK1);
    EXPECT_EQ(q.resetSource(), ResetSource::PRODUCT);
    EXPECT_EQ(q.outputEnable(), OutputEnable::ALWAYS);
    EXPECT_FALSE(q.xorToggle);
    EXPECT_TRUE(q.hasXorTerm);
    EXPECT_EQ(q.xorTerm, termOf({"c"}));
    EXPECT_TRUE(q.hasResetTerm);
    EXPECT_EQ(q.resetTerm, termOf({"c"}));
    EXPECT_TRUE(q.hasClockControlTerm());
    EXPECT_EQ(q.clockControlTerm(), termOf({"a"}));
    EXPECT_TRUE(q.hasPresetTerm());
    EXPECT_EQ(q.presetTerm().size(), 2u);
    EXPECT_FALSE(q.hasOeTerm());
    EXPECT_EQ(q.sumTerms().size(), 1u);
    EXPECT_EQ(q.freeProductTerms(), 0);

    // w's OE equation !c becomes its OE term, a single negated literal.
    const ATF15xxMacrocell& w = *f.chip.macrocell(2);
    EXPECT_EQ(w.outputEnable(), OutputEnable::PRODUCT);
    EXPECT_TRUE(w.hasOeTerm());
    EXPECT_EQ(w.oeTerm(), (ProductTerm{{"c", true}}));
    EXPECT_FALSE(w.registered());

    // v keeps the OE1 selection it declares, with no OE term.
    EXPECT_EQ(f.chip.macrocell(3)->outputEnable(), OutputEnable::OE1);
    const ATF15xxMacrocell& t = *f.chip.macrocell(5);  // first free after the three pins, 4 being JTAG
    EXPECT_TRUE(t.inUse());
    EXPECT_TRUE(t.registered());
    // t, a buried node, has its output disabled, and CONFIG t XOR TOGGLE sets xorToggle.
    EXPECT_EQ(t.outputEnable(), OutputEnable::DISABLED);
    EXPECT_TRUE(t.xorToggle);
}

}  // namespace
