/*
 * Checks how ATF1504Routing names the physical source of a LAB input, and how assignLAB gives each
 * input of one LAB a UIM on a PLCC84 chip. inputOf and inputWithSource build inputs from a pin or
 * a feedback code. route() fills one LAB's list on a fresh chip, runs assignLAB and collects the
 * UIM each entry holds afterwards, in list order. The cases fix which UIM each entry ends on, how
 * a later entry can push an earlier one to another UIM, the exact error texts, and that a failed
 * run leaves every entry at UIM 0.
 */
#include "atf_architecture/atf1504_routing.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The fourth field, the UIM, starts at 0, which later checks read as "not assigned".
LabInput inputOf(const std::string& name, std::int32_t pin, std::int32_t feedbackSource) {
    return {name, pin, feedbackSource, 0};
}

// A feedback code from 601 to 664 wins over any pin and names macrocell code minus 600, e.g. pin
// 40 with code 617 gives MC17_FB.
TEST(ATF1504PhysicalSourceName, FeedbackBeforePin) {
    const ATF1504Chip chip(ATF1504Device("PLCC84"));
    EXPECT_EQ(ATF1504Routing::physicalSourceName(chip, inputOf("q", 40, 617)), "MC17_FB");
    EXPECT_EQ(ATF1504Routing::physicalSourceName(chip, inputOf("q", 0, 601)), "MC1_FB");
    EXPECT_EQ(ATF1504Routing::physicalSourceName(chip, inputOf("q", 0, 664)), "MC64_FB");
    // Outside 601..664 the pin decides.
    EXPECT_EQ(ATF1504Routing::physicalSourceName(chip, inputOf("q", 22, 600)), "M1_PAD");
    // 665 is one past the feedback range, so pin 22 decides, exactly as with 600 just above.
    EXPECT_EQ(ATF1504Routing::physicalSourceName(chip, inputOf("q", 22, 665)), "M1_PAD");
}

TEST(ATF1504PhysicalSourceName, DedicatedPadsOfEveryPackage) {
    struct Row {
        const char* package;
        std::int32_t clear, clock2, clock1, oe1;
    };
    // Each package puts the clear, two clocks and output enable on its own pins; feedback code 0
    // sends every lookup down the pin path.
    const Row rows[] = {
        {"PLCC44", 1, 2, 43, 44},
        {"TQFP44", 39, 40, 37, 38},
        {"PLCC84", 1, 2, 83, 84},
        {"TQFP100", 89, 90, 87, 88},
    };
    for (const Row& row : rows) {
        const ATF1504Chip chip(ATF1504Device(row.package));
        EXPECT_EQ(ATF1504Routing::physicalSourceName(chip, inputOf("s", row.clear, 0)), "R_PAD") << row.package;
        EXPECT_EQ(ATF1504Routing::physicalSourceName(chip, inputOf("s", row.clock2, 0)), "C2_PAD") << row.package;
        EXPECT_EQ(ATF1504Routing::physicalSourceName(chip, inputOf("s", row.clock1, 0)), "C1_PAD") << row.package;
        EXPECT_EQ(ATF1504Routing::physicalSourceName(chip, inputOf("s", row.oe1, 0)), "E1_PAD") << row.package;
    }
}

// Pins that carry neither a macrocell nor a dedicated input, including 0 and negative pins, give
// an empty name rather than an error; assignLAB reports that case later in this file.
TEST(ATF1504PhysicalSourceName, MacrocellPadsAndPinsWithoutSource) {
    struct Case {
        const char* package;
        std::int32_t pin;
        const char* source;
    };
    // TQFP44 pin 2 (the PLCC44 clock 2 pin) is a macrocell pad; global clock
    // 3 is named as macrocell 64's pad; PLCC84 pin 7 (ground) and TQFP100
    // pin 3 (supply) carry no macrocell.
    const Case cases[] = {
        {"TQFP44", 2, "M5_PAD"},  {"PLCC44", 41, "M64_PAD"}, {"PLCC84", 81, "M64_PAD"}, {"TQFP100", 85, "M64_PAD"},
        {"PLCC44", 12, "M1_PAD"}, {"TQFP100", 4, "M8_PAD"},  {"PLCC84", 23, "M32_PAD"}, {"PLCC84", 0, ""},
        {"PLCC84", -3, ""},       {"PLCC84", 7, ""},         {"TQFP100", 3, ""},
    };
    for (const Case& c : cases) {
        const ATF1504Chip chip(ATF1504Device(c.package));
        EXPECT_EQ(ATF1504Routing::physicalSourceName(chip, inputOf("s", c.pin, 0)), c.source)
            << c.package << " pin " << c.pin;
    }
}

