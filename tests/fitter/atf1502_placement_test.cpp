/*
 * Checks how fitATF1502 picks macrocells before any logic is programmed. Pinned outputs claim the
 * macrocell under their pin first, whatever their place in the netlist. Buried nodes then take the
 * remaining non-JTAG macrocells in ascending order. Each test builds a netlist by hand, fits it on
 * a fresh chip and compares the macrocells listed in the result. A placement failure leaves the
 * result with no placements and ends the fit before the resource stage, so the chip stays as
 * default-constructed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fit_test_support.h"
#include "fitter/fitter.h"

namespace {

Netlist atf1502Netlist() {
    Netlist netlist;
    netlist.device = "ATF1502AS";
    return netlist;
}

// Takes a new ATF1502Chip on every call, so no test sees state from an earlier fit; the package is
// PLCC44 unless one is given.
FitResult fit(const Netlist& netlist, const std::string& package = "PLCC44") {
    ATF1502Chip chip;
    return Fitter::fitATF1502(netlist, ATF1502Device(package), chip);
}

// Nodes are named n0, n1 and so on, which the expected messages rely on: the 25th node is 'n24'.
void addNodes(Netlist& netlist, int count) {
    for (int i = 0; i < count; ++i) addNode(netlist, "n" + std::to_string(i));
}

// Every macrocell but the four on the JTAG pins, in ascending order.
const std::vector<std::int32_t> kNonJtagMacrocells = {1,  2,  3,  5,  6,  7,  8,  10, 11, 12, 13, 14, 15, 16,
                                                      17, 18, 19, 21, 22, 23, 24, 26, 27, 28, 29, 30, 31, 32};

// 28 nodes exactly fill the 28 non-JTAG macrocells in both packages. The same netlist grown by one
// node then fails as a whole, with a single error and no placements at all.
TEST(ATF1502Placement, BuriedNodesFillFreeMacrocellsInOrderAndSkipJtag) {
    for (const char* package : {"PLCC44", "TQFP44"}) {
        Netlist netlist = atf1502Netlist();
        addNodes(netlist, 28);
        const FitResult result = fit(netlist, package);
        ASSERT_TRUE(result.success) << package;
        EXPECT_EQ(macrocellsOf(result), kNonJtagMacrocells) << package;

        addNode(netlist, "late");
        const FitResult full = fit(netlist, package);
        EXPECT_FALSE(full.success);
        EXPECT_EQ(full.errors, std::vector<std::string>{"No free macrocell available for buried node 'late'"});
        EXPECT_TRUE(full.placements.empty());
    }
}

// The node is listed first but lands on macrocell 3, because pins 4 and 5 take macrocells 1 and 2
// before any node is placed; the expected list keeps the netlist order.
TEST(ATF1502Placement, PinnedOutputsComeFirstWhateverTheirOrder) {
    Netlist netlist = atf1502Netlist();
    addNode(netlist, "early");
    addOutput(netlist, "y", 4, {});  // macrocell 1
    addOutput(netlist, "z", 5, {});  // macrocell 2
    const FitResult result = fit(netlist);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(macrocellsOf(result), (std::vector<std::int32_t>{3, 1, 2}));
}

TEST(ATF1502Placement, PinnedOutputsLeaveTheRestToBuriedNodes) {
    Netlist netlist = atf1502Netlist();
    // Four non-JTAG macrocells taken by pins: 24 remain for nodes.
    for (std::int32_t pin : {4, 5, 6, 8}) addOutput(netlist, "p" + std::to_string(pin), pin, {});
    addNodes(netlist, 24);
    EXPECT_TRUE(fit(netlist).success);

    // Both surplus nodes are reported, each with its own error, instead of stopping at the first.
    addNode(netlist, "n24");
    addNode(netlist, "n25");
    const FitResult result = fit(netlist);
    EXPECT_EQ(result.errors, (std::vector<std::string>{"No free macrocell available for buried node 'n24'",
                                                       "No free macrocell available for buried node 'n25'"}));
}

// JTAG macrocells are skipped only for buried nodes; an output pinned there still gets its
// macrocell.
TEST(ATF1502Placement, PinnedOutputOnJtagPinIsPlaced) {
    Netlist netlist = atf1502Netlist();
    addOutput(netlist, "y", 7, {});  // macrocell 4, TDI on PLCC44
    const FitResult result = fit(netlist);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(macrocellsOf(result), std::vector<std::int32_t>{4});
}

TEST(ATF1502Placement, TqfpPinsFindTheirMacrocells) {
    Netlist netlist = atf1502Netlist();
    addOutput(netlist, "y", 42, {});  // PLCC44 pin 4
    addOutput(netlist, "z", 34, {});  // PLCC44 pin 40
    const FitResult result = fit(netlist, "TQFP44");
    ASSERT_TRUE(result.success);
    EXPECT_EQ(macrocellsOf(result), (std::vector<std::int32_t>{1, 18}));
}

// Every case expects the error to name only 'second'. The first output, when present, places
// normally, and pins 1, 2, 43 and 44 are global pins while 3 and 10 are power.
TEST(ATF1502Placement, ConflictingPins) {
    struct Case {
        const char* what;
        std::int32_t firstPin;  // 0: no first output
        std::int32_t secondPin;
    };
    const Case cases[] = {
        {"two outputs on one pin", 5, 5},
        {"global clear pin", 0, 1},
        {"global clock 2 pin", 0, 2},
        {"global clock 1 pin", 0, 43},
        {"GOE1 pin", 0, 44},
        {"ground pin", 0, 10},
        {"supply pin", 0, 3},
    };
    for (const Case& c : cases) {
        Netlist netlist = atf1502Netlist();
        if (c.firstPin != 0) addOutput(netlist, "first", c.firstPin, {});
        addOutput(netlist, "second", c.secondPin, {});
        const FitResult result = fit(netlist);
        EXPECT_FALSE(result.success) << c.what;
        EXPECT_EQ(result.errors, std::vector<std::string>{"Conflicting ATF1502 placement for 'second'"}) << c.what;
        EXPECT_TRUE(result.placements.empty()) << c.what;
    }
}

// A fast-input node with a pin claims that pad's macrocell, 2 for pin 5, so the later output on
// pin 5 conflicts and is the one named.
TEST(ATF1502Placement, FastInputNodeKeepsItsPadAgainstAnOutput) {
    Netlist netlist = atf1502Netlist();
    NetlistOutput& fast = addNode(netlist, "f");
    fast.pin = 5;
    fast.fastInput = true;
    fast.registered = true;
    addOutput(netlist, "y", 5, {});
    const FitResult result = fit(netlist);
    EXPECT_EQ(result.errors, std::vector<std::string>{"Conflicting ATF1502 placement for 'y'"});

    // With y gone, the node alone keeps pin 5 and macrocell 2.
    netlist.outputs.pop_back();
    const FitResult alone = fit(netlist);
    ASSERT_TRUE(alone.success);
    EXPECT_EQ(alone.placements.at(0).pin, 5);
    EXPECT_EQ(alone.placements.at(0).macrocell, 2);
}

// y1 takes macrocell 2 and y3 takes macrocell 3, which leaves 26 of the 28 non-JTAG macrocells, so
// the 27th node, n26, fails. y3's missing OE logic is never reported, and the chip stays default,
// because placement errors stop the fit before the resource stage.
TEST(ATF1502Placement, PlacementFailuresSkipTheResourcePass) {
    Netlist netlist = atf1502Netlist();
    addOutput(netlist, "y1", 5, {});
    addOutput(netlist, "y2", 5, {});
    NetlistOutput& broken = addOutput(netlist, "y3", 6, {});
    broken.oe = OutputEnable::PRODUCT;  // no OE logic: a resource-stage failure
    addNodes(netlist, 27);              // 26 free macrocells are left
    ATF1502Chip chip;
    const FitResult result = Fitter::fitATF1502(netlist, ATF1502Device("PLCC44"), chip);
    EXPECT_EQ(result.errors, (std::vector<std::string>{"Conflicting ATF1502 placement for 'y2'",
                                                       "No free macrocell available for buried node 'n26'"}));
    EXPECT_TRUE(result.placements.empty());
    EXPECT_EQ(chip, ATF1502Chip());
}

TEST(ATF1502Placement, EmptyNetlistFits) {
    const FitResult result = fit(atf1502Netlist());
    EXPECT_TRUE(result.success);
    EXPECT_TRUE(result.placements.empty());
    EXPECT_TRUE(result.errors.empty());
}

// Fitting a copy of an already fitted chip gives the same chip and the same macrocells, so
// fitATF1502 starts from a clean chip and does not add to the one it is given.
TEST(ATF1502Placement, ChipIsFittedFromScratchEachTime) {
    const Netlist netlist = netlistFrom(R"(DEVICE ATF1502AS
PIN 8 a INPUT
PIN 9 b INPUT
PIN 4 y OUTPUT
NODE n
n = a & b
y = n | a
)");
    ATF1502Chip fresh;
    const FitResult first = Fitter::fitATF1502(netlist, ATF1502Device("PLCC44"), fresh);
    ATF1502Chip reused = fresh;
    const FitResult second = Fitter::fitATF1502(netlist, ATF1502Device("PLCC44"), reused);
    ASSERT_TRUE(first.success);
    EXPECT_EQ(reused, fresh);
    EXPECT_EQ(macrocellsOf(second), macrocellsOf(first));
}

}  // namespace
