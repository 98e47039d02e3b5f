/*
 * Checks where the ATF1504 product terms sit in the fuse array. atf1504ProductTermRow gives the
 * first fuse of a 96-fuse row for each of the five terms of the 64 macrocells.
 * atf1504ProductTermColumn gives the column within a row for a UIM and its polarity, and both
 * return −1 outside their ranges. checkATF1504LabProductTerms checks one LAB's layout.
 * atf1504::checkLabProductTerms takes the row and column functions as parameters, so versions
 * altered in one place can be passed to it.
 */
#include "atf_architecture/atf1504_product_terms.h"

#include <gtest/gtest.h>

#include <vector>

#include "atf_architecture/atf1504_uim_table.h"

namespace {

constexpr ATF1502LAB kLabs[] = {ATF1502LAB::A, ATF1502LAB::B, ATF1502LAB::C, ATF1502LAB::D};

TEST(ATF1504ProductTerms, Rows) {
    const struct {
        int mc, pt, row;
    } cases[] = {
        {1, 1, 7200},   {1, 2, 7296},   {1, 3, 7392},   {1, 4, 7488},  {1, 5, 7584},   {2, 1, 7104},
        {2, 2, 7008},   {2, 3, 6912},   {2, 4, 6816},   {2, 5, 6720},  {15, 1, 480},   {15, 5, 864},
        {16, 1, 384},   {16, 5, 0},     {17, 1, 14880}, {32, 5, 7680}, {33, 1, 30240}, {48, 5, 23040},
        {49, 1, 22560}, {64, 5, 15360}, {0, 1, -1},     {65, 1, -1},   {1, 0, -1},     {1, 6, -1},
        {-1, 1, -1},
    };
    // Rows step by 96. Odd macrocells climb (macrocell 1 runs from 7200 to 7584) and even ones
    // descend (macrocell 2 runs from 7104 to 6720). The LAB A block spans 0..7679, with macrocell
    // 16 term 5 at row 0.
    for (const auto& c : cases) EXPECT_EQ(atf1504ProductTermRow(c.mc, c.pt), c.row) << c.mc << " PT" << c.pt;
}

// The 320 rows tile the whole product-term array, each LAB inside its block.
TEST(ATF1504ProductTerms, RowsTileTheArray) {
    // The 30720 fuses form four LAB blocks of 16 × 5 × 96 = 7680. Each fuse may be claimed by at
    // most one row, so 320 rows of 96 fuses fill the array exactly.
    std::vector<int> owner(30720, 0);
    for (int mc = 1; mc <= 64; ++mc) {
        const ATF1504LabBlock& block = atf1504LabBlocks[(mc - 1) / 16];
        ASSERT_GE(mc, block.firstMacrocell);
        ASSERT_LE(mc, block.lastMacrocell);
        for (int pt = 1; pt <= 5; ++pt) {
            const int row = atf1504ProductTermRow(mc, pt);
            ASSERT_EQ(row % 96, 0);
            ASSERT_GE(row, block.firstFuse);
            ASSERT_LT(row, block.firstFuse + 7680);
            for (int fuse = row; fuse < row + 96; ++fuse) ASSERT_EQ(owner[fuse]++, 0) << fuse;
        }
    }
}

TEST(ATF1504ProductTerms, Columns) {
    const struct {
        int uim;
        bool negated;
        int column;
    } cases[] = {
        {1, false, 16},  {1, true, 17},   {3, false, 16},  {2, false, 18},   {4, false, 18},
        {5, false, 20},  {5, true, 21},   {79, false, 92}, {80, false, 94},  {80, true, 95},
        {81, false, 16}, {82, false, 18}, {83, true, 17},  {160, true, 95},  {0, false, -1},
        {0, true, -1},   {161, false, -1}, {-3, true, -1},
    };
    // The column is 16 + 2k for the plain input and 17 + 2k for its complement, where k is the
    // UIM's source row. UIMs 1 and 3 share k = 0, UIM 80 gives columns 94 and 95, and UIM numbers
    // run up to 160.
    for (const auto& c : cases) EXPECT_EQ(atf1504ProductTermColumn(c.uim, c.negated), c.column) << c.uim;
}

// The UIMs of source row k use columns 16 + 2k and 17 + 2k.
TEST(ATF1504ProductTerms, ColumnsFollowTheSourceRows) {
    for (std::size_t k = 0; k < atf1504UimRows.size(); ++k) {
        const ATF1504UimRow& row = atf1504UimRows[k];
        for (int uim : {row.uimA, row.uimB, row.uimC, row.uimD}) {
            EXPECT_EQ(atf1504ProductTermColumn(uim, false), 16 + 2 * static_cast<int>(k)) << uim;
            EXPECT_EQ(atf1504ProductTermColumn(uim, true), 17 + 2 * static_cast<int>(k)) << uim;
        }
    }
}

TEST(ATF1504ProductTerms, LabPosition) {
    // The position within the LAB is (mc − 1) mod 16, so 40 gives 7; numbers outside 1..64 give
    // −1.
    const std::pair<int, int> cases[] = {{1, 0}, {16, 15}, {17, 0}, {40, 7}, {64, 15}, {0, -1}, {65, -1}};
    for (auto [mc, position] : cases) EXPECT_EQ(atf1504LabPosition(mc), position) << mc;
}

TEST(ATF1504ProductTerms, SelfTestPassesForEveryLab) {
    for (ATF1502LAB lab : kLabs) EXPECT_TRUE(checkATF1504LabProductTerms(lab));
}

// Broken layouts, each wrong in one place.
int rowOverlapping(int mc, int pt) {
    // Each wrapper changes one answer. The faults are: a term reusing another term's row, a row
    // off its 96-fuse boundary, a LAB B row inside LAB A's block (7584), a missing row, a UIM
    // taking columns 16 and 17 that another UIM uses, a column below 16, and a column at 96, past
    // the end of the row.
    return mc == 2 && pt == 5 ? atf1504ProductTermRow(2, 4) : atf1504ProductTermRow(mc, pt);
}
int rowShifted(int mc, int pt) { return atf1504ProductTermRow(mc, pt) + (mc == 16 && pt == 5 ? 1 : 0); }
int rowOutsideBlock(int mc, int pt) { return mc == 17 && pt == 1 ? 7680 - 96 : atf1504ProductTermRow(mc, pt); }
int rowMissing(int mc, int pt) { return mc == 64 && pt == 3 ? -1 : atf1504ProductTermRow(mc, pt); }
int columnColliding(int uim, bool negated) {
    return uim == 84 ? 16 + (negated ? 1 : 0) : atf1504ProductTermColumn(uim, negated);
}
int columnOnMacrocell(int uim, bool negated) {
    return uim == 2 && !negated ? 15 : atf1504ProductTermColumn(uim, negated);
}
int columnBeyondRow(int uim, bool negated) {
    return uim == 80 && negated ? 96 : atf1504ProductTermColumn(uim, negated);
}

TEST(ATF1504ProductTerms, SelfTestRefusesBrokenLayouts) {
    using atf1504::checkLabProductTerms;
    EXPECT_FALSE(checkLabProductTerms(ATF1502LAB::A, rowOverlapping, atf1504ProductTermColumn));
    EXPECT_FALSE(checkLabProductTerms(ATF1502LAB::A, rowShifted, atf1504ProductTermColumn));
    EXPECT_FALSE(checkLabProductTerms(ATF1502LAB::B, rowOutsideBlock, atf1504ProductTermColumn));
    EXPECT_FALSE(checkLabProductTerms(ATF1502LAB::D, rowMissing, atf1504ProductTermColumn));
    EXPECT_FALSE(checkLabProductTerms(ATF1502LAB::B, atf1504ProductTermRow, columnColliding));
    EXPECT_FALSE(checkLabProductTerms(ATF1502LAB::D, atf1504ProductTermRow, columnOnMacrocell));
    EXPECT_FALSE(checkLabProductTerms(ATF1502LAB::A, atf1504ProductTermRow, columnBeyondRow));
    // A fault in one LAB leaves the others passing.
    EXPECT_TRUE(checkLabProductTerms(ATF1502LAB::C, rowOverlapping, columnColliding));
}

}  // namespace
