/*
 * Checks ATF1502FuseMap and the geometry helpers used with it. A map of exactly 16808 fuses starts
 * from a baseline: zeros for the product-term array 0..15359, twelve fixed configuration rows of
 * 80 fuses from 15360, ones from 16320 to 16749 and zeros from 16750. A map of any other size
 * starts all zero. set() rejects indices outside the map with out_of_range and logs only writes
 * that change a fuse. get() reads zero outside the map, and reset() returns both bits and log to
 * the construction state. The geometry tests pin how a macrocell's term gives a row, how a UIM
 * gives a column, and how their sum gives a fuse index.
 */
#include "atf_bitstream/atf1502_fuse_map.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "atf_bitstream/fuse_bit_array.h"
#include "fusedb/atf1502_fuse_database.h"

namespace {

std::string repeat(const std::string& unit, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += unit;
    return text;
}

// Counts set fuses through get() over the whole map, so it covers maps of any size.
int countOnes(const ATF1502FuseMap& map) {
    int ones = 0;
    for (std::uint64_t i = 0; i < map.size(); ++i) ones += map.get(i) ? 1 : 0;
    return ones;
}

// Returns the out_of_range text from set(), or "no exception" if the write was accepted.
std::string outOfRangeMessage(ATF1502FuseMap& map, std::uint64_t index) {
    try {
        map.set(index, true);
    } catch (const std::out_of_range& e) {
        return e.what();
    }
    return "no exception";
}

TEST(ATF1502FuseMap, ConfigurationRowBaselineFollowsTheRowTable) {
    // Columns 16..79 of rows 0..5 as the layout describes them.
    const std::string columns[6] = {
        std::string(64, '0'),
        std::string(64, '0'),
        repeat("0110", 16),
        std::string(32, '0') + std::string(32, '1'),
        repeat("0110", 8) + std::string(32, '1'),
        std::string(32, '0') + repeat("1001", 8),
    };
    // Each baseline row is 80 characters: 16 ones, then the 64 column characters above. Fuse 15360
    // + 80r + c is row r, column c.
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(atf1502ConfigRowBaseline[r], std::string(16, '1') + columns[r]) << "row " << r;
    }
}

TEST(ATF1502FuseMap, IspBaselineFollowsTheFuseTable) {
    ASSERT_EQ(atf1502IspBaseline.size(), 52U);
    // The 11 zeros of the 52-fuse ISP block. The other 41 fuses must be 1.
    const std::set<int> zeros = {16750, 16751, 16761, 16764, 16766, 16767, 16768, 16769, 16770, 16771, 16772};
    for (int fuse = 16750; fuse <= 16801; ++fuse) {
        EXPECT_EQ(atf1502IspBaseline[fuse - 16750], zeros.count(fuse) ? '0' : '1') << fuse;
    }
}

TEST(ATF1502FuseMap, NewMapHoldsTheBaseline) {
    const ATF1502FuseMap map(16808);
    EXPECT_EQ(map.size(), 16808U);
    EXPECT_TRUE(map.writes().empty());
    // 878 = 430 ones in 16320..16749 plus 224 in each LAB's six rows, where 16 + 16 + 48 + 48 + 64
    // + 32 = 224.
    EXPECT_EQ(countOnes(map), 878);
    // 15566 = 15520 + 46, which is row 2, column 46. That is position 30 of row 2's repeated 0110
    // pattern, a 1. 15376 is row 0's first configurable column, a 0.
    for (std::uint64_t fuse : {15360, 15566, 16319, 16320, 16749}) EXPECT_TRUE(map.get(fuse)) << fuse;
    for (std::uint64_t fuse : {15376, 16750, 16807}) EXPECT_FALSE(map.get(fuse)) << fuse;
    for (std::uint64_t fuse = 0; fuse <= 15359; ++fuse) ASSERT_FALSE(map.get(fuse)) << fuse;
    for (std::uint64_t fuse = 16320; fuse <= 16749; ++fuse) ASSERT_TRUE(map.get(fuse)) << fuse;
    for (std::uint64_t fuse = 16750; fuse <= 16807; ++fuse) ASSERT_FALSE(map.get(fuse)) << fuse;
    // LAB B's rows repeat LAB A's.
    for (std::uint64_t i = 0; i < 480; ++i) ASSERT_EQ(map.get(15360 + i), map.get(15840 + i)) << i;
}

