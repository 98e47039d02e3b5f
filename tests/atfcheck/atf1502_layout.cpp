// The ATF1502 fuse layout, transcribed from the device's layout tables.
#include <array>
#include <string_view>

#include "atf_layout.h"

namespace atfcheck {
namespace {

// The 24 configuration cells of every macrocell, by option.
constexpr std::array<OptionRow, 55> kOptions{{
    {"slew_rate:fast", {{{3, 2}}}, "0"},
    {"slew_rate:slow", {{{3, 2}}}, "1"},
    {"output_driver:open_drain", {{{2, 1}}}, "1"},
    {"output_driver:push_pull", {{{2, 1}}}, "0"},
    {"low_power:off", {{{2, 2}}}, "0"},
    {"low_power:on", {{{2, 2}}}, "1"},
    {"pt_power:off", {{{2, 3}}}, "1"},
    {"pt_power:on", {{{2, 3}}}, "0"},
    {"storage:dff", {{{4, 1}}}, "1"},
    {"storage:latch", {{{4, 1}}}, "0"},
    {"gclk_mux:GCLK1", {{{3, 0}, {3, 1}}}, "11"},
    {"gclk_mux:GCLK2", {{{3, 0}, {3, 1}}}, "00"},
    {"gclk_mux:GCLK3", {{{3, 0}, {3, 1}}}, "10"},
    {"pt4_func:ce", {{{3, 3}}}, "0"},
    {"pt4_func:clk", {{{3, 3}}}, "1"},
    {"gclr_mux:GCLR", {{{4, 3}}}, "0"},
    {"gclr_mux:GND", {{{4, 3}}}, "1"},
    {"pt5_func:as", {{{5, 2}}}, "1"},
    {"pt5_func:oe", {{{5, 2}}}, "0"},
    {"xor_a_mux:VCC_pt2", {{{1, 0}}}, "1"},
    {"xor_a_mux:sum", {{{1, 0}}}, "0"},
    {"cas_mux:GND", {{{1, 0}}}, "0"},
    {"cas_mux:sum", {{{1, 0}}}, "1"},
    {"xor_b_mux:VCC_pt12", {{{1, 3}}}, "0"},
    {"xor_b_mux:ff_qn", {{{1, 3}}}, "1"},
    {"pt2_mux:sum", {{{1, 2}}}, "0"},
    {"pt2_mux:xor", {{{1, 2}}}, "1"},
    {"pt3_mux:ar", {{{0, 1}}}, "1"},
    {"pt3_mux:sum", {{{0, 1}}}, "0"},
    {"pt4_mux:clk_ce", {{{0, 0}}}, "1"},
    {"pt4_mux:sum", {{{0, 0}}}, "0"},
    {"pt5_mux:as_oe", {{{0, 2}}}, "1"},
    {"pt5_mux:sum", {{{0, 2}}}, "0"},
    {"fb_mux:comb", {{{2, 0}}}, "1"},
    {"fb_mux:sync", {{{2, 0}}}, "0"},
    {"xor_invert:off", {{{0, 3}}}, "1"},
    {"xor_invert:on", {{{0, 3}}}, "0"},
    {"reset:GND", {{{0, 3}}}, "0"},
    {"reset:VCC", {{{0, 3}}}, "1"},
    {"oe_mux:GND", {{{5, 0}, {5, 1}, {5, 3}}}, "000"},
    {"oe_mux:GOE1", {{{5, 0}, {5, 1}, {5, 3}}}, "001"},
    {"oe_mux:GOE2", {{{5, 0}, {5, 1}, {5, 3}}}, "100"},
    {"oe_mux:GOE3", {{{5, 0}, {5, 1}, {5, 3}}}, "101"},
    {"oe_mux:GOE4", {{{5, 0}, {5, 1}, {5, 3}}}, "010"},
    {"oe_mux:GOE5", {{{5, 0}, {5, 1}, {5, 3}}}, "011"},
    {"oe_mux:GOE6", {{{5, 0}, {5, 1}, {5, 3}}}, "110"},
    {"oe_mux:VCC_pt5", {{{5, 0}, {5, 1}, {5, 3}}}, "111"},
    {"o_mux:comb", {{{4, 2}}}, "1"},
    {"o_mux:sync", {{{4, 2}}}, "0"},
    {"d_mux:comb", {{{4, 0}}}, "1"},
    {"d_mux:fast", {{{4, 0}}}, "0"},
    {"dfast_mux:pad", {{{4, 2}}}, "0"},
    {"dfast_mux:pt2", {{{4, 2}}}, "1"},
    {"pt1_mux:flb", {{{1, 1}}}, "1"},
    {"pt1_mux:sum", {{{1, 1}}}, "0"},
}};

// The five sources of UIMs 2k - 1 and 2k (row k - 1), select codes 30, 29,
// 27, 23 and 15; code 31 selects nothing.
constexpr std::array<std::array<std::string_view, 5>, 40> kUimRows{{
    {"M22_PAD", "MC29_FB", "MC16_FB", "GND0", "C1_PAD"},
    {"MC31_FB", "MC30_FB", "M6_PAD", "GND0", "MC13_FB"},
    {"MC32_FB", "MC31_FB", "M8_PAD", "M5_PAD", "MC13_FB"},
    {"M21_PAD", "MC30_FB", "M6_PAD", "MC14_FB", "GND0"},
    {"MC32_FB", "M23_PAD", "M7_PAD", "MC14_FB", "GND0"},
    {"M23_PAD", "MC29_FB", "MC15_FB", "M5_PAD", "GND0"},
    {"M24_PAD", "MC31_FB", "M8_PAD", "MC15_FB", "GND0"},
    {"M22_PAD", "MC30_FB", "MC16_FB", "M7_PAD", "GND0"},
    {"M24_PAD", "M21_PAD", "MC16_FB", "MC15_FB", "C1_PAD"},
    {"MC32_FB", "MC29_FB", "MC14_FB", "GND0", "C1_PAD"},
    {"M18_PAD", "MC25_FB", "MC12_FB", "GND0", "E1_PAD"},
    {"MC27_FB", "MC26_FB", "M2_PAD", "GND0", "MC9_FB"},
    {"MC28_FB", "MC27_FB", "M4_PAD", "M1_PAD", "MC9_FB"},
    {"M17_PAD", "MC26_FB", "M2_PAD", "MC10_FB", "GND0"},
    {"MC28_FB", "M19_PAD", "M3_PAD", "MC10_FB", "GND0"},
    {"M19_PAD", "MC25_FB", "MC11_FB", "M1_PAD", "GND0"},
    {"M20_PAD", "MC27_FB", "M4_PAD", "MC11_FB", "GND0"},
    {"M18_PAD", "MC26_FB", "MC12_FB", "M3_PAD", "GND0"},
    {"M20_PAD", "M17_PAD", "MC12_FB", "MC11_FB", "E1_PAD"},
    {"MC28_FB", "MC25_FB", "MC10_FB", "GND0", "E1_PAD"},
    {"M15_PAD", "MC8_FB", "MC21_FB", "GND0", "R_PAD"},
    {"MC6_FB", "MC7_FB", "M31_PAD", "GND0", "MC24_FB"},
    {"MC5_FB", "MC6_FB", "M29_PAD", "M32_PAD", "MC24_FB"},
    {"M16_PAD", "MC7_FB", "M31_PAD", "MC23_FB", "GND0"},
    {"MC5_FB", "M14_PAD", "M30_PAD", "MC23_FB", "GND0"},
    {"M14_PAD", "MC8_FB", "MC22_FB", "M32_PAD", "GND0"},
    {"M13_PAD", "MC6_FB", "M29_PAD", "MC22_FB", "GND0"},
    {"M15_PAD", "MC7_FB", "MC21_FB", "M30_PAD", "GND0"},
    {"M13_PAD", "M16_PAD", "MC21_FB", "MC22_FB", "R_PAD"},
    {"MC5_FB", "MC8_FB", "MC23_FB", "GND0", "R_PAD"},
    {"M11_PAD", "MC4_FB", "MC17_FB", "GND0", "C2_PAD"},
    {"MC2_FB", "MC3_FB", "M27_PAD", "GND0", "MC20_FB"},
    {"MC1_FB", "MC2_FB", "M25_PAD", "M28_PAD", "MC20_FB"},
    {"M12_PAD", "MC3_FB", "M27_PAD", "MC19_FB", "GND0"},
    {"MC1_FB", "M10_PAD", "M26_PAD", "MC19_FB", "GND0"},
    {"M10_PAD", "MC4_FB", "MC18_FB", "M28_PAD", "GND0"},
    {"M9_PAD", "MC2_FB", "M25_PAD", "MC18_FB", "GND0"},
    {"M11_PAD", "MC3_FB", "MC17_FB", "M26_PAD", "GND0"},
    {"M9_PAD", "M12_PAD", "MC17_FB", "MC18_FB", "C2_PAD"},
    {"MC1_FB", "MC4_FB", "MC19_FB", "GND0", "C2_PAD"},
}};

// Select code for each column of kUimRows, by slot. Every code is 31 with one of its five bits
// cleared, and slot s clears bit s, so 30 picks slot 0 and 15 picks slot 4.
constexpr std::array<std::int32_t, 5> kSlotCodes{30, 29, 27, 23, 15};

// Four sources of each global output enable and their select codes.
struct GoeRoute {
    // Global output enable number, 1 to 6.
    std::int32_t goe;
    // Source name, in the same pad and feedback naming as kUimRows.
    std::string_view source;
    // Select code that picks this source, taken from the same one-bit-cleared set as kSlotCodes.
    std::int32_t code;
};
// Grouped by GOE, four routes each for GOE 1 to 6. goeSources filters this list by number, so its
// results keep this order.
constexpr std::array<GoeRoute, 24> kGoeRoutes{{
    {1, "M12_PAD", 29}, {1, "M28_PAD", 23}, {1, "MC1_FB", 30},  {1, "MC17_FB", 27},
    {2, "C2_PAD", 15},  {2, "M11_PAD", 30}, {2, "M27_PAD", 29}, {2, "MC19_FB", 27},
    {3, "M13_PAD", 30}, {3, "M29_PAD", 27}, {3, "MC8_FB", 29},  {3, "MC24_FB", 23},
    {4, "M15_PAD", 29}, {4, "M31_PAD", 23}, {4, "MC6_FB", 30},  {4, "MC22_FB", 27},
    {5, "E1_PAD", 15},  {5, "M18_PAD", 30}, {5, "M2_PAD", 29},  {5, "MC10_FB", 27},
    {6, "M23_PAD", 30}, {6, "M7_PAD", 27},  {6, "MC14_FB", 23}, {6, "MC30_FB", 29},
}};

// Odd macrocells run PT5 to PT1 upwards, even ones PT1 to PT5.
std::int32_t productTermRow(std::int32_t mc, std::int32_t pt) {
    // k is the 96-row slot inside the macrocell's 480-row band. An odd macrocell puts PT5 at slot
    // 0 and PT1 at slot 4, while an even one puts PT1 at slot 0.
    const std::int32_t k = mc % 2 == 1 ? 5 - pt : pt - 1;
    // Each macrocell takes 480 rows, five terms of 96. Macrocell 3 with PT2 gives k 3 and row 2 *
    // 480 + 288 = 1248, while macrocell 4 with PT2 gives k 1 and row 1536.
    return (mc - 1) * 480 + 96 * k;
}

// A LAB's 16 macrocells fill each configuration row from the middle outwards;
// odd places swap the columns of each pair.
std::int32_t configFuse(std::int32_t mc, Cell cell) {
    // Sixteen macrocells per LAB, so macrocells 1 to 16 give LAB 0 and 17 to 32 give LAB 1.
    const std::int32_t lab = (mc - 1) / 16;
    // Place of the macrocell inside its LAB, 0 to 15.
    const std::int32_t j = (mc - 1) % 16;
    // Slots 0 and 1 step leftwards from columns 46 and 47, and slots 2 and 3 step rightwards from
    // 48 and 49. Place 0 takes 46 to 49 and place 15 reaches 16 and 79, so every column stays
    // within 16 to 79.
    const std::array<std::int32_t, 4> even{46 - 2 * j, 47 - 2 * j, 48 + 2 * j, 49 + 2 * j};
    // For place 1 (macrocell 2), slots 0 to 3 land on 45, 44, 51 and 50.
    const std::array<std::int32_t, 4> odd{47 - 2 * j, 46 - 2 * j, 49 + 2 * j, 48 + 2 * j};
    // cell.slot indexes a four-entry array, so it must be 0 to 3.
    const std::int32_t column = (j % 2 == 0 ? even : odd)[static_cast<std::size_t>(cell.slot)];
    // A row is 80 fuses and a LAB's six rows take 480, so LAB 1 starts at 15840. Macrocell 1 with
    // row 3, slot 2 gives 15360 + 240 + 48 = 15648.
    return 15360 + 480 * lab + 80 * cell.row + column;
}

// Five fuses per UIM, placed downwards as u grows. UIM 1 starts at 16715 and UIM 80 at 16320, so
// UIM 1's field ends at 16719, just below the first GOE field.
std::int32_t uimFirstFuse(std::int32_t u) { return 16720 - 5 * u; }

// Both UIMs of a pair share one row of kUimRows, and each source is paired with the select code of
// its slot. u is taken as 1 to 80.
std::vector<CodedSource> uimSources(std::int32_t u) {
    std::vector<CodedSource> sources;
    const auto& row = kUimRows[static_cast<std::size_t>((u - 1) / 2)];
    for (std::size_t slot = 0; slot < row.size(); ++slot) {
        sources.push_back({kSlotCodes[slot], row[slot]});
    }
    return sources;
}

// Column pair j carries UIM 2j + 2 in the rows of LAB A (macrocells 1 to 16)
// and UIM 2j + 1 in those of LAB B: each LAB reads 40 of the 80 lines.
std::int32_t uimOfColumnPair(std::int32_t mc, std::int32_t pair) { return mc <= 16 ? 2 * pair + 2 : 2 * pair + 1; }

// The column is 16 + 2 * pair, shifted up by one for odd pairs: pair 0 gives 16, pair 1 gives 19
// and pair 2 gives 20. The macrocell argument is ignored.
std::int32_t trueColumnOfPair(std::int32_t, std::int32_t pair) { return 16 + 2 * pair + pair % 2; }

// Five fuses per GOE, ordered downwards. GOE 6 starts at 16720 and GOE 1 at 16745, so the six
// fields fill 16720 to 16749.
std::int32_t goeFirstFuse(std::int32_t n) { return 16720 + 5 * (6 - n); }

// Collects the routes of GOE n in table order. An n outside 1 to 6 yields an empty list.
std::vector<CodedSource> goeSources(std::int32_t n) {
    std::vector<CodedSource> sources;
    for (const GoeRoute& route : kGoeRoutes) {
        if (route.goe == n) {
            sources.push_back({route.code, route.source});
        }
    }
    return sources;
}

// One polarity fuse per GOE, from 16759 for GOE 1 down to 16754 for GOE 6.
std::int32_t goePolarityFuse(std::int32_t n) { return 16760 - n; }

}  // namespace

const AtfLayout& atf1502Layout() {
    // Built once, on the first call, as a function-local static and handed out by reference. Its
    // fields are filled by position, so their order must follow the members of AtfLayout; the
    // function arguments are the helpers above.
    static const AtfLayout layout{
        AtfFamily::ATF1502, "ATF1502AS", 16808, 32, 80, kOptions, 15360, 960, 16750, 16786, 16802, "M17_PAD", false,
        productTermRow, configFuse, uimFirstFuse, uimSources, uimOfColumnPair, trueColumnOfPair,
        goeFirstFuse, goeSources, goePolarityFuse,
    };
    return layout;
}

const AtfLayout& layoutOf(AtfFamily family) {
    // Any family other than ATF1502 gets the ATF1504 layout.
    return family == AtfFamily::ATF1502 ? atf1502Layout() : atf1504Layout();
}

}  // namespace atfcheck
