// Where each ATF1504 product term lies in fuses 0..30719 and which column of
// its 96-fuse row connects a UIM line, true or complemented.
#pragma once

#include <array>

#include "atf_architecture/atf1502_lab.h"

inline constexpr int kATF1504ProductTermRowFuses = 96;

// The 7680-fuse block of each LAB; the block of LAB D comes before LAB C's.
struct ATF1504LabBlock {
    ATF1502LAB lab;
    int firstMacrocell;
    int lastMacrocell;
    int firstFuse;
};

inline constexpr std::array<ATF1504LabBlock, 4> atf1504LabBlocks = {{
    // LAB            macrocells  block
    {ATF1502LAB::A, 1, 16, 0},
    {ATF1502LAB::B, 17, 32, 7680},
    {ATF1502LAB::C, 33, 48, 23040},
    {ATF1502LAB::D, 49, 64, 15360},
}};

// Offsets of PT1..PT5 inside the 960 fuses of a macrocell pair: the two
// macrocells meet with their PT1 rows side by side.
inline constexpr std::array<int, 5> atf1504EvenPositionTermOffsets = {480, 576, 672, 768, 864};
inline constexpr std::array<int, 5> atf1504OddPositionTermOffsets = {384, 288, 192, 96, 0};

// First fuse of product term pt (1..5) of macrocell mc (1..64); -1 outside.
int atf1504ProductTermRow(int mc, int pt);
// Column of UIM u (1..160) in a product-term row, the complemented column one
// past the true one; -1 outside. The same for every LAB.
int atf1504ProductTermColumn(int uim, bool negated);
// (mc - 1) mod 16 for mc in 1..64; -1 outside.
int atf1504LabPosition(int mc);

// Self-test: the LAB's 80 rows tile its block exactly, and its 16 macrocell
// columns and 40 UIM column pairs cover the 96 columns once each.
bool checkATF1504LabProductTerms(ATF1502LAB lab);

namespace atf1504 {

using ProductTermRowFunction = int (*)(int mc, int pt);
using ProductTermColumnFunction = int (*)(int uim, bool negated);

// The self-test over given row and column functions, so that a damaged
// layout can be checked.
bool checkLabProductTerms(ATF1502LAB lab, ProductTermRowFunction row, ProductTermColumnFunction column);

}  // namespace atf1504
