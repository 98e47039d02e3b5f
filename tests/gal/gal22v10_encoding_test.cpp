/*
 * Encodes small netlists for the GAL22V10B and checks single fuses and whole rows against the
 * layout the decoder also uses: 44 fuses per row, a fuse of 0 connecting its column into the row's
 * AND term, each OLMC an output-enable row followed by its data rows, then the S0/S1 mode fuses
 * from 5808 and the 64 signature fuses from 5828. The helpers build netlists through the galtest
 * fixtures and turn the encoder's runtime_error into its message, so refusals compare exact
 * strings. One test decodes its fuses again and compares them with the netlist.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "devices/gal_devices.h"
#include "gal_fuse_decoder.h"
#include "gal_netlist_fixtures.h"

namespace {

using galtest::input;
using galtest::netlist;
using galtest::OutputSpec;

// The range is inclusive at both ends; e.g. allFuses(f, 440, 5807, false) covers row 10 through
// the last fuse of row 131 (132 * 44 - 1 = 5807).
bool allFuses(const GalFuseArray& fuses, std::size_t first, std::size_t last, bool value) {
    for (std::size_t i = first; i <= last; ++i) {
        if (fuses[i] != value) {
            return false;
        }
    }
    return true;
}

// Row r spans fuses 44r to 44r + 43; row 1 is 44..87.
bool rowIs(const GalFuseArray& fuses, std::size_t row, bool value) {
    return allFuses(fuses, row * 44, row * 44 + 43, value);
}

// Success becomes the string "(no error)", so accepting and refusing cases are checked with the
// same EXPECT_EQ.
std::string errorOf(const Netlist& design) {
    try {
        GAL22V10Device::encode(design);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no error)";
}

Netlist gal22(const std::vector<NetlistPin>& inputs, const std::vector<OutputSpec>& outputs) {
    return netlist("GAL22V10B", inputs, outputs);
}

// Eight input names A..H on pins 2 to 9.
std::vector<NetlistPin> eightInputs() {
    std::vector<NetlistPin> pins;
    for (std::int32_t i = 0; i < 8; ++i) {
        // i = 0 gives A on pin 2, and i = 7 gives H on pin 9.
        pins.push_back(input(std::string(1, static_cast<char>('A' + i)), 2 + i));
    }
    return pins;
}

// n distinct terms over A..H.
std::string terms(std::int32_t n) {
    std::string text;
    for (std::int32_t i = 0; i < n; ++i) {
        text += i ? " | " : "";
        // Indices 0..7 are the bare letters, 8..15 add "& !B" and 16 on add "& !C" as well, so
        // index 8 is "A & !B" and index 16 is "A & !B & !C".
        text += std::string(1, static_cast<char>('A' + i % 8)) + (i >= 8 ? " & !B" : "") + (i >= 16 ? " & !C" : "");
    }
    return text;
}

TEST(Gal22v10Encoding, CombinationalOutputOnPin23) {
    const GalFuseArray fuses = GAL22V10Device::encode(gal22({input("A", 2), input("B", 3)}, {{"Y", 23, "A & !B"}}));
    // 132 rows of 44 (5808), plus 2 mode fuses for each of the 10 OLMCs, plus 64 signature fuses.
    ASSERT_EQ(fuses.size(), 5892U);
    // Pin 23 is OLMC 0, so its S0 and S1 are fuses 5808 and 5809; S1 1 is combinational and S0 1
    // active high.
    EXPECT_TRUE(fuses[5808]);
    EXPECT_TRUE(fuses[5809]);
    // Row 1 is OLMC 0's output-enable row: no connected column means an always-true term, so the
    // output is always enabled.
    EXPECT_TRUE(rowIs(fuses, 1, true));
    for (std::size_t i = 88; i < 132; ++i) {
        // Row 2 starts at fuse 88: column 4 is pin 2 plain (A) and column 9 is pin 3's complement
        // (!B).
        EXPECT_EQ(fuses[i], i != 92 && i != 97) << "fuse " << i;
    }
    for (std::size_t row = 3; row <= 9; ++row) {
        // A row of all 0 connects both columns of every pair, which makes it constant 0, so unused
        // terms add nothing.
        EXPECT_TRUE(rowIs(fuses, row, false)) << "row " << row;
    }
    // From row 10, OLMC 1's output-enable row, everything stays 0, as do the other OLMCs' mode
    // fuses and the signature.
    EXPECT_TRUE(allFuses(fuses, 440, 5807, false));
    EXPECT_TRUE(allFuses(fuses, 5810, 5891, false));
}

TEST(Gal22v10Encoding, RegisteredOutputFeedbackUsesSwappedColumns) {
    const GalFuseArray fuses =
        GAL22V10Device::encode(gal22({input("CLK", 1)}, {{"R", 14, "!R", true}, {"Y", 23, "R"}, {"W", 22, "!R"}}));
    // Pin 14 is OLMC 9, whose mode fuses are 5826 and 5827.
    EXPECT_FALSE(fuses[5827]);  // S1: registered
    EXPECT_TRUE(fuses[5826]);   // S0
    // Pin 14 is pair 19 (columns 38 and 39); its feedback is from the register and inverted, so Y
    // = R connects column 39 in row 2, and W = !R connects column 38 in row 11, its first data
    // row.
    EXPECT_FALSE(fuses[2 * 44 + 39]);
    EXPECT_TRUE(fuses[2 * 44 + 38]);
    EXPECT_FALSE(fuses[11 * 44 + 38]);
    EXPECT_TRUE(fuses[11 * 44 + 39]);
    // R's own data row reads !R through the even column.
    EXPECT_FALSE(fuses[123 * 44 + 38]);
}

TEST(Gal22v10Encoding, TermLimitsPerOlmc) {
    // An OLMC's data rows fit exactly `limit` terms, one more overflows, and 17 overflows every
    // OLMC.
    const std::vector<std::int32_t> dataRows{8, 10, 12, 14, 16, 16, 14, 12, 10, 8};  // pins 23 down to 14
    for (std::int32_t pin = 23; pin >= 14; --pin) {
        const std::int32_t limit = dataRows[static_cast<std::size_t>(23 - pin)];
        SCOPED_TRACE("pin " + std::to_string(pin));
        EXPECT_EQ(errorOf(gal22(eightInputs(), {{"Y", pin, terms(limit)}})), "(no error)");
        EXPECT_EQ(errorOf(gal22(eightInputs(), {{"Y", pin, terms(limit + 1)}})), "GAL22V10B product-term overflow");
        EXPECT_EQ(errorOf(gal22(eightInputs(), {{"Y", pin, terms(17)}})), "GAL22V10B product-term overflow");
        // The fifth field is the .OE equation; "A | B" needs two terms, but each OLMC has only one
        // output-enable row.
        EXPECT_EQ(errorOf(gal22(eightInputs(), {{"Y", pin, "A", false, "A | B"}})),
                  "GAL22V10B product-term overflow");
    }
    // A full OLMC's last data row is the row before the next OLMC's OE row.
    const GalFuseArray fuses = GAL22V10Device::encode(gal22(eightInputs(), {{"Y", 19, terms(16)}}));
    EXPECT_FALSE(rowIs(fuses, 65, false));
    EXPECT_TRUE(rowIs(fuses, 66, false));
}

TEST(Gal22v10Encoding, OutputEnableKinds) {
    Netlist design = gal22({input("A", 2), input("B", 3)},
                           {{"Y", 23, "A"}, {"P", 22, "B", false, "!A"}, {"N", 21, "A", false, "0"}, {"D", 20, "B"}});
    design.outputs[3].oe = OutputEnable::DISABLED;
    const GalFuseArray fuses = GAL22V10Device::encode(design);
    EXPECT_TRUE(rowIs(fuses, 1, true));
    // Row 10 connects column 5, the complement of pin 2, and leaves column 4 open.
    EXPECT_FALSE(fuses[10 * 44 + 5]);  // !A
    EXPECT_TRUE(fuses[10 * 44 + 4]);
    EXPECT_TRUE(rowIs(fuses, 21, false));  // .OE of constant 0: never enabled
    EXPECT_FALSE(rowIs(fuses, 22, false));
    EXPECT_TRUE(rowIs(fuses, 34, false));  // DISABLED: OE row 0, data written all the same
    // Column 8 of D's data row 35 is pin 3 plain, that is B.
    EXPECT_FALSE(fuses[35 * 44 + 8]);
    // Pin 20 is OLMC 3, whose mode fuses are 5814 and 5815.
    EXPECT_TRUE(fuses[5814]);
    EXPECT_TRUE(fuses[5815]);
}

TEST(Gal22v10Encoding, ConstantOutputs) {
    const GalFuseArray fuses = GAL22V10Device::encode(gal22({}, {{"Z", 23, "0"}, {"O", 22, "1"}}));
    for (std::size_t row = 2; row <= 9; ++row) {
        EXPECT_TRUE(rowIs(fuses, row, false));
    }
    // "1" is one term with no connected column, in O's first data row 11; the rows after it stay
    // constant 0.
    EXPECT_TRUE(rowIs(fuses, 11, true));
    EXPECT_TRUE(rowIs(fuses, 12, false));
}

TEST(Gal22v10Encoding, SignatureAndUnusedRows) {
    struct Case {
        std::uint64_t signature;
        std::size_t setFuse;
    };
    // The signature is stored most significant bit first from fuse 5828, so 1 sets only 5891 and 1
    // << 63 only 5828. For 0, setFuse 0 lies outside the loop's range, so no fuse there may be 1.
    for (const Case& c : {Case{1, 5891}, Case{std::uint64_t{1} << 63, 5828}, Case{0, 0}}) {
        Netlist design = gal22(eightInputs(), {{"Y", 19, terms(16)}, {"W", 18, terms(16)}});
        design.signature = c.signature;
        const GalFuseArray fuses = GAL22V10Device::encode(design);
        for (std::size_t fuse = 5828; fuse <= 5891; ++fuse) {
            EXPECT_EQ(fuses[fuse], fuse == c.setFuse) << "fuse " << fuse;
        }
        // Rows 0 (reset) and 131 (preset) stay constant 0 even with two full OLMCs.
        EXPECT_TRUE(rowIs(fuses, 0, false));
        EXPECT_TRUE(rowIs(fuses, 131, false));
    }
}

TEST(Gal22v10Encoding, Refusals) {
    struct Case {
        const char* what;
        Netlist design;
        std::string error;
    };
    Netlist node = gal22({input("A", 2)}, {{"Y", 20, "A"}});
    node.outputs[0].isNode = true;
    Netlist productOe = gal22({input("A", 2)}, {{"Y", 20, "A"}});
    productOe.outputs[0].oe = OutputEnable::PRODUCT;
    Netlist wrongDevice = gal22({input("A", 2)}, {{"Y", 20, "A"}});
    wrongDevice.device = "GAL20V8B";
    const std::vector<Case> cases{
        {"wrong device", wrongDevice, "GAL22V10B encoder target mismatch"},
        {"pin 13", gal22({input("A", 2)}, {{"Y", 13, "A"}}), "GAL22V10B encoder output placement is invalid"},
        {"pin 24", gal22({input("A", 2)}, {{"Y", 24, "A"}}), "GAL22V10B encoder output placement is invalid"},
        {"node", node, "GAL22V10B encoder output placement is invalid"},
        {"PRODUCT without .OE", productOe, "GAL22V10B PRODUCT OE needs an .OE equation"},
        {"pin 12", gal22({input("G", 12)}, {{"Y", 20, "G"}}), "GAL22V10B no route for 'G'"},
        {"pin 24 read", gal22({input("V", 24)}, {{"Y", 20, "!V"}}), "GAL22V10B no route for 'V'"},
        {"undeclared", gal22({input("A", 2)}, {{"Y", 20, "A & X"}}), "GAL22V10B no route for 'X'"},
        // Within one output: the OE sum before the data sum.
        {"OE literal first", gal22({input("A", 2)}, {{"Y", 20, terms(20), false, "X"}}), "GAL22V10B no route for 'X'"},
        {"data count before data literals", gal22({input("A", 2)}, {{"Y", 23, "X|A|B|C|D|E|F|G|H"}}),
         "GAL22V10B product-term overflow"},
        // Outputs in netlist order decide.
        {"first output decides", gal22({input("A", 2)}, {{"Y", 20, "X"}, {"W", 25, "A"}}), "GAL22V10B no route for 'X'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf(c.design), c.error) << c.what;
    }
}

// An INPUT on an I/O pin is read through its OLMC's feedback column: the OLMC
// must bypass its register, or the array reads the register and not the pin.
TEST(Gal22v10Encoding, InputOnAnIoPinBypassesTheRegister) {
    const Netlist design =
        gal22({input("CLK", 1), input("A", 2), input("I14", 14), input("I20", 20)},
              {{"Y", 23, "I14 & !I20"}, {"Q", 22, "A | I20", true}});
    const GalFuseArray fuses = GAL22V10Device::encode(design);
    // S1 1 on pin 14 (5827) and pin 20 (5815) takes the feedback from the pin rather than the
    // register.
    EXPECT_TRUE(fuses[5827]);   // S1 of pin 14
    EXPECT_FALSE(fuses[5826]);  // S0 untouched
    EXPECT_TRUE(fuses[5815]);   // S1 of pin 20
    EXPECT_FALSE(fuses[5814]);
    // Rows 122 and 34 are the output-enable rows of pins 14 and 20.
    EXPECT_TRUE(rowIs(fuses, 122, false));  // never enabled: the pin stays an input
    EXPECT_TRUE(rowIs(fuses, 34, false));
    // Plain inputs read the even column of their pin.
    EXPECT_FALSE(fuses[2 * 44 + 38]);
    // Column 15 is the odd column of pin 20's pair, which gives !I20.
    EXPECT_FALSE(fuses[2 * 44 + 15]);
    // OLMCs with neither output nor input keep both configuration fuses 0.
    for (const std::size_t fuse : {5812, 5813, 5816, 5817, 5818, 5819, 5820, 5821, 5822, 5823, 5824, 5825}) {
        EXPECT_FALSE(fuses[fuse]) << "fuse " << fuse;
    }
    const galcheck::DecodedGal chip = galcheck::decodeFuses(galcheck::GalDevice::GAL22V10B, fuses);
    EXPECT_EQ(galcheck::compareWithNetlist(chip, design), std::vector<std::string>{});
}

TEST(Gal22v10Encoding, InputsOffTheOlmcsChangeNoConfiguration) {
    std::vector<NetlistPin> inputs{input("CLK", 1), input("K", 13)};
    for (const NetlistPin& pin : eightInputs()) {
        inputs.push_back(pin);
    }
    const GalFuseArray fuses = GAL22V10Device::encode(gal22(inputs, {{"Y", 23, "K"}}));
    // Pins 1, 13 and 2..9 are not OLMC pins, so OLMCs 1 to 9 keep their mode fuses 5810..5827 at
    // 0.
    EXPECT_TRUE(allFuses(fuses, 5810, 5827, false));
    // Column 42 is pin 13's even column, so Y = K connects it.
    EXPECT_FALSE(fuses[2 * 44 + 42]);
}

}  // namespace
