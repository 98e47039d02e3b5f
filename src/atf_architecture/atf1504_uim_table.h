// The ATF1504 switch matrix: 160 UIM lines, 40 per LAB, each a nine-input
// one-cold multiplexer with sources fixed by the device.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "atf_architecture/atf1502_lab.h"

// One input of one UIM multiplexer.
struct ATF1504UimSource {
    int uim = 0;              // 1..160
    std::string_view source;  // a switch-matrix source name, or "GND0"
    int slot = 0;             // 0..8
};

// Nine sources, in slot order, that four UIMs (one per LAB) carry alike.
struct ATF1504UimRow {
    int uimA = 0;
    int uimB = 0;
    int uimC = 0;
    int uimD = 0;
    std::array<std::string_view, 9> slots;
};

inline constexpr int kATF1504UimCount = 160;
inline constexpr int kATF1504UimSlots = 9;

// "GND0" is wired to ground and names no design signal.
inline constexpr std::array<ATF1504UimRow, 40> atf1504UimRows = {{
    //  A    B    C    D      slot 0     slot 1     slot 2     slot 3     slot 4     slot 5     slot 6     slot 7     slot 8
    {  1,  81,  83,   3, {"M9_PAD",  "MC2_FB",  "M11_PAD", "MC24_FB", "M31_PAD", "MC40_FB", "M48_PAD", "M60_PAD", "MC51_FB"}},
    {  4,  84,  82,   2, {"M52_PAD", "MC59_FB", "M50_PAD", "MC45_FB", "M38_PAD", "MC29_FB", "M21_PAD", "M1_PAD",  "MC10_FB"}},
    {  5,  85,  87,   7, {"M46_PAD", "MC3_FB",  "M29_PAD", "MC22_FB", "M32_PAD", "MC38_FB", "M60_PAD", "MC52_FB", "GND0"}},
    {  8,  88,  86,   6, {"M23_PAD", "MC58_FB", "M40_PAD", "MC47_FB", "M37_PAD", "MC31_FB", "M1_PAD",  "MC9_FB",  "GND0"}},
    {  9,  89,  91,  11, {"M59_PAD", "MC4_FB",  "MC21_FB", "MC23_FB", "M30_PAD", "MC37_FB", "M48_PAD", "MC52_FB", "GND0"}},
    { 12,  92,  90,  10, {"M2_PAD",  "MC57_FB", "MC48_FB", "MC46_FB", "M39_PAD", "MC32_FB", "M21_PAD", "MC9_FB",  "GND0"}},
    { 13,  93,  95,  15, {"MC1_FB",  "MC3_FB",  "M11_PAD", "MC22_FB", "M30_PAD", "MC39_FB", "M58_PAD", "M47_PAD", "MC51_FB"}},
    { 16,  96,  94,  14, {"MC60_FB", "MC58_FB", "M50_PAD", "MC47_FB", "M39_PAD", "MC30_FB", "M3_PAD",  "M22_PAD", "MC10_FB"}},
    { 17,  97,  99,  19, {"M57_PAD", "MC1_FB",  "M10_PAD", "MC21_FB", "M31_PAD", "MC37_FB", "MC49_FB", "GND0",    "MC51_FB"}},
    { 20, 100,  98,  18, {"M4_PAD",  "MC60_FB", "M51_PAD", "MC48_FB", "M38_PAD", "MC32_FB", "MC12_FB", "GND0",    "MC10_FB"}},
    { 21, 101, 103,  23, {"M46_PAD", "MC1_FB",  "M12_PAD", "MC23_FB", "MC39_FB", "MC40_FB", "M58_PAD", "MC50_FB", "GND0"}},
    { 24, 104, 102,  22, {"M23_PAD", "MC60_FB", "M49_PAD", "MC46_FB", "MC30_FB", "MC29_FB", "M3_PAD",  "MC11_FB", "GND0"}},
    { 25, 105, 107,  27, {"M9_PAD",  "MC4_FB",  "M10_PAD", "MC23_FB", "M45_PAD", "MC38_FB", "M47_PAD", "MC50_FB", "C2_PAD"}},
    { 28, 108, 106,  26, {"M52_PAD", "MC57_FB", "M51_PAD", "MC46_FB", "M24_PAD", "MC31_FB", "M22_PAD", "MC11_FB", "E1_PAD"}},
    { 29, 109, 111,  31, {"M59_PAD", "MC2_FB",  "M29_PAD", "MC21_FB", "M45_PAD", "MC39_FB", "MC49_FB", "MC52_FB", "GND0"}},
    { 32, 112, 110,  30, {"M2_PAD",  "MC59_FB", "M40_PAD", "MC48_FB", "M24_PAD", "MC30_FB", "MC12_FB", "MC9_FB",  "GND0"}},
    { 33, 113, 115,  35, {"M57_PAD", "MC3_FB",  "M12_PAD", "MC24_FB", "M32_PAD", "MC37_FB", "MC49_FB", "GND0",    "C2_PAD"}},
    { 36, 116, 114,  34, {"M4_PAD",  "MC58_FB", "M49_PAD", "MC45_FB", "M37_PAD", "MC32_FB", "MC12_FB", "GND0",    "E1_PAD"}},
    { 37, 117, 119,  39, {"MC2_FB",  "MC4_FB",  "MC22_FB", "MC24_FB", "MC38_FB", "MC40_FB", "MC50_FB", "GND0",    "C2_PAD"}},
    { 40, 120, 118,  38, {"MC59_FB", "MC57_FB", "MC47_FB", "MC45_FB", "MC31_FB", "MC29_FB", "MC11_FB", "GND0",    "E1_PAD"}},
    { 41, 121, 123,  43, {"M13_PAD", "MC6_FB",  "M15_PAD", "MC20_FB", "M27_PAD", "MC36_FB", "M44_PAD", "M64_PAD", "MC55_FB"}},
    { 44, 124, 122,  42, {"M56_PAD", "MC63_FB", "M54_PAD", "MC41_FB", "M34_PAD", "MC25_FB", "M17_PAD", "M5_PAD",  "MC14_FB"}},
    { 45, 125, 127,  47, {"M42_PAD", "MC7_FB",  "M25_PAD", "MC18_FB", "M28_PAD", "MC34_FB", "M64_PAD", "MC56_FB", "GND0"}},
    { 48, 128, 126,  46, {"M19_PAD", "MC62_FB", "M36_PAD", "MC43_FB", "M33_PAD", "MC27_FB", "M5_PAD",  "MC13_FB", "GND0"}},
    { 49, 129, 131,  51, {"M63_PAD", "MC8_FB",  "MC17_FB", "MC19_FB", "M26_PAD", "MC33_FB", "M44_PAD", "MC56_FB", "GND0"}},
    { 52, 132, 130,  50, {"M6_PAD",  "MC61_FB", "MC44_FB", "MC42_FB", "M35_PAD", "MC28_FB", "M17_PAD", "MC13_FB", "GND0"}},
    { 53, 133, 135,  55, {"MC5_FB",  "MC7_FB",  "M15_PAD", "MC18_FB", "M26_PAD", "MC35_FB", "M62_PAD", "M43_PAD", "MC55_FB"}},
    { 56, 136, 134,  54, {"MC64_FB", "MC62_FB", "M54_PAD", "MC43_FB", "M35_PAD", "MC26_FB", "M7_PAD",  "M18_PAD", "MC14_FB"}},
    { 57, 137, 139,  59, {"M61_PAD", "MC5_FB",  "M14_PAD", "MC17_FB", "M27_PAD", "MC33_FB", "MC53_FB", "GND0",    "MC55_FB"}},
    { 60, 140, 138,  58, {"M8_PAD",  "MC64_FB", "M55_PAD", "MC44_FB", "M34_PAD", "MC28_FB", "MC16_FB", "GND0",    "MC14_FB"}},
    { 61, 141, 143,  63, {"M42_PAD", "MC5_FB",  "M16_PAD", "MC19_FB", "MC35_FB", "MC36_FB", "M62_PAD", "MC54_FB", "GND0"}},
    { 64, 144, 142,  62, {"M19_PAD", "MC64_FB", "M53_PAD", "MC42_FB", "MC26_FB", "MC25_FB", "M7_PAD",  "MC15_FB", "GND0"}},
    { 65, 145, 147,  67, {"M13_PAD", "MC8_FB",  "M14_PAD", "MC19_FB", "M41_PAD", "MC34_FB", "M43_PAD", "MC54_FB", "R_PAD"}},
    { 68, 148, 146,  66, {"M56_PAD", "MC61_FB", "M55_PAD", "MC42_FB", "M20_PAD", "MC27_FB", "M18_PAD", "MC15_FB", "C1_PAD"}},
    { 69, 149, 151,  71, {"M63_PAD", "MC6_FB",  "M25_PAD", "MC17_FB", "M41_PAD", "MC35_FB", "MC53_FB", "MC56_FB", "GND0"}},
    { 72, 152, 150,  70, {"M6_PAD",  "MC63_FB", "M36_PAD", "MC44_FB", "M20_PAD", "MC26_FB", "MC16_FB", "MC13_FB", "GND0"}},
    { 73, 153, 155,  75, {"M61_PAD", "MC7_FB",  "M16_PAD", "MC20_FB", "M28_PAD", "MC33_FB", "MC53_FB", "GND0",    "R_PAD"}},
    { 76, 156, 154,  74, {"M8_PAD",  "MC62_FB", "M53_PAD", "MC41_FB", "M33_PAD", "MC28_FB", "MC16_FB", "GND0",    "C1_PAD"}},
    { 77, 157, 159,  79, {"MC6_FB",  "MC8_FB",  "MC18_FB", "MC20_FB", "MC34_FB", "MC36_FB", "MC54_FB", "GND0",    "R_PAD"}},
    { 80, 160, 158,  78, {"MC63_FB", "MC61_FB", "MC43_FB", "MC41_FB", "MC27_FB", "MC25_FB", "MC15_FB", "GND0",    "C1_PAD"}},
}};

