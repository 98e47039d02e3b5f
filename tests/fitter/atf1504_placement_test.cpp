/*
 * Tests of where the ATF1504 fitter places each signal. Pinned outputs claim the macrocell behind
 * their pin, buried nodes fill the free macrocells from 1 upward, and a signal named as a GOE
 * source is moved to a macrocell whose feedback that GOE line can select. Each test builds a
 * netlist with the fit_test_support.h helpers and fits it on a fresh device and chip. It then
 * checks the placements or the exact list of errors, and every failing fit shown here returns no
 * placements at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fit_test_support.h"
#include "fitter/fitter.h"

namespace {

// Only the device name is set; each test adds its own pins, outputs and CONFIG entries.
Netlist atf1504Netlist() {
    Netlist netlist;
    netlist.device = "ATF1504AS";
    return netlist;
}

// A new device and chip are built on every call, so a test can fit, change the netlist and fit
// again without reusing macrocells from the first fit; PLCC84 is the default, matching
// kPlcc84Pins.
FitResult fit(const Netlist& netlist, const std::string& package = "PLCC84") {
    const ATF1504Device device(package);
    ATF1504Chip chip(device);
    return Fitter::fitATF1504(netlist, device, chip);
}

// Nodes are named prefix0 to prefix<count-1>, in that order, each with empty logic.
void addNodes(Netlist& netlist, int count, const std::string& prefix = "n") {
    for (int i = 0; i < count; ++i) addNode(netlist, prefix + std::to_string(i));
}

// Appends the same target/option/value triple that a CONFIG GOEn SOURCE line holds, so hand-built
// netlists can name GOE sources.
void addGoeSource(Netlist& netlist, const std::string& goe, const std::string& signal) {
    netlist.config.push_back({goe, "SOURCE", signal});
}

// Returns 0 for an unplaced signal, so a missing placement fails the equality check instead of
// dereferencing null.
std::int32_t macrocellOf(const FitResult& result, const std::string& signal) {
    const MacrocellPlacement* placement = placementOf(result, signal);
    return placement == nullptr ? 0 : placement->macrocell;
}

// y takes macrocell 2 through its pin even though the node early comes first; early gets 1 and n0
// to n5 get 3 to 8, skipping only the reserved macrocell.
TEST(ATF1504Placement, PinnedOutputsReserveTheirMacrocellsBeforeAnyNode) {
    Netlist netlist = atf1504Netlist();
    addNode(netlist, "early");
    addOutput(netlist, "y", kPlcc84Pins[2], {});
    addNodes(netlist, 6);
    const FitResult result = fit(netlist);
    ASSERT_TRUE(result.success);
    // Macrocell 8 carries a JTAG pin and still takes a node.
    EXPECT_EQ(macrocellsOf(result), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// On PLCC44 the three nodes take macrocells 2 to 4, right after y's pinned macrocell 1.
TEST(ATF1504Placement, BuriedNodesTakePinlessMacrocellsToo) {
    Netlist netlist = atf1504Netlist();
    addOutput(netlist, "y", 12, {});  // PLCC44: macrocell 1
    addNodes(netlist, 3);
    const FitResult result = fit(netlist, "PLCC44");
    ASSERT_TRUE(result.success);
    EXPECT_EQ(macrocellsOf(result), (std::vector<std::int32_t>{1, 2, 3, 4}));
}

// The 64 nodes fill every macrocell; the 65th fails, and the whole fit then returns no placements.
TEST(ATF1504Placement, SixtyFifthNodeFindsNoMacrocell) {
    Netlist netlist = atf1504Netlist();
    addNodes(netlist, 64);
    EXPECT_TRUE(fit(netlist).success);
    addNode(netlist, "extra");
    const FitResult result = fit(netlist);
    EXPECT_EQ(result.errors, std::vector<std::string>{"No ATF1504 macrocell is available for 'extra'"});
    EXPECT_TRUE(result.placements.empty());
}

// Conflicts are collected rather than stopping at the first: z repeats y's pin on macrocell 2, and
// pins 1 and 7 are absent from kPlcc84Pins, so neither maps to a macrocell.
TEST(ATF1504Placement, PinConflictsAreAllReported) {
    Netlist netlist = atf1504Netlist();
    addOutput(netlist, "y", kPlcc84Pins[2], {});
    addOutput(netlist, "z", kPlcc84Pins[2], {});
    addOutput(netlist, "clear", 1, {});  // the global clear input has no macrocell
    addOutput(netlist, "ground", 7, {});
    const FitResult result = fit(netlist);
    EXPECT_EQ(result.errors, (std::vector<std::string>{"ATF1504 macrocell MC2 is already used",
                                                       "No ATF1504 macrocell is available for 'clear'",
                                                       "No ATF1504 macrocell is available for 'ground'"}));
    EXPECT_TRUE(result.placements.empty());
}

TEST(ATF1504Placement, LoneBuriedGoeSourceMovesToAReachableFeedback) {
    // The first pass puts n in macrocell 1; GOE1 selects the feedback of 11 first.
    const Netlist netlist = netlistFrom(R"(DEVICE ATF1504AS
PIN 4 a INPUT
PIN 5 y OUTPUT
NODE n
n = a
y = a
CONFIG GOE1 SOURCE n
CONFIG y GLOBAL_OE GOE1
)");
    // a's pin 4 is macrocell 16 and y's pin 5 is macrocell 15.
    const FitResult result = fit(netlist);
    ASSERT_TRUE(result.success) << result.errors.at(0);
    EXPECT_EQ(macrocellOf(result, "n"), 11);
    EXPECT_EQ(macrocellOf(result, "y"), 15);
}

TEST(ATF1504Placement, GoeSourceKeepsAReachableMacrocellAndDisplacedNodesMoveOn) {
    // a sits in 30, which GOE1 reaches; b sits in 31, which GOE3 does not.
    // b goes to 1; every node from 1 up shifts to the next free macrocell.
    Netlist netlist = atf1504Netlist();
    // The first pass puts n0 to n28 in macrocells 1 to 29, a in 30 and b in 31.
    addNodes(netlist, 29);
    addNode(netlist, "a");
    addNode(netlist, "b");
    addGoeSource(netlist, "GOE1", "a");
    addGoeSource(netlist, "GOE3", "b");
    const FitResult result = fit(netlist);
    ASSERT_TRUE(result.success) << result.errors.at(0);
    EXPECT_EQ(macrocellOf(result, "a"), 30);
    EXPECT_EQ(macrocellOf(result, "b"), 1);
    for (int i = 0; i < 28; ++i) EXPECT_EQ(macrocellOf(result, "n" + std::to_string(i)), i + 2) << i;
    // n28 cannot return to 30, which a keeps, so it takes 31, which b left.
    EXPECT_EQ(macrocellOf(result, "n28"), 31);
}

// GOE1 reaches macrocells 11, 30 and 46. Pinned outputs on 25 to 29 and 46
// cut 30's chain and take 46: ten terms fit only in 11, one fits in 11 or 30.
Netlist twoGoe1Sources(int firstTerms, int secondTerms, int thirdTerms = 0) {
    Netlist netlist = atf1504Netlist();
    // Inputs i0 to i9 sit on the pads of macrocells 49 to 58 and give the sources their terms;
    // term k reads ik.
    for (int i = 0; i < 10; ++i) netlist.pins.push_back(inputPin("i" + std::to_string(i), kPlcc84Pins[49 + i]));
    for (std::int32_t macrocell : {25, 26, 27, 28, 29, 46}) {
        addOutput(netlist, "p" + std::to_string(macrocell), kPlcc84Pins[macrocell], {});
    }
    addNode(netlist, "s1", termsReading("i", firstTerms));
    addNode(netlist, "s2", termsReading("i", secondTerms));
    addGoeSource(netlist, "GOE1", "s1");
    addGoeSource(netlist, "GOE1", "s2");
    // s3 and its GOE1 entry exist only when thirdTerms is positive.
    if (thirdTerms > 0) {
        addNode(netlist, "s3", termsReading("i", thirdTerms));
        addGoeSource(netlist, "GOE1", "s3");
    }
    return netlist;
}

// s1 (one term) fits in 11 or 30 but s2 (ten terms) only in 11, so s1 must end in 30 to leave 11
// for s2.
TEST(ATF1504Placement, AugmentingPathMovesTheFirstSource) {
    const FitResult result = fit(twoGoe1Sources(1, 10));
    ASSERT_TRUE(result.success) << result.errors.at(0);
    EXPECT_EQ(macrocellOf(result, "s1"), 30);
    EXPECT_EQ(macrocellOf(result, "s2"), 11);
}

TEST(ATF1504Placement, SharedSingleCandidateGoesToTheFirstSource) {
    // s3 would fail too, but is never tried.
    const FitResult result = fit(twoGoe1Sources(10, 10, 10));
    EXPECT_EQ(result.errors, std::vector<std::string>{"No available macrocell satisfies all GOE routes for NODE 's2'"});
    EXPECT_TRUE(result.placements.empty());
}

// No single macrocell has a feedback that both GOE1 and GOE2 select.
TEST(ATF1504Placement, OneSignalOnTwoGoeLinesHasNoMacrocell) {
    Netlist buried = atf1504Netlist();
    addNode(buried, "n");
    addGoeSource(buried, "GOE1", "n");
    addGoeSource(buried, "GOE2", "n");
    EXPECT_EQ(fit(buried).errors,
              std::vector<std::string>{"No available macrocell satisfies all GOE routes for NODE 'n'"});

    // The scan reports every pinned source before the fit ends; the buried
    // one is not matched.
    Netlist pinned = buried;
    // y sits on macrocell 11, which GOE1 reaches but GOE2 does not; z sits on 12, which GOE1 does
    // not reach.
    addOutput(pinned, "y", kPlcc84Pins[11], {});
    addOutput(pinned, "z", kPlcc84Pins[12], {});
    addGoeSource(pinned, "GOE1", "y");
    addGoeSource(pinned, "GOE2", "y");
    addGoeSource(pinned, "GOE1", "z");
    EXPECT_EQ(fit(pinned).errors,
              (std::vector<std::string>{"Pin-bound GOE source 'y' has no requested feedback route",
                                        "Pin-bound GOE source 'z' has no requested feedback route"}));
}

TEST(ATF1504Placement, PinnedSourcesStayWhereTheyAre) {
    Netlist netlist = atf1504Netlist();
    addOutput(netlist, "y", kPlcc84Pins[11], {});
    // f has a pin and is marked FAST_INPUT, so it is treated as pinned to macrocell 30 although it
    // is a node.
    NetlistOutput& fast = addNode(netlist, "f");
    fast.pin = kPlcc84Pins[30];
    fast.fastInput = true;
    fast.registered = true;
    addNode(netlist, "n");
    addGoeSource(netlist, "GOE1", "y");
    addGoeSource(netlist, "GOE2", "n");
    addGoeSource(netlist, "GOE6", "f");  // a FAST_INPUT node is pinned: 30 is no GOE6 feedback
    EXPECT_EQ(fit(netlist).errors,
              std::vector<std::string>{"Pin-bound GOE source 'f' has no requested feedback route"});

    // Dropping the GOE6 entry leaves y at 11, keeps f at 30, and moves n from 1 to 4 for GOE2.
    netlist.config.pop_back();
    const FitResult result = fit(netlist);
    ASSERT_TRUE(result.success) << result.errors.at(0);
    EXPECT_EQ(macrocellOf(result, "y"), 11);
    EXPECT_EQ(macrocellOf(result, "f"), 30);
    EXPECT_EQ(macrocellOf(result, "n"), 4);
}

// Each entry differs from a GOE source that applies to n by its target, its option's case, or its
// value; input a is not a node.
TEST(ATF1504Placement, EntriesThatNameNoGoeSourceAreIgnored) {
    const ConfigEntry entries[] = {
        {"GOE1", "SOURCE", "a"}, {"GOE7", "SOURCE", "n"}, {"GOE10", "SOURCE", "n"}, {"goe1", "SOURCE", "n"},
        {"GOE1", "source", "n"}, {"GOE0", "SOURCE", "n"}, {"GOE1", "SOURCE", "N"},  {"GOEX", "SOURCE", "n"},
    };
    for (const ConfigEntry& entry : entries) {
        Netlist netlist = atf1504Netlist();
        // a is on the pad of macrocell 64 so that n has a term to read.
        netlist.pins.push_back(inputPin("a", kPlcc84Pins[64]));
        addNode(netlist, "n", {termOf({"a"})});
        netlist.config.push_back(entry);
        const FitResult result = fit(netlist);
        ASSERT_TRUE(result.success) << entry.target << " " << entry.option << " " << entry.value;
        // With no GOE source in effect, the lone node stays at macrocell 1, where the first pass
        // puts it.
        EXPECT_EQ(macrocellOf(result, "n"), 1) << entry.target << " " << entry.option << " " << entry.value;
    }
}

}  // namespace
