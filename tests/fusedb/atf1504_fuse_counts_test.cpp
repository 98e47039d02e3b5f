/*
 * Checks the ATF1504 counting helpers on the built database, which has 24 distinct fuses per
 * macrocell and 384 per LAB, and on small hand-made lists. The lists show that countMacrocellFuses
 * reads only the first group with a number. countDistinctFuses, by contrast, unites every group
 * whose number lies in its inclusive range.
 */
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

#include "fuse_test_support.h"
#include "fusedb/atf1504_fuse_database.h"

namespace {

class ATF1504FuseCountsTest : public ::testing::Test {
protected:
    const ATF1504FuseDatabase database = buildATF1504FuseDatabase();
};

TEST_F(ATF1504FuseCountsTest, GroupsLabsAndMacrocells) {
    EXPECT_EQ(countFuseOptionGroups(database), 64u);
    EXPECT_EQ(countLabAFuses(database), 384u);
    EXPECT_EQ(countLabBFuses(database), 384u);
    EXPECT_EQ(countLabCFuses(database), 384u);
    EXPECT_EQ(countLabDFuses(database), 384u);
    for (int mc = 1; mc <= 64; ++mc) {
        EXPECT_EQ(countMacrocellFuses(database, mc), 24u) << mc;
        EXPECT_EQ(countDistinctFuses(database, mc, mc), 24u) << mc;
    }
}

TEST_F(ATF1504FuseCountsTest, RangesCountTwentyFourPerMacrocellInside) {
    struct Case {
        int first;
        int last;
        std::size_t fuses;
    };
    // Ranges are inclusive and keep only stored numbers. -5 to 3 counts macrocells 1 to 3, giving
    // 72 fuses, and 60 to 70 counts 60 to 64, giving 120. A reversed range counts nothing, and
    // INT_MIN to INT_MAX counts all 1536.
    const Case cases[] = {
        {1, 64, 1536},      {1, 32, 768},  {33, 64, 768}, {16, 17, 48},  {60, 70, 120},
        {1, 1, 24},         {-5, 3, 72},   {INT_MIN, INT_MAX, 1536},   {INT_MIN, 0, 0},
        {64, INT_MAX, 24},  {16, 1, 0},    {65, 100, 0},  {0, 0, 0},     {INT_MAX, INT_MIN, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(countDistinctFuses(database, c.first, c.last), c.fuses) << c.first << ".." << c.last;
    }
}

// Unlike the per-macrocell count, a range that names only a missing number is simply empty.
TEST_F(ATF1504FuseCountsTest, MissingMacrocellRaisesTheLookupError) {
    for (int mc : {0, 65}) {
        EXPECT_TRUE(throwsExactly<std::out_of_range>([&] { countMacrocellFuses(database, mc); },
                                                     "No ATF1504 fuse data for MC" + std::to_string(mc)));
        EXPECT_EQ(countDistinctFuses(database, mc, mc), 0u);
    }
}

TEST(ATF1504FuseCounts, GroupsAreChosenByNumber) {
    // Two groups numbered 5 sharing fuse 3, stored out of order around group 9.
    const ATF1504FuseDatabase database = {
        {5, {{"a", {1, 2, 3}, {}}, {"b", {3}, {}}}},
        {9, {{"c", {10}, {}}}},
        {5, {{"d", {3, 4}, {}}}},
        {2, {}},
        {7, {{"e", {}, {}}}},
    };
    EXPECT_EQ(countMacrocellFuses(database, 5), 3u);   // the first group only
    EXPECT_EQ(countDistinctFuses(database, 5, 5), 4u);  // both groups
    // Range 1 to 9 unites fuses 1 to 4 from both groups numbered 5 with fuse 10 from group 9;
    // group 7's option names no fuse.
    EXPECT_EQ(countDistinctFuses(database, 1, 9), 5u);
    EXPECT_EQ(countDistinctFuses(database, 6, 9), 1u);
    EXPECT_EQ(countMacrocellFuses(database, 2), 0u);
    EXPECT_EQ(countMacrocellFuses(database, 7), 0u);
    // LAB A finds the same five fuses as range 1 to 9, and LAB B finds none.
    EXPECT_EQ(countLabAFuses(database), 5u);
    EXPECT_EQ(countLabBFuses(database), 0u);
    // Counts stored groups, duplicates and empty ones included.
    EXPECT_EQ(countFuseOptionGroups(database), 5u);
}

// An empty database gives zero for every count, but countMacrocellFuses still throws for a number
// it cannot find.
TEST(ATF1504FuseCounts, EmptyDatabaseCountsNothing) {
    const ATF1504FuseDatabase database;
    EXPECT_EQ(countFuseOptionGroups(database), 0u);
    EXPECT_EQ(countDistinctFuses(database, INT_MIN, INT_MAX), 0u);
    EXPECT_EQ(countLabAFuses(database) + countLabBFuses(database) + countLabCFuses(database) +
                  countLabDFuses(database),
              0u);
    EXPECT_TRUE(throwsExactly<std::out_of_range>([&] { countMacrocellFuses(database, 1); },
                                                 "No ATF1504 fuse data for MC1"));
}

}  // namespace
