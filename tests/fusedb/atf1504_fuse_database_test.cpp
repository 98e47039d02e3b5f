/*
 * Checks the ATF1504 database from buildATF1504FuseDatabase against a hand-written list for
 * macrocell 1 and hand-checked positions. It also checks a geometry rule that re-derives all 64
 * macrocells from macrocell 1. Each LAB of 16 macrocells has its own base fuse and six rows of
 * 160. A macrocell at position k uses two columns counted up from 16 and two counted down from 79,
 * with each pair swapped when k is odd. Other tests cover per-row ownership, option shapes,
 * output-enable codes, shared cells, build independence and lookups that fail with
 * std::out_of_range.
 */
#include "fusedb/atf1504_fuse_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "fuse_test_support.h"

namespace {

// Every option of macrocell 1 in stored order, fuses ascending with their values.
const std::vector<FuseOption> kMacrocell1 = {
    {"pt_power:off",             {31118},               {1}},
    {"pt_power:on",              {31118},               {0}},
    {"pt1_mux:flb",              {30896},               {1}},
    {"pt1_mux:sum",              {30896},               {0}},
    {"pt2_mux:sum",              {30959},               {0}},
    {"pt2_mux:xor",              {30959},               {1}},
    {"pt3_mux:ar",               {30736},               {1}},
    {"pt3_mux:sum",              {30736},               {0}},
    {"gclr_mux:GCLR",            {31438},               {0}},
    {"gclr_mux:GND",             {31438},               {1}},
    {"pt4_mux:clk_ce",           {30737},               {1}},
    {"pt4_mux:sum",              {30737},               {0}},
    {"pt4_func:ce",              {31278},               {0}},
    {"pt4_func:clk",             {31278},               {1}},
    {"gclk_mux:GCLK1",           {31216, 31217},        {1, 1}},
    {"gclk_mux:GCLK2",           {31216, 31217},        {0, 0}},
    {"gclk_mux:GCLK3",           {31216, 31217},        {0, 1}},
    {"pt5_mux:as_oe",            {30799},               {1}},
    {"pt5_mux:sum",              {30799},               {0}},
    {"pt5_func:as",              {31599},               {1}},
    {"pt5_func:oe",              {31599},               {0}},
    {"xor_a_mux:VCC_pt2",        {30897},               {1}},
    {"xor_a_mux:sum",            {30897},               {0}},
    {"xor_b_mux:VCC_pt12",       {30958},               {0}},
    {"xor_b_mux:ff_qn",          {30958},               {1}},
    {"cas_mux:GND",              {30897},               {0}},
    {"cas_mux:sum",              {30897},               {1}},
    {"xor_invert:off",           {30798},               {1}},
    {"xor_invert:on",            {30798},               {0}},
    {"d_mux:comb",               {31377},               {1}},
    {"d_mux:fast",               {31377},               {0}},
    {"dfast_mux:pad",            {31439},               {0}},
    {"dfast_mux:pt2",            {31439},               {1}},
    {"storage:dff",              {31376},               {1}},
    {"storage:latch",            {31376},               {0}},
    {"reset:GND",                {30798},               {0}},
    {"reset:VCC",                {30798},               {1}},
    {"fb_mux:comb",              {31057},               {1}},
    {"fb_mux:sync",              {31057},               {0}},
    {"o_mux:comb",               {31439},               {1}},
    {"o_mux:sync",               {31439},               {0}},
    {"oe_mux:GND",               {31536, 31537, 31598}, {0, 0, 0}},
    {"oe_mux:GOE1",              {31536, 31537, 31598}, {0, 0, 1}},
    {"oe_mux:GOE2",              {31536, 31537, 31598}, {0, 1, 0}},
    {"oe_mux:GOE3",              {31536, 31537, 31598}, {0, 1, 1}},
    {"oe_mux:GOE4",              {31536, 31537, 31598}, {1, 0, 0}},
    {"oe_mux:GOE5",              {31536, 31537, 31598}, {1, 0, 1}},
    {"oe_mux:GOE6",              {31536, 31537, 31598}, {1, 1, 0}},
    {"oe_mux:VCC_pt5",           {31536, 31537, 31598}, {1, 1, 1}},
    {"slew_rate:fast",           {31279},               {0}},
    {"slew_rate:slow",           {31279},               {1}},
    {"output_driver:open_drain", {31056},               {1}},
    {"output_driver:push_pull",  {31056},               {0}},
    {"low_power:off",            {31119},               {0}},
    {"low_power:on",             {31119},               {1}},
};

// Covers positions 0, 1, 14 and 15 of every LAB for four options. Macrocell 2 at k 1 moves
// pt_power's column 78 to 77, fuse 31117. Macrocell 33 at k 0 keeps column 78 in LAB C's rows:
// 31760 + 320 + 78 = 32158.
const std::vector<ExpectedOption> kWorkedExamples = {
    {1,  "pt_power:off",   {31118},               {1}},
    {1,  "gclk_mux:GCLK3", {31216, 31217},        {0, 1}},
    {1,  "oe_mux:GOE2",    {31536, 31537, 31598}, {0, 1, 0}},
    {1,  "pt5_func:as",    {31599},               {1}},
    {2,  "pt_power:off",   {31117},               {1}},
    {2,  "gclk_mux:GCLK3", {31218, 31219},        {1, 0}},
    {2,  "oe_mux:GOE2",    {31538, 31539, 31597}, {1, 0, 0}},
    {2,  "pt5_func:as",    {31596},               {1}},
    {15, "pt_power:off",   {31090},               {1}},
    {15, "gclk_mux:GCLK3", {31244, 31245},        {0, 1}},
    {15, "oe_mux:GOE2",    {31564, 31565, 31570}, {0, 1, 0}},
    {15, "pt5_func:as",    {31571},               {1}},
    {16, "pt_power:off",   {31089},               {1}},
    {16, "gclk_mux:GCLK3", {31246, 31247},        {1, 0}},
    {16, "oe_mux:GOE2",    {31566, 31567, 31569}, {1, 0, 0}},
    {16, "pt5_func:as",    {31568},               {1}},
    {17, "pt_power:off",   {31198},               {1}},
    {17, "gclk_mux:GCLK3", {31296, 31297},        {0, 1}},
    {17, "oe_mux:GOE2",    {31616, 31617, 31678}, {0, 1, 0}},
    {17, "pt5_func:as",    {31679},               {1}},
    {18, "pt_power:off",   {31197},               {1}},
    {18, "gclk_mux:GCLK3", {31298, 31299},        {1, 0}},
    {18, "oe_mux:GOE2",    {31618, 31619, 31677}, {1, 0, 0}},
    {18, "pt5_func:as",    {31676},               {1}},
    {32, "pt_power:off",   {31169},               {1}},
    {32, "gclk_mux:GCLK3", {31326, 31327},        {1, 0}},
    {32, "oe_mux:GOE2",    {31646, 31647, 31649}, {1, 0, 0}},
    {32, "pt5_func:as",    {31648},               {1}},
    {33, "pt_power:off",   {32158},               {1}},
    {33, "gclk_mux:GCLK3", {32256, 32257},        {0, 1}},
    {33, "oe_mux:GOE2",    {32576, 32577, 32638}, {0, 1, 0}},
    {33, "pt5_func:as",    {32639},               {1}},
    {34, "pt_power:off",   {32157},               {1}},
    {34, "gclk_mux:GCLK3", {32258, 32259},        {1, 0}},
    {34, "oe_mux:GOE2",    {32578, 32579, 32637}, {1, 0, 0}},
    {34, "pt5_func:as",    {32636},               {1}},
    {48, "pt_power:off",   {32129},               {1}},
    {48, "gclk_mux:GCLK3", {32286, 32287},        {1, 0}},
    {48, "oe_mux:GOE2",    {32606, 32607, 32609}, {1, 0, 0}},
    {48, "pt5_func:as",    {32608},               {1}},
    {49, "pt_power:off",   {32078},               {1}},
    {49, "gclk_mux:GCLK3", {32176, 32177},        {0, 1}},
    {49, "oe_mux:GOE2",    {32496, 32497, 32558}, {0, 1, 0}},
    {49, "pt5_func:as",    {32559},               {1}},
    {50, "pt_power:off",   {32077},               {1}},
    {50, "gclk_mux:GCLK3", {32178, 32179},        {1, 0}},
    {50, "oe_mux:GOE2",    {32498, 32499, 32557}, {1, 0, 0}},
    {50, "pt5_func:as",    {32556},               {1}},
    {63, "pt_power:off",   {32050},               {1}},
    {63, "gclk_mux:GCLK3", {32204, 32205},        {0, 1}},
    {63, "oe_mux:GOE2",    {32524, 32525, 32530}, {0, 1, 0}},
    {63, "pt5_func:as",    {32531},               {1}},
    {64, "pt_power:off",   {32049},               {1}},
    {64, "gclk_mux:GCLK3", {32206, 32207},        {1, 0}},
    {64, "oe_mux:GOE2",    {32526, 32527, 32529}, {1, 0, 0}},
    {64, "pt5_func:as",    {32528},               {1}},
    {1,  "pt3_mux:ar",     {30736},               {1}},
    {1,  "oe_mux:GOE4",    {31536, 31537, 31598}, {1, 0, 0}},
    {46, "pt_power:off",   {32133},               {1}},
    {64, "oe_mux:GOE4",    {32526, 32527, 32529}, {0, 1, 0}},
};

// Base fuses of LABs A to D, for macrocells 1-16, 17-32, 33-48 and 49-64; B starts 80 after A, and
// C lies 80 after D.
constexpr int kLabBases[4] = {30720, 30800, 31760, 31680};
// Each row holds 160 fuses, so a macrocell's six rows run from its LAB base to 960 fuses past it.
constexpr int kRowLength = 160;

// The column of (slot, k) written out as the layout table gives it.
int columnOf(int slot, int k) {
    // p is 1 at odd k and swaps slots 0 and 1, and slots 2 and 3. k 0 gives columns 16, 17, 78, 79
    // and k 15 gives 47, 46, 49, 48, so columns stay within 16 to 79.
    const int p = k % 2;
    const int columns[4] = {16 + 2 * k + p, 17 + 2 * k - p, 78 - 2 * k + p, 79 - 2 * k - p};
    return columns[slot];
}

// Re-derives macrocell n's option from macrocell 1's, whose columns 16, 17, 78
// and 79 are slots 0 to 3.
FuseOption expectedFor(int n, const FuseOption& first) {
    // k is the position within the LAB, and (n - 1) / 16 picks the LAB base; macrocell 18 gives k
    // 1 in LAB B.
    const int k = (n - 1) % 16;
    std::vector<std::pair<int, bool>> settings;
    for (std::size_t i = 0; i < first.fuses.size(); ++i) {
        const int row = (first.fuses[i] - kLabBases[0]) / kRowLength;
        const int column = (first.fuses[i] - kLabBases[0]) % kRowLength;
        // Macrocell 1 uses only columns 16, 17, 78 and 79, so columns below 48 map to slots 0 and
        // 1 and the rest to slots 2 and 3.
        const int slot = column < 48 ? column - 16 : column - 76;
        // Row and value are kept; for macrocell 64, oe_mux fuse 31537 (row 5, slot 1) becomes
        // 31680 + 800 + 46 = 32526.
        settings.emplace_back(kLabBases[(n - 1) / 16] + kRowLength * row + columnOf(slot, k),
                              first.values[i]);
    }
    return optionFromSettings(first.name, std::move(settings));
}

// Gives each test its own freshly built database.
class ATF1504FuseDatabaseTest : public ::testing::Test {
protected:
    const ATF1504FuseDatabase database = buildATF1504FuseDatabase();
};

// Compares the whole vector, so macrocell 1 must store exactly these 55 options in this order.
TEST_F(ATF1504FuseDatabaseTest, MacrocellOneHoldsTheCatalogueInOrder) {
    EXPECT_EQ(findATF1504MacrocellOptions(database, 1).options, kMacrocell1);
}

TEST_F(ATF1504FuseDatabaseTest, WorkedExamples) {
    for (const ExpectedOption& expected : kWorkedExamples) {
        expectOption(findATF1504MacrocellOptions(database, expected.macrocell), expected);
    }
}

// Requires group n at index n - 1 with macrocell 1's option order, and each option equal to the
// one expectedFor derives.
TEST_F(ATF1504FuseDatabaseTest, EveryOptionFollowsTheGeometryRule) {
    ASSERT_EQ(database.size(), 64u);
    for (int n = 1; n <= 64; ++n) {
        const FuseOptionGroup& group = database[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(group.number, n);
        ASSERT_EQ(group.options.size(), kMacrocell1.size());
        for (std::size_t i = 0; i < kMacrocell1.size(); ++i) {
            EXPECT_EQ(group.options[i], expectedFor(n, kMacrocell1[i])) << "MC" << n;
        }
    }
}

// Each macrocell owns four fuses in each of its LAB's six rows, all in columns 16 to 79.
TEST_F(ATF1504FuseDatabaseTest, MacrocellsOwnFourFusesInEachOfSixRows) {
    std::set<int> all;
    for (const FuseOptionGroup& group : database) {
        const std::set<int> fuses = fusesOf(group);
        EXPECT_EQ(fuses.size(), 24u) << "MC" << group.number;
        int perRow[6] = {};
        const int base = kLabBases[(group.number - 1) / 16];
        for (int fuse : fuses) {
            // Bounds are asserted first, so perRow is indexed only with rows 0 to 5.
            ASSERT_GE(fuse - base, 0);
            ASSERT_LT(fuse - base, 6 * kRowLength);
            EXPECT_GE((fuse - base) % kRowLength, 16) << fuse;
            EXPECT_LT((fuse - base) % kRowLength, 80) << fuse;
            ++perRow[(fuse - base) / kRowLength];
        }
        for (int count : perRow) EXPECT_EQ(count, 4) << "MC" << group.number;
        all.insert(fuses.begin(), fuses.end());
    }
    // 64 macrocells of 24 fuses reach 1536 only if no fuse is shared. The lowest fuse is LAB A row
    // 0 column 16 and the highest is LAB C row 5 column 79.
    EXPECT_EQ(all.size(), 1536u);
    EXPECT_EQ(*all.begin(), 30736);
    EXPECT_EQ(*all.rbegin(), 32639);
}

TEST_F(ATF1504FuseDatabaseTest, OptionsHaveOneValuePerAscendingFuse) {
    for (const FuseOptionGroup& group : database) {
        std::size_t entries = 0;
        for (const FuseOption& option : group.options) {
            EXPECT_EQ(option.values.size(), option.fuses.size()) << option.name;
            EXPECT_TRUE(std::is_sorted(option.fuses.begin(), option.fuses.end())) << option.name;
            entries += option.fuses.size();
        }
        // Twenty-two single-fuse option pairs give 44 entries, the three two-fuse gclk_mux options
        // give 6 and the eight three-fuse oe_mux options give 24, totalling 74.
        EXPECT_EQ(entries, 74u);
    }
}

// The code's bits, high first, are the values of the three output-enable fuses: GOE2 is code 2
// with values 0, 1, 0, and GOE4 is code 4 with values 1, 0, 0.
TEST_F(ATF1504FuseDatabaseTest, OutputEnableOptionsCountInBinary) {
    const char* names[8] = {"oe_mux:GND",  "oe_mux:GOE1", "oe_mux:GOE2", "oe_mux:GOE3",
                            "oe_mux:GOE4", "oe_mux:GOE5", "oe_mux:GOE6", "oe_mux:VCC_pt5"};
    // Macrocell 1 stores cells 5.0, 5.1 and 5.2 in that order.
    const FuseOptionGroup& group = findATF1504MacrocellOptions(database, 1);
    for (int code = 0; code < 8; ++code) {
        const std::vector<bool> bits = {(code & 4) != 0, (code & 2) != 0, (code & 1) != 0};
        EXPECT_EQ(findFuseOption(database, 1, names[code]).values, bits) << names[code];
        // Options 0 to 40 come before the output-enable block, so GND (code 0) sits at index 41
        // and VCC_pt5 at 48.
        EXPECT_EQ(&findFuseOption(database, 1, names[code]), &group.options[41 + code]);
    }
}

// Each pair sets one shared fuse to one value, such as xor_invert:off and reset:VCC, which both
// set 30798 to 1.
TEST_F(ATF1504FuseDatabaseTest, SharedCellsGiveMatchingOptionsOneFuseAndValue) {
    const std::pair<const char*, const char*> pairs[] = {
        {"xor_invert:off", "reset:VCC"},      {"xor_invert:on", "reset:GND"},
        {"xor_a_mux:VCC_pt2", "cas_mux:sum"}, {"xor_a_mux:sum", "cas_mux:GND"},
        {"dfast_mux:pt2", "o_mux:comb"},      {"dfast_mux:pad", "o_mux:sync"},
    };
    expectSharedCellsMatch(database, pairs);
}

// Flipping a value and dropping the last group of one build must leave the second build at 64
// groups with the list for macrocell 1 unchanged.
TEST(ATF1504FuseDatabase, EveryBuildIsIndependent) {
    ATF1504FuseDatabase first = buildATF1504FuseDatabase();
    const ATF1504FuseDatabase second = buildATF1504FuseDatabase();
    EXPECT_EQ(first, second);
    first[0].options[0].values[0] = false;
    first.pop_back();
    EXPECT_EQ(second.size(), 64u);
    EXPECT_EQ(second[0].options, kMacrocell1);
}

// Lookups.

TEST_F(ATF1504FuseDatabaseTest, GroupLookupReturnsTheStoredGroup) {
    // Both lookups return references into the database, since the tests compare addresses,
    // including two calls for the same option.
    EXPECT_EQ(&findATF1504MacrocellOptions(database, 1), &database.front());
    EXPECT_EQ(&findATF1504MacrocellOptions(database, 64), &database.back());
    const FuseOption& option = findFuseOption(database, 1, "slew_rate:fast");
    EXPECT_EQ(&option, &findFuseOption(database, 1, "slew_rate:fast"));
    EXPECT_EQ(option, (FuseOption{"slew_rate:fast", {31279}, {false}}));
}

TEST_F(ATF1504FuseDatabaseTest, FailedLookupsNameMacrocellAndOption) {
    struct Case {
        int macrocell;
        std::string name;
        std::string message;
    };
    // Option names must match exactly: a different case, a trailing space, a bare prefix or an
    // empty name all fail. An unknown macrocell is reported with the missing-data message instead
    // of any option message.
    const Case cases[] = {
        {1, "slew_rate:FAST", "No ATF1504 fuse option 'slew_rate:FAST' for MC1"},
        {1, "slew_rate:fast ", "No ATF1504 fuse option 'slew_rate:fast ' for MC1"},
        {1, "slew_rate", "No ATF1504 fuse option 'slew_rate' for MC1"},
        {1, "", "No ATF1504 fuse option '' for MC1"},
        {64, "oe_mux:GOE7", "No ATF1504 fuse option 'oe_mux:GOE7' for MC64"},
        {65, "slew_rate:fast", "No ATF1504 fuse data for MC65"},
        {0, "slew_rate:fast", "No ATF1504 fuse data for MC0"},
        {-1, "no such option", "No ATF1504 fuse data for MC-1"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(throwsExactly<std::out_of_range>(
            [&] { findFuseOption(database, c.macrocell, c.name); }, c.message))
            << c.macrocell << " '" << c.name << "'";
    }
    // -2147483647 - 1 spells INT_MIN as an int expression, since the literal 2147483648 on its own
    // is too large for a 32-bit int; the message carries the number as std::to_string prints it.
    for (int macrocell : {0, 65, -1, -2147483647 - 1}) {
        EXPECT_TRUE(throwsExactly<std::out_of_range>(
            [&] { findATF1504MacrocellOptions(database, macrocell); },
            "No ATF1504 fuse data for MC" + std::to_string(macrocell)));
    }
}

// Groups are out of order and repeat number 1 and name x:a. The first matching group and first
// matching option are returned, and an empty name is matched like any other.
TEST(ATF1504Lookups, MatchNumbersNotPositionsAndTakeTheFirstMatch) {
    const ATF1504FuseDatabase database = {
        {3, {}},
        {1, {{"x:a", {30736}, {true}}, {"x:a", {30737}, {false}}, {"", {}, {}}}},
        {2, {}},
        {1, {{"y:b", {}, {}}}},
    };
    EXPECT_EQ(&findATF1504MacrocellOptions(database, 1), &database[1]);
    EXPECT_EQ(&findATF1504MacrocellOptions(database, 3), &database[0]);
    EXPECT_EQ(&findFuseOption(database, 1, "x:a"), &database[1].options[0]);
    EXPECT_EQ(&findFuseOption(database, 1, ""), &database[1].options[2]);
    // y:b exists only in the second group numbered 1, which the lookup never reaches.
    EXPECT_TRUE(throwsExactly<std::out_of_range>([&] { findFuseOption(database, 1, "y:b"); },
                                                 "No ATF1504 fuse option 'y:b' for MC1"));
    // Group 2 exists but is empty, so the option message is raised, not the missing-data message.
    EXPECT_TRUE(throwsExactly<std::out_of_range>([&] { findFuseOption(database, 2, "x:a"); },
                                                 "No ATF1504 fuse option 'x:a' for MC2"));
}

// With no groups, findFuseOption fails on the macrocell before it considers the option name.
TEST(ATF1504Lookups, EmptyDatabaseFindsNothing) {
    const ATF1504FuseDatabase database;
    EXPECT_TRUE(throwsExactly<std::out_of_range>([&] { findATF1504MacrocellOptions(database, 1); },
                                                 "No ATF1504 fuse data for MC1"));
    EXPECT_TRUE(throwsExactly<std::out_of_range>([&] { findFuseOption(database, 7, "pt_power:off"); },
                                                 "No ATF1504 fuse data for MC7"));
}

}  // namespace