// Every macrocell reads the same options out of the baseline.
TEST(ATF1502FuseMap, BaselineSelectsTheDefaultOptionsOfEveryMacrocell) {
    const char* const options[] = {
        "slew_rate:slow", "output_driver:push_pull", "low_power:off", "pt_power:off", "storage:latch",
        "gclk_mux:GCLK2", "pt4_func:clk",  "gclr_mux:GND",  "pt5_func:as",  "xor_a_mux:sum",
        "cas_mux:GND",    "xor_b_mux:VCC_pt12", "pt1_mux:sum", "pt2_mux:sum", "pt3_mux:sum",
        "pt4_mux:sum",    "pt5_mux:sum",  "fb_mux:comb",   "xor_invert:on", "reset:GND",
        "oe_mux:GND",     "o_mux:comb",   "dfast_mux:pt2", "d_mux:comb",
    };
    const ATF1502FuseDatabase database = buildATF1502FuseDatabase();
    const ATF1502FuseMap map(16808);
    // Every option listed must exist in all 32 macrocell groups, and each of its fuses must
    // already hold the option's value in a new map.
    for (int mc = 1; mc <= 32; ++mc) {
        const FuseOptionGroup& group = database.findMacrocellOptions(mc);
        for (const char* name : options) {
            const FuseOption* option = nullptr;
            for (const FuseOption& candidate : group.options) {
                if (candidate.name == name) {
                    option = &candidate;
                    break;
                }
            }
            ASSERT_NE(option, nullptr) << "MC" << mc << " " << name;
            for (std::size_t i = 0; i < option->fuses.size(); ++i) {
                EXPECT_EQ(map.get(static_cast<std::uint64_t>(option->fuses[i])), option->values[i])
                    << "MC" << mc << " " << name << " fuse " << option->fuses[i];
            }
        }
    }
}

TEST(ATF1502FuseMap, OtherSizesHoldOnlyZeros) {
    // 100 is included to show that a size far from 16808 is also accepted and left all zero.
    for (std::uint64_t count : {16807, 16809, 100}) {
        const ATF1502FuseMap map(count);
        EXPECT_EQ(map.size(), count);
        EXPECT_EQ(countOnes(map), 0) << count;
    }
}

TEST(ATF1502FuseMap, SetOutsideTheMapIsRefusedAndChangesNothing) {
    ATF1502FuseMap map(16808);
    // The message prints the index in full 64-bit decimal, so -1 appears as 18446744073709551615.
    EXPECT_EQ(outOfRangeMessage(map, 16808), "ATF1502 fuse index 16808 is outside the 16808-fuse map");
    EXPECT_EQ(outOfRangeMessage(map, static_cast<std::uint64_t>(-1)),
              "ATF1502 fuse index 18446744073709551615 is outside the 16808-fuse map");
    ATF1502FuseMap small(100);
    EXPECT_EQ(outOfRangeMessage(small, 100), "ATF1502 fuse index 100 is outside the 100-fuse map");
    // Refused writes leave both the log and the baseline untouched.
    EXPECT_TRUE(map.writes().empty());
    EXPECT_EQ(countOnes(map), 878);

    // 16807, the last index, is accepted. The log records its index and new value.
    map.set(16807, true);
    EXPECT_TRUE(map.get(16807));
    ASSERT_EQ(map.writes().size(), 1U);
    EXPECT_EQ(map.writes()[0].index, 16807);
    EXPECT_TRUE(map.writes()[0].value);
}

