/*
 * Checks the ATF1504 global fuse layout. It covers six global output enable (GOE) multiplexers of
 * nine slots each and their polarity fuses, the global clear, and three global clocks, each with
 * one polarity fuse and two select fuses. It also covers five control flags, seven global flags
 * and a 16-fuse signature. Lookups return −1 for any number, slot or name outside their tables.
 * The atf1504::check* self tests run against both the real tables and copies broken in one place,
 * which they must refuse.
 */
#include "atf_architecture/atf1504_global_fuses.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(ATF1504GlobalFuses, GoeMultiplexerFuses) {
    const std::pair<int, int> cases[] = {{0, -1}, {1, 34080}, {2, 34089}, {6, 34125}, {7, -1}};
    // GOE n starts at 34080 + 9(n − 1), so GOE 6 starts at 34125; 0 and 7 give −1.
    for (auto [n, fuse] : cases) EXPECT_EQ(atf1504GoeMuxBase(n), fuse) << n;
    for (const ATF1504GoeRow& row : atf1504GoeRows) EXPECT_EQ(row.firstFuse, atf1504GoeMuxBase(row.goe));
}

TEST(ATF1504GlobalFuses, GoeSourceFuses) {
    const struct {
        int n;
        const char* source;
        int fuse;
    } cases[] = {
        {1, "E1_PAD", 34088}, {2, "C2_PAD", 34097}, {1, "GND0", 34080},    {6, "GND0", 34133},
        {3, "M46_PAD", 34098}, {5, "M64_PAD", 34122}, {4, "MC17_FB", 34109}, {1, "C2_PAD", -1},
        {2, "E1_PAD", -1},    {1, "e1_pad", -1},    {0, "GND0", -1},       {7, "E1_PAD", -1},
    };
    // A source's fuse is its GOE's base plus its slot, so GND0 in slot 8 of GOE 6 is 34125 + 8 =
    // 34133. A source absent from that GOE, a wrong case or a GOE outside 1..6 gives −1.
    for (const auto& c : cases) EXPECT_EQ(atf1504GoeSourceFuse(c.n, c.source), c.fuse) << c.n << " " << c.source;
}

// Each GOE has nine distinct names on slots 0..8; E1_PAD and C2_PAD have one GOE each.
TEST(ATF1504GlobalFuses, GoeTableStructure) {
    for (int n = 1; n <= 6; ++n) {
        std::set<int> slots;
        std::set<std::string> names;
        for (const ATF1504GoeSource& entry : atf1504GoeSourceTable) {
            if (entry.goe != n) continue;
            EXPECT_TRUE(slots.insert(entry.slot).second);
            EXPECT_TRUE(names.insert(std::string(entry.source)).second);
            EXPECT_EQ(atf1504GoeSourceFuse(n, entry.source), atf1504GoeMuxBase(n) + entry.slot);
        }
        EXPECT_EQ(slots, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8})) << n;
        EXPECT_EQ(names.size(), 9u) << n;
    }
    for (const char* pad : {"E1_PAD", "C2_PAD"}) {
        int goes = 0;
        for (int n = 1; n <= 6; ++n) goes += atf1504GoeSourceFuse(n, pad) != -1 ? 1 : 0;
        EXPECT_EQ(goes, 1) << pad;
    }
}

TEST(ATF1504GlobalFuses, PolarityClearAndClockFuses) {
    const std::pair<int, int> polarity[] = {{0, -1}, {1, 34138}, {6, 34143}, {7, -1}};
    // The polarity fuse of GOE n is 34137 + n.
    for (auto [n, fuse] : polarity) EXPECT_EQ(atf1504GoePolarityFuse(n), fuse) << n;
    EXPECT_EQ(atf1504GlobalClearFuse(), 34144);
    // Each clock takes three fuses starting at 34145: polarity at 34145 + 3(n − 1), then select
    // bits 0 and 1 in the next two. For example, clock 3 bit 1 is 34151 + 2 = 34153.
    const std::pair<int, int> clocks[] = {{0, -1}, {1, 34145}, {2, 34148}, {3, 34151}, {4, -1}};
    for (auto [n, fuse] : clocks) EXPECT_EQ(atf1504GlobalClockPolarityFuse(n), fuse) << n;
    const struct {
        int n, bit, fuse;
    } selects[] = {{1, 0, 34146}, {1, 1, 34147}, {2, 0, 34149}, {3, 1, 34153},
                   {1, 2, -1},    {1, -1, -1},   {0, 0, -1},    {4, 1, -1}};
    for (const auto& c : selects) EXPECT_EQ(atf1504GlobalClockSelectFuse(c.n, c.bit), c.fuse) << c.n << " " << c.bit;
}

