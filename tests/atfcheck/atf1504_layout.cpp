// The ATF1504 fuse layout, transcribed from the device's layout tables.
#include <array>
#include <string_view>

#include "atf_layout.h"

namespace atfcheck {
namespace {

// Holds the same 55 option keys as the ATF1502 table, on different cells. Some cells carry two
// options: xor_invert and reset share cell {0, 2}, xor_a_mux and cas_mux share {1, 1}, and
// dfast_mux and o_mux share {4, 3}, so setting one of a pair also sets the other. Here the oe_mux
// codes count up in binary from GOE1 to GOE6.
constexpr std::array<OptionRow, 55> kOptions{{
    {"pt_power:off", {{{2, 2}}}, "1"},
    {"pt_power:on", {{{2, 2}}}, "0"},
    {"pt1_mux:flb", {{{1, 0}}}, "1"},
    {"pt1_mux:sum", {{{1, 0}}}, "0"},
    {"pt2_mux:sum", {{{1, 3}}}, "0"},
    {"pt2_mux:xor", {{{1, 3}}}, "1"},
    {"pt3_mux:ar", {{{0, 0}}}, "1"},
    {"pt3_mux:sum", {{{0, 0}}}, "0"},
    {"gclr_mux:GCLR", {{{4, 2}}}, "0"},
    {"gclr_mux:GND", {{{4, 2}}}, "1"},
    {"pt4_mux:clk_ce", {{{0, 1}}}, "1"},
    {"pt4_mux:sum", {{{0, 1}}}, "0"},
    {"pt4_func:ce", {{{3, 2}}}, "0"},
    {"pt4_func:clk", {{{3, 2}}}, "1"},
    {"gclk_mux:GCLK1", {{{3, 0}, {3, 1}}}, "11"},
    {"gclk_mux:GCLK2", {{{3, 0}, {3, 1}}}, "00"},
    {"gclk_mux:GCLK3", {{{3, 0}, {3, 1}}}, "01"},
    {"pt5_mux:as_oe", {{{0, 3}}}, "1"},
    {"pt5_mux:sum", {{{0, 3}}}, "0"},
    {"pt5_func:as", {{{5, 3}}}, "1"},
    {"pt5_func:oe", {{{5, 3}}}, "0"},
    {"xor_a_mux:VCC_pt2", {{{1, 1}}}, "1"},
    {"xor_a_mux:sum", {{{1, 1}}}, "0"},
    {"xor_b_mux:VCC_pt12", {{{1, 2}}}, "0"},
    {"xor_b_mux:ff_qn", {{{1, 2}}}, "1"},
    {"cas_mux:GND", {{{1, 1}}}, "0"},
    {"cas_mux:sum", {{{1, 1}}}, "1"},
    {"xor_invert:off", {{{0, 2}}}, "1"},
    {"xor_invert:on", {{{0, 2}}}, "0"},
    {"d_mux:comb", {{{4, 1}}}, "1"},
    {"d_mux:fast", {{{4, 1}}}, "0"},
    {"dfast_mux:pad", {{{4, 3}}}, "0"},
    {"dfast_mux:pt2", {{{4, 3}}}, "1"},
    {"storage:dff", {{{4, 0}}}, "1"},
    {"storage:latch", {{{4, 0}}}, "0"},
    {"reset:GND", {{{0, 2}}}, "0"},
    {"reset:VCC", {{{0, 2}}}, "1"},
    {"fb_mux:comb", {{{2, 1}}}, "1"},
    {"fb_mux:sync", {{{2, 1}}}, "0"},
    {"o_mux:comb", {{{4, 3}}}, "1"},
    {"o_mux:sync", {{{4, 3}}}, "0"},
    {"oe_mux:GND", {{{5, 0}, {5, 1}, {5, 2}}}, "000"},
    {"oe_mux:GOE1", {{{5, 0}, {5, 1}, {5, 2}}}, "001"},
    {"oe_mux:GOE2", {{{5, 0}, {5, 1}, {5, 2}}}, "010"},
    {"oe_mux:GOE3", {{{5, 0}, {5, 1}, {5, 2}}}, "011"},
    {"oe_mux:GOE4", {{{5, 0}, {5, 1}, {5, 2}}}, "100"},
    {"oe_mux:GOE5", {{{5, 0}, {5, 1}, {5, 2}}}, "101"},
    {"oe_mux:GOE6", {{{5, 0}, {5, 1}, {5, 2}}}, "110"},
    {"oe_mux:VCC_pt5", {{{5, 0}, {5, 1}, {5, 2}}}, "111"},
    {"slew_rate:fast", {{{3, 3}}}, "0"},
    {"slew_rate:slow", {{{3, 3}}}, "1"},
    {"output_driver:open_drain", {{{2, 0}}}, "1"},
    {"output_driver:push_pull", {{{2, 0}}}, "0"},
    {"low_power:off", {{{2, 3}}}, "0"},
    {"low_power:on", {{{2, 3}}}, "1"},
}};

// Each row of sources is carried by one UIM of each LAB; slot s is fuse s of
// the UIM's nine.
struct UimRow {
    // Number of the UIM that carries this row in each LAB.
    std::array<std::int32_t, 4> uims;  // LAB A, B, C, D
    // The nine sources. A source's index here is also its select code in uimSources.
    std::array<std::string_view, 9> slots;
};
// Forty rows of four carriers give UIM numbers 1 to 160. Each carrier agrees with labOfUim, so row
// 1 puts UIM 1 in LAB A, 81 in B, 83 in C and 3 in D.
constexpr std::array<UimRow, 40> kUimRows{{
    {{1, 81, 83, 3}, {"M9_PAD", "MC2_FB", "M11_PAD", "MC24_FB", "M31_PAD", "MC40_FB", "M48_PAD", "M60_PAD", "MC51_FB"}},
    {{4, 84, 82, 2}, {"M52_PAD", "MC59_FB", "M50_PAD", "MC45_FB", "M38_PAD", "MC29_FB", "M21_PAD", "M1_PAD", "MC10_FB"}},
    {{5, 85, 87, 7}, {"M46_PAD", "MC3_FB", "M29_PAD", "MC22_FB", "M32_PAD", "MC38_FB", "M60_PAD", "MC52_FB", "GND0"}},
    {{8, 88, 86, 6}, {"M23_PAD", "MC58_FB", "M40_PAD", "MC47_FB", "M37_PAD", "MC31_FB", "M1_PAD", "MC9_FB", "GND0"}},
    {{9, 89, 91, 11}, {"M59_PAD", "MC4_FB", "MC21_FB", "MC23_FB", "M30_PAD", "MC37_FB", "M48_PAD", "MC52_FB", "GND0"}},
    {{12, 92, 90, 10}, {"M2_PAD", "MC57_FB", "MC48_FB", "MC46_FB", "M39_PAD", "MC32_FB", "M21_PAD", "MC9_FB", "GND0"}},
    {{13, 93, 95, 15}, {"MC1_FB", "MC3_FB", "M11_PAD", "MC22_FB", "M30_PAD", "MC39_FB", "M58_PAD", "M47_PAD", "MC51_FB"}},
    {{16, 96, 94, 14}, {"MC60_FB", "MC58_FB", "M50_PAD", "MC47_FB", "M39_PAD", "MC30_FB", "M3_PAD", "M22_PAD", "MC10_FB"}},
    {{17, 97, 99, 19}, {"M57_PAD", "MC1_FB", "M10_PAD", "MC21_FB", "M31_PAD", "MC37_FB", "MC49_FB", "GND0", "MC51_FB"}},
    {{20, 100, 98, 18}, {"M4_PAD", "MC60_FB", "M51_PAD", "MC48_FB", "M38_PAD", "MC32_FB", "MC12_FB", "GND0", "MC10_FB"}},
    {{21, 101, 103, 23}, {"M46_PAD", "MC1_FB", "M12_PAD", "MC23_FB", "MC39_FB", "MC40_FB", "M58_PAD", "MC50_FB", "GND0"}},
    {{24, 104, 102, 22}, {"M23_PAD", "MC60_FB", "M49_PAD", "MC46_FB", "MC30_FB", "MC29_FB", "M3_PAD", "MC11_FB", "GND0"}},
    {{25, 105, 107, 27}, {"M9_PAD", "MC4_FB", "M10_PAD", "MC23_FB", "M45_PAD", "MC38_FB", "M47_PAD", "MC50_FB", "C2_PAD"}},
    {{28, 108, 106, 26}, {"M52_PAD", "MC57_FB", "M51_PAD", "MC46_FB", "M24_PAD", "MC31_FB", "M22_PAD", "MC11_FB", "E1_PAD"}},
    {{29, 109, 111, 31}, {"M59_PAD", "MC2_FB", "M29_PAD", "MC21_FB", "M45_PAD", "MC39_FB", "MC49_FB", "MC52_FB", "GND0"}},
    {{32, 112, 110, 30}, {"M2_PAD", "MC59_FB", "M40_PAD", "MC48_FB", "M24_PAD", "MC30_FB", "MC12_FB", "MC9_FB", "GND0"}},
    {{33, 113, 115, 35}, {"M57_PAD", "MC3_FB", "M12_PAD", "MC24_FB", "M32_PAD", "MC37_FB", "MC49_FB", "GND0", "C2_PAD"}},
    {{36, 116, 114, 34}, {"M4_PAD", "MC58_FB", "M49_PAD", "MC45_FB", "M37_PAD", "MC32_FB", "MC12_FB", "GND0", "E1_PAD"}},
    {{37, 117, 119, 39}, {"MC2_FB", "MC4_FB", "MC22_FB", "MC24_FB", "MC38_FB", "MC40_FB", "MC50_FB", "GND0", "C2_PAD"}},
    {{40, 120, 118, 38}, {"MC59_FB", "MC57_FB", "MC47_FB", "MC45_FB", "MC31_FB", "MC29_FB", "MC11_FB", "GND0", "E1_PAD"}},
    {{41, 121, 123, 43}, {"M13_PAD", "MC6_FB", "M15_PAD", "MC20_FB", "M27_PAD", "MC36_FB", "M44_PAD", "M64_PAD", "MC55_FB"}},
    {{44, 124, 122, 42}, {"M56_PAD", "MC63_FB", "M54_PAD", "MC41_FB", "M34_PAD", "MC25_FB", "M17_PAD", "M5_PAD", "MC14_FB"}},
    {{45, 125, 127, 47}, {"M42_PAD", "MC7_FB", "M25_PAD", "MC18_FB", "M28_PAD", "MC34_FB", "M64_PAD", "MC56_FB", "GND0"}},
    {{48, 128, 126, 46}, {"M19_PAD", "MC62_FB", "M36_PAD", "MC43_FB", "M33_PAD", "MC27_FB", "M5_PAD", "MC13_FB", "GND0"}},
    {{49, 129, 131, 51}, {"M63_PAD", "MC8_FB", "MC17_FB", "MC19_FB", "M26_PAD", "MC33_FB", "M44_PAD", "MC56_FB", "GND0"}},
    {{52, 132, 130, 50}, {"M6_PAD", "MC61_FB", "MC44_FB", "MC42_FB", "M35_PAD", "MC28_FB", "M17_PAD", "MC13_FB", "GND0"}},
    {{53, 133, 135, 55}, {"MC5_FB", "MC7_FB", "M15_PAD", "MC18_FB", "M26_PAD", "MC35_FB", "M62_PAD", "M43_PAD", "MC55_FB"}},
    {{56, 136, 134, 54}, {"MC64_FB", "MC62_FB", "M54_PAD", "MC43_FB", "M35_PAD", "MC26_FB", "M7_PAD", "M18_PAD", "MC14_FB"}},
    {{57, 137, 139, 59}, {"M61_PAD", "MC5_FB", "M14_PAD", "MC17_FB", "M27_PAD", "MC33_FB", "MC53_FB", "GND0", "MC55_FB"}},
    {{60, 140, 138, 58}, {"M8_PAD", "MC64_FB", "M55_PAD", "MC44_FB", "M34_PAD", "MC28_FB", "MC16_FB", "GND0", "MC14_FB"}},
    {{61, 141, 143, 63}, {"M42_PAD", "MC5_FB", "M16_PAD", "MC19_FB", "MC35_FB", "MC36_FB", "M62_PAD", "MC54_FB", "GND0"}},
    {{64, 144, 142, 62}, {"M19_PAD", "MC64_FB", "M53_PAD", "MC42_FB", "MC26_FB", "MC25_FB", "M7_PAD", "MC15_FB", "GND0"}},
    {{65, 145, 147, 67}, {"M13_PAD", "MC8_FB", "M14_PAD", "MC19_FB", "M41_PAD", "MC34_FB", "M43_PAD", "MC54_FB", "R_PAD"}},
    {{68, 148, 146, 66}, {"M56_PAD", "MC61_FB", "M55_PAD", "MC42_FB", "M20_PAD", "MC27_FB", "M18_PAD", "MC15_FB", "C1_PAD"}},
    {{69, 149, 151, 71}, {"M63_PAD", "MC6_FB", "M25_PAD", "MC17_FB", "M41_PAD", "MC35_FB", "MC53_FB", "MC56_FB", "GND0"}},
    {{72, 152, 150, 70}, {"M6_PAD", "MC63_FB", "M36_PAD", "MC44_FB", "M20_PAD", "MC26_FB", "MC16_FB", "MC13_FB", "GND0"}},
    {{73, 153, 155, 75}, {"M61_PAD", "MC7_FB", "M16_PAD", "MC20_FB", "M28_PAD", "MC33_FB", "MC53_FB", "GND0", "R_PAD"}},
    {{76, 156, 154, 74}, {"M8_PAD", "MC62_FB", "M53_PAD", "MC41_FB", "M33_PAD", "MC28_FB", "MC16_FB", "GND0", "C1_PAD"}},
    {{77, 157, 159, 79}, {"MC6_FB", "MC8_FB", "MC18_FB", "MC20_FB", "MC34_FB", "MC36_FB", "MC54_FB", "GND0", "R_PAD"}},
    {{80, 160, 158, 78}, {"MC63_FB", "MC61_FB", "MC43_FB", "MC41_FB", "MC27_FB", "MC25_FB", "MC15_FB", "GND0", "C1_PAD"}},
}};

// Sources of GOE 1 to 6, one row each. As in kUimRows, the index within a row is the select code.
constexpr std::array<std::array<std::string_view, 9>, 6> kGoeSlots{{
    {"GND0", "M51_PAD", "M40_PAD", "MC46_FB", "M24_PAD", "MC30_FB", "M3_PAD", "MC11_FB", "E1_PAD"},
    {"M57_PAD", "MC4_FB", "M11_PAD", "MC24_FB", "M30_PAD", "MC40_FB", "GND0", "MC52_FB", "C2_PAD"},
    {"M46_PAD", "MC1_FB", "MC3_FB", "M11_PAD", "MC21_FB", "M30_PAD", "GND0", "MC49_FB", "MC51_FB"},
    {"M14_PAD", "M25_PAD", "MC17_FB", "MC20_FB", "M41_PAD", "MC33_FB", "MC36_FB", "M62_PAD", "GND0"},
    {"MC5_FB", "M16_PAD", "M25_PAD", "MC19_FB", "M41_PAD", "MC35_FB", "M64_PAD", "MC53_FB", "GND0"},
    {"M19_PAD", "MC62_FB", "M53_PAD", "MC41_FB", "M35_PAD", "MC25_FB", "M17_PAD", "M5_PAD", "GND0"},
}};

// Gives 0 to 3 for macrocells 1 to 64, sixteen to a LAB.
std::int32_t labOf(std::int32_t mc) { return (mc - 1) / 16; }

// Bit 1 of a UIM number splits each group of four between two LABs.
std::int32_t labOfUim(std::int32_t u) {
    // UIMs 81 to 160 belong to LABs B and C, and UIMs 1 to 80 to LABs A and D.
    const bool high = u > 80;
    const bool bit1 = (u & 2) != 0;
    // UIM 3 (low, bit 1 set) falls in LAB D, UIM 81 (high, bit 1 clear) in LAB B, and UIM 83 in
    // LAB C.
    return high ? (bit1 ? 2 : 1) : (bit1 ? 3 : 0);
}

// The LAB blocks of the product-term array lie in the order A, B, D, C; in a
// block the pairs of macrocells run downwards and meet at their PT1 rows.
std::int32_t productTermRow(std::int32_t mc, std::int32_t pt) {
    // Block starts indexed by LAB A, B, C, D. 7680 is 16 macrocells of 480 rows, and C's block
    // starts after D's.
    constexpr std::array<std::int32_t, 4> kBlock{0, 7680, 23040, 15360};
    // Place in the LAB, 0 to 15; an even place is an odd macrocell.
    const std::int32_t i = (mc - 1) % 16;
    // Two neighbouring places share 960 rows. The odd place puts PT5 at 0 and PT1 at 384, and the
    // even place puts PT1 at 480 and PT5 at 864, so both PT1 rows sit next to each other in the
    // middle.
    const std::int32_t offset = i % 2 == 0 ? 480 + 96 * (pt - 1) : 96 * (5 - pt);
    // Pair 0 sits in the last 960 rows of the block and pair 7 in the first. Macrocell 1 with PT1
    // gives 6720 + 480 = 7200, macrocell 2 with PT1 gives 6720 + 384 = 7104, and macrocell 17 with
    // PT1 adds LAB B's 7680 to reach 14880.
    return kBlock[static_cast<std::size_t>(labOf(mc))] + 960 * (7 - i / 2) + offset;
}

std::int32_t configFuse(std::int32_t mc, Cell cell) {
    // Two LABs share each 160-fuse configuration row, A and D in the left half and B and C in the
    // right. A and B fill 30720 to 31679 and D and C fill 31680 to 32639, which ends just below
    // the first UIM fuse.
    constexpr std::array<std::int32_t, 4> kBase{30720, 30800, 31760, 31680};
    const std::int32_t k = (mc - 1) % 16;
    const std::int32_t p = k % 2;
    // Slots 0 and 1 step rightwards from 16 and 17, and slots 2 and 3 step leftwards from 78 and
    // 79, with each pair swapped at odd places. Place 0 gives 16, 17, 78, 79; place 1 gives 19,
    // 18, 77, 76; place 15 gives 47, 46, 49, 48.
    const std::array<std::int32_t, 4> columns{16 + 2 * k + p, 17 + 2 * k - p, 78 - 2 * k + p, 79 - 2 * k - p};
    // Macrocell 1 with row 3, slot 3 gives 30720 + 480 + 79 = 31279, and macrocell 17 shifts by 80
    // into the right half.
    return kBase[static_cast<std::size_t>(labOf(mc))] + 160 * cell.row + columns[static_cast<std::size_t>(cell.slot)];
}

// Nine fuses per UIM, in rising order. UIM 1 starts at 32640 and UIM 160 at 34071, so the block
// ends at 34079, just before the GOE fields.
std::int32_t uimFirstFuse(std::int32_t u) { return 32640 + 9 * (u - 1); }

// Scans every carrier of every row, and each match adds that row's nine sources with their slot
// index as select code. A UIM number not in the table yields an empty list.
std::vector<CodedSource> uimSources(std::int32_t u) {
    std::vector<CodedSource> sources;
    for (const UimRow& row : kUimRows) {
        for (const std::int32_t carrier : row.uims) {
            if (carrier == u) {
                for (std::size_t slot = 0; slot < row.slots.size(); ++slot) {
                    sources.push_back({static_cast<std::int32_t>(slot), row.slots[slot]});
                }
            }
        }
    }
    return sources;
}

// The UIM's true column, from its number: 16 + 4j + 2x.
std::int32_t uimTrueColumn(std::int32_t u) { return 16 + 4 * (((u - 1) % 80) / 4) + 2 * (u % 2 == 0 ? 1 : 0); }

// Returns the first UIM, scanning upwards, whose LAB is the macrocell's and whose true column is
// 16 + 2 * pair, or 0 if none matches. In LAB A, pair 0 gives UIM 1 (column 16), pair 1 gives UIM
// 4 (column 18) and pair 2 gives UIM 5 (column 20).
std::int32_t uimOfColumnPair(std::int32_t mc, std::int32_t pair) {
    for (std::int32_t u = 1; u <= 160; ++u) {
        if (labOfUim(u) == labOf(mc) && uimTrueColumn(u) == 16 + 2 * pair) {
            return u;
        }
    }
    return 0;
}

// Unlike the ATF1502, every pair uses its even column, 16 to 94 for pairs 0 to 39. The macrocell
// argument is ignored.
std::int32_t trueColumnOfPair(std::int32_t, std::int32_t pair) { return 16 + 2 * pair; }

// Nine fuses per GOE, in rising order, from GOE 1 at 34080 to GOE 6 at 34125, ending at 34133.
std::int32_t goeFirstFuse(std::int32_t n) { return 34080 + 9 * (n - 1); }

// n must be 1 to 6. As for the UIMs, the slot index is the select code.
std::vector<CodedSource> goeSources(std::int32_t n) {
    std::vector<CodedSource> sources;
    const auto& slots = kGoeSlots[static_cast<std::size_t>(n - 1)];
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        sources.push_back({static_cast<std::int32_t>(slot), slots[slot]});
    }
    return sources;
}

// One polarity fuse per GOE, from 34138 for GOE 1 up to 34143 for GOE 6.
std::int32_t goePolarityFuse(std::int32_t n) { return 34137 + n; }

}  // namespace

const AtfLayout& atf1504Layout() {
    // Built once, on the first call, and returned by reference. The fields are positional, in
    // AtfLayout's member order, with this file's helpers as the function arguments.
    static const AtfLayout layout{
        AtfFamily::ATF1504, "ATF1504AS", 34192, 64, 160, kOptions, 30720, 1920, 34134, 34170, 34186, "M64_PAD", true,
        productTermRow, configFuse, uimFirstFuse, uimSources, uimOfColumnPair, trueColumnOfPair,
        goeFirstFuse, goeSources, goePolarityFuse,
    };
    return layout;
}

}  // namespace atfcheck
