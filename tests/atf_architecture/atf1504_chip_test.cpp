/*
 * Checks the ATF1504 chip model, which is built from an ATF1504Device and holds 64 macrocells in
 * four LABs of 16. Each macrocell starts empty, with the pin that the device's package table gives
 * it. macrocell(n) searches the LAB that contains n, and each LAB keeps its own input list.
 * labInputs, labMacrocells and labIndex throw std::out_of_range for a LAB value outside A..D.
 * reset empties macrocells and inputs but keeps their numbers and pins.
 */
#include "atf_architecture/atf1504_chip.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Passes only on std::out_of_range with this exact message. A call that returns normally is a
// failure, and other exception types are not caught here.
void expectInvalidLab(const std::function<void()>& call) {
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Invalid ATF1504 LAB");
    }
}

TEST(ATF1504Chip, HoldsEveryMacrocellWithItsPackagePin) {
    for (const char* package : {"PLCC44", "TQFP44", "PLCC84", "TQFP100"}) {
        SCOPED_TRACE(package);
        const ATF1504Device device(package);
        const ATF1504Chip chip(device);
        EXPECT_EQ(chip.device().package(), package);
        for (const ATF1504MacrocellInfo& row : device.macrocells()) {
            const ATF15xxMacrocell* mc = chip.macrocell(row.number);
            ASSERT_NE(mc, nullptr) << row.number;
            EXPECT_EQ(*mc, ATF15xxMacrocell(row.number, row.pin));
        }
        for (std::int32_t lab = 0; lab < 4; ++lab) {
            const auto& list = chip.labMacrocells(static_cast<ATF1502LAB>(lab));
            ASSERT_EQ(list.size(), 16U);
            // LAB k holds numbers 16k + 1 through 16k + 16 in order, so LAB C (value 2) holds
            // 33..48.
            for (std::int32_t k = 0; k < 16; ++k) EXPECT_EQ(list[k].number(), 16 * lab + k + 1);
            EXPECT_EQ(chip.labInputs(static_cast<ATF1502LAB>(lab)).size(), 0);
        }
    }
}

TEST(ATF1504Chip, MacrocellTwoHasAPinOnlyInTheLargePackages) {
    // A pin of 0 means the macrocell has no package pin; macrocell 2 has one only in the 84- and
    // 100-pin packages.
    EXPECT_EQ(ATF1504Chip(ATF1504Device("PLCC44")).macrocell(2)->pin(), 0);
    EXPECT_EQ(ATF1504Chip(ATF1504Device("TQFP44")).macrocell(2)->pin(), 0);
    EXPECT_EQ(ATF1504Chip(ATF1504Device("PLCC84")).macrocell(2)->pin(), 21);
    EXPECT_EQ(ATF1504Chip(ATF1504Device("TQFP100")).macrocell(2)->pin(), 13);
    // An empty package name makes the device fall back to PLCC84.
    EXPECT_EQ(ATF1504Chip(ATF1504Device("")).device().package(), "PLCC84");
}

TEST(ATF1504Chip, MacrocellSearchesTheLabOfTheNumber) {
    ATF1504Chip chip{ATF1504Device("PLCC84")};
    const struct {
        std::int32_t number;
        ATF1502LAB lab;
        std::size_t position;
    } cases[] = {
        {1, ATF1502LAB::A, 0},   {16, ATF1502LAB::A, 15}, {17, ATF1502LAB::B, 0},
        {48, ATF1502LAB::C, 15}, {49, ATF1502LAB::D, 0},  {64, ATF1502LAB::D, 15},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chip.macrocell(c.number), &chip.labMacrocells(c.lab)[c.position]) << c.number;
    }
    // 0, −1 and 65 lie outside every LAB, so each gives nullptr.
    for (std::int32_t n : {0, 65, -1}) EXPECT_EQ(chip.macrocell(n), nullptr) << n;
    const ATF1504Chip& readOnly = chip;
    EXPECT_EQ(readOnly.macrocell(48), &readOnly.labMacrocells(ATF1502LAB::C)[15]);
    EXPECT_EQ(readOnly.macrocell(65), nullptr);
}

TEST(ATF1504Chip, LabOutsideAToDIsRefused) {
    ATF1504Chip chip{ATF1504Device("PLCC84")};
    const ATF1504Chip& readOnly = chip;
    for (std::int32_t value : {4, -1}) {
        SCOPED_TRACE(value);
        // Casting 4 or −1 to ATF1502LAB gives a value outside A..D, which every accessor, const or
        // not, must refuse.
        const auto lab = static_cast<ATF1502LAB>(value);
        expectInvalidLab([&] { chip.labInputs(lab); });
        expectInvalidLab([&] { readOnly.labInputs(lab); });
        expectInvalidLab([&] { chip.labMacrocells(lab); });
        expectInvalidLab([&] { readOnly.labMacrocells(lab); });
        expectInvalidLab([&] { ATF1504Chip::labIndex(lab); });
    }
    for (std::int32_t value = 0; value < 4; ++value) {
        EXPECT_EQ(ATF1504Chip::labIndex(static_cast<ATF1502LAB>(value)), static_cast<std::size_t>(value));
    }
}

TEST(ATF1504Chip, LabInputsAreFourSeparateLists) {
    ATF1504Chip chip{ATF1504Device("TQFP100")};
    ASSERT_TRUE(chip.labInputs(ATF1502LAB::C).add("c", 0, 640));
    EXPECT_TRUE(chip.labInputs(ATF1502LAB::C).contains("c"));
    for (ATF1502LAB lab : {ATF1502LAB::A, ATF1502LAB::B, ATF1502LAB::D}) {
        // An input added to LAB C must not appear in any other LAB's list.
        EXPECT_FALSE(chip.labInputs(lab).contains("c"));
    }
}

TEST(ATF1504Chip, ResetEmptiesMacrocellsAndInputs) {
    const ATF1504Device device("PLCC44");
    ATF1504Chip chip(device);
    for (std::int32_t n : {1, 20, 40, 64}) {
        ATF15xxMacrocell* mc = chip.macrocell(n);
        mc->setInUse(true);
        mc->setOutputEnable(OutputEnable::OE2);
        ASSERT_TRUE(mc->tryAddSumTerm({{"a", false}}));
    }
    for (std::int32_t lab = 0; lab < 4; ++lab) {
        ASSERT_TRUE(chip.labInputs(static_cast<ATF1502LAB>(lab)).add("a", 4, 0));
    }

    // Two rounds check that reset on an already empty chip keeps it empty and keeps each pin from
    // the PLCC44 table.
    for (int round = 0; round < 2; ++round) {
        chip.reset();
        for (const ATF1504MacrocellInfo& row : device.macrocells()) {
            EXPECT_EQ(*chip.macrocell(row.number), ATF15xxMacrocell(row.number, row.pin));
        }
        for (std::int32_t lab = 0; lab < 4; ++lab) {
            EXPECT_EQ(chip.labInputs(static_cast<ATF1502LAB>(lab)).size(), 0);
        }
    }
}

}  // namespace
