/*
 * Checks the ATF1504 UIM source table: the flat list of (UIM, slot, source name) entries, the
 * grouping into rows of four UIMs, the LAB predicates, the fuse-number lookups and the self-check
 * functions. sourcesOf rebuilds one UIM's nine sources in slot order from the flat list. mirrored
 * renumbers macrocells under an XOR mask, so the tests can state structural rules of the table
 * instead of copying it. The rules checked are one LAB per UIM, nine distinct names per UIM, UIMs
 * with equal or mirrored source lists, and how often each name appears. The self-check cases feed
 * altered copies to the atf1504 functions to show what those functions catch.
 */
#include "atf_architecture/atf1504_uim_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Sources = std::array<std::string, 9>;

// The sources of a UIM in slot order, read from the 1440-entry table.
Sources sourcesOf(int uim) {
    // A slot with no entry keeps an empty string, so a missing entry shows up as a mismatch
    // against the other UIM's list.
    Sources sources;
    for (const ATF1504UimSource& entry : atf1504UimSourceTable) {
        if (entry.uim == uim) sources[entry.slot] = std::string(entry.source);
    }
    return sources;
}

// Renumbers every macrocell in a source name by ((m - 1) xor mask) + 1 and
// swaps the dedicated inputs as the mirror asks; "GND0" stays.
std::string mirrored(const std::string& name, int mask, const std::map<std::string, std::string>& dedicated) {
    // Dedicated names are swapped first and GND0 has no number, so only macrocell names reach the
    // digit parsing below.
    if (auto it = dedicated.find(name); it != dedicated.end()) return it->second;
    if (name == "GND0") return name;
    // A feedback name has its number after "MC", a pad name after "M". For example, mask 59 turns
    // "M9_PAD" into ((8 ^ 59) + 1) = 52, giving "M52_PAD".
    const bool feedback = name.rfind("MC", 0) == 0;
    const std::size_t digits = feedback ? 2 : 1;
    const std::size_t underscore = name.find('_');
    const int m = std::stoi(name.substr(digits, underscore - digits));
    return name.substr(0, digits) + std::to_string(((m - 1) ^ mask) + 1) + name.substr(underscore);
}

// Scans from 0 to 161, one past each end of the valid 1..160, so the result also shows that 0 and
// 161 never select.
std::vector<int> uimsCarrying(const std::string& source) {
    std::vector<int> uims;
    for (int uim = 0; uim <= 161; ++uim) {
        if (canATF1504UimSelect(uim, source)) uims.push_back(uim);
    }
    return uims;
}

// The cases sit on the LAB boundaries at 80 and 81 and past both ends; UIMs 0, 161 and -2 belong
// to no LAB.
TEST(ATF1504UimTable, LabPredicates) {
    const struct {
        int uim;
        bool a, b, c, d;
    } cases[] = {
        {0, false, false, false, false},  {1, true, false, false, false},   {2, false, false, false, true},
        {3, false, false, false, true},   {4, true, false, false, false},   {80, true, false, false, false},
        {81, false, true, false, false},  {82, false, false, true, false},  {83, false, false, true, false},
        {84, false, true, false, false},  {160, false, true, false, false}, {161, false, false, false, false},
        {-2, false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isATF1504LabAUim(c.uim), c.a) << c.uim;
        EXPECT_EQ(isATF1504LabBUim(c.uim), c.b) << c.uim;
        EXPECT_EQ(isATF1504LabCUim(c.uim), c.c) << c.uim;
        EXPECT_EQ(isATF1504LabDUim(c.uim), c.d) << c.uim;
    }
}

TEST(ATF1504UimTable, EveryUimInExactlyOneLabOfForty) {
    std::array<int, 4> perLab{};
    for (int uim = 1; uim <= 160; ++uim) {
        // The bool results are added as ints, so exactly one predicate must hold for each UIM.
        const int labs = isATF1504LabAUim(uim) + isATF1504LabBUim(uim) + isATF1504LabCUim(uim) + isATF1504LabDUim(uim);
        ASSERT_EQ(labs, 1) << uim;
        perLab[0] += isATF1504LabAUim(uim);
        perLab[1] += isATF1504LabBUim(uim);
        perLab[2] += isATF1504LabCUim(uim);
        perLab[3] += isATF1504LabDUim(uim);
    }
    EXPECT_EQ(perLab, (std::array<int, 4>{40, 40, 40, 40}));
}

TEST(ATF1504UimTable, MultiplexerFuses) {
    // The multiplexer of UIM n starts at 32640 + 9 * (n - 1): UIM 80 is 32640 + 711 = 33351 and
    // UIM 160 is 34071. Outside 1..160 the result is -1.
    const std::pair<int, int> cases[] = {{0, -1}, {1, 32640}, {80, 33351}, {81, 33360}, {160, 34071}, {161, -1}};
    for (auto [uim, fuse] : cases) EXPECT_EQ(atf1504UimMuxBase(uim), fuse) << uim;
}