// A LAB input whose physical source is the given name on PLCC84, where every
// macrocell has a pad.
LabInput inputWithSource(const ATF1504Device& device, const std::string& name, const std::string& source) {
    // Handles only the "MCn_FB" and "Mn_PAD" forms: "MC17_FB" becomes feedback code 617 with pin
    // 0, and "M9_PAD" reads macrocells().at(8).pin, since the list is indexed from 0.
    if (source.starts_with("MC")) return inputOf(name, 0, 600 + std::stoi(source.substr(2)));
    const std::int32_t macrocell = std::stoi(source.substr(1));
    return inputOf(name, device.macrocells().at(static_cast<std::size_t>(macrocell - 1)).pin, 0);
}

// Result of one route() call; uims follows the list's entry order, not UIM order.
struct Routed {
    bool ok = false;
    std::string error;
    std::vector<std::int32_t> uims;
};

// Each call builds its own chip, so cases share no state; signals are named s0, s1 and so on in
// source order.
Routed route(ATF1502LAB lab, const std::vector<std::string>& sources) {
    const ATF1504Device device("PLCC84");
    ATF1504Chip chip(device);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const LabInput input = inputWithSource(device, "s" + std::to_string(i), sources[i]);
        chip.labInputs(lab).add(input.name, input.pin, input.feedbackSource);
    }
    Routed routed;
    // Seeding the error shows whether assignLAB wrote to it at all.
    routed.error = "untouched";
    routed.ok = ATF1504Routing::assignLAB(chip, lab, routed.error);
    // UIMs are read back on failure as well, so tests can see that nothing was left assigned.
    for (const LabInput& entry : chip.labInputs(lab).entries()) routed.uims.push_back(entry.uim);
    return routed;
}

TEST(ATF1504AssignLab, EmptyListSucceedsWithoutTouchingTheError) {
    const Routed routed = route(ATF1502LAB::C, {});
    EXPECT_TRUE(routed.ok);
    EXPECT_EQ(routed.error, "untouched");
}

// With a single entry, the result is the lowest UIM of that LAB that can select the source; e.g.
// MC2_FB lands on 1 in LAB A, 81 in B, 83 in C and 3 in D.
TEST(ATF1504AssignLab, LowestSelectingUimOfTheLab) {
    struct Case {
        ATF1502LAB lab;
        const char* source;
        std::int32_t uim;
    };
    const Case cases[] = {
        {ATF1502LAB::A, "MC2_FB", 1},    {ATF1502LAB::B, "MC2_FB", 81}, {ATF1502LAB::C, "MC2_FB", 83},
        {ATF1502LAB::D, "MC2_FB", 3},    {ATF1502LAB::A, "MC1_FB", 13}, {ATF1502LAB::C, "MC1_FB", 95},
        {ATF1502LAB::B, "M64_PAD", 121}, {ATF1502LAB::D, "M5_PAD", 42},
    };
    for (const Case& c : cases) {
        const Routed routed = route(c.lab, {c.source});
        ASSERT_TRUE(routed.ok) << c.source << ": " << routed.error;
        EXPECT_EQ(routed.uims, std::vector<std::int32_t>{c.uim}) << c.source;
    }
}

// Pins 1, 2, 83 and 84 are the PLCC84 dedicated pads, so these inputs take the UIMs that carry
// R_PAD, C2_PAD, C1_PAD and E1_PAD.
TEST(ATF1504AssignLab, DedicatedPadsReachTheirUims) {
    struct Case {
        ATF1502LAB lab;
        std::int32_t pin;
        std::int32_t uim;
    };
    const Case cases[] = {
        {ATF1502LAB::A, 1, 65}, {ATF1502LAB::D, 84, 26}, {ATF1502LAB::B, 83, 148}, {ATF1502LAB::C, 2, 107}};
    for (const Case& c : cases) {
        ATF1504Chip chip(ATF1504Device("PLCC84"));
        chip.labInputs(c.lab).add("d", c.pin, 0);
        std::string error;
        ASSERT_TRUE(ATF1504Routing::assignLAB(chip, c.lab, error)) << error;
        EXPECT_EQ(chip.labInputs(c.lab).entries().at(0).uim, c.uim) << c.pin;
    }
}

// Each new entry tries its UIMs from the lowest and may take one that is held if the holder can
// move. M9_PAD takes UIM 1 from MC2_FB, which moves on to 29; in the other order MC2_FB takes 1
// and M9_PAD moves to 25.
TEST(ATF1504AssignLab, LaterEntryMovesAnEarlierOne) {
    // UIMs 1, 29 and 37 select MC2_FB; 1 and 25 select M9_PAD.
    const Routed routed = route(ATF1502LAB::A, {"MC2_FB", "M9_PAD"});
    ASSERT_TRUE(routed.ok);
    EXPECT_EQ(routed.uims, (std::vector<std::int32_t>{29, 1}));

    // The other order ends elsewhere: MC2_FB still claims UIM 1 first.
    const Routed reversed = route(ATF1502LAB::A, {"M9_PAD", "MC2_FB"});
    ASSERT_TRUE(reversed.ok);
    EXPECT_EQ(reversed.uims, (std::vector<std::int32_t>{25, 1}));
}

