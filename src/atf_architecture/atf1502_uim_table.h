// The ATF1502 switch matrix: 80 UIMs, each a five-source selector set by five
// select fuses (16320..16719), and the first-fit allocation over them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

using UimSelectBits = std::array<bool, 5>;  // fuse firstSelectFuse + i is element i

// One selectable source of a UIM.
struct UimSource {
    std::string_view name;
    UimSelectBits selectBits{};
};

struct ATF1502UimLocation {
    std::int32_t uim = 0;              // 1..80
    std::int32_t firstSelectFuse = 0;  // 16720 - 5 * uim
    std::array<UimSource, 6> sources;  // slot 0 is "GND1"
};

// The five sources of slots 1..5 that the two UIMs of one pair both offer.
struct ATF1502UimPairRow {
    std::int32_t oddUim = 0;
    std::int32_t evenUim = 0;
    std::array<std::string_view, 5> slots;
};

inline constexpr std::int32_t kATF1502UimCount = 80;

// "GND1" (every UIM's slot 0, all select fuses 1) selects nothing; "GND0" is
// wired to ground. Neither names a design signal.
inline constexpr std::array<ATF1502UimPairRow, 40> atf1502UimPairRows = {{
    // UIMs     slot 1     slot 2     slot 3     slot 4     slot 5
    { 1,  2, {"M22_PAD", "MC29_FB", "MC16_FB", "GND0",    "C1_PAD"}},
    { 3,  4, {"MC31_FB", "MC30_FB", "M6_PAD",  "GND0",    "MC13_FB"}},
    { 5,  6, {"MC32_FB", "MC31_FB", "M8_PAD",  "M5_PAD",  "MC13_FB"}},
    { 7,  8, {"M21_PAD", "MC30_FB", "M6_PAD",  "MC14_FB", "GND0"}},
    { 9, 10, {"MC32_FB", "M23_PAD", "M7_PAD",  "MC14_FB", "GND0"}},
    {11, 12, {"M23_PAD", "MC29_FB", "MC15_FB", "M5_PAD",  "GND0"}},
    {13, 14, {"M24_PAD", "MC31_FB", "M8_PAD",  "MC15_FB", "GND0"}},
    {15, 16, {"M22_PAD", "MC30_FB", "MC16_FB", "M7_PAD",  "GND0"}},
    {17, 18, {"M24_PAD", "M21_PAD", "MC16_FB", "MC15_FB", "C1_PAD"}},
    {19, 20, {"MC32_FB", "MC29_FB", "MC14_FB", "GND0",    "C1_PAD"}},
    {21, 22, {"M18_PAD", "MC25_FB", "MC12_FB", "GND0",    "E1_PAD"}},
    {23, 24, {"MC27_FB", "MC26_FB", "M2_PAD",  "GND0",    "MC9_FB"}},
    {25, 26, {"MC28_FB", "MC27_FB", "M4_PAD",  "M1_PAD",  "MC9_FB"}},
    {27, 28, {"M17_PAD", "MC26_FB", "M2_PAD",  "MC10_FB", "GND0"}},
    {29, 30, {"MC28_FB", "M19_PAD", "M3_PAD",  "MC10_FB", "GND0"}},
    {31, 32, {"M19_PAD", "MC25_FB", "MC11_FB", "M1_PAD",  "GND0"}},
    {33, 34, {"M20_PAD", "MC27_FB", "M4_PAD",  "MC11_FB", "GND0"}},
    {35, 36, {"M18_PAD", "MC26_FB", "MC12_FB", "M3_PAD",  "GND0"}},
    {37, 38, {"M20_PAD", "M17_PAD", "MC12_FB", "MC11_FB", "E1_PAD"}},
    {39, 40, {"MC28_FB", "MC25_FB", "MC10_FB", "GND0",    "E1_PAD"}},
    {41, 42, {"M15_PAD", "MC8_FB",  "MC21_FB", "GND0",    "R_PAD"}},
    {43, 44, {"MC6_FB",  "MC7_FB",  "M31_PAD", "GND0",    "MC24_FB"}},
    {45, 46, {"MC5_FB",  "MC6_FB",  "M29_PAD", "M32_PAD", "MC24_FB"}},
    {47, 48, {"M16_PAD", "MC7_FB",  "M31_PAD", "MC23_FB", "GND0"}},
    {49, 50, {"MC5_FB",  "M14_PAD", "M30_PAD", "MC23_FB", "GND0"}},
    {51, 52, {"M14_PAD", "MC8_FB",  "MC22_FB", "M32_PAD", "GND0"}},
    {53, 54, {"M13_PAD", "MC6_FB",  "M29_PAD", "MC22_FB", "GND0"}},
    {55, 56, {"M15_PAD", "MC7_FB",  "MC21_FB", "M30_PAD", "GND0"}},
    {57, 58, {"M13_PAD", "M16_PAD", "MC21_FB", "MC22_FB", "R_PAD"}},
    {59, 60, {"MC5_FB",  "MC8_FB",  "MC23_FB", "GND0",    "R_PAD"}},
    {61, 62, {"M11_PAD", "MC4_FB",  "MC17_FB", "GND0",    "C2_PAD"}},
    {63, 64, {"MC2_FB",  "MC3_FB",  "M27_PAD", "GND0",    "MC20_FB"}},
    {65, 66, {"MC1_FB",  "MC2_FB",  "M25_PAD", "M28_PAD", "MC20_FB"}},
    {67, 68, {"M12_PAD", "MC3_FB",  "M27_PAD", "MC19_FB", "GND0"}},
    {69, 70, {"MC1_FB",  "M10_PAD", "M26_PAD", "MC19_FB", "GND0"}},
    {71, 72, {"M10_PAD", "MC4_FB",  "MC18_FB", "M28_PAD", "GND0"}},
    {73, 74, {"M9_PAD",  "MC2_FB",  "M25_PAD", "MC18_FB", "GND0"}},
    {75, 76, {"M11_PAD", "MC3_FB",  "MC17_FB", "M26_PAD", "GND0"}},
    {77, 78, {"M9_PAD",  "M12_PAD", "MC17_FB", "MC18_FB", "C2_PAD"}},
    {79, 80, {"MC1_FB",  "MC4_FB",  "MC19_FB", "GND0",    "C2_PAD"}},
}};

