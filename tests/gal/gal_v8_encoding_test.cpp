/*
 * Pins the GAL16V8B and GAL20V8B encoders to exact fuse positions for minimal designs: mode fuses,
 * XOR, AC1, OE and data rows, PTD and the signature. In these rows a cleared fuse connects its
 * column to the product term and a set fuse leaves it out, so an all-0 row is constant 0 and an
 * all-1 row constant 1. Further tests fix the exact error text of each refused netlist and the row
 * and route guards of encodeTerms. allFuses and errorOf keep the checks short.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "devices/gal_devices.h"
#include "gal_netlist_fixtures.h"

namespace {

using galtest::input;
using galtest::netlist;
using galtest::sop;

// Checks the inclusive range first..last. Callers must keep last inside the array, and first >
// last gives true.
bool allFuses(const GalFuseArray& fuses, std::size_t first, std::size_t last, bool value) {
    for (std::size_t i = first; i <= last; ++i) {
        if (fuses[i] != value) {
            return false;
        }
    }
    return true;
}

// Returns the runtime_error's message, or "(no error)" if the action returns normally; other
// exception types propagate out of the test.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no error)";
}

// Pin 17 is OLMC 2, fuses 512 to 767: row 512 is the OE row and 544 the first data row. A clears
// column 0 and !A clears column 1, while the XOR fuse stays 1 either way, so the polarity lives in
// the array. Every other OLMC's rows and XOR fuse stay 0, and all 64 PTD fuses stay 1.
TEST(GalV8Encoding, Gal16v8ComplexOutputWithoutOe) {
    for (const bool negated : {false, true}) {
        const GalFuseArray fuses =
            GAL16V8Device::encode(netlist("GAL16V8B", {input("A", 2)}, {{"Y", 17, negated ? "!A" : "A"}}));
        ASSERT_EQ(fuses.size(), 2194U);
        EXPECT_TRUE(fuses[2050]);                             // XOR of OLMC 2
        EXPECT_TRUE(fuses[2122]);                             // AC1 stays 1
        EXPECT_TRUE(allFuses(fuses, 512, 543, true));         // the OE row: always enabled
        EXPECT_EQ(fuses[544], negated);
        EXPECT_EQ(fuses[545], !negated);
        EXPECT_TRUE(allFuses(fuses, 546, 575, true));
        EXPECT_TRUE(allFuses(fuses, 576, 767, false));        // unused data rows
        EXPECT_TRUE(allFuses(fuses, 0, 511, false));          // OLMCs without output
        EXPECT_TRUE(allFuses(fuses, 768, 2047, false));
        EXPECT_TRUE(allFuses(fuses, 2048, 2049, false));
        EXPECT_TRUE(allFuses(fuses, 2051, 2055, false));
        EXPECT_TRUE(allFuses(fuses, 2120, 2127, true));
        EXPECT_TRUE(allFuses(fuses, 2128, 2191, true));       // PTD
    }
}

// Pin 15 is the GAL20V8B's OLMC 7, rows 56 to 63 of 40 fuses each. A registered output uses all
// eight rows for data, so the eight terms start at fuse 2240. AC1 0 marks this OLMC registered,
// while the other seven AC1 fuses stay 1.
TEST(GalV8Encoding, Gal20v8RegisteredOutputOnPin15) {
    const Netlist design = netlist("GAL20V8B",
                                   {input("CLK", 1), input("OE", 13), input("A", 2), input("B", 3), input("C", 4),
                                    input("D", 5), input("E", 6), input("F", 7), input("G", 8), input("H", 9)},
                                   {{"Q", 15, "A | !A & B | C | D | E | F | G | H", true}});
    const GalFuseArray fuses = GAL20V8Device::encode(design);
    ASSERT_EQ(fuses.size(), 2706U);
    EXPECT_TRUE(fuses[2567]);   // XOR of OLMC 7
    EXPECT_FALSE(fuses[2639]);  // AC1 of OLMC 7
    EXPECT_TRUE(allFuses(fuses, 2632, 2638, true));
    // Eight data rows from row 56; the first reads A on column 0.
    EXPECT_FALSE(fuses[2240]);
    EXPECT_TRUE(allFuses(fuses, 2241, 2279, true));
    // Each of rows 57 to 63 must not be all 0, so each holds one of the remaining seven terms.
    for (std::size_t row = 57; row < 64; ++row) {
        EXPECT_FALSE(allFuses(fuses, row * 40, row * 40 + 39, false)) << "row " << row;
    }
    EXPECT_TRUE(allFuses(fuses, 0, 2239, false));
    EXPECT_FALSE(fuses[2704]);  // SYN: registered
    EXPECT_TRUE(fuses[2705]);   // AC0
}

// SYN and AC0 by mode are 1/0 for SIMPLE, 1/1 for COMPLEX and 0/1 for REGISTERED. They are the
// last two fuses: 2192/2193 on the GAL16V8B and 2704/2705 on the GAL20V8B.
TEST(GalV8Encoding, ModeFuses) {
    struct Case {
        Netlist design;
        bool syn, ac0;
    };
    const std::vector<Case> gal16{
        {netlist("GAL16V8B", {input("A", 2)}, {{"P", 15, "A"}, {"R", 16, "A"}}, "SIMPLE"), true, false},
        {netlist("GAL16V8B", {input("A", 2)}, {{"P", 15, "A"}}, "COMPLEX"), true, true},
        {netlist("GAL16V8B", {input("A", 2)}, {{"P", 15, "A"}}, "REGISTERED"), false, true},
    };
    for (const Case& c : gal16) {
        const GalFuseArray fuses = GAL16V8Device::encode(c.design);
        EXPECT_EQ(fuses[2192], c.syn) << c.design.galMode;
        EXPECT_EQ(fuses[2193], c.ac0) << c.design.galMode;
    }
    const std::vector<Case> gal20{
        {netlist("GAL20V8B", {input("A", 2)}, {{"P", 18, "A"}, {"R", 19, "A"}}, "SIMPLE"), true, false},
        {netlist("GAL20V8B", {input("A", 2)}, {{"P", 18, "A"}}, "COMPLEX"), true, true},
        {netlist("GAL20V8B", {input("A", 2)}, {{"P", 18, "A"}}, "REGISTERED"), false, true},
    };
    for (const Case& c : gal20) {
        const GalFuseArray fuses = GAL20V8Device::encode(c.design);
        EXPECT_EQ(fuses[2704], c.syn) << c.design.galMode;
        EXPECT_EQ(fuses[2705], c.ac0) << c.design.galMode;
    }
}

// In SIMPLE mode only the used OLMCs 3 and 4 (pins 16 and 15) get AC1 0; the other six AC1 fuses
// stay 1. With no OE row, OLMC 4's data starts at its first row, fuse 1024, and OLMC 3's first row
// holds !A in column 1.
TEST(GalV8Encoding, SimpleModeClearsAc1AndUsesAllEightRows) {
    const GalFuseArray fuses = GAL16V8Device::encode(
        netlist("GAL16V8B", {input("A", 2)}, {{"P", 15, "A"}, {"R", 16, "!A"}}, "SIMPLE"));
    // Pin 15 is OLMC 4: its first row is a data row.
    EXPECT_FALSE(fuses[2124]);
    EXPECT_FALSE(fuses[4 * 256]);
    EXPECT_TRUE(allFuses(fuses, 4 * 256 + 1, 4 * 256 + 31, true));
    EXPECT_FALSE(fuses[2123]);
    EXPECT_FALSE(fuses[3 * 256 + 1]);
    EXPECT_TRUE(allFuses(fuses, 2120, 2122, true));
    EXPECT_TRUE(allFuses(fuses, 2125, 2127, true));
}

TEST(GalV8Encoding, Signature) {
    struct Case {
        std::uint64_t signature;
        std::size_t setFuse;  // 0: none
    };
    // The signature is written most significant bit first: value 1 sets only the last fuse, 2119,
    // and bit 63 only the first, 2056. Value 0 sets none, since setFuse 0 lies outside the range.
    // The GAL20V8B block runs from 2568 to 2631.
    for (const Case& c : {Case{1, 2119}, Case{std::uint64_t{1} << 63, 2056}, Case{0, 0}}) {
        Netlist design = netlist("GAL16V8B", {input("A", 2)}, {{"Y", 17, "A"}});
        design.signature = c.signature;
        const GalFuseArray fuses = GAL16V8Device::encode(design);
        for (std::size_t fuse = 2056; fuse <= 2119; ++fuse) {
            EXPECT_EQ(fuses[fuse], fuse == c.setFuse) << "fuse " << fuse;
        }
    }
    for (const Case& c : {Case{1, 2631}, Case{std::uint64_t{1} << 63, 2568}, Case{0, 0}}) {
        Netlist design = netlist("GAL20V8B", {input("A", 2)}, {{"Y", 17, "A"}});
        design.signature = c.signature;
        const GalFuseArray fuses = GAL20V8Device::encode(design);
        for (std::size_t fuse = 2568; fuse <= 2631; ++fuse) {
            EXPECT_EQ(fuses[fuse], fuse == c.setFuse) << "fuse " << fuse;
        }
    }
    Netlist design = netlist("GAL16V8B", {input("A", 2)}, {{"Y", 17, "A"}});
    design.signature = 0x0123456789ABCDEFULL;
    const GalFuseArray fuses = GAL16V8Device::encode(design);
    // Shifting left once per fuse rebuilds the value in the same order, so the whole 64-bit value
    // must round-trip.
    std::uint64_t readBack = 0;
    for (std::size_t fuse = 2056; fuse <= 2119; ++fuse) {
        readBack = (readBack << 1) | (fuses[fuse] ? 1U : 0U);
    }
    EXPECT_EQ(readBack, design.signature);
}

TEST(GalV8Encoding, ConstantOutputs) {
    const GalFuseArray fuses = GAL16V8Device::encode(
        netlist("GAL16V8B", {input("A", 2)}, {{"Z", 17, "0"}, {"O", 16, "1"}, {"X", 14, "A & !A"}}));
    // Constant 0: XOR, AC1 and OE row as usual, data rows 0.
    EXPECT_TRUE(fuses[2050]);
    EXPECT_TRUE(fuses[2122]);
    EXPECT_TRUE(allFuses(fuses, 512, 543, true));
    EXPECT_TRUE(allFuses(fuses, 544, 767, false));
    // Constant 1: first data row all 1.
    EXPECT_TRUE(allFuses(fuses, 3 * 256 + 32, 3 * 256 + 63, true));
    EXPECT_TRUE(allFuses(fuses, 3 * 256 + 64, 3 * 256 + 255, false));
    // A literal and its complement clear both fuses of the pair.
    const std::size_t row = 5 * 256 + 32;
    EXPECT_FALSE(fuses[row]);
    EXPECT_FALSE(fuses[row + 1]);
    EXPECT_TRUE(allFuses(fuses, row + 2, row + 31, true));
}

TEST(GalV8Encoding, OeTermAndFeedbackColumns) {
    // COMPLEX: Y on pin 18 reads pin 13 (column 26) and is enabled by !A & B.
    const GalFuseArray fuses = GAL16V8Device::encode(
        netlist("GAL16V8B", {input("A", 2), input("B", 3), input("K", 13)}, {{"Y", 18, "K", false, "!A & B"}}));
    // Pin 18 is OLMC 1, whose OE row starts at fuse 256. !A clears column 1 and B column 4,
    // leaving column 0 set. The first data row, 32 fuses later, clears column 26 for K on pin 13,
    // and AC1 of OLMC 1 stays 1.
    const std::size_t oeRow = 1 * 256;
    EXPECT_TRUE(fuses[oeRow]);
    EXPECT_FALSE(fuses[oeRow + 1]);
    EXPECT_FALSE(fuses[oeRow + 4]);
    EXPECT_TRUE(allFuses(fuses, oeRow + 5, oeRow + 31, true));
    EXPECT_FALSE(fuses[oeRow + 32 + 26]);
    EXPECT_TRUE(fuses[2121]);
    // An OE equation of constant 0 leaves the OE row 0.
    const GalFuseArray never = GAL16V8Device::encode(
        netlist("GAL16V8B", {input("A", 2)}, {{"Y", 18, "A", false, "0"}}));
    // An OE of "0" is the empty sum, so the OE row is all 0 and the output is never enabled.
    EXPECT_TRUE(allFuses(never, oeRow, oeRow + 31, false));
}

TEST(GalV8Encoding, EncoderRefusals) {
    struct Case {
        const char* what;
        std::function<void()> action;
        std::string error;
    };
    // Takes the design by value and changes only its last output record, leaving the pin records
    // as netlist made them. Each case thus breaks one rule of an otherwise valid design.
    auto with = [](Netlist design, const std::function<void(NetlistOutput&)>& change) {
        change(design.outputs.back());
        return design;
    };
    const Netlist gal20 = netlist("GAL20V8B", {input("A", 2)}, {{"Y", 16, "A"}});
    // netlist gives the registered Q clock GCLK1 and OE1; each registered case below changes one
    // of these or adds OE logic.
    const Netlist gal20Registered =
        netlist("GAL20V8B", {input("C", 1), input("E", 13), input("A", 2)}, {{"Q", 16, "A", true}});
    // The target check compares the device name exactly, so "GAL16v8B" is refused. GAL20V8B
    // placement and feature failures share the unsupported-configuration text, while OE and clock
    // mismatches give the combinational or registered controls text.
    const std::vector<Case> cases{
        {"16V8 target", [] { GAL16V8Device::encode(netlist("GAL16v8B", {}, {})); }, "GAL16V8B encoder target mismatch"},
        {"20V8 target", [] { GAL20V8Device::encode(netlist("GAL16V8B", {}, {})); }, "GAL20V8B encoder target mismatch"},
        {"16V8 output off the OLMCs",
         [] { GAL16V8Device::encode(netlist("GAL16V8B", {input("A", 2)}, {{"Y", 11, "A"}}, "COMPLEX")); },
         "GAL16V8B encoder output placement is invalid"},
        {"20V8 second output on pin 16",
         [] { GAL20V8Device::encode(netlist("GAL20V8B", {input("A", 2)}, {{"Y", 16, "A"}, {"W", 16, "!A"}})); },
         "GAL20V8B encoder: unsupported output configuration"},
        {"20V8 output on pin 23",
         [] { GAL20V8Device::encode(netlist("GAL20V8B", {input("A", 2)}, {{"Y", 23, "A"}}, "REGISTERED")); },
         "GAL20V8B encoder: unsupported output configuration"},
        {"20V8 node", [&] { GAL20V8Device::encode(with(gal20, [](NetlistOutput& o) { o.isNode = true; })); },
         "GAL20V8B encoder: unsupported output configuration"},
        {"20V8 reset",
         [&] { GAL20V8Device::encode(with(gal20, [](NetlistOutput& o) { o.reset = ResetSource::GCLR; })); },
         "GAL20V8B encoder: unsupported output configuration"},
        {"20V8 CE logic",
         [&] { GAL20V8Device::encode(with(gal20, [](NetlistOutput& o) { o.hasCeLogic = true; })); },
         "GAL20V8B encoder: unsupported output configuration"},
        {"20V8 PRESET PRODUCT",
         [&] { GAL20V8Device::encode(with(gal20, [](NetlistOutput& o) { o.presetProduct = true; })); },
         "GAL20V8B encoder: unsupported output configuration"},
        {"20V8 PRODUCT without OE logic",
         [&] { GAL20V8Device::encode(with(gal20, [](NetlistOutput& o) { o.oe = OutputEnable::PRODUCT; })); },
         "GAL20V8B encoder: invalid combinational controls"},
        {"20V8 OE logic with ALWAYS",
         [&] { GAL20V8Device::encode(with(gal20, [](NetlistOutput& o) { o.hasOeLogic = true; })); },
         "GAL20V8B encoder: invalid combinational controls"},
        {"20V8 clocked combinational",
         [&] { GAL20V8Device::encode(with(gal20, [](NetlistOutput& o) { o.clock = ClockSource::GCLK1; })); },
         "GAL20V8B encoder: invalid combinational controls"},
        {"20V8 registered with OE ALWAYS",
         [&] {
             // netlist gave this registered output OE1, and ALWAYS must be refused here.
             GAL20V8Device::encode(with(gal20Registered, [](NetlistOutput& o) { o.oe = OutputEnable::ALWAYS; }));
         },
         "GAL20V8B encoder: invalid registered controls"},
        {"20V8 registered without clock",
         [&] { GAL20V8Device::encode(with(gal20Registered, [](NetlistOutput& o) { o.clock = ClockSource::NONE; })); },
         "GAL20V8B encoder: invalid registered controls"},
        {"20V8 registered with OE logic",
         [&] { GAL20V8Device::encode(with(gal20Registered, [](NetlistOutput& o) { o.hasOeLogic = true; })); },
         "GAL20V8B encoder: invalid registered controls"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf(c.action), c.error) << c.what;
    }
}

TEST(GalV8Encoding, EncodeTermsGuardsItsRowsAndRoutes) {
    // X is left out of the map so that a term reading it has no route.
    const GalColumnMap columns{{"A", 0}, {"B", 4}};
    struct Case {
        std::function<void(GalFuseArray&, const SumOfProducts&, std::int32_t)> encodeTerms;
        std::size_t fuses;
        const char* overflow;
        const char* noRoute;
    };
    const std::vector<Case> cases{
        {[&](GalFuseArray& f, const SumOfProducts& s, std::int32_t max) {
             GAL16V8Device::encodeTerms(f, columns, s, 0, max);
         },
         2194, "GAL16V8B product-term overflow", "GAL16V8B no route for 'X'"},
        {[&](GalFuseArray& f, const SumOfProducts& s, std::int32_t max) {
             GAL20V8Device::encodeTerms(f, columns, s, 0, max);
         },
         2706, "GAL20V8B encoder: product-term overflow", "GAL20V8B encoder: no route for 'X'"},
    };
    for (const Case& c : cases) {
        GalFuseArray fuses(c.fuses, false);
        // With room for one row, the two-term "A | B" must be refused before any fuse changes.
        EXPECT_EQ(errorOf([&] { c.encodeTerms(fuses, sop("A | B"), 1); }), c.overflow);
        EXPECT_EQ(fuses, GalFuseArray(c.fuses, false));  // nothing written before the overflow
        // X has no column, so routing fails; the array is reset afterwards so the check below
        // starts from all 0.
        EXPECT_EQ(errorOf([&] { c.encodeTerms(fuses, sop("A & X"), 1); }), c.noRoute);
        fuses.assign(c.fuses, false);
        // Two rows starting at fuse 0: A clears fuse 0 and keeps fuse 1 set, and !B clears fuse 5,
        // B's odd column.
        c.encodeTerms(fuses, sop("A & !B | 1"), 2);
        EXPECT_FALSE(fuses[0]);
        EXPECT_TRUE(fuses[1]);
        EXPECT_FALSE(fuses[5]);
    }
}

}  // namespace