TEST(ATF1504GlobalFuses, ClockSourceCodes) {
    const struct {
        int n;
        const char* pad;
        int code;
    } cases[] = {
        {1, "C1_PAD", 3},   {2, "C2_PAD", 1},   {3, "M64_PAD", 0},  {2, "C1_PAD", 3},  {1, "M64_PAD", 0},
        {1, "M63_PAD", -1}, {1, "c1_pad", -1},  {0, "C1_PAD", -1},  {4, "C2_PAD", -1},
    };
    // The code depends on the pad alone in every case tried: C1_PAD gives 3, C2_PAD 1 and M64_PAD
    // 0. Other pads, or clocks outside 1..3, give −1.
    for (const auto& c : cases) EXPECT_EQ(atf1504GlobalClockSourceCode(c.n, c.pad), c.code) << c.n << " " << c.pad;
}

TEST(ATF1504GlobalFuses, ControlFlagBits) {
    // Only a value of exactly 1 sets a flag bit; 2, 0 and −1 all give false.
    EXPECT_EQ(encodeControlFlagBits({1, 1, 1, 0, 0}), (std::array<bool, 5>{true, true, true, false, false}));
    EXPECT_EQ(encodeControlFlagBits({2, 1, 0, -1, 1}), (std::array<bool, 5>{false, true, false, false, true}));
}

TEST(ATF1504GlobalFuses, SignatureFuses) {
    const struct {
        int byte, bit, fuse;
    } cases[] = {{0, 7, 34170}, {0, 0, 34177}, {1, 7, 34178}, {1, 0, 34185},
                 {2, 0, -1},    {0, 8, -1},    {-1, 0, -1},   {0, -1, -1}};
    // Signature fuse = 34170 + 8 × byte + (7 − bit), so bit 7 of each byte comes first. Bytes
    // outside 0..1 and bits outside 0..7 give −1.
    for (const auto& c : cases) EXPECT_EQ(atf1504SignatureFuse(c.byte, c.bit), c.fuse) << c.byte << " " << c.bit;
}

// Builds a fuse image with just one element set, for checking single-bit encodings.
std::array<bool, 16> only(int element) {
    std::array<bool, 16> fuses{};
    fuses[element] = true;
    return fuses;
}

TEST(ATF1504GlobalFuses, SignatureEncoding) {
    // Bit b of byte y lands at element 8y + (7 − b), matching the fuse order, with byte 0 the low
    // byte: 0x0080 sets element 0 and 0x0100 sets element 15. For 0xA55A, the low byte 0x5A gives
    // 0,1,0,1,1,0,1,0 and the high byte 0xA5 gives 1,0,1,0,0,1,0,1.
    EXPECT_EQ(encodeATF1504Signature(0x0080), only(0));
    EXPECT_EQ(encodeATF1504Signature(0x0001), only(7));
    EXPECT_EQ(encodeATF1504Signature(0x8000), only(8));
    EXPECT_EQ(encodeATF1504Signature(0x0100), only(15));
    EXPECT_EQ(encodeATF1504Signature(0xA55A), (std::array<bool, 16>{0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1}));
    EXPECT_EQ(encodeATF1504Signature(0), (std::array<bool, 16>{}));
}

TEST(ATF1504GlobalFuses, SignatureRoundTrip) {
    // Every 16-bit value must survive an encode followed by a decode. ASSERT stops at the first
    // mismatch instead of reporting up to 65536 failures.
    for (int value = 0; value <= 0xFFFF; ++value) {
        ASSERT_EQ(decodeATF1504Signature(encodeATF1504Signature(static_cast<std::uint16_t>(value))), value);
    }
    std::array<bool, 16> all{};
    all.fill(true);
    EXPECT_EQ(decodeATF1504Signature(all), 65535);
}

TEST(ATF1504GlobalFuses, FlagFuseLists) {
    EXPECT_EQ(atf1504ControlFlagFuses, (std::array<int, 5>{34154, 34155, 34156, 34157, 34158}));
    EXPECT_EQ(atf1504GlobalFlagFuses, (std::array<int, 7>{34134, 34135, 34136, 34137, 34159, 34166, 34167}));
}