// The source fuse is the multiplexer base plus the name's slot: MC2_FB at UIM 1 is 32641, slot 1,
// and GND0 at UIM 5 is 32676 + 8. Names must match exactly, so wrong case, a trailing space, a
// missing suffix or an empty name all give -1.
TEST(ATF1504UimTable, SourceFuses) {
    const struct {
        int uim;
        const char* source;
        int fuse;
    } cases[] = {
        {1, "M9_PAD", 32640},  {1, "MC2_FB", 32641}, {1, "MC51_FB", 32648}, {81, "MC2_FB", 33361},
        {5, "GND0", 32684},    {160, "C1_PAD", 34079}, {2, "M52_PAD", 32649}, {79, "R_PAD", 33350},
        {1, "MC3_FB", -1},     {1, "mc2_fb", -1},    {1, "MC2_FB ", -1},    {1, "MC2", -1},
        {1, "", -1},           {0, "M9_PAD", -1},    {161, "C1_PAD", -1},   {-5, "M9_PAD", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(atf1504UimSourceFuse(c.uim, c.source), c.fuse) << c.uim << " " << c.source;
        EXPECT_EQ(canATF1504UimSelect(c.uim, c.source), c.fuse != -1) << c.uim << " " << c.source;
    }
}

TEST(ATF1504UimTable, CarriersOfASource) {
    EXPECT_EQ(uimsCarrying("MC1_FB"), (std::vector<int>{13, 15, 17, 19, 21, 23, 93, 95, 97, 99, 101, 103}));
    EXPECT_EQ(uimsCarrying("R_PAD"), (std::vector<int>{65, 67, 73, 75, 77, 79, 145, 147, 153, 155, 157, 159}));
    // Only GND0 appears in the table, so GND1 selects nowhere.
    EXPECT_TRUE(uimsCarrying("GND1").empty());
}

TEST(ATF1504UimTable, CountOfSources) {
    for (int uim = 1; uim <= 160; ++uim) ASSERT_EQ(countATF1504UimSources(uim), 9) << uim;
    EXPECT_EQ(countATF1504UimSources(0), 0);
    EXPECT_EQ(countATF1504UimSources(161), 0);
}

// Each UIM: nine distinct names on slots 0..8, and the lookup finds each at
// its own slot.
TEST(ATF1504UimTable, TableAndLookupAgree) {
    std::map<int, std::set<int>> slots;
    for (const ATF1504UimSource& entry : atf1504UimSourceTable) {
        ASSERT_GE(entry.uim, 1);
        ASSERT_LE(entry.uim, 160);
        // A false insert means a slot is used twice within one UIM.
        ASSERT_TRUE(slots[entry.uim].insert(entry.slot).second) << entry.uim;
        // Requiring base plus slot for every entry, together with the nine distinct names checked
        // below, makes the name lookup match the table in both directions.
        EXPECT_EQ(atf1504UimSourceFuse(entry.uim, entry.source), atf1504UimMuxBase(entry.uim) + entry.slot);
    }
    ASSERT_EQ(slots.size(), 160u);
    for (int uim = 1; uim <= 160; ++uim) {
        const Sources sources = sourcesOf(uim);
        EXPECT_EQ(std::set<std::string>(sources.begin(), sources.end()).size(), 9u) << uim;
    }
}

// Each row holds one UIM from each LAB, and all 160 UIMs appear exactly once, so there are 40
// rows.
TEST(ATF1504UimTable, RowsHaveOneUimPerLab) {
    std::set<int> seen;
    for (const ATF1504UimRow& row : atf1504UimRows) {
        EXPECT_TRUE(isATF1504LabAUim(row.uimA)) << row.uimA;
        EXPECT_TRUE(isATF1504LabBUim(row.uimB)) << row.uimB;
        EXPECT_TRUE(isATF1504LabCUim(row.uimC)) << row.uimC;
        EXPECT_TRUE(isATF1504LabDUim(row.uimD)) << row.uimD;
        for (int uim : {row.uimA, row.uimB, row.uimC, row.uimD}) EXPECT_TRUE(seen.insert(uim).second) << uim;
    }
    EXPECT_EQ(seen.size(), 160u);
}

// UIM n shares its list with n + 80, and within each group of four the first two share with the
// next two, e.g. 1 with 3 and 2 with 4; the loop ends at 158 so that n + 2 stays within 160.
TEST(ATF1504UimTable, UimsThatShareTheirSources) {
    for (int uim = 1; uim <= 80; ++uim) EXPECT_EQ(sourcesOf(uim), sourcesOf(uim + 80)) << uim;
    for (int uim = 1; uim <= 158; ++uim) {
        if (uim % 4 == 1 || uim % 4 == 2) {
            EXPECT_EQ(sourcesOf(uim), sourcesOf(uim + 2)) << uim;
        }
    }
}

// UIM 4k+2 is UIM 4k+1 with macrocells renumbered under mask 59 and the dedicated pairs swapped.
// UIM n+40 is UIM n under mask 4 with the other pairing of the dedicated inputs.
TEST(ATF1504UimTable, MirrorRelations) {
    const std::map<std::string, std::string> pairSwap = {{"C2_PAD", "E1_PAD"}, {"R_PAD", "C1_PAD"}};
    for (int k = 0; k < 20; ++k) {
        Sources expected = sourcesOf(4 * k + 1);
        for (std::string& name : expected) name = mirrored(name, 59, pairSwap);
        EXPECT_EQ(sourcesOf(4 * k + 2), expected) << "UIM " << 4 * k + 2;
    }
    const std::map<std::string, std::string> halfSwap = {{"C2_PAD", "R_PAD"}, {"E1_PAD", "C1_PAD"}};
    for (int uim = 1; uim <= 40; ++uim) {
        Sources expected = sourcesOf(uim);
        for (std::string& name : expected) name = mirrored(name, 4, halfSwap);
        EXPECT_EQ(sourcesOf(uim + 40), expected) << "UIM " << uim + 40;
    }
}

// The expected counts sum to 64*3 + 64*2 + 4*3 + 28 = 360 names over the rows.
TEST(ATF1504UimTable, HowOftenEachSourceStands) {
    std::map<std::string, int> rows;
    for (const ATF1504UimRow& row : atf1504UimRows) {
        for (std::string_view name : row.slots) ++rows[std::string(name)];
    }
    for (int m = 1; m <= 64; ++m) {
        EXPECT_EQ(rows["MC" + std::to_string(m) + "_FB"], 3) << m;
        EXPECT_EQ(rows["M" + std::to_string(m) + "_PAD"], 2) << m;
    }
    for (const char* name : {"R_PAD", "C1_PAD", "C2_PAD", "E1_PAD"}) EXPECT_EQ(rows[name], 3) << name;
    EXPECT_EQ(rows["GND0"], 28);
    // 133 distinct keys means no name outside these macrocell, dedicated and GND0 names appears.
    EXPECT_EQ(rows.size(), 64u + 64u + 4u + 1u);
}

TEST(ATF1504UimTable, SelfTestsPassOnTheTable) {
    for (ATF1502LAB lab : {ATF1502LAB::A, ATF1502LAB::B, ATF1502LAB::C, ATF1502LAB::D}) {
        EXPECT_TRUE(checkATF1504LabUimTable(lab));
    }
    EXPECT_TRUE(checkATF1504UimTable());
}

TEST(ATF1504UimTable, SelfTestsRefuseAWrongEntryCount) {
    std::vector<ATF1504UimSource> copy(atf1504UimSourceTable.begin(), atf1504UimSourceTable.end());
    std::vector<ATF1504UimSource> eight = copy;
    // UIM 82 is in LAB C, so it is left with eight entries: the LAB C and whole-table checks fail
    // while LAB A is untouched.
    eight.erase(std::find_if(eight.begin(), eight.end(), [](const auto& e) { return e.uim == 82; }));
    EXPECT_FALSE(atf1504::checkLabUimTable(eight, ATF1502LAB::C));
    EXPECT_TRUE(atf1504::checkLabUimTable(eight, ATF1502LAB::A));
    EXPECT_FALSE(atf1504::checkUimTable(eight));

    std::vector<ATF1504UimSource> ten = copy;
    // UIM 3 is a LAB D UIM; a tenth entry there breaks both checks.
    ten.push_back({3, "GND0", 8});
    EXPECT_FALSE(atf1504::checkLabUimTable(ten, ATF1502LAB::D));
    EXPECT_FALSE(atf1504::checkUimTable(ten));

    std::vector<ATF1504UimSource> moved = copy;
    moved[0].uim = 160;  // UIM 1 has eight, UIM 160 ten
    EXPECT_FALSE(atf1504::checkLabUimTable(moved, ATF1502LAB::A));
    // The moved entry changes counts in two LABs at once, so both the LAB A and LAB B checks see
    // it.
    EXPECT_FALSE(atf1504::checkLabUimTable(moved, ATF1502LAB::B));
    EXPECT_FALSE(atf1504::checkUimTable(moved));
}

// The self-tests look at entry counts and multiplexer places only.
TEST(ATF1504UimTable, SelfTestsIgnoreSlotsAndNames) {
    std::vector<ATF1504UimSource> copy(atf1504UimSourceTable.begin(), atf1504UimSourceTable.end());
    copy[0].slot = 7;
    copy[1].source = "MC99_FB";
    // A repeated slot and an unknown macrocell name still pass, so those faults are caught by the
    // table comparisons above and not by these functions.
    EXPECT_TRUE(atf1504::checkUimTable(copy));
}

}  // namespace
