#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "atf_architecture/atf1504_routing.h"
#include "atf_architecture/atf1504_uim_table.h"
#include "fit_test_support.h"
#include "fitter/fitter.h"

namespace {

// TQFP100 pins of macrocells 1 to 64.
constexpr std::int32_t kPins[64] = {
    14, 13, 12, 10, 9,  8,  6,  4,  100, 99, 98, 97, 96, 94, 93, 92,  // LAB A
    37, 36, 35, 33, 32, 31, 30, 29, 25,  23, 21, 20, 19, 17, 16, 15,  // LAB B
    40, 41, 42, 44, 45, 46, 47, 48, 52,  54, 56, 57, 58, 60, 61, 62,  // LAB C
    63, 64, 65, 67, 68, 69, 71, 73, 75,  76, 79, 80, 81, 83, 84, 85,  // LAB D
};

// Feedbacks that 38 distinct UIM rows carry, one per row, so that a LAB can
// take them all; the rows of UIMs 65 and 68 stay for the clear and clock pads.
std::vector<std::string> routableFeedbacks() {
    std::vector<std::string> picked;
    for (const ATF1504UimRow& row : atf1504UimRows) {
        if (row.uimA == 65 || row.uimA == 68) continue;
        for (std::string_view source : row.slots) {
            const std::string name(source);
            if (!name.starts_with("MC") || std::find(picked.begin(), picked.end(), name) != picked.end()) continue;
            picked.push_back(name);
            break;
        }
    }
    return picked;
}

// Every macrocell holds an output of five terms of eight literals; each LAB
// reads 40 distinct signals, the clear and clock 1 pads and 38 feedbacks,
// in an order of its own.
Netlist fullDesign() {
    Netlist netlist;
    netlist.device = "ATF1504ASV";
    netlist.pins = {inputPin("rst", 89), inputPin("clk", 87)};
    for (int m = 1; m <= 64; ++m) netlist.pins.push_back(outputPin("o" + std::to_string(m), kPins[m - 1]));

    std::vector<std::string> read = {"rst", "clk"};
    for (const std::string& feedback : routableFeedbacks()) {
        read.push_back("o" + feedback.substr(2, feedback.size() - 5));  // "MC<n>_FB" is output o<n>
    }
    const std::size_t names = read.size();
    for (int m = 1; m <= 64; ++m) {
        const std::size_t lab = static_cast<std::size_t>(m - 1) / 16;
        NetlistOutput output;
        output.name = "o" + std::to_string(m);
        output.pin = kPins[m - 1];
        for (std::size_t t = 0; t < 5; ++t) {
            RawTerm term;
            for (std::size_t l = 0; l < 8; ++l) {
                const std::size_t k = (static_cast<std::size_t>((m - 1) % 16) * 5 + t) * 8 + l;
                term.push_back({read[(k * 7 + lab * 11) % names], l % 2 == 0});
            }
            output.logic.push_back(ProductTerm(term));
        }
        netlist.outputs.push_back(output);
    }
    return netlist;
}

// Its time is measured by vxc_bench's full ATF1504 fit, of the same shape.
TEST(ATF1504FullDevice, EveryMacrocellAndEveryLabInputFit) {
    const Netlist netlist = fullDesign();
    const ATF1504Device device("TQFP100");
    ATF1504Chip chip(device);

    const FitResult result = Fitter::fitATF1504(netlist, device, chip);

    ASSERT_TRUE(result.success) << ::testing::PrintToString(result.errors);
    EXPECT_EQ(result.placements.size(), 64u);
    for (ATF1502LAB lab : {ATF1502LAB::A, ATF1502LAB::B, ATF1502LAB::C, ATF1502LAB::D}) {
        const LabInputList& inputs = chip.labInputs(lab);
        EXPECT_EQ(inputs.size(), 40);
        std::vector<bool> taken(kATF1504UimCount + 1, false);
        for (const LabInput& entry : inputs.entries()) {
            EXPECT_TRUE(canATF1504UimSelect(entry.uim, ATF1504Routing::physicalSourceName(chip, entry))) << entry.name;
            EXPECT_FALSE(taken[entry.uim]) << "UIM " << entry.uim << " given twice";
            taken[entry.uim] = true;
        }
    }
}

}  // namespace
