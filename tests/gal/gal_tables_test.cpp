/*
 * Checks the GAL pin-to-column tables and fuse layouts for shape, then sweeps every pin of each
 * device and mode through the encoder and the separately written decoder. The V8 tables are
 * checked per mode by expectColumnTableShape, and the GAL22V10B table and its row offsets are
 * checked inline. The V8 layouts are checked as a chain of fuse offsets. The sweep puts a lone
 * input on each pin in turn and counts the pins the encoder accepts; that count must match the
 * number of column pairs the tables give each array.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/gal_devices.h"
#include "gal/gal_tables.h"
#include "gal_fuse_decoder.h"
#include "gal_netlist_fixtures.h"

namespace {

using galcheck::GalDevice;
using galtest::input;
using galtest::netlist;

// For every mode, each row's pin must be its 1-based index. Each mapped column must be even,
// inside the array width and unused by any other pin. Pins the mode does not route give kNoColumn
// and are skipped.
template <std::size_t Pins>
void expectColumnTableShape(const std::array<gal::PinColumnRow, Pins>& table, std::int32_t width,
                            std::size_t columnsPerMode) {
    for (const GalMode mode : {GalMode::SIMPLE, GalMode::COMPLEX, GalMode::REGISTERED}) {
        std::set<std::int32_t> seen;
        for (std::size_t i = 0; i < Pins; ++i) {
            EXPECT_EQ(table[i].pin, static_cast<std::int32_t>(i + 1));
            const std::int32_t column = gal::pinColumn(table, mode, table[i].pin);
            if (column != gal::kNoColumn) {
                // An even column is the uninverted half of a pair, and the odd column after it
                // carries the complement, so two pins must never share a pair.
                EXPECT_EQ(column % 2, 0) << "pin " << table[i].pin;
                EXPECT_LT(column, width);
                EXPECT_TRUE(seen.insert(column).second) << "column " << column << " twice";
            }
        }
        // Every column pair of the array carries one pin.
        EXPECT_EQ(seen.size(), columnsPerMode);
    }
    // Pin numbers just outside 1..Pins must look up as kNoColumn rather than read past the table.
    EXPECT_EQ(gal::pinColumn(table, GalMode::COMPLEX, 0), gal::kNoColumn);
    EXPECT_EQ(gal::pinColumn(table, GalMode::COMPLEX, static_cast<std::int32_t>(Pins) + 1), gal::kNoColumn);
}

// 32 columns hold 16 pairs and 40 hold 20, so every pair is used in every mode. The GAL22V10B
// table has no modes and must give 22 distinct even columns, one pair each of a 44-fuse row.
TEST(GalTables, ColumnTablesCoverEachColumnPairOnce) {
    expectColumnTableShape(gal::gal16v8PinColumn, 32, 16);
    expectColumnTableShape(gal::gal20v8PinColumn, 40, 20);
    std::set<std::int32_t> seen;
    for (const std::int32_t column : gal::gal22v10PinColumn) {
        if (column != gal::kNoColumn) {
            EXPECT_EQ(column % 2, 0);
            EXPECT_TRUE(seen.insert(column).second);
        }
    }
    EXPECT_EQ(seen.size(), 22U);
}

// Each OLMC's first row must equal row 1 plus the row counts of all OLMCs before it. This way the
// blocks leave no gap or overlap and end at row 131.
TEST(GalTables, Gal22v10RowsFollowOneAnother) {
    std::int32_t row = 1;  // after the asynchronous-reset row
    for (std::size_t i = 0; i < gal::gal22v10OlmcRows.size(); ++i) {
        EXPECT_EQ(gal::gal22v10OlmcFirstRow[i], row) << "OLMC " << i;
        row += gal::gal22v10OlmcRows[i];
    }
    EXPECT_EQ(row, 131);  // the synchronous-preset row
    // Rows 0 to 131 are 132 rows of 44 fuses, so the configuration fuses start at 131 * 44 + 44 =
    // 5808, right after the last row.
    EXPECT_EQ(131 * 44 + 44, gal::kG22OlmcConfigFuse);
}

// Each V8 layout stacks 64 rows, then 8 XOR fuses, 64 signature fuses, 8 AC1, 64 PTD, then SYN,
// with AC0 as the last fuse. For the GAL16V8B's 32-fuse rows that gives 2048, 2056, 2120, 2128,
// 2192 and a count of 2194.
TEST(GalTables, V8LayoutsEndAtTheFuseCount) {
    for (const gal::GalV8Layout& layout : {gal::gal16v8Layout, gal::gal20v8Layout}) {
        EXPECT_EQ(layout.xorFuse, 64 * layout.rowWidth);
        EXPECT_EQ(layout.signatureFuse, layout.xorFuse + 8);
        EXPECT_EQ(layout.ac1Fuse, layout.signatureFuse + 64);
        EXPECT_EQ(layout.ptdFuse, layout.ac1Fuse + 8);
        EXPECT_EQ(layout.synFuse, layout.ptdFuse + 64);
        EXPECT_EQ(layout.ac0Fuse + 1, layout.fuseCount);
    }
}

struct PinSweep {
    GalDevice device;
    const char* name;
    std::string galMode;
    std::int32_t pins;
    std::vector<std::int32_t> outputPins;   // where the test outputs go
    std::vector<std::int32_t> spareOutputs; // used when the pin under test is one of them
    std::size_t readable;
};

// Every pin that a mode lets an equation read is read from that pin, as the
// independently written decoder tables say, and the count is the array's.
TEST(GalTables, EveryReadablePinReachesTheArray) {
    // In SIMPLE mode the spare pins equal the output pins, which tells the loop to skip those two
    // pins instead of moving the outputs. In the other modes the outputs move to the spare pins
    // when the pin under test is an output pin.
    const std::vector<PinSweep> sweeps{
        {GalDevice::GAL16V8B, "GAL16V8B", "SIMPLE", 20, {15, 16}, {15, 16}, 16},
        {GalDevice::GAL16V8B, "GAL16V8B", "COMPLEX", 20, {15, 16}, {17, 18}, 16},
        {GalDevice::GAL16V8B, "GAL16V8B", "REGISTERED", 20, {15, 16}, {17, 18}, 16},
        {GalDevice::GAL20V8B, "GAL20V8B", "SIMPLE", 24, {18, 19}, {18, 19}, 20},
        {GalDevice::GAL20V8B, "GAL20V8B", "COMPLEX", 24, {18, 19}, {20, 21}, 20},
        {GalDevice::GAL20V8B, "GAL20V8B", "REGISTERED", 24, {18, 19}, {20, 21}, 20},
        {GalDevice::GAL22V10B, "GAL22V10B", "AUTO", 24, {23, 22}, {21, 20}, 22},
    };
    for (const PinSweep& sweep : sweeps) {
        SCOPED_TRACE(std::string(sweep.name) + " " + sweep.galMode);
        std::size_t readable = 0;
        for (std::int32_t pin = 1; pin <= sweep.pins; ++pin) {
            const bool moved = pin == sweep.outputPins[0] || pin == sweep.outputPins[1];
            const std::vector<std::int32_t>& at = moved ? sweep.spareOutputs : sweep.outputPins;
            if (moved && sweep.spareOutputs == sweep.outputPins) {
                continue;  // SIMPLE mode's always-driven pins carry outputs
            }
            // P reads S and R reads !S, so both halves of the pin's column pair are exercised on
            // every accepted pin.
            const Netlist design = netlist(sweep.name, {input("S", pin)},
                                           {{"P", at[0], "S"}, {"R", at[1], "!S"}}, sweep.galMode);
            GalFuseArray fuses;
            // Only runtime_error counts as "no route" and leaves the pin out of the count; any
            // other exception escapes the loop and fails the test.
            try {
                switch (sweep.device) {
                case GalDevice::GAL16V8B:
                    fuses = GAL16V8Device::encode(design);
                    break;
                case GalDevice::GAL20V8B:
                    fuses = GAL20V8Device::encode(design);
                    break;
                case GalDevice::GAL22V10B:
                    fuses = GAL22V10Device::encode(design);
                    break;
                }
            } catch (const std::runtime_error&) {
                continue;  // the mode gives this pin no route
            }
            ++readable;
            // The decoder rebuilds the equations from the fuses alone; an empty mismatch list
            // means both sides agree for this pin.
            const galcheck::DecodedGal chip = galcheck::decodeFuses(sweep.device, fuses);
            EXPECT_EQ(galcheck::compareWithNetlist(chip, design), std::vector<std::string>{}) << "pin " << pin;
        }
        // The accepted count must be exactly the mode's number of readable pins, so an encoder
        // that refuses a routable pin also fails.
        EXPECT_EQ(readable, sweep.readable);
    }
}

}  // namespace