TEST(ATF1502FuseMap, GetOutsideTheMapReadsZero) {
    ATF1502FuseMap map(16808);
    for (std::uint64_t fuse = 16320; fuse <= 16749; ++fuse) ASSERT_TRUE(map.get(fuse));
    EXPECT_FALSE(map.get(16808));
    EXPECT_FALSE(map.get(1000000));
    EXPECT_FALSE(map.get(static_cast<std::uint64_t>(-1)));
}

TEST(ATF1502FuseMap, LogsOnlyChanges) {
    ATF1502FuseMap map(16808);
    // Writes that match the current value log nothing, even on a baseline 1.
    map.set(16320, true);  // already 1
    map.set(5, false);     // already 0
    EXPECT_TRUE(map.writes().empty());

    map.set(5, true);
    map.set(5, true);
    // Each real change is logged in order, so setting a fuse and then restoring it leaves two
    // entries.
    map.set(5, false);
    ASSERT_EQ(map.writes().size(), 2U);
    EXPECT_EQ(map.writes()[0].index, 5);
    EXPECT_TRUE(map.writes()[0].value);
    EXPECT_EQ(map.writes()[1].index, 5);
    EXPECT_FALSE(map.writes()[1].value);
    EXPECT_FALSE(map.get(5));
}

TEST(ATF1502FuseMap, ResetGivesBackANewMap) {
    ATF1502FuseMap map(16808);
    map.set(0, true);
    map.set(16320, false);
    map.set(16800, true);
    map.reset();
    EXPECT_TRUE(map.writes().empty());
    // reset() brings back the baseline for 16808 fuses and all zeros for other sizes.
    EXPECT_EQ(map.bits(), ATF1502FuseMap(16808).bits());

    ATF1502FuseMap other(100);
    other.set(3, true);
    other.reset();
    EXPECT_EQ(other.bits(), std::vector<bool>(100, false));
    EXPECT_TRUE(other.writes().empty());
}

TEST(ATF1502ProductTermGeometry, RowsOfTheWorkedExamples) {
    const struct {
        int mc, pt, row;
    } rows[] = {{1, 1, 384}, {1, 5, 0}, {2, 1, 480}, {2, 5, 864}, {3, 1, 1344}, {17, 1, 8064}, {32, 5, 15264}};
    for (const auto& r : rows) EXPECT_EQ(atf1502ProductTermRow(r.mc, r.pt), r.row) << r.mc << "/" << r.pt;
    // A macrocell outside 1..32 or a term outside 1..5 gives -1.
    EXPECT_EQ(atf1502ProductTermRow(0, 1), -1);
    EXPECT_EQ(atf1502ProductTermRow(33, 1), -1);
    EXPECT_EQ(atf1502ProductTermRow(1, 0), -1);
    EXPECT_EQ(atf1502ProductTermRow(1, 6), -1);
}

TEST(ATF1502ProductTermGeometry, RowsTileTheProductTermArray) {
    std::set<int> starts;
    for (int mc = 1; mc <= 32; ++mc) {
        for (int pt = 1; pt <= 5; ++pt) {
            const int row = atf1502ProductTermRow(mc, pt);
            // Each macrocell owns 5 rows of 96 = 480 fuses. The 160 distinct starts therefore tile
            // 0..15359, the last being 15359 - 95 = 15264.
            EXPECT_EQ(row % 96, 0);
            EXPECT_GE(row, (mc - 1) * 480);  // inside the macrocell's own 480 fuses
            EXPECT_LT(row, mc * 480);
            starts.insert(row);
        }
    }
    ASSERT_EQ(starts.size(), 160U);
    EXPECT_EQ(*starts.begin(), 0);
    EXPECT_EQ(*starts.rbegin(), 15359 - 95);
}

