/*
 * Tests of the ATF1504 fitter's resource and routing stages. They check how an output's product
 * terms are spread over its own macrocell and the macrocells below it as cascade donors, and how
 * the XOR, reset, clock-control, OE and preset terms are checked and charged. They also check how
 * names read inside each LAB are collected into its switch-matrix input list and then matched to
 * UIMs. Each fit returns the chip together with the result, so tests can inspect per-macrocell
 * terms, cascade owners and LAB input lists as well as errors. Error tests check the exact message
 * list and that the failing output's macrocell stays unused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "atf_architecture/atf1504_routing.h"
#include "atf_architecture/atf1504_uim_table.h"
#include "fit_test_support.h"
#include "fitter/fitter.h"

namespace {

// The four LABs, walked when every LAB's input list is checked.
constexpr ATF1502LAB kLabs[] = {ATF1502LAB::A, ATF1502LAB::B, ATF1502LAB::C, ATF1502LAB::D};

// Holds the chip beside the result so that its macrocell and LAB state can be read once the fit is
// over.
struct Fit {
    ATF1504Chip chip{ATF1504Device("PLCC84")};
    FitResult result;
};

Fit fit(const Netlist& netlist) {
    Fit f;
    f.result = Fitter::fitATF1504(netlist, ATF1504Device("PLCC84"), f.chip);
    return f;
}

// Inputs i0 .. i<count-1> on the pads of macrocells 64, 63, ... (LAB D),
// so that each has a source of its own.
Netlist withInputs(int count) {
    Netlist netlist;
    netlist.device = "ATF1504AS";
    for (int i = 0; i < count; ++i) netlist.pins.push_back(inputPin("i" + std::to_string(i), kPlcc84Pins[64 - i]));
    return netlist;
}

// y has one term per input: term k reads ik, so terms sets both the product-term count and the
// number of inputs declared.
Netlist oneOutput(std::int32_t macrocell, int terms) {
    Netlist netlist = withInputs(terms);
    addOutput(netlist, "y", kPlcc84Pins[macrocell], termsReading("i", terms));
    return netlist;
}

TEST(ATF1504Resources, OwnTermsFirstThenTheNearestDonors) {
    // Five terms fit in the macrocell's own five, so no cascade is used and macrocell 2 donates
    // nothing.
    const Fit five = fit(oneOutput(3, 5));
    ASSERT_TRUE(five.result.success);
    EXPECT_EQ(five.result.placements.at(0).availableTerms, 5);
    EXPECT_FALSE(five.result.placements.at(0).usesCascade);
    EXPECT_EQ(five.chip.macrocell(2)->cascadeTermCount(), 0);

    // Twelve terms on macrocell 3 take its own 5, then 5 from macrocell 2 and the last 2 from
    // macrocell 1, in term order.
    const Fit twelve = fit(oneOutput(3, 12));
    ASSERT_TRUE(twelve.result.success) << twelve.result.errors.at(0);
    const SumOfProducts terms = termsReading("i", 12);
    EXPECT_EQ(twelve.chip.macrocell(3)->sumTerms(), SumOfProducts(terms.begin(), terms.begin() + 5));
    EXPECT_EQ(twelve.chip.macrocell(2)->cascadeTerms(), SumOfProducts(terms.begin() + 5, terms.begin() + 10));
    EXPECT_EQ(twelve.chip.macrocell(1)->cascadeTerms(), SumOfProducts(terms.begin() + 10, terms.end()));
    // cascadeOwners records the receiving macrocell once per donated term: five 3s in macrocell 2
    // and two in macrocell 1.
    EXPECT_EQ(twelve.chip.macrocell(2)->cascadeOwners(), std::vector<std::int32_t>(5, 3));
    EXPECT_EQ(twelve.chip.macrocell(1)->cascadeOwners(), std::vector<std::int32_t>(2, 3));
    // A donor macrocell is not marked in use and stays free for a signal of its own.
    EXPECT_FALSE(twelve.chip.macrocell(1)->inUse());
    const MacrocellPlacement& placement = twelve.result.placements.at(0);
    EXPECT_EQ(placement.productTerms, 12);
    // availableTerms counts each macrocell reached in full: 5 + 5 + 5 = 15, although only 12 are
    // used.
    EXPECT_EQ(placement.availableTerms, 15);
    EXPECT_TRUE(placement.usesCascade);
}

TEST(ATF1504Resources, AvailableTermsStopWhereTheNeedIsMet) {
    // Seven terms on macrocell 8 use its 5 and 2 from macrocell 7, giving 10 available; the chain
    // stops there, so macrocell 6 is never reached.
    const Fit f = fit(oneOutput(8, 7));
    ASSERT_TRUE(f.result.success);
    EXPECT_EQ(f.result.placements.at(0).availableTerms, 10);
    EXPECT_EQ(f.chip.macrocell(7)->cascadeTermCount(), 2);
    EXPECT_EQ(f.chip.macrocell(6)->cascadeTermCount(), 0);
}

TEST(ATF1504Resources, FirstMacrocellOfAGroupHasNoDonor) {
    // Macrocells 1, 9, 17 and so on up to 57 start a group of eight and have no donor below them,
    // so six terms cannot fit.
    for (std::int32_t macrocell : {1, 9, 17, 25, 33, 41, 49, 57}) {
        const Fit f = fit(oneOutput(macrocell, 6));
        EXPECT_EQ(f.result.errors,
                  std::vector<std::string>{
                      "Output 'y' needs 6 ordinary product terms, but only 5 are free in its ATF1504 cascade chain"})
            << macrocell;
        EXPECT_FALSE(f.chip.macrocell(macrocell)->inUse());
    }
}

TEST(ATF1504Resources, PlacedSignalEndsTheChainEvenWhenItComesLater) {
    // z is pinned on macrocell 2 and comes after y in the netlist, yet it still blocks y's chain,
    // so y only has its own 5.
    Netlist netlist = oneOutput(3, 6);
    addOutput(netlist, "z", kPlcc84Pins[2], {termOf({"i0"})});
    EXPECT_EQ(fit(netlist).result.errors,
              std::vector<std::string>{
                  "Output 'y' needs 6 ordinary product terms, but only 5 are free in its ATF1504 cascade chain"});

    Netlist withNode = oneOutput(3, 11);
    // n takes macrocell 1, so y on 3 reaches only 3 and 2, which is 10 terms for a need of 11.
    addNode(withNode, "n");  // macrocell 1
    EXPECT_EQ(fit(withNode).result.errors,
              std::vector<std::string>{
                  "Output 'y' needs 11 ordinary product terms, but only 10 are free in its ATF1504 cascade chain"});
}

// A registered output with a dedicated XOR and RESET, CE and OE product
// terms: one own term left for data.
Netlist fullyControlled(std::int32_t macrocell, int terms) {
    Netlist netlist = oneOutput(macrocell, terms);
    NetlistOutput& y = netlist.outputs.at(0);
    // XOR, reset, CE and OE each claim one of the macrocell's five terms, which leaves one term
    // for data.
    y.registered = true;
    y.dedicatedXor = true;
    y.xorOperand = {termOf({"i0"})};
    y.reset = ResetSource::PRODUCT;
    y.resetLogic = {termOf({"i0"})};
    y.hasResetLogic = true;
    y.ceProduct = true;
    y.ceLogic = {termOf({"i0"})};
    y.hasCeLogic = true;
    y.oe = OutputEnable::PRODUCT;
    y.oeLogic = {termOf({"i0"})};
    y.hasOeLogic = true;
    return netlist;
}

TEST(ATF1504Resources, SpecialTermsLeaveOneOwnTerm) {
    // On macrocell 1 there is no donor, so a second data term has nowhere to go.
    EXPECT_EQ(fit(fullyControlled(1, 2)).result.errors,
              std::vector<std::string>{
                  "Output 'y' needs 2 ordinary product terms, but only 1 are free in its ATF1504 cascade chain"});

    const Fit f = fit(fullyControlled(2, 2));
    ASSERT_TRUE(f.result.success) << f.result.errors.at(0);
    const ATF15xxMacrocell& y = *f.chip.macrocell(2);
    EXPECT_EQ(y.sumTerms().size(), 1u);
    EXPECT_EQ(y.freeProductTerms(), 0);
    EXPECT_TRUE(y.hasXorTerm && y.hasResetTerm && y.hasClockControlTerm() && y.hasOeTerm());
    // On macrocell 2 the second data term, i1, is cascaded from macrocell 1, giving 1 own term + 5
    // donated = 6 available.
    EXPECT_EQ(f.chip.macrocell(1)->cascadeTerms(), SumOfProducts{termOf({"i1"})});
    EXPECT_EQ(f.result.placements.at(0).availableTerms, 6);
    EXPECT_TRUE(f.result.placements.at(0).usesCascade);
}

TEST(ATF1504Resources, ConstantZeroHasNoDataTerms) {
    Netlist netlist = withInputs(0);
    // Empty logic still occupies the macrocell, with zero product terms.
    addOutput(netlist, "y", kPlcc84Pins[5], {});
    const Fit f = fit(netlist);
    ASSERT_TRUE(f.result.success);
    EXPECT_EQ(f.result.placements.at(0).productTerms, 0);
    EXPECT_TRUE(f.chip.macrocell(5)->sumTerms().empty());
    EXPECT_TRUE(f.chip.macrocell(5)->inUse());
}

TEST(ATF1504Resources, ControlLogicIsUsedOnlyWhenTheDeclarationAsksForIt) {
    Netlist netlist = withInputs(2);
    NetlistOutput& y = addOutput(netlist, "y", kPlcc84Pins[5], {termOf({"i0"})});
    y.registered = true;
    y.clock = ClockSource::GCLK1;
    // Two CE terms would break the one-term rule, but while ceProduct is false the CE logic is
    // ignored and no clock-control term is made.
    y.ceLogic = {termOf({"i0"}), termOf({"i1"})};
    y.hasCeLogic = true;
    const Fit ignored = fit(netlist);
    ASSERT_TRUE(ignored.result.success);
    EXPECT_FALSE(ignored.chip.macrocell(5)->hasClockControlTerm());

    // Once ceProduct asks for CE logic, the same two terms are rejected.
    netlist.outputs.at(0).ceProduct = true;
    EXPECT_EQ(fit(netlist).result.errors,
              std::vector<std::string>{"ATF1504 clock control for 'y' requires exactly one .CE product term"});
}

// what labels a case in failure output, alter changes y from the base output, and message is the
// only error expected.
struct MessageCase {
    const char* what;
    void (*alter)(NetlistOutput& y);
    const char* message;
};

// A two-term sum for controls that accept exactly one product term.
const SumOfProducts kTwoTerms = {termOf({"i0"}), termOf({"i1"})};

// Each case ends with one message, so checking y stops at its first failure; the last three cases
// fix which check comes first.
TEST(ATF1504Resources, MessagesOfTheResourceStage) {
    const MessageCase cases[] = {
        {"OE and PRESET",
         [](NetlistOutput& y) {
             y.oe = OutputEnable::PRODUCT;
             y.presetProduct = true;
         },
         "ATF1504 output 'y' cannot use OE PRODUCT and PRESET PRODUCT together; both require PT5"},
        {"RESET without logic", [](NetlistOutput& y) { y.reset = ResetSource::PRODUCT; },
         "ATF1504 RESET PRODUCT for 'y' requires exactly one .RESET product term"},
        {"RESET of two terms",
         [](NetlistOutput& y) {
             y.reset = ResetSource::PRODUCT;
             y.resetLogic = kTwoTerms;
             y.hasResetLogic = true;
         },
         "ATF1504 RESET PRODUCT for 'y' requires exactly one .RESET product term"},
        {"CE without logic", [](NetlistOutput& y) { y.ceProduct = true; },
         "ATF1504 clock control for 'y' requires exactly one .CE product term"},
        {"OE constant 0",
         [](NetlistOutput& y) {
             y.oe = OutputEnable::PRODUCT;
             y.hasOeLogic = true;
         },
         "ATF1504 OE PRODUCT for 'y' requires exactly one product term"},
        {"OE of two terms",
         [](NetlistOutput& y) {
             y.oe = OutputEnable::PRODUCT;
             y.oeLogic = kTwoTerms;
             y.hasOeLogic = true;
         },
         "ATF1504 OE PRODUCT for 'y' requires exactly one product term"},
        {"PRESET without logic", [](NetlistOutput& y) { y.presetProduct = true; },
         "ATF1504 PRESET PRODUCT for 'y' requires exactly one product term"},
        {"RESET taken before CE",
         [](NetlistOutput& y) {
             y.ceProduct = true;
             y.reset = ResetSource::PRODUCT;
         },
         "ATF1504 RESET PRODUCT for 'y' requires exactly one .RESET product term"},
        {"CE taken before OE",
         [](NetlistOutput& y) {
             y.oe = OutputEnable::PRODUCT;
             y.ceProduct = true;
         },
         "ATF1504 clock control for 'y' requires exactly one .CE product term"},
        {"PT5 before the capacity",
         [](NetlistOutput& y) {
             y.oe = OutputEnable::PRODUCT;
             y.presetProduct = true;
             y.logic = SumOfProducts(9, termOf({"i0"}));
         },
         "ATF1504 output 'y' cannot use OE PRODUCT and PRESET PRODUCT together; both require PT5"},
    };
    for (const MessageCase& c : cases) {
        Netlist netlist = withInputs(2);
        // y sits on macrocell 1, registered on GCLK1 with one data term, before each case alters
        // it.
        NetlistOutput& y = addOutput(netlist, "y", kPlcc84Pins[1], {termOf({"i0"})});
        y.registered = true;
        y.clock = ClockSource::GCLK1;
        c.alter(y);
        const Fit f = fit(netlist);
        EXPECT_FALSE(f.result.success) << c.what;
        EXPECT_EQ(f.result.errors, std::vector<std::string>{c.message}) << c.what;
        EXPECT_TRUE(f.result.placements.empty()) << c.what;
        // Even a failed output leaves its macrocell unused.
        EXPECT_FALSE(f.chip.macrocell(1)->inUse()) << c.what;
    }
}

TEST(ATF1504Resources, ControlTermMessagesFromSource) {
    struct Case {
        const char* source;
        const char* message;
    };
    // The same one-term checks, reached from source text: a | b gives two product terms.
    const char* header = "DEVICE ATF1504AS\nPIN 83 clk INPUT GCLK1\nPIN 4 a INPUT\nPIN 5 b INPUT\n";
    const Case cases[] = {
        {"PIN 8 y OUTPUT OE PRODUCT\ny = a\ny.OE = a | b\n",
         "ATF1504 OE PRODUCT for 'y' requires exactly one product term"},
        {"PIN 8 y OUTPUT REGISTERED GCLK1 RESET PRODUCT\ny = a\ny.RESET = a | b\n",
         "ATF1504 RESET PRODUCT for 'y' requires exactly one .RESET product term"},
        {"PIN 8 y OUTPUT REGISTERED GCLK1 CE PRODUCT\ny = a\ny.CE = a | b\n",
         "ATF1504 clock control for 'y' requires exactly one .CE product term"},
        {"PIN 8 y OUTPUT REGISTERED GCLK1 PRESET PRODUCT\ny = a\ny.PRESET = a | b\n",
         "ATF1504 PRESET PRODUCT for 'y' requires exactly one product term"},
    };
    for (const Case& c : cases) {
        const Fit f = fit(netlistFrom(std::string(header) + c.source));
        EXPECT_EQ(f.result.errors, std::vector<std::string>{c.message}) << c.source;
    }
}

// LAB A already holds the 40 names f0 .. f39 (read by an output on
// macrocell 1); y on macrocell 2 then reads f0 and the name "new" in the
// place that each case alters.
struct FullLabCase {
    const char* what;
    void (*alter)(NetlistOutput& y);
    const char* message;
};

// Only a name LAB A does not yet hold needs a new slot; f0 is already there, so each failure names
// new and the list stays at 40.
TEST(ATF1504Resources, FullLabRefusesOnlyNewNames) {
    const FullLabCase cases[] = {
        {"data term",
         [](NetlistOutput& y) {
             y.logic = {termOf({"f0", "new"})};
         },
         "LAB switch matrix is full while routing 'new' for output 'y'"},
        {"XOR operand",
         [](NetlistOutput& y) {
             y.dedicatedXor = true;
             y.xorOperand = {termOf({"f0", "new"})};
         },
         "LAB switch matrix is full while routing XOR for 'y'"},
        {"reset term",
         [](NetlistOutput& y) {
             y.reset = ResetSource::PRODUCT;
             y.resetLogic = {termOf({"f0", "new"})};
             y.hasResetLogic = true;
         },
         "LAB switch matrix is full while routing reset for 'y'"},
        {"clock-control term",
         [](NetlistOutput& y) {
             y.ceProduct = true;
             y.ceLogic = {termOf({"f0", "new"})};
             y.hasCeLogic = true;
         },
         "LAB switch matrix is full while routing local clock 'new' for output 'y'"},
        {"OE term",
         [](NetlistOutput& y) {
             y.oe = OutputEnable::PRODUCT;
             y.oeLogic = {termOf({"f0", "new"})};
             y.hasOeLogic = true;
         },
         "LAB switch matrix is full while routing OE 'new' for output 'y'"},
        {"preset term",
         [](NetlistOutput& y) {
             y.presetProduct = true;
             y.presetLogic = {termOf({"f0", "new"})};
             y.hasPresetLogic = true;
         },
         "LAB switch matrix is full while routing preset 'new' for output 'y'"},
    };
    for (const FullLabCase& c : cases) {
        Netlist netlist = withInputs(0);
        // f0 to f39 share the pad of macrocell 60; new is on the pad of macrocell 61.
        declareInputs(netlist, "f", 40, kPlcc84Pins[60]);
        netlist.pins.push_back(inputPin("new", kPlcc84Pins[61]));
        RawTerm wide;
        for (int i = 0; i < 40; ++i) wide.push_back({"f" + std::to_string(i), false});
        // fill, on macrocell 1, reads all 40 names in one term and so puts them all into LAB A's
        // input list.
        addOutput(netlist, "fill", kPlcc84Pins[1], {ProductTerm(wide)});
        NetlistOutput& y = addOutput(netlist, "y", kPlcc84Pins[2], {termOf({"f0"})});
        y.registered = true;
        y.clock = ClockSource::GCLK1;
        c.alter(y);
        const Fit f = fit(netlist);
        EXPECT_EQ(f.result.errors, std::vector<std::string>{c.message}) << c.what;
        // The failing output adds nothing: LAB A still holds 40 names, only fill is placed, and
        // macrocell 2 stays unused.
        EXPECT_EQ(f.chip.labInputs(ATF1502LAB::A).size(), 40) << c.what;
        EXPECT_EQ(macrocellsOf(f.result), std::vector<std::int32_t>{1}) << c.what;
        EXPECT_FALSE(f.chip.macrocell(2)->inUse()) << c.what;
    }
}

TEST(ATF1504Resources, LabInputsInOrderOfFirstUse) {
    // y reads, in order, its data term, XOR operand, reset, clock-control and
    // OE terms; p then its data term and preset term.
    Netlist netlist = withInputs(6);
    NetlistOutput& y = addOutput(netlist, "y", kPlcc84Pins[1], {termOf({"i0", "i1", "z"})});
    y.registered = true;
    y.clock = ClockSource::GCLK1;
    y.dedicatedXor = true;
    y.xorOperand = {termOf({"i0", "i2"})};
    y.reset = ResetSource::PRODUCT;
    y.resetLogic = {termOf({"i3"})};
    y.hasResetLogic = true;
    y.ceProduct = true;
    y.ceLogic = {termOf({"i4"})};
    y.hasCeLogic = true;
    y.oe = OutputEnable::PRODUCT;
    y.oeLogic = {termOf({"i5"})};
    y.hasOeLogic = true;
    // z is on macrocell 17 in LAB B and is read by y in LAB A.
    addOutput(netlist, "z", kPlcc84Pins[17], {termOf({"i0"})});
    // p on macrocell 2 reads node n, which takes macrocell 3, the first free one after y and p.
    NetlistOutput& p = addOutput(netlist, "p", kPlcc84Pins[2], {termOf({"n"})});
    p.registered = true;
    p.clock = ClockSource::GCLK1;
    p.presetProduct = true;
    p.presetLogic = {termOf({"i1", "k"})};
    p.hasPresetLogic = true;
    // k is declared after p reads it; it is on the pad of macrocell 40.
    netlist.pins.push_back(inputPin("k", kPlcc84Pins[40]));
    addNode(netlist, "n", {termOf({"i0"})});
    const Fit f = fit(netlist);
    ASSERT_TRUE(f.result.success) << f.result.errors.at(0);

    const std::vector<std::string> names = [&] {
        std::vector<std::string> v;
        for (const LabInput& entry : f.chip.labInputs(ATF1502LAB::A).entries()) v.push_back(entry.name);
        return v;
    }();
    // Names are listed once each at first use: i0, i1, z from y's data term, i2 from its XOR (i0
    // is already there), then i3, i4, i5, then n and k from p (i1 is already there).
    EXPECT_EQ(names, (std::vector<std::string>{"i0", "i1", "z", "i2", "i3", "i4", "i5", "n", "k"}));
    // An output pin read as an input carries both its pin and its feedback.
    const LabInput& z = f.chip.labInputs(ATF1502LAB::A).entries().at(2);
    EXPECT_EQ(z.pin, kPlcc84Pins[17]);
    EXPECT_EQ(z.feedbackSource, 617);
    const LabInput& n = f.chip.labInputs(ATF1502LAB::A).entries().at(7);
    // A node has no pin, so n is carried by its feedback alone.
    EXPECT_EQ(n.pin, 0);
    EXPECT_EQ(n.feedbackSource, 603);
    // Macrocell 3 holds node n, whose OE addNode set to DISABLED; y on macrocell 1 keeps its
    // product OE.
    EXPECT_EQ(f.chip.macrocell(3)->outputEnable(), OutputEnable::DISABLED);
    EXPECT_EQ(f.chip.macrocell(1)->outputEnable(), OutputEnable::PRODUCT);
}

TEST(ATF1504Resources, OutputPinWithoutEquationIsReadAtItsPad) {
    // n lands in macrocell 1, under x's pin: y must read x's pad.
    const Netlist netlist = netlistFrom(R"(DEVICE ATF1504AS
PIN 4 a INPUT
PIN 5 b INPUT
PIN 22 x OUTPUT
PIN 21 y OUTPUT
PIN 20 z OUTPUT
NODE n
n = a & b
y = x
z = n
)");
    const Fit f = fit(netlist);
    ASSERT_TRUE(f.result.success) << f.result.errors.at(0);
    // x has no equation, so n can take macrocell 1 under x's pin, and x has no feedback to give.
    EXPECT_EQ(placementOf(f.result, "n")->macrocell, 1);
    const LabInput& x = f.chip.labInputs(ATF1502LAB::A).entries().at(2);
    // x is the third name in LAB A (after a and b) and carries pin 22 with no feedback source.
    EXPECT_EQ(x, (LabInput{"x", 22, 0, x.uim}));
    EXPECT_EQ(ATF1504Routing::physicalSourceName(f.chip, x), "M1_PAD");
}

TEST(ATF1504Resources, EveryLabIsRoutedWhenTheFitSucceeds) {
    const Netlist netlist = netlistFrom(R"(DEVICE ATF1504AS
PIN 83 clk INPUT GCLK1
PIN 1 rst INPUT GCLR
PIN 4 a INPUT
PIN 5 b INPUT
PIN 41 y OUTPUT
PIN 63 q OUTPUT REGISTERED GCLK1 RESET GCLR
PIN 44 x OUTPUT
NODE n
n = a & b
y = n | rst
q = y & !a
x = q ^ b
)");
    const Fit f = fit(netlist);
    ASSERT_TRUE(f.result.success) << f.result.errors.at(0);
    EXPECT_TRUE(f.chip.labInputs(ATF1502LAB::B).size() > 0);
    // x on pin 44 is macrocell 33, in LAB C, and reads only q and b.
    EXPECT_EQ(f.chip.labInputs(ATF1502LAB::C).size(), 2);  // q, b
    for (ATF1502LAB lab : kLabs) {
        for (const LabInput& entry : f.chip.labInputs(lab).entries()) {
            // A successful fit gives every entry of every LAB a UIM, and each UIM can select that
            // entry's physical source.
            EXPECT_NE(entry.uim, 0) << entry.name;
            EXPECT_TRUE(canATF1504UimSelect(entry.uim, ATF1504Routing::physicalSourceName(f.chip, entry)))
                << entry.name;
        }
    }
    // a is read at its pad, rst at the global clear input, n at its feedback.
    const LabInput* rst = nullptr;
    for (const LabInput& entry : f.chip.labInputs(ATF1502LAB::B).entries()) {
        if (entry.name == "rst") rst = &entry;
    }
    ASSERT_NE(rst, nullptr);
    EXPECT_EQ(ATF1504Routing::physicalSourceName(f.chip, *rst), "R_PAD");
}

TEST(ATF1504Resources, NoLabIsRoutedAfterAResourceFailure) {
    Netlist netlist = oneOutput(5, 3);
    // bad on macrocell 17 needs six terms and has no donor.
    addOutput(netlist, "bad", kPlcc84Pins[17], SumOfProducts(6, termOf({"i0"})));
    addOutput(netlist, "late", kPlcc84Pins[33], {termOf({"i1"})});
    const Fit f = fit(netlist);
    EXPECT_EQ(f.result.errors,
              std::vector<std::string>{
                  "Output 'bad' needs 6 ordinary product terms, but only 5 are free in its ATF1504 cascade chain"});
    // The resource stage still charges y and late after bad fails, but no LAB is routed: every UIM
    // stays 0.
    EXPECT_EQ(macrocellsOf(f.result), (std::vector<std::int32_t>{5, 33}));
    for (ATF1502LAB lab : kLabs) {
        for (const LabInput& entry : f.chip.labInputs(lab).entries()) EXPECT_EQ(entry.uim, 0) << entry.name;
    }
}

TEST(ATF1504Resources, EachFailingLabIsOneMessageAndTheOthersAreStillRouted) {
    // LAB A reads five sources that only UIMs 1, 5, 9 and 29 select; LAB B
    // reads a signal with no source; LAB C routes.
    Netlist netlist = withInputs(0);
    for (std::int32_t macrocell : {48, 60, 29, 59}) {
        netlist.pins.push_back(inputPin("m" + std::to_string(macrocell), kPlcc84Pins[macrocell]));
    }
    // f52 has no equation, so it is read at its pad.
    addOutput(netlist, "f52", kPlcc84Pins[52], {});
    // a reads five sources that four UIMs serve, so one of them, m60, finds no UIM.
    addOutput(netlist, "a", kPlcc84Pins[1], {termOf({"f52", "m29", "m48", "m59", "m60"})});
    // ghost is neither a pin nor an output, so it has no physical source.
    addOutput(netlist, "b", kPlcc84Pins[17], {termOf({"ghost"})});
    addOutput(netlist, "c", kPlcc84Pins[33], {termOf({"m48"})});
    const Fit f = fit(netlist);
    EXPECT_EQ(f.result.errors,
              (std::vector<std::string>{"No free UIM in LAB A can select source 'M60_PAD' for signal 'm60'",
                                        "Cannot identify physical source for signal 'ghost'"}));
    // All four outputs are placed even though routing fails in two LABs.
    EXPECT_EQ(f.result.placements.size(), 4u);
    EXPECT_NE(f.chip.labInputs(ATF1502LAB::C).entries().at(0).uim, 0);
    // LAB C is routed, while the failing LAB A keeps UIM 0 on its first entry.
    EXPECT_EQ(f.chip.labInputs(ATF1502LAB::A).entries().at(0).uim, 0);
}

}  // namespace
