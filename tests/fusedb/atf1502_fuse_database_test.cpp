/*
 * Checks the ATF1502 database from buildATF1502FuseDatabase against a hand-written list for
 * macrocell 1. It also checks it against a position rule that re-derives all 32 macrocells from
 * that list. The rule keeps each fuse's row of 80 and moves the fuse into the 480-fuse block for
 * its group of 16 macrocells. Within the row it moves the fuse to columns that spread outward from
 * 46 to 49 and swap in pairs at odd positions. Other tests check fuse ownership, shared cells,
 * lookup by number with first match, independence of builds and empty-group lists, and empty
 * groups numbered from zero.
 */
#include "fusedb/atf1502_fuse_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "fuse_test_support.h"

namespace {

// Every option of macrocell 1 in stored order, fuses ascending with their values.
const std::vector<FuseOption> kMacrocell1 = {
    {"slew_rate:fast",           {15648},               {0}},
    {"slew_rate:slow",           {15648},               {1}},
    {"output_driver:open_drain", {15567},               {1}},
    {"output_driver:push_pull",  {15567},               {0}},
    {"low_power:off",            {15568},               {0}},
    {"low_power:on",             {15568},               {1}},
    {"pt_power:off",             {15569},               {1}},
    {"pt_power:on",              {15569},               {0}},
    {"storage:dff",              {15727},               {1}},
    {"storage:latch",            {15727},               {0}},
    {"gclk_mux:GCLK1",           {15646, 15647},        {1, 1}},
    {"gclk_mux:GCLK2",           {15646, 15647},        {0, 0}},
    {"gclk_mux:GCLK3",           {15646, 15647},        {1, 0}},
    {"pt4_func:ce",              {15649},               {0}},
    {"pt4_func:clk",             {15649},               {1}},
    {"gclr_mux:GCLR",            {15729},               {0}},
    {"gclr_mux:GND",             {15729},               {1}},
    {"pt5_func:as",              {15808},               {1}},
    {"pt5_func:oe",              {15808},               {0}},
    {"xor_a_mux:VCC_pt2",        {15486},               {1}},
    {"xor_a_mux:sum",            {15486},               {0}},
    {"cas_mux:GND",              {15486},               {0}},
    {"cas_mux:sum",              {15486},               {1}},
    {"xor_b_mux:VCC_pt12",       {15489},               {0}},
    {"xor_b_mux:ff_qn",          {15489},               {1}},
    {"pt2_mux:sum",              {15488},               {0}},
    {"pt2_mux:xor",              {15488},               {1}},
    {"pt3_mux:ar",               {15407},               {1}},
    {"pt3_mux:sum",              {15407},               {0}},
    {"pt4_mux:clk_ce",           {15406},               {1}},
    {"pt4_mux:sum",              {15406},               {0}},
    {"pt5_mux:as_oe",            {15408},               {1}},
    {"pt5_mux:sum",              {15408},               {0}},
    {"fb_mux:comb",              {15566},               {1}},
    {"fb_mux:sync",              {15566},               {0}},
    {"xor_invert:off",           {15409},               {1}},
    {"xor_invert:on",            {15409},               {0}},
    {"reset:GND",                {15409},               {0}},
    {"reset:VCC",                {15409},               {1}},
    {"oe_mux:GND",               {15806, 15807, 15809}, {0, 0, 0}},
    {"oe_mux:GOE1",              {15806, 15807, 15809}, {0, 0, 1}},
    {"oe_mux:GOE2",              {15806, 15807, 15809}, {1, 0, 0}},
    {"oe_mux:GOE3",              {15806, 15807, 15809}, {1, 0, 1}},
    {"oe_mux:GOE4",              {15806, 15807, 15809}, {0, 1, 0}},
    {"oe_mux:GOE5",              {15806, 15807, 15809}, {0, 1, 1}},
    {"oe_mux:GOE6",              {15806, 15807, 15809}, {1, 1, 0}},
    {"oe_mux:VCC_pt5",           {15806, 15807, 15809}, {1, 1, 1}},
    {"o_mux:comb",               {15728},               {1}},
    {"o_mux:sync",               {15728},               {0}},
    {"d_mux:comb",               {15726},               {1}},
    {"d_mux:fast",               {15726},               {0}},
    {"dfast_mux:pad",            {15728},               {0}},
    {"dfast_mux:pt2",            {15728},               {1}},
    {"pt1_mux:flb",              {15487},               {1}},
    {"pt1_mux:sum",              {15487},               {0}},
};

// Hand-checked results of the position rule. Macrocell 17 is in the second block at position 0, so
// slew_rate:fast moves from 15648 by 480 to 16128. Macrocell 2 is at odd position 1, so slot-2
// column 48 becomes column 51, giving 15651.
const std::vector<ExpectedOption> kWorkedExamples = {
    {1,  "slew_rate:fast",    {15648},               {0}},
    {2,  "slew_rate:fast",    {15651},               {0}},
    {17, "slew_rate:fast",    {16128},               {0}},
    {1,  "oe_mux:GOE2",       {15806, 15807, 15809}, {1, 0, 0}},
    {2,  "oe_mux:GOE2",       {15804, 15805, 15810}, {0, 1, 0}},
    {2,  "gclk_mux:GCLK3",    {15644, 15645},        {0, 1}},
    {16, "gclk_mux:GCLK1",    {15616, 15617},        {1, 1}},
    {9,  "xor_a_mux:VCC_pt2", {15470},               {1}},
    {18, "storage:dff",       {16204},               {1}},
    {32, "oe_mux:VCC_pt5",    {16256, 16257, 16318}, {1, 1, 1}},
};

// First fuse of the block used by macrocells 1 to 16; macrocells 17 to 32 start 480 later, six
// rows of kRowLength.
constexpr int kFirstFuse = 15360;
constexpr int kRowLength = 80;

// The column of (slot, j) written out as the layout table gives it.
int columnOf(int slot, int j) {
    // For position j, slots 0 and 1 step two columns left and slots 2 and 3 step two right from
    // columns 46 to 49, and odd positions swap each pair. j = 15 gives columns 17, 16, 79, 78, so
    // every macrocell stays in columns 16 to 79.
    const int even[4] = {46 - 2 * j, 47 - 2 * j, 48 + 2 * j, 49 + 2 * j};
    const int odd[4] = {47 - 2 * j, 46 - 2 * j, 49 + 2 * j, 48 + 2 * j};
    return j % 2 == 0 ? even[slot] : odd[slot];
}

// Re-derives macrocell mc's option from macrocell 1's, whose columns 46 to 49 are slots 0 to 3.
FuseOption expectedFor(int mc, const FuseOption& first) {
    // Macrocells 1 to 16 are block 0 and 17 to 32 are block 1; macrocell 18 gives lab 1 and j 1.
    const int lab = (mc - 1) / 16;
    const int j = (mc - 1) % 16;
    std::vector<std::pair<int, bool>> settings;
    for (std::size_t i = 0; i < first.fuses.size(); ++i) {
        // Row and slot come from macrocell 1's fuse: 15809 is 449 past the first fuse, so it is
        // row 5, column 49, slot 3.
        const int row = (first.fuses[i] - kFirstFuse) / kRowLength;
        const int slot = (first.fuses[i] - kFirstFuse) % kRowLength - 46;
        // Each fuse keeps its row and value and only its block and column change, so macrocell 32
        // maps 15809 (row 5, slot 3) to 15360 + 480 + 400 + 78 = 16318.
        settings.emplace_back(kFirstFuse + 480 * lab + kRowLength * row + columnOf(slot, j),
                              first.values[i]);
    }
    return optionFromSettings(first.name, std::move(settings));
}

// Compares the whole vector, so macrocell 1 must store exactly these 55 options in this order.
TEST(ATF1502FuseDatabase, MacrocellOneHoldsTheCatalogueInOrder) {
    const ATF1502FuseDatabase database = buildATF1502FuseDatabase();
    EXPECT_EQ(database.findMacrocellOptions(1).options, kMacrocell1);
}

TEST(ATF1502FuseDatabase, WorkedExamples) {
    const ATF1502FuseDatabase database = buildATF1502FuseDatabase();
    for (const ExpectedOption& expected : kWorkedExamples) {
        expectOption(database.findMacrocellOptions(expected.macrocell), expected);
    }
}

// Derives every option of every macrocell from kMacrocell1 through expectedFor. The database must
// therefore keep macrocell 1's option order in all 32 groups and store group n at index n - 1.
TEST(ATF1502FuseDatabase, EveryOptionFollowsThePositionRule) {
    const ATF1502FuseDatabase database = buildATF1502FuseDatabase();
    // ASSERT ends the test before the indexing below could run past a shorter list.
    ASSERT_EQ(database.macrocells.size(), 32u);
    for (int mc = 1; mc <= 32; ++mc) {
        const FuseOptionGroup& group = database.macrocells[static_cast<std::size_t>(mc - 1)];
        EXPECT_EQ(group.number, mc);
        ASSERT_EQ(group.options.size(), kMacrocell1.size());
        for (std::size_t i = 0; i < kMacrocell1.size(); ++i) {
            EXPECT_EQ(group.options[i], expectedFor(mc, kMacrocell1[i])) << "MC" << mc;
        }
    }
}

// Each macrocell has four fuses in each of six rows, 24 in all, within 15360 to 16319, the two
// 480-fuse blocks.
TEST(ATF1502FuseDatabase, MacrocellsOwnDisjointFusesInsideTheirBlock) {
    const ATF1502FuseDatabase database = buildATF1502FuseDatabase();
    std::set<int> all;
    for (const FuseOptionGroup& group : database.macrocells) {
        const std::set<int> fuses = fusesOf(group);
        EXPECT_EQ(fuses.size(), 24u) << "MC" << group.number;
        for (int fuse : fuses) {
            EXPECT_GE(fuse, 15360);
            EXPECT_LE(fuse, 16319);
            // Columns 0 to 15 of each row belong to no macrocell; the rule's lowest column is 16,
            // slot 1 at position 15.
            EXPECT_GE((fuse - kFirstFuse) % kRowLength, 16) << fuse;
        }
        all.insert(fuses.begin(), fuses.end());
    }
    // 32 macrocells of 24 fuses give 768 only if no fuse is owned by two macrocells.
    EXPECT_EQ(all.size(), 768u);
}

// For GCLK3, macrocell 1 sets 15646 to 1 and 15647 to 0. At macrocell 2, slot 0 moves to column 45
// and slot 1 to column 44, so the lower fuse 15644 carries slot 1's value 0 and comes first.
TEST(ATF1502FuseDatabase, OddPositionsStoreTheSlotOneFuseFirst) {
    const ATF1502FuseDatabase database = buildATF1502FuseDatabase();
    const FuseOption* even = optionNamed(database.findMacrocellOptions(1), "gclk_mux:GCLK3");
    const FuseOption* odd = optionNamed(database.findMacrocellOptions(2), "gclk_mux:GCLK3");
    ASSERT_TRUE(even && odd);
    EXPECT_EQ(even->fuses.front(), 15646);
    EXPECT_TRUE(even->values.front());
    EXPECT_EQ(odd->fuses.front(), 15644);
    EXPECT_FALSE(odd->values.front());
}

// Each pair names two options of one macrocell that set the same single fuse to the same value,
// such as xor_invert:on and reset:GND, which both set 15409 to 0.
TEST(ATF1502FuseDatabase, SharedCellsGiveMatchingOptionsOneFuseAndValue) {
    const std::pair<const char*, const char*> pairs[] = {
        {"xor_invert:on", "reset:GND"},   {"xor_invert:off", "reset:VCC"},
        {"xor_a_mux:VCC_pt2", "cas_mux:sum"}, {"xor_a_mux:sum", "cas_mux:GND"},
        {"o_mux:comb", "dfast_mux:pt2"},  {"o_mux:sync", "dfast_mux:pad"},
    };
    const ATF1502FuseDatabase database = buildATF1502FuseDatabase();
    expectSharedCellsMatch(database.macrocells, pairs);
}

// Lookups return references into the stored vector, checked by address. Any number outside 1 to 32
// must fail with std::runtime_error and the message given.
TEST(ATF1502FuseDatabase, LookupsMatchNumbersAndRaiseRuntimeErrors) {
    const ATF1502FuseDatabase database = buildATF1502FuseDatabase();
    EXPECT_EQ(&database.findMacrocellOptions(32), &database.macrocells.back());
    EXPECT_EQ(&database.findMacrocellOptions(1), &database.macrocells.front());
    for (int mc : {0, 33, -1}) {
        EXPECT_TRUE(throwsExactly<std::runtime_error>([&] { database.findMacrocellOptions(mc); },
                                                      "Macrocell not found"))
            << mc;
    }
    // With no UIM groups built, a UIM lookup must fail as well.
    EXPECT_TRUE(database.uims.empty());
    EXPECT_TRUE(throwsExactly<std::runtime_error>([&] { database.findUimOptions(1); }, "UIM not found"));
}

// The hand-built lists are out of order and repeat numbers, so lookup must pick the first group
// whose number matches, not the group at index number minus 1.
TEST(ATF1502FuseDatabase, LookupsIgnorePositionAndTakeTheFirstMatch) {
    ATF1502FuseDatabase database;
    database.macrocells = {{3, {}}, {1, {{"a", {}, {}}}}, {1, {{"b", {}, {}}}}};
    database.uims = {{7, {}}, {5, {{"c", {}, {}}}}, {5, {}}};
    EXPECT_EQ(&database.findMacrocellOptions(1), &database.macrocells[1]);
    EXPECT_EQ(&database.findMacrocellOptions(3), &database.macrocells[0]);
    EXPECT_EQ(&database.findUimOptions(5), &database.uims[1]);
    EXPECT_TRUE(throwsExactly<std::runtime_error>([&] { database.findMacrocellOptions(2); },
                                                  "Macrocell not found"));
    EXPECT_TRUE(throwsExactly<std::runtime_error>([&] { database.findUimOptions(3); }, "UIM not found"));
}

// Changing one build's fuse and dropping its last group must leave a second build untouched, so
// builds share no storage.
TEST(ATF1502FuseDatabase, EveryBuildIsIndependent) {
    ATF1502FuseDatabase first = buildATF1502FuseDatabase();
    const ATF1502FuseDatabase second = buildATF1502FuseDatabase();
    EXPECT_EQ(first.macrocells, second.macrocells);
    first.macrocells[0].options[0].fuses[0] = 0;
    first.macrocells.pop_back();
    EXPECT_EQ(second.macrocells.size(), 32u);
    EXPECT_EQ(second.macrocells[0].options, kMacrocell1);
}

// These groups are numbered 0 to 31, unlike the macrocell groups from 1 to 32, and hold no
// options.
TEST(ATF1502EmptyGroups, ThirtyTwoEmptyGroupsNumberedFromZero) {
    const std::vector<FuseOptionGroup> groups = makeEmptyATF1502Groups();
    ASSERT_EQ(groups.size(), 32u);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].number, static_cast<int>(i));
        EXPECT_TRUE(groups[i].options.empty());
    }
}

// Edits to one list's numbers and options must not show up in a list from a later call.
TEST(ATF1502EmptyGroups, EveryCallMakesANewList) {
    std::vector<FuseOptionGroup> first = makeEmptyATF1502Groups();
    first[0].number = 32;
    first[5].options.push_back({"slew_rate:fast", {15648}, {false}});
    const std::vector<FuseOptionGroup> second = makeEmptyATF1502Groups();
    EXPECT_EQ(second[0].number, 0);
    EXPECT_TRUE(second[5].options.empty());
}

}  // namespace
