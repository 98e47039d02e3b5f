/*
 * Checks how the ATF1502 chip model lays out its 32 macrocells. Macrocells 1–16 go to LAB A and
 * 17–32 to LAB B, and each is built empty on its PLCC44 pad. macrocell(n) maps a number to its
 * record, or to nullptr when no macrocell has that number. The tests also check that reset returns
 * a filled chip to the new state without moving records. Two free helpers that work on a plain
 * macrocell list are covered as well: findMacrocellByNumber and resetMacrocells.
 */
#include "atf_architecture/atf1502_chip.h"

#include <gtest/gtest.h>

#include "devices/atf1502_device.h"

namespace {

// The chip's pads as the part's pin table lists them, macrocell 1 first.
const std::int32_t kPlcc44Pins[32] = {4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 16, 17, 18, 19, 20, 21,
                                      41, 40, 39, 38, 37, 36, 34, 33, 32, 31, 29, 28, 27, 26, 25, 24};

// Changes both ends of each LAB (1, 16, 17, 32), adds a cascade term to macrocell 2 and puts an
// input into each LAB, so any field that reset misses shows up as an inequality. A failing ASSERT
// here only returns from this helper, so the caller's own checks still run.
void fill(ATF1502Chip& chip) {
    for (std::int32_t n : {1, 16, 17, 32}) {
        ATF15xxMacrocell* mc = chip.macrocell(n);
        ASSERT_NE(mc, nullptr);
        mc->setInUse(true);
        mc->setRegistered(true);
        mc->setOutputEnable(OutputEnable::OE1);
        ASSERT_TRUE(mc->tryAddSumTerm({{"a", false}}));
        mc->hasXorTerm = true;
    }
    ASSERT_TRUE(chip.macrocell(2)->tryAddCascadeTerm({{"b", true}}, 3));
    ASSERT_TRUE(chip.labAInputs().add("a", 4, 0));
    ASSERT_TRUE(chip.labBInputs().add("b", 0, 617));
}

TEST(ATF1502Chip, NewChipHoldsThirtyTwoEmptyMacrocellsOnTheirPlcc44Pads) {
    const ATF1502Chip chip;
    ASSERT_EQ(chip.labAMacrocells().size(), 16U);
    ASSERT_EQ(chip.labBMacrocells().size(), 16U);
    for (std::int32_t n = 1; n <= 32; ++n) {
        SCOPED_TRACE(n);
        const ATF15xxMacrocell* mc = chip.macrocell(n);
        ASSERT_NE(mc, nullptr);
        // Equality with a freshly built record means every field other than number and pin is at
        // its default. Macrocell n pairs with kPlcc44Pins[n - 1], so macrocell 17 gets pad 41.
        EXPECT_EQ(*mc, ATF15xxMacrocell(n, kPlcc44Pins[n - 1]));
    }
    EXPECT_EQ(chip.labAInputs().size(), 0);
    EXPECT_EQ(chip.labBInputs().size(), 0);
}

TEST(ATF1502Chip, PadsAreThoseOfThePlcc44DeviceTableWhateverThePackage) {
    const ATF1502Device plcc44("PLCC44");
    const ATF1502Chip chip;
    for (const ATF1502MacrocellInfo& row : plcc44.macrocells()) {
        EXPECT_EQ(chip.macrocell(row.number)->pin(), row.pin) << "macrocell " << row.number;
    }
    // The chip is built without a package: a TQFP44 design keeps these pins.
    EXPECT_EQ(chip.macrocell(1)->pin(), 4);
    EXPECT_EQ(chip.macrocell(17)->pin(), 41);
    EXPECT_EQ(chip.macrocell(32)->pin(), 24);
}

TEST(ATF1502Chip, MacrocellLooksInTheLabOfTheNumber) {
    ATF1502Chip chip;
    EXPECT_EQ(chip.macrocell(1), &chip.labAMacrocells()[0]);
    EXPECT_EQ(chip.macrocell(16), &chip.labAMacrocells()[15]);
    EXPECT_EQ(chip.macrocell(17), &chip.labBMacrocells()[0]);
    EXPECT_EQ(chip.macrocell(32), &chip.labBMacrocells()[15]);
    // Zero, negative numbers and numbers past 32 give nullptr instead of indexing into either LAB
    // list.
    for (std::int32_t n : {0, -1, 33, 1000}) EXPECT_EQ(chip.macrocell(n), nullptr) << n;

    const ATF1502Chip& readOnly = chip;
    EXPECT_EQ(readOnly.macrocell(16), &readOnly.labAMacrocells()[15]);
    EXPECT_EQ(readOnly.macrocell(33), nullptr);
}

TEST(ATF1502Chip, ResetReturnsAFilledChipToANewOne) {
    ATF1502Chip chip;
    const ATF15xxMacrocell* first = chip.macrocell(1);
    fill(chip);
    // Guards the test: if fill had changed nothing, the checks after reset would pass without
    // proving anything.
    ASSERT_NE(chip, ATF1502Chip());
    chip.reset();
    EXPECT_EQ(chip, ATF1502Chip());
    EXPECT_EQ(chip.macrocell(1), first);  // records stay where they were
    // A second reset on a chip that is already empty must leave it unchanged.
    chip.reset();
    EXPECT_EQ(chip, ATF1502Chip());
}

TEST(ATF1502Chip, FindMacrocellByNumberReturnsTheFirstMatch) {
    std::vector<ATF15xxMacrocell> list;
    EXPECT_EQ(findMacrocellByNumber(list, 1), nullptr);
    list = {ATF15xxMacrocell(5, 8), ATF15xxMacrocell(6, 9), ATF15xxMacrocell(5, 40)};
    // With duplicate numbers the search stops at the first match, so number 5 gives the record on
    // pin 8, not the one on pin 40.
    EXPECT_EQ(findMacrocellByNumber(list, 5), &list[0]);
    EXPECT_EQ(findMacrocellByNumber(list, 6), &list[1]);
    EXPECT_EQ(findMacrocellByNumber(list, 7), nullptr);
    const auto& readOnly = list;
    EXPECT_EQ(findMacrocellByNumber(readOnly, 5), &list[0]);
}

TEST(ATF1502Chip, ResetMacrocellsKeepsNumbersAndPins) {
    std::vector<ATF15xxMacrocell> list = {ATF15xxMacrocell(1, 4), ATF15xxMacrocell(2, 5)};
    for (auto& mc : list) {
        mc.setInUse(true);
        ASSERT_TRUE(mc.tryAddSumTerm({}));
    }
    resetMacrocells(list);
    EXPECT_EQ(list, (std::vector<ATF15xxMacrocell>{ATF15xxMacrocell(1, 4), ATF15xxMacrocell(2, 5)}));
}

}  // namespace
