/*
 * Tests ATF1504FuseMap. A map of exactly 34192 fuses starts from a baseline: product terms
 * 0..30719 are zero, and the configuration area, UIM multiplexers and global fuses follow their
 * tables. Any other size starts all zero. set logs only real changes and throws std::out_of_range
 * outside the map, while get returns false there. reset returns the map to its new state with an
 * empty log. applyBaseline restores the baseline outside the product terms without logging.
 */
#include "atf_bitstream/atf1504_fuse_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "atf_architecture/atf1504_global_fuses.h"

namespace {

// The same message is used for every map size.
const std::string kOutside = "ATF1504 fuse index outside QF34192 map";

::testing::AssertionResult setThrowsOutside(ATF1504FuseMap& map, std::int64_t index) {
    try {
        map.set(index, true);
    } catch (const std::exception& error) {
        // typeid compares the exact dynamic type, so an exception derived from std::out_of_range
        // fails the check.
        if (typeid(error) != typeid(std::out_of_range)) return ::testing::AssertionFailure() << error.what();
        if (error.what() != kOutside) return ::testing::AssertionFailure() << "message " << error.what();
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "nothing thrown for " << index;
}

// Counts the set fuses in the inclusive range first..last.
int onesIn(const ATF1504FuseMap& map, int first, int last) {
    int ones = 0;
    for (int fuse = first; fuse <= last; ++fuse) ones += map.get(fuse) ? 1 : 0;
    return ones;
}

// The configuration baseline restated from its row rules, by row and LAB column.
bool configRuleValue(int row, int col) {
    // The first 16 columns of every row are 1. For example, row 2 col 17 gives (17 - 16) % 4 = 1,
    // so the fuse is 1, while col 16 gives 0 and is 0.
    if (col < 16) return true;
    switch (row) {
        case 0:
        case 1: return false;
        case 2: return (col - 16) % 4 == 1 || (col - 16) % 4 == 2;
        case 3: return col >= 48;
        case 4: return col >= 48 || (col - 16) % 4 == 1 || (col - 16) % 4 == 2;
        default: return col >= 48 && ((col - 48) % 4 == 0 || (col - 48) % 4 == 3);
    }
}

TEST(ATF1504FuseMap, NewMapHoldsTheBaseline) {
    const ATF1504FuseMap map(34192);
    EXPECT_EQ(map.size(), 34192u);
    EXPECT_TRUE(map.writes().empty());
    // The three areas add up: 896 + 1494 + 24 = 2414.
    EXPECT_EQ(onesIn(map, 0, 34191), 2414);
    EXPECT_EQ(onesIn(map, 0, 30719), 0);
    EXPECT_EQ(onesIn(map, 30720, 32639), 896);
    EXPECT_EQ(onesIn(map, 32640, 34133), 1494);
    EXPECT_EQ(onesIn(map, 34134, 34191), 24);
    EXPECT_TRUE(map.get(30720));
    EXPECT_FALSE(map.get(30736));
    // 31057 is i = 337 of the first half: row 337 / 160 = 2, col 337 % 80 = 17, which the row-2
    // rule sets.
    EXPECT_TRUE(map.get(31057));
    EXPECT_FALSE(map.get(34134));
    EXPECT_TRUE(map.get(34166));
    EXPECT_FALSE(map.get(34167));
    EXPECT_EQ(onesIn(map, 34170, 34191), 0);
}

TEST(ATF1504FuseMap, ConfigurationBaselineFollowsTheRowRules) {
    // Checked for both 960-fuse halves, 30720 and 31680, which together cover 30720..32639. Per
    // half, the rule gives 32 + 32 + 96 + 96 + 128 + 64 = 448 ones, and two halves give 896.
    ASSERT_EQ(atf1504ConfigRowBaseline.size(), 960u);
    const ATF1504FuseMap map(34192);
    for (int half : {30720, 31680}) {
        for (int i = 0; i < 960; ++i) {
            // A row spans 160 fuses, while col restarts every 80, so both 80-fuse runs of a row
            // follow the same rule.
            const int row = i / 160;
            const int col = i % 80;
            ASSERT_EQ(map.get(half + i), configRuleValue(row, col)) << "fuse " << half + i;
        }
    }
}

TEST(ATF1504FuseMap, GlobalBaselineByFuse) {
    // The 58 global fuses 34134..34191. The strings below contain 24 ones, the count checked for
    // that range in the first test.
    ASSERT_EQ(atf1504GlobalBaseline.size(), 58u);
    const ATF1504FuseMap map(34192);
    const struct {
        int first, last;
        std::string values;
    } rows[] = {
        {34134, 34135, "00"},     {34136, 34137, "11"},    {34138, 34143, "111111"},
        {34144, 34144, "1"},      {34145, 34147, "011"},   {34148, 34150, "010"},
        {34151, 34153, "000"},    {34154, 34158, "00011"}, {34159, 34166, "11111111"},
        {34167, 34167, "0"},      {34168, 34169, "11"},    {34170, 34185, std::string(16, '0')},
        {34186, 34191, "000000"},
    };
    for (const auto& row : rows) {
        for (int fuse = row.first; fuse <= row.last; ++fuse) {
            EXPECT_EQ(map.get(fuse), row.values[fuse - row.first] == '1') << "fuse " << fuse;
        }
    }
}

TEST(ATF1504FuseMap, OtherSizesStayAllZero) {
    // Sizes near 34192, and 0, get no baseline.
    for (std::size_t count : {std::size_t{0}, std::size_t{16}, std::size_t{34191}, std::size_t{34193}}) {
        const ATF1504FuseMap map(count);
        EXPECT_EQ(map.size(), count);
        for (std::size_t fuse = 0; fuse < count; ++fuse) ASSERT_FALSE(map.get(static_cast<std::int64_t>(fuse)));
    }
}

TEST(ATF1504FuseMap, LogsOnlyChanges) {
    ATF1504FuseMap map(34192);
    // Setting a fuse to the value it already holds logs nothing.
    map.set(5, false);
    EXPECT_TRUE(map.writes().empty());
    map.set(5, true);
    map.set(5, true);
    map.set(32640, true);  // already 1 in the baseline
    map.set(5, false);
    ASSERT_EQ(map.writes().size(), 2u);
    EXPECT_EQ(map.writes()[0].index, 5);
    EXPECT_TRUE(map.writes()[0].value);
    EXPECT_EQ(map.writes()[1].index, 5);
    EXPECT_FALSE(map.writes()[1].value);
    EXPECT_FALSE(map.get(5));
}

TEST(ATF1504FuseMap, OutOfRangeIsRefusedAndReadsFalse) {
    ATF1504FuseMap map(34192);
    map.set(34191, true);
    EXPECT_TRUE(setThrowsOutside(map, 34192));
    EXPECT_TRUE(setThrowsOutside(map, -1));
    // The extreme indices must be refused like any other out-of-range index.
    EXPECT_TRUE(setThrowsOutside(map, INT64_MIN));
    EXPECT_TRUE(setThrowsOutside(map, INT64_MAX));
    // Only the valid write to 34191 is logged; refused writes leave no entry.
    EXPECT_EQ(map.writes().size(), 1u);
    EXPECT_FALSE(map.get(34192));
    EXPECT_FALSE(map.get(-1));

    // The message names QF34192 whatever the size.
    ATF1504FuseMap small(16);
    // The bound is the map's own size, here 16.
    EXPECT_TRUE(setThrowsOutside(small, 16));
    EXPECT_FALSE(small.get(16));
}

TEST(ATF1504FuseMap, ResetRestoresANewMap) {
    ATF1504FuseMap map(34192);
    map.set(0, true);
    map.set(30720, false);
    map.set(34167, true);
    map.set(34191, true);
    map.reset();
    EXPECT_EQ(map.bits(), ATF1504FuseMap(34192).bits());
    EXPECT_TRUE(map.writes().empty());

    ATF1504FuseMap small(16);
    small.set(3, true);
    small.reset();
    EXPECT_EQ(small.bits(), std::vector<bool>(16, false));
}

TEST(ATF1504FuseMap, ApplyBaselineLeavesTheProductTermsAlone) {
    ATF1504FuseMap map(34192);
    map.set(100, true);
    map.set(30720, false);
    // 30720 returns to its baseline 1 while product-term fuse 100 keeps its 1. The log still has
    // only the two set calls, so the restore adds no entry.
    map.applyBaseline();
    EXPECT_TRUE(map.get(100));
    EXPECT_TRUE(map.get(30720));
    EXPECT_EQ(map.writes().size(), 2u);
}

}  // namespace

// The baseline of each clock's select bits holds the code of its own pad.
TEST(ATF1504FuseMap, ClockBaselineSelectsItsPad) {
    // Each global clock's two select fuses hold bits 0 and 1 of the source code for its own pad.
    const ATF1504FuseMap map(34192);
    for (const ATF1504GlobalClockPad& clock : atf1504GlobalClockPads) {
        const int code = atf1504GlobalClockSourceCode(clock.clock, clock.pad);
        EXPECT_EQ(map.get(atf1504GlobalClockSelectFuse(clock.clock, 0)), (code & 1) != 0) << clock.clock;
        EXPECT_EQ(map.get(atf1504GlobalClockSelectFuse(clock.clock, 1)), (code & 2) != 0) << clock.clock;
    }
}