TEST(ATF1504GlobalFuses, SelfTestsPassOnTheTables) {
    EXPECT_TRUE(checkATF1504GlobalSources());
    EXPECT_TRUE(checkATF1504GlobalFlagFuses());
    EXPECT_TRUE(checkATF1504SignatureCodec());
    EXPECT_TRUE(checkATF1504ControlFuseNumbers());
}

TEST(ATF1504GlobalFuses, GlobalSourcesRefusesBrokenTables) {
    using atf1504::checkGlobalSources;
    const std::vector<ATF1504GoeSource> table(atf1504GoeSourceTable.begin(), atf1504GoeSourceTable.end());
    const std::vector<ATF1504GlobalClockPad> pads(atf1504GlobalClockPads.begin(), atf1504GlobalClockPads.end());

    std::vector<ATF1504GoeSource> broken = table;
    broken[10].slot = 2;  // GOE2 slot 1 onto slot 2
    EXPECT_FALSE(checkGlobalSources(broken, pads));
    broken = table;
    broken[3].slot = 9;
    EXPECT_FALSE(checkGlobalSources(broken, pads));
    broken = table;
    broken[53].goe = 7;
    EXPECT_FALSE(checkGlobalSources(broken, pads));
    broken = table;
    broken.pop_back();  // only 69 marks
    EXPECT_FALSE(checkGlobalSources(broken, pads));
    broken = table;
    // GND0 already sits in GOE 6 slot 8, so this extra entry duplicates an existing slot.
    broken.push_back({6, "GND0", 8});
    EXPECT_FALSE(checkGlobalSources(broken, pads));

    std::vector<ATF1504GlobalClockPad> swapped = pads;
    // Exchanging the codes of the first two clock pads, or renaming a pad, must both be caught.
    swapped[0].sourceCode = 1;
    swapped[1].sourceCode = 3;
    EXPECT_FALSE(checkGlobalSources(table, swapped));
    std::vector<ATF1504GlobalClockPad> renamed = pads;
    renamed[2].pad = "M63_PAD";
    EXPECT_FALSE(checkGlobalSources(table, renamed));
}

TEST(ATF1504GlobalFuses, FlagSelfTestsRefuseBrokenLists) {
    // Duplicates are refused wherever they appear in the list, and an empty list passes.
    EXPECT_FALSE(atf1504::checkGlobalFlagFuses(std::vector<int>{34134, 34135, 34136, 34137, 34159, 34166, 34134}));
    EXPECT_FALSE(atf1504::checkGlobalFlagFuses(std::vector<int>{34134, 34166, 34166}));
    EXPECT_TRUE(atf1504::checkGlobalFlagFuses(std::vector<int>{}));

    // Control fuses must be exactly the five consecutive numbers starting at 34154, in order;
    // swapped, shifted and short lists fail.
    EXPECT_FALSE(atf1504::checkControlFuseNumbers(std::vector<int>{34154, 34155, 34157, 34156, 34158}));
    EXPECT_FALSE(atf1504::checkControlFuseNumbers(std::vector<int>{34155, 34156, 34157, 34158, 34159}));
    EXPECT_FALSE(atf1504::checkControlFuseNumbers(std::vector<int>{34154, 34155, 34156, 34157}));
}

std::array<bool, 16> encodeBytesSwapped(std::uint16_t value) {
    // Swaps the two bytes before encoding, so each byte lands in the other half of the image.
    return encodeATF1504Signature(static_cast<std::uint16_t>((value << 8) | (value >> 8)));
}
int decodeLowByteOnly(const std::array<bool, 16>& fuses) { return decodeATF1504Signature(fuses) & 0xFF; }
int decodeWithHighBits(const std::array<bool, 16>& fuses) { return decodeATF1504Signature(fuses) | 0x30000; }

TEST(ATF1504GlobalFuses, SignatureSelfTestRefusesABrokenCodec) {
    EXPECT_FALSE(atf1504::checkSignatureCodec(encodeBytesSwapped, decodeATF1504Signature));
    EXPECT_FALSE(atf1504::checkSignatureCodec(encodeATF1504Signature, decodeLowByteOnly));
    // Only the low 16 bits of the decoded value count.
    EXPECT_TRUE(atf1504::checkSignatureCodec(encodeATF1504Signature, decodeWithHighBits));
}

}  // namespace