TEST(ATF1502ProductTermGeometry, ColumnsOfTheWorkedExamples) {
    const struct {
        int uim, trueColumn, complementColumn;
    } columns[] = {{1, 16, 17}, {2, 16, 17}, {3, 19, 18}, {4, 19, 18}, {5, 20, 21}, {79, 95, 94}, {80, 95, 94}};
    for (const auto& c : columns) {
        EXPECT_EQ(atf1502ProductTermColumn(c.uim, false), c.trueColumn) << c.uim;
        EXPECT_EQ(atf1502ProductTermColumn(c.uim, true), c.complementColumn) << c.uim;
    }
    for (int uim : {0, 81}) {
        EXPECT_EQ(atf1502ProductTermColumn(uim, false), -1);
        EXPECT_EQ(atf1502ProductTermColumn(uim, true), -1);
    }
    // 384 + 16 = 400 and 480 + 19 = 499 are fuse indices derived from this geometry.
    EXPECT_EQ(atf1502ProductTermRow(1, 1) + atf1502ProductTermColumn(1, false), 400);
    EXPECT_EQ(atf1502ProductTermRow(1, 1) + atf1502ProductTermColumn(1, true), 401);
    EXPECT_EQ(atf1502ProductTermRow(2, 1) + atf1502ProductTermColumn(3, false), 499);
}

TEST(ATF1502ProductTermGeometry, UimPairsShareOneColumnPair) {
    std::set<int> used;
    for (int j = 0; j < 40; ++j) {
        for (int uim : {2 * j + 1, 2 * j + 2}) {
            const std::set<int> pair = {atf1502ProductTermColumn(uim, false), atf1502ProductTermColumn(uim, true)};
            EXPECT_EQ(pair, (std::set<int>{16 + 2 * j, 17 + 2 * j})) << uim;
        }
        used.insert(atf1502ProductTermColumn(2 * j + 1, false));
        used.insert(atf1502ProductTermColumn(2 * j + 1, true));
    }
    // 40 pairs of 2 columns cover 16..95 with no overlap, 80 columns in all.
    EXPECT_EQ(used.size(), 80U);
    EXPECT_EQ(*used.begin(), 16);
    EXPECT_EQ(*used.rbegin(), 95);
}

TEST(ParseUimColumnName, ReadsTheUimNumber) {
    const struct {
        const char* name;
        int column;
    } cases[] = {
        {"UIM2_P", 0},   {"UIM3_x", 0},   {"UIM80_P", 39},  {"UIM2_N", 40}, {"UIM80_N", 79},
        {"UIM1_P", -1},  {"UIM81_P", -1}, {"UIM2", -1},     {"uim2_P", -1}, {"XUIM2_P", -1},
        {"UIM10_PN", 4}, {"UIM10_P_N", 44},
    };
    for (const auto& c : cases) EXPECT_EQ(parseUimColumnName(c.name), c.column) << c.name;
    // A name with no digits after UIM throws instead of returning -1.
    EXPECT_THROW(parseUimColumnName("UIM_P"), std::invalid_argument);
    EXPECT_THROW(parseUimColumnName("UIMx_P"), std::invalid_argument);
}

// Unlike ATF1502FuseMap, a FuseBitArray starts all 1. It ignores a set outside its size, reads 1
// there, and fill() sets every fuse back to 1.
TEST(FuseBitArray, StartsSetAndIgnoresIndicesOutsideIt) {
    FuseBitArray fuses(10);
    EXPECT_EQ(fuses.size(), 10U);
    for (std::uint32_t i = 0; i < 10; ++i) EXPECT_TRUE(fuses.get(i));
    fuses.set(3, false);
    fuses.set(10, false);
    EXPECT_FALSE(fuses.get(3));
    EXPECT_TRUE(fuses.get(10));
    EXPECT_EQ(fuses.size(), 10U);
    fuses.fill();
    EXPECT_TRUE(fuses.get(3));
}

}  // namespace