// Trace: M48 takes 1; M60 takes 1 and pushes M48 to 9; M29 takes 5; MC52 takes 5 and pushes M29 to
// 29.
TEST(ATF1504AssignLab, FullGroupAndTheEntryThatDoesNotFit) {
    // Of LAB A's UIMs: M48_PAD 1, 9; M60_PAD 1, 5; M29_PAD 5, 29;
    // MC52_FB 5, 9, 29; M59_PAD 9, 29.
    const Routed four = route(ATF1502LAB::A, {"M48_PAD", "M60_PAD", "M29_PAD", "MC52_FB"});
    ASSERT_TRUE(four.ok);
    EXPECT_EQ(four.uims, (std::vector<std::int32_t>{9, 1, 29, 5}));

    // M59_PAD can use only 9 or 29, and the four earlier entries already fill all four usable UIMs
    // 1, 5, 9 and 29, so no chain of moves frees one.
    const Routed five = route(ATF1502LAB::A, {"M48_PAD", "M60_PAD", "M29_PAD", "MC52_FB", "M59_PAD"});
    EXPECT_FALSE(five.ok);
    EXPECT_EQ(five.error, "No free UIM in LAB A can select source 'M59_PAD' for signal 's4'");
    // The failure also clears the UIMs of the four entries that had been placed.
    EXPECT_EQ(five.uims, (std::vector<std::int32_t>{0, 0, 0, 0, 0}));
}

// Trace: M60 takes 1; M48 takes 1 and pushes M60 to 5; M29 wants 5, so M60 must move again, back
// to 1, which pushes M48 to 9. The search at M29 must not mark UIM 1 as tried, or M60 could not
// return to it.
TEST(ATF1504AssignLab, UimsThatCannotSelectStayOpenToNestedSearches) {
    // M29_PAD passes over UIM 1 on its way to 5; M60_PAD, which holds 5, must
    // still be able to move back to 1.
    const Routed routed = route(ATF1502LAB::A, {"M60_PAD", "M48_PAD", "M29_PAD"});
    ASSERT_TRUE(routed.ok);
    EXPECT_EQ(routed.uims, (std::vector<std::int32_t>{1, 9, 5}));
}

TEST(ATF1504AssignLab, LettersOfEveryLab) {
    // MC2_FB reaches three UIMs per LAB; the fourth entry finds none.
    const std::pair<ATF1502LAB, const char*> labs[] = {
        {ATF1502LAB::A, "A"}, {ATF1502LAB::B, "B"}, {ATF1502LAB::C, "C"}, {ATF1502LAB::D, "D"}};
    for (const auto& [lab, letter] : labs) {
        const ATF1504Device device("PLCC84");
        ATF1504Chip chip(device);
        // Feedback code 602 is MC2_FB, so all four inputs compete for that source's three UIMs in
        // the LAB.
        for (const char* name : {"a", "b", "c", "d"}) chip.labInputs(lab).add(name, 0, 602);
        std::string error;
        EXPECT_FALSE(ATF1504Routing::assignLAB(chip, lab, error));
        EXPECT_EQ(error, std::string("No free UIM in LAB ") + letter + " can select source 'MC2_FB' for signal 'd'");
    }
}

// Input x has pin 0 and no feedback code, so it has no source. The error names x and not the later
// ground-pin input g, and input a, which does have a source, keeps UIM 0 as well.
TEST(ATF1504AssignLab, FirstSignalWithoutSourceIsReported) {
    ATF1504Chip chip(ATF1504Device("PLCC84"));
    LabInputList& inputs = chip.labInputs(ATF1502LAB::B);
    inputs.add("a", 22, 0);
    inputs.add("x", 0, 0);
    inputs.add("g", 7, 0);  // a ground pin
    std::string error;
    EXPECT_FALSE(ATF1504Routing::assignLAB(chip, ATF1502LAB::B, error));
    EXPECT_EQ(error, "Cannot identify physical source for signal 'x'");
    for (const LabInput& entry : inputs.entries()) EXPECT_EQ(entry.uim, 0) << entry.name;
}

// LAB value 4 lies past A to D; the std::out_of_range escapes assignLAB with this message instead
// of a false return.
TEST(ATF1504AssignLab, InvalidLabPassesTheChipError) {
    ATF1504Chip chip(ATF1504Device("PLCC84"));
    std::string error;
    try {
        ATF1504Routing::assignLAB(chip, static_cast<ATF1502LAB>(4), error);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Invalid ATF1504 LAB");
    }
}

}  // namespace
