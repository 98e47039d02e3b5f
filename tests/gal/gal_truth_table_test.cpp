// Encoded designs read back by the independent decoder compute the intended
// equations, for every device and mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "devices/gal_devices.h"
#include "gal_fuse_decoder.h"
#include "gal_netlist_fixtures.h"

namespace {

using galcheck::GalDevice;
using galtest::input;
using galtest::netlist;

// One hand-written design per device and mode, with the mode name the decoder must report and the
// signal names that RandomEquations may draw from. The simple-mode lists hold inputs only.
struct Fixture {
    const char* what;
    GalDevice device;
    std::string mode;  // expected mode name; empty on the GAL22V10B
    Netlist design;
    std::vector<std::string> readable;  // names the equations may read in this mode
};

// The GAL22V10B case breaks out of the switch, so it and any value outside the first two cases
// reach the GAL22V10Device encoder at the end.
GalFuseArray encode(GalDevice device, const Netlist& design) {
    switch (device) {
    case GalDevice::GAL16V8B:
        return GAL16V8Device::encode(design);
    case GalDevice::GAL20V8B:
        return GAL20V8Device::encode(design);
    case GalDevice::GAL22V10B:
        break;
    }
    return GAL22V10Device::encode(design);
}

// Same dispatch as encode, for the JEDEC writer.
std::string toJedec(GalDevice device, const GalFuseArray& fuses) {
    switch (device) {
    case GalDevice::GAL16V8B:
        return GAL16V8Device::toJedec(fuses);
    case GalDevice::GAL20V8B:
        return GAL20V8Device::toJedec(fuses);
    case GalDevice::GAL22V10B:
        break;
    }
    return GAL22V10Device::toJedec(fuses);
}

// Makes one INPUT pin per entry in the list's order, which netlist keeps at the front of
// Netlist::pins.
std::vector<NetlistPin> inputsOn(const std::vector<std::pair<const char*, std::int32_t>>& list) {
    std::vector<NetlistPin> pins;
    for (const auto& [name, pin] : list) {
        pins.push_back(input(name, pin));
    }
    return pins;
}

// Both registered outputs keep OE ALWAYS, since netlist gives OE1 only off the GAL22V10B. Y has an
// OE equation, W twelve terms, and several equations read outputs back.
Netlist gal22v10Design() {
    Netlist design = netlist(
        "GAL22V10B", inputsOn({{"CLK", 1}, {"A", 2}, {"B", 3}, {"C", 4}, {"J", 11}, {"K", 13}, {"I14", 14}, {"I20", 20}}),
        {{"Q", 23, "Q & !A | A & !Q", true},
         {"R", 22, "A & I14 | !R & K | CLK & !I20", true},
         {"Y", 21, "Q & !R | I14", false, "B & !C"},
         {"W", 19, "A | B | C | J | K | I14 | I20 | !A & !B | Q & Y | !Q & !Y | R & !J | CLK & C"},
         {"D", 18, "A & B"},
         {"V", 15, "!Y"}});
    // D is declared with OE DISABLED.
    design.outputs[4].oe = OutputEnable::DISABLED;
    // netlist appends output pin records after the eight inputs, so D, the fifth output, is
    // pins[12]. Both of its records are changed so they agree.
    design.pins[12].oe = OutputEnable::DISABLED;
    return design;
}

// Built once and shared. Later tests reach fixtures by index (1: GAL16V8B complex, 2: GAL16V8B
// registered, 4 and 5: the GAL20V8B complex and registered designs, 6: the GAL22V10B), so
// reordering the list changes what they test. Designs given no mode use AUTO, and the expected
// mode checks what the encoder chose.
const std::vector<Fixture>& fixtures() {
    static const std::vector<Fixture> all{
        {"GAL16V8B simple", GalDevice::GAL16V8B, "simple",
         netlist("GAL16V8B",
                 inputsOn({{"A", 2}, {"B", 3}, {"C", 4}, {"D", 5}, {"I1", 1}, {"I11", 11}, {"K", 12}, {"L", 19}}),
                 {{"P", 15, "A & !B | !A & B | C & D & !K | L | I1 & I11 | !C & !D | A & L & !I1 | K & !L"},
                  {"R", 16, "!K & L | !A"},
                  {"S", 17, "I1 & !I11"},
                  {"Z", 18, "0"}},
                 "SIMPLE"),
         {"A", "B", "C", "D", "I1", "I11", "K", "L"}},
        {"GAL16V8B complex", GalDevice::GAL16V8B, "complex",
         netlist("GAL16V8B", inputsOn({{"A", 2}, {"B", 3}, {"C", 4}, {"I1", 1}, {"I11", 11}, {"K", 13}}),
                 {{"Y", 18, "A & !B | C & K"},
                  {"Z", 17, "Y & !I11 | !I1", false, "A & B"},
                  {"W", 14, "0"},
                  {"V", 15, "1", false, "!Y"},
                  {"U", 16, "A | B | C | K | !A & !B & !C | Y & Z | !I1 & I11"}}),
         {"A", "B", "C", "I1", "I11", "K", "Y", "Z", "V", "U"}},
        {"GAL16V8B registered", GalDevice::GAL16V8B, "registered",
         netlist("GAL16V8B",
                 inputsOn({{"CLK", 1}, {"OE", 11}, {"A", 2}, {"B", 3}, {"C", 4}, {"D", 5}, {"E", 6}, {"K", 19}}),
                 {{"Q", 18, "Q & !A | A & !Q", true},
                  {"R", 17, "A | B | C | D | E | !A & !B | Q & R | K & !Q", true},
                  {"Y", 16, "Q & K", false, "B"},
                  {"Z", 12, "R | !Y"}}),
         {"A", "B", "C", "D", "E", "K", "Q", "R", "Y", "Z"}},
        {"GAL20V8B simple", GalDevice::GAL20V8B, "simple",
         netlist("GAL20V8B",
                 inputsOn({{"A", 2}, {"B", 3}, {"I1", 1}, {"I11", 11}, {"M", 13}, {"N", 14}, {"T", 23}, {"F15", 15},
                           {"F16", 16}, {"F22", 22}}),
                 {{"P", 18, "A & !B | M & N | T | F15 & !F16 | F22 & I1 | I11 | !A & !M | B & !T & N"},
                  {"R", 19, "!F22"},
                  {"S", 20, "M & !N & T"}},
                 "SIMPLE"),
         {"A", "B", "I1", "I11", "M", "N", "T", "F15", "F16", "F22"}},
        {"GAL20V8B complex", GalDevice::GAL20V8B, "complex",
         netlist("GAL20V8B",
                 inputsOn({{"A", 2}, {"B", 3}, {"I1", 1}, {"K", 11}, {"M", 13}, {"N", 14}, {"T", 23}, {"F16", 16}}),
                 {{"Y", 17, "A & !B | F16 & T"},
                  {"Z", 18, "Y & !M | !I1", false, "K & N"},
                  {"W", 19, "Z | Y & A", false, "0"},
                  {"U", 21, "A | B | M | N | T | !A & !B | Z & !Y"}}),
         {"A", "B", "I1", "K", "M", "N", "T", "F16", "Y", "Z", "W", "U"}},
        {"GAL20V8B registered", GalDevice::GAL20V8B, "registered",
         netlist("GAL20V8B",
                 inputsOn({{"CLK", 1}, {"OE", 13}, {"A", 2}, {"B", 3}, {"C", 11}, {"N", 14}, {"T", 23}, {"F22", 22}}),
                 {{"Q", 15, "Q & !A | A & !Q", true},
                  {"R", 16, "A | B | C | N | T | !A & !B | Q & R | F22 & !Q", true},
                  {"Y", 17, "Q & F22", false, "B"},
                  {"Z", 21, "R | !Y"}}),
         {"A", "B", "C", "N", "T", "F22", "Q", "R", "Y", "Z"}},
        {"GAL22V10B", GalDevice::GAL22V10B, "", gal22v10Design(),
         {"CLK", "A", "B", "C", "J", "K", "I14", "I20", "Q", "R", "Y", "W", "D", "V"}},
    };
    return all;
}

// Sends the fuses through JEDEC text and the independent reader. ASSERT stops here if the round
// trip alters any fuse, since decoding would then test the wrong array. The decoder must report
// the expected mode ("" on the GAL22V10B) and equations matching the design.
void expectComputesTheDesign(const Fixture& fixture, const Netlist& design) {
    const GalFuseArray fuses = encode(fixture.device, design);
    // Through the JEDEC text, as a programmer would read it.
    const galcheck::JedecFile file = galcheck::readJedec(toJedec(fixture.device, fuses));
    ASSERT_EQ(file.fuses, fuses);
    const galcheck::DecodedGal chip = galcheck::decodeFuses(fixture.device, file.fuses);
    EXPECT_EQ(chip.mode, fixture.mode);
    EXPECT_EQ(galcheck::compareWithNetlist(chip, design), std::vector<std::string>{});
}

TEST(GalTruthTables, HandWrittenDesigns) {
    for (const Fixture& fixture : fixtures()) {
        SCOPED_TRACE(fixture.what);
        expectComputesTheDesign(fixture, fixture.design);
    }
}

// The same pin plans with pseudo-random equations filling the OLMCs' rows.
TEST(GalTruthTables, RandomEquations) {
    // A fixed seed makes every run draw the same designs, so a failure repeats.
    std::mt19937 random(20240611U);
    auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
    for (const Fixture& fixture : fixtures()) {
        SCOPED_TRACE(fixture.what);
        for (int round = 0; round < 12; ++round) {
            Netlist design = fixture.design;
            // mt19937 yields 32-bit values, so two draws fill the 64-bit signature, the first in
            // the high half.
            design.signature = (static_cast<std::uint64_t>(random()) << 32) | random();
            for (NetlistOutput& output : design.outputs) {
                // Data rows per output: a simple-mode or registered V8 output gets all 8 rows of
                // its OLMC. A complex combinational one gets 7, since its first row holds the OE
                // term.
                std::int32_t limit = fixture.mode == "simple" || output.registered ? 8 : 7;
                if (fixture.device == GalDevice::GAL22V10B) {
                    // Indexed by 23 - pin, so pin 23 gets 8 rows, pin 19 gets 16 and pin 14 gets 8
                    // again.
                    const std::int32_t rows[] = {8, 10, 12, 14, 16, 16, 14, 12, 10, 8};
                    limit = rows[23 - output.pin];
                }
                // A few names per output keep its truth table small.
                std::vector<std::string> pool;
                // Six draws with replacement. Repeats are possible and give the repeated or
                // contradictory literals handled below.
                for (int i = 0; i < 6; ++i) {
                    pool.push_back(fixture.readable[pick(static_cast<std::uint32_t>(fixture.readable.size()))]);
                }
                // Draws 0 to maxTerms terms. Each term starts as "1", and each pool name is left
                // out, added, or added negated with equal chance. For a pool starting [A, B] with
                // choices 1, 2, this gives "1 & A & !B". sop drops the "1", so a term that picks
                // no names stays the constant-1 term. Zero terms give "0", the empty sum.
                auto randomSum = [&](std::uint32_t maxTerms) {
                    std::string text;
                    const std::uint32_t count = pick(maxTerms + 1);
                    for (std::uint32_t t = 0; t < count; ++t) {
                        text += t ? " | 1" : "1";
                        for (const std::string& name : pool) {
                            const std::uint32_t choice = pick(3);
                            text += choice == 0 ? "" : (choice == 1 ? " & " : " & !") + name;
                        }
                    }
                    return galtest::sop(count ? text : "0");
                };
                output.logic = randomSum(static_cast<std::uint32_t>(limit));
                if (output.hasOeLogic) {
                    // OE equations get at most one term, matching the single OE row.
                    output.oeLogic = randomSum(1);
                }
            }
            // Keep every term normalised: repeated literals collapse as the
            // term is made, and a term with a signal both ways is constant 0
            // and dropped.
            for (NetlistOutput& output : design.outputs) {
                // Relies on each term's literals being ordered by name, so a name present both
                // ways sits in adjacent literals. Dropping those terms removes only constant-0
                // products and leaves each function unchanged.
                for (SumOfProducts* sum : {&output.logic, &output.oeLogic}) {
                    std::erase_if(*sum, [](const ProductTerm& term) {
                        return std::adjacent_find(term.begin(), term.end(), [](const Literal& a, const Literal& b) {
                                   return a.name == b.name;
                               }) != term.end();
                    });
                }
            }
            expectComputesTheDesign(fixture, design);
        }
    }
}

// The decoder must see a wrong fuse: each single change below breaks a design.
TEST(GalTruthTables, DecoderNoticesWrongFuses) {
    // A cleared fuse connects its column to the row, so flip toggles one connection and rowOfOnes
    // disconnects every column of a row, making it a constant-1 product. For example, 1 * 256 + 32
    // is the first data row of the GAL16V8B's OLMC 1 (pin 18, Y), and its column 0 holds A.
    auto flip = [](std::size_t fuse) { return [fuse](GalFuseArray& f) { f[fuse] = !f[fuse]; }; };
    auto rowOfOnes = [](std::size_t first, std::size_t width) {
        return [=](GalFuseArray& f) {
            for (std::size_t i = first; i < first + width; ++i) {
                f[i] = true;
            }
        };
    };
    struct Mutation {
        const char* what;
        std::size_t fixture;
        std::function<void(GalFuseArray&)> change;
    };
    const std::vector<Mutation> mutations{
        {"16V8 data fuse: Y's first term loses A", 1, flip(1 * 256 + 32)},
        {"16V8 XOR: Y inverted", 1, flip(2049)},
        {"16V8 OE row: Z's OE loses B", 1, flip(2 * 256 + 4)},
        {"16V8 unused OLMC of pin 19 enabled", 1, rowOfOnes(0, 32)},
        {"16V8 AC1: Q combinational", 2, flip(2121)},
        {"16V8 AC1: Y registered", 2, flip(2122)},
        {"20V8 data fuse: Y's first term constant 0", 4, flip(5 * 320 + 40 + 1)},
        {"20V8 AC1 of registered Q", 5, flip(2639)},
        {"22V10 S0 of Q", 6, flip(5808)},
        {"22V10 S1 of input pin 14", 6, flip(5827)},
        {"22V10 S1 of input pin 20", 6, flip(5815)},
        {"22V10 asynchronous reset always", 6, rowOfOnes(0, 44)},
        {"22V10 Q's first term constant 0", 6, flip(2 * 44 + 2)},
        {"22V10 disabled D enabled", 6, rowOfOnes(66 * 44, 44)},
        {"signature", 6, flip(5891)},
    };
    for (const Mutation& m : mutations) {
        const Fixture& fixture = fixtures()[m.fixture];
        GalFuseArray fuses = encode(fixture.device, fixture.design);
        m.change(fuses);
        // Starts as true so a decoder exception also counts as noticing; only an empty mismatch
        // list counts as a miss.
        bool noticed = true;
        try {
            noticed = !galcheck::compareWithNetlist(galcheck::decodeFuses(fixture.device, fuses), fixture.design).empty();
        } catch (const std::runtime_error&) {
        }
        EXPECT_TRUE(noticed) << m.what;
    }
}

TEST(GalTruthTables, DecoderRefusesUndefinedConfigurations) {
    // fixtures()[1] is the GAL16V8B complex design, and 2128 + 5 is the PTD fuse of row 5.
    GalFuseArray fuses = GAL16V8Device::encode(fixtures()[1].design);
    fuses[2128 + 5] = false;  // a disabled product term
    EXPECT_THROW(galcheck::decodeFuses(GalDevice::GAL16V8B, fuses), std::runtime_error);
    fuses = GAL16V8Device::encode(fixtures()[1].design);
    fuses[2123] = false;  // AC1 0 in complex mode
    EXPECT_THROW(galcheck::decodeFuses(GalDevice::GAL16V8B, fuses), std::runtime_error);
    fuses[2192] = false;
    fuses[2193] = false;  // SYN 0 with AC0 0
    EXPECT_THROW(galcheck::decodeFuses(GalDevice::GAL16V8B, fuses), std::runtime_error);
    // An all-1 array of the GAL16V8B's length, 2194, decoded as a GAL20V8B, whose layout has 2706
    // fuses.
    EXPECT_THROW(galcheck::decodeFuses(GalDevice::GAL20V8B, GalFuseArray(2194, true)), std::runtime_error);
}

TEST(GalTruthTables, JedecReaderRefusesDamagedFiles) {
    const std::string text = GAL22V10Device::toJedec(GAL22V10Device::encode(fixtures()[6].design));
    std::string damaged = text;
    // "\nL0088 " is seven characters, so the index lands on the first fuse digit of that L field.
    // Toggling it keeps the text well formed but changes its content.
    const std::size_t line = damaged.find("\nL0088 ") + 7;
    damaged[line] = damaged[line] == '0' ? '1' : '0';
    EXPECT_THROW(galcheck::readJedec(damaged), std::runtime_error);  // transmission checksum
    // Dropping only the last character must also make the reader refuse the file, while the
    // untouched text must read back.
    EXPECT_THROW(galcheck::readJedec(text.substr(0, text.size() - 1)), std::runtime_error);
    EXPECT_NO_THROW(galcheck::readJedec(text));
}

}  // namespace