namespace atf1504 {

constexpr std::array<ATF1504UimSource, 1440> expandUimRows() {
    std::array<ATF1504UimSource, 1440> table{};
    std::size_t next = 0;
    for (int uim = 1; uim <= kATF1504UimCount; ++uim) {
        for (const ATF1504UimRow& row : atf1504UimRows) {
            if (row.uimA != uim && row.uimB != uim && row.uimC != uim && row.uimD != uim) continue;
            for (int slot = 0; slot < kATF1504UimSlots; ++slot) {
                table[next++] = ATF1504UimSource{uim, row.slots[slot], slot};
            }
        }
    }
    return table;
}

}  // namespace atf1504

// The 1440 entries of all 160 UIMs, in UIM then slot order.
inline constexpr std::array<ATF1504UimSource, 1440> atf1504UimSourceTable = atf1504::expandUimRows();

// LAB membership; false outside 1..160.
bool isATF1504LabAUim(int uim);
bool isATF1504LabBUim(int uim);
bool isATF1504LabCUim(int uim);
bool isATF1504LabDUim(int uim);

// First of the UIM's nine multiplexer fuses; -1 outside 1..160.
int atf1504UimMuxBase(int uim);
// The fuse that selects source into the UIM (exact, case-sensitive name);
// -1 when the UIM is outside 1..160 or cannot carry the source.
int atf1504UimSourceFuse(int uim, std::string_view source);
bool canATF1504UimSelect(int uim, std::string_view source);
// Entries of the UIM in the source table: 9, or 0 outside 1..160.
int countATF1504UimSources(int uim);

// Self-tests of the multiplexer places and the entry counts of the table;
// they do not look at slots or names.
bool checkATF1504LabUimTable(ATF1502LAB lab);
bool checkATF1504UimTable();

namespace atf1504 {

// The self-tests over a given table, so that a damaged copy can be checked.
bool checkLabUimTable(std::span<const ATF1504UimSource> table, ATF1502LAB lab);
bool checkUimTable(std::span<const ATF1504UimSource> table);

}  // namespace atf1504