namespace atf1502 {

constexpr ATF1502UimLocation uimLocation(const ATF1502UimPairRow& row, std::int32_t uim) {
    ATF1502UimLocation location{uim, 16720 - 5 * uim, {}};
    location.sources[0] = UimSource{"GND1", {true, true, true, true, true}};
    // Slot k clears select fuse k - 1 and leaves the other four at 1.
    for (std::size_t k = 1; k <= 5; ++k) {
        UimSource source{row.slots[k - 1], {true, true, true, true, true}};
        source.selectBits[k - 1] = false;
        location.sources[k] = source;
    }
    return location;
}

// Even UIMs first, then odd: the order in which the allocator hands them out.
constexpr std::array<ATF1502UimLocation, 80> storedUimTable() {
    std::array<ATF1502UimLocation, 80> table{};
    std::size_t next = 0;
    for (const ATF1502UimPairRow& row : atf1502UimPairRows) table[next++] = uimLocation(row, row.evenUim);
    for (const ATF1502UimPairRow& row : atf1502UimPairRows) table[next++] = uimLocation(row, row.oddUim);
    return table;
}

}  // namespace atf1502

// UIMs 2, 4, ..., 80, then 1, 3, ..., 79. Fixed before the program runs and
// never changed.
inline constexpr std::array<ATF1502UimLocation, 80> atf1502UimTable = atf1502::storedUimTable();

// The select code of source (exact name) in that UIM: true with the UIM's
// first select fuse and the five fuse values; false, leaving both untouched,
// when the UIM does not exist or does not offer the source.
bool atf1502UimSourceCode(std::int32_t uim, std::string_view source, std::int32_t& firstSelectFuse,
                          UimSelectBits& selectBits);

// The first UIM in stored order that is not in usedUims and offers source.
// The caller appends the UIM to its used list and writes the code. False,
// leaving the out-parameters untouched, when there is none.
bool allocateATF1502Uim(std::string_view source, const std::vector<std::int32_t>& usedUims, std::int32_t& uim,
                        std::int32_t& firstSelectFuse, UimSelectBits& selectBits);

// Whether any UIM can select the source.
bool canRouteATF1502Source(std::string_view source);

// The entry of a UIM; std::runtime_error "UIM location not found" when none.
const ATF1502UimLocation& findATF1502Uim(std::int32_t uim);
