// The decoder against fuse numbers that the device layouts publish: every
// fuse written here is a number from the layout tables or their worked
// examples, not one computed by the decoder's own tables.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "atf_decoder.h"
#include "atf_test_maps.h"

namespace {

using atfcheck::AtfFamily;
using atfcheck::ClockKind;
using atfcheck::DecodedAtf;
using atfcheck::decodeAtf;
using atfcheck::OeKind;

const std::map<std::string, std::string> kBaselineOptions{
    {"slew_rate", "slow"},   {"output_driver", "push_pull"}, {"low_power", "off"},  {"pt_power", "off"},
    {"storage", "latch"},    {"gclk_mux", "GCLK2"},          {"pt4_func", "clk"},   {"gclr_mux", "GND"},
    {"pt5_func", "as"},      {"xor_a_mux", "sum"},           {"cas_mux", "GND"},    {"xor_b_mux", "VCC_pt12"},
    {"pt1_mux", "sum"},      {"pt2_mux", "sum"},             {"pt3_mux", "sum"},    {"pt4_mux", "sum"},
    {"pt5_mux", "sum"},      {"fb_mux", "comb"},             {"xor_invert", "on"},  {"reset", "GND"},
    {"oe_mux", "GND"},       {"o_mux", "comb"},              {"dfast_mux", "pt2"},  {"d_mux", "comb"},
};

// The baseline of either fuse map reads as the same 24 settings in every
// macrocell, with every product term off and every multiplexer empty.
TEST(AtfDecoder, BaselinesReadAsThePublishedDefaultSettings) {
    for (const auto& [family, fuses] : {std::pair{AtfFamily::ATF1502, atftest::atf1502Baseline()},
                                        std::pair{AtfFamily::ATF1504, atftest::atf1504Baseline()}}) {
        const DecodedAtf chip = decodeAtf(family, fuses);
        EXPECT_EQ(chip.faults, std::vector<std::string>{});
        for (const atfcheck::DecodedMacrocell& cell : chip.macrocells) {
            EXPECT_EQ(cell.options, kBaselineOptions) << "MC" << cell.number;
            for (const atfcheck::DecodedTerm& term : cell.terms) {
                EXPECT_TRUE(term.off) << "MC" << cell.number;
            }
        }
        for (const std::string& uim : chip.uims) {
            EXPECT_EQ(uim, "");
        }
        for (const atfcheck::GlobalLine& goe : chip.goe) {
            EXPECT_EQ(goe.source, "");
            EXPECT_FALSE(goe.inverted);
        }
        EXPECT_EQ(chip.gclk[0].source, "C1_PAD");
        EXPECT_EQ(chip.gclk[1].source, "C2_PAD");
        EXPECT_EQ(chip.gclk[2].source, family == AtfFamily::ATF1502 ? "M17_PAD" : "M64_PAD");
        EXPECT_FALSE(chip.gclk[0].inverted || chip.gclk[1].inverted || chip.gclk[2].inverted || chip.gclr.inverted);
        EXPECT_FALSE(chip.powerDown1 || chip.powerDown2 || chip.readProtected);
        EXPECT_EQ(chip.signature, family == AtfFamily::ATF1502 ? 0xFFFF : 0);
    }
}

// Macrocell 1, PT1 (fuses 384 to 479): a on UIM 2 ("M22_PAD"), NOT b on UIM 12
// ("MC29_FB"). Macrocell 17, PT1 (from 8064) reads the same column pair 5
// plain at column 27, which in LAB B is UIM 11 ("MC15_FB"), not UIM 12.
TEST(AtfDecoder, Atf1502TermsReadTheirUimSources) {
    std::vector<bool> fuses = atftest::atf1502Baseline();
    atftest::setPattern(fuses, 16710, "01111");
    atftest::setPattern(fuses, 16660, "10111");
    atftest::setPattern(fuses, 16665, "11011");
    atftest::programRow(fuses, 384, {16, 26});
    atftest::programRow(fuses, 8064, {27});
    atftest::programRow(fuses, 480, {});
    const DecodedAtf chip = decodeAtf(AtfFamily::ATF1502, fuses);
    EXPECT_EQ(chip.uims[1], "M22_PAD");
    EXPECT_EQ(chip.uims[11], "MC29_FB");
    const atfcheck::DecodedTerm& term = chip.macrocells[0].terms[0];
    ASSERT_EQ(term.literals.size(), 2U);
    EXPECT_EQ(term.literals[0].source, "M22_PAD");
    EXPECT_FALSE(term.literals[0].negated);
    EXPECT_EQ(term.literals[1].source, "MC29_FB");
    EXPECT_TRUE(term.literals[1].negated);
    EXPECT_EQ(term.fault, "");
    const atfcheck::DecodedTerm& lab = chip.macrocells[16].terms[0];
    ASSERT_EQ(lab.literals.size(), 1U);
    EXPECT_EQ(lab.literals[0].source, "MC15_FB");
    EXPECT_FALSE(lab.literals[0].negated);
    EXPECT_EQ(lab.fault, "");
    // Macrocell 2, PT1 starts at 480: all ones is constant true.
    EXPECT_FALSE(chip.macrocells[1].terms[0].off);
    EXPECT_TRUE(chip.macrocells[1].terms[0].literals.empty());
    EXPECT_TRUE(chip.macrocells[0].terms[4].off);
}

// Macrocell 1, PT1 (from 7200): A on UIM 1 ("MC2_FB", fuse 32641), NOT B on
// UIM 4 ("M52_PAD", slot 0); the same columns in macrocell 17 (from 14880)
// read LAB B's UIMs 81 and 84.
TEST(AtfDecoder, Atf1504TermsReadTheUimsOfTheirLab) {
    std::vector<bool> fuses = atftest::atf1504Baseline();
    fuses[32641] = false;
    fuses[32640 + 27] = false;
    fuses[33360 + 1] = false;          // UIM 81 slot 1: "MC2_FB"
    fuses[33360 + 3 * 9 + 2] = false;  // UIM 84 slot 2: "M50_PAD"
    atftest::programRow(fuses, 7200, {16, 19});
    atftest::programRow(fuses, 14880, {16, 19});
    const DecodedAtf chip = decodeAtf(AtfFamily::ATF1504, fuses);
    EXPECT_EQ(chip.uims[0], "MC2_FB");
    EXPECT_EQ(chip.uims[3], "M52_PAD");
    const auto& labA = chip.macrocells[0].terms[0].literals;
    ASSERT_EQ(labA.size(), 2U);
    EXPECT_EQ(labA[0].source, "MC2_FB");
    EXPECT_FALSE(labA[0].negated);
    EXPECT_EQ(labA[1].source, "M52_PAD");
    EXPECT_TRUE(labA[1].negated);
    const auto& labB = chip.macrocells[16].terms[0].literals;
    ASSERT_EQ(labB.size(), 2U);
    EXPECT_EQ(labB[0].source, "MC2_FB");
    EXPECT_EQ(labB[1].source, "M50_PAD");
}

// Rows that no encoding writes: a column that no UIM line feeds, a line that
// selects nothing while the other LAB's UIM of the pair selects a source, and
// a line whose code names no source.
TEST(AtfDecoder, RowsWithoutADefinedMeaningSayWhy) {
    std::vector<bool> fuses = atftest::atf1502Baseline();
    atftest::programRow(fuses, 384, {5});
    atftest::setPattern(fuses, 16705, "01111");  // UIM 3: "MC31_FB", LAB B's line of pair 1
    atftest::programRow(fuses, 288, {18});       // LAB A reads pair 1 as UIM 4
    atftest::setPattern(fuses, 16690, "00111");  // UIM 6: no source
    atftest::programRow(fuses, 192, {21});
    atftest::programRow(fuses, 8160 + 96, {18});  // macrocell 18, PT2: UIM 3
    const DecodedAtf chip = decodeAtf(AtfFamily::ATF1502, fuses);
    EXPECT_EQ(chip.macrocells[0].terms[0].fault, "connects column 5, which no UIM line feeds");
    EXPECT_EQ(chip.macrocells[0].terms[1].fault, "reads column 18, where UIM 4 selects nothing");
    EXPECT_EQ(chip.macrocells[0].terms[2].fault, "reads column 21, where UIM 6 holds a code that names no source");
    EXPECT_EQ(chip.macrocells[17].terms[1].fault, "");
    EXPECT_EQ(chip.macrocells[17].terms[1].literals.at(0).source, "MC31_FB");
}

struct OptionCase {
    AtfFamily family;
    std::int32_t mc;
    std::vector<std::pair<std::int32_t, bool>> fuses;
    std::string field;
    std::string value;
};

// Options of the published option tables, by their fuse numbers.
TEST(AtfDecoder, OptionFusesReadAsTheirOptions) {
    const OptionCase cases[] = {
        {AtfFamily::ATF1502, 1, {{15648, false}}, "slew_rate", "fast"},
        {AtfFamily::ATF1502, 2, {{15651, false}}, "slew_rate", "fast"},
        {AtfFamily::ATF1502, 17, {{16128, false}}, "slew_rate", "fast"},
        {AtfFamily::ATF1502, 2, {{15644, false}, {15645, true}}, "gclk_mux", "GCLK3"},
        {AtfFamily::ATF1502, 16, {{15616, true}, {15617, true}}, "gclk_mux", "GCLK1"},
        {AtfFamily::ATF1502, 2, {{15804, false}, {15805, true}, {15810, false}}, "oe_mux", "GOE2"},
        {AtfFamily::ATF1502, 32, {{16256, true}, {16257, true}, {16318, true}}, "oe_mux", "VCC_pt5"},
        {AtfFamily::ATF1502, 9, {{15470, true}}, "cas_mux", "sum"},
        {AtfFamily::ATF1502, 18, {{16204, true}}, "storage", "dff"},
        {AtfFamily::ATF1504, 1, {{30736, true}}, "pt3_mux", "ar"},
        {AtfFamily::ATF1504, 1, {{31536, true}, {31537, false}, {31598, false}}, "oe_mux", "GOE4"},
        {AtfFamily::ATF1504, 2, {{31218, true}, {31219, false}}, "gclk_mux", "GCLK3"},
        {AtfFamily::ATF1504, 46, {{32133, false}}, "pt_power", "on"},
        {AtfFamily::ATF1504, 64, {{32526, true}, {32527, false}, {32529, false}}, "oe_mux", "GOE2"},
        {AtfFamily::ATF1504, 49, {{32176, true}, {32177, true}}, "gclk_mux", "GCLK1"},
        {AtfFamily::ATF1504, 33, {{32639, false}}, "pt5_func", "oe"},
    };
    for (const OptionCase& c : cases) {
        std::vector<bool> fuses =
            c.family == AtfFamily::ATF1502 ? atftest::atf1502Baseline() : atftest::atf1504Baseline();
        for (const auto& [fuse, value] : c.fuses) {
            fuses[static_cast<std::size_t>(fuse)] = value;
        }
        const DecodedAtf chip = decodeAtf(c.family, fuses);
        EXPECT_EQ(chip.macrocells[static_cast<std::size_t>(c.mc - 1)].options.at(c.field), c.value)
            << "MC" << c.mc << " " << c.field;
    }
}

// The options that make PT4 a clock, PT5 an output enable and PT3 a reset.
TEST(AtfDecoder, ModeFollowsTheProductTermRoles) {
    std::vector<bool> fuses = atftest::atf1502Baseline();
    atftest::write(fuses, {{15406, true}, {15649, true},                      // pt4_mux:clk_ce, pt4_func:clk
                           {15408, true}, {15808, false},                     // pt5_mux:as_oe, pt5_func:oe
                           {15806, true}, {15807, true}, {15809, true},       // oe_mux:VCC_pt5
                           {15407, true}, {15729, false}, {15569, false},     // pt3_mux:ar, gclr_mux:GCLR, power
                           {15566, false}, {15728, false}, {15727, true}});   // fb, o_mux:sync, storage:dff
    const atfcheck::MacrocellMode mode = decodeAtf(AtfFamily::ATF1502, fuses).macrocells[0].mode;
    EXPECT_EQ(mode.clock, ClockKind::ProductTerm);
    EXPECT_FALSE(mode.clockEnable);
    EXPECT_EQ(mode.oe, OeKind::ProductTerm);
    EXPECT_FALSE(mode.presetTerm);
    EXPECT_TRUE(mode.resetTerm && mode.globalClear && mode.powered && !mode.latch);
    EXPECT_TRUE(mode.outputRegistered && mode.feedbackRegistered);
    EXPECT_EQ(mode.inSum, (std::array<bool, 5>{true, true, false, false, false}));

    fuses[15649] = false;  // pt4_func:ce: the register keeps its global clock and PT4 enables it
    fuses[15808] = true;   // pt5_func:as: PT5 presets, the output is always driven
    const atfcheck::MacrocellMode ce = decodeAtf(AtfFamily::ATF1502, fuses).macrocells[0].mode;
    EXPECT_EQ(ce.clock, ClockKind::GCLK2);
    EXPECT_TRUE(ce.clockEnable && ce.presetTerm);
    EXPECT_EQ(ce.oe, OeKind::Always);
}

TEST(AtfDecoder, GlobalOutputEnablesReadTheirSourcesAndPolarity) {
    std::vector<bool> atf1502 = atftest::atf1502Baseline();
    atftest::write(atf1502, {{16729, false}, {16744, false}, {16720, false}, {16759, false}});
    atftest::setPattern(atf1502, 16745, "01111");
    atftest::setPattern(atf1502, 16735, "00111");
    const DecodedAtf small = decodeAtf(AtfFamily::ATF1502, atf1502);
    EXPECT_EQ(small.goe[4].source, "E1_PAD");
    EXPECT_EQ(small.goe[1].source, "C2_PAD");
    EXPECT_EQ(small.goe[5].source, "M23_PAD");
    EXPECT_EQ(small.goe[0].source, "MC1_FB");
    EXPECT_TRUE(small.goe[0].inverted);
    EXPECT_FALSE(small.goe[4].inverted);
    EXPECT_EQ(small.goe[2].source, "?");  // two bits clear

    std::vector<bool> atf1504 = atftest::atf1504Baseline();
    atftest::write(atf1504, {{34088, false}, {34087 + 9, false}, {34138, false}, {34145, true}, {34144, false}});
    const DecodedAtf large = decodeAtf(AtfFamily::ATF1504, atf1504);
    EXPECT_EQ(large.goe[0].source, "E1_PAD");
    EXPECT_TRUE(large.goe[0].inverted);
    EXPECT_EQ(large.goe[1].source, "MC52_FB");
    EXPECT_FALSE(large.goe[1].inverted);
    EXPECT_TRUE(large.gclk[0].inverted);
    EXPECT_TRUE(large.gclr.inverted);
}

TEST(AtfDecoder, SignaturePowerDownAndReadProtection) {
    std::vector<bool> atf1502 = atftest::atf1502Baseline();
    atftest::setPattern(atf1502, 16786, "0011010000010010");
    atftest::write(atf1502, {{16752, false}, {16782, false}});
    const DecodedAtf small = decodeAtf(AtfFamily::ATF1502, atf1502);
    EXPECT_EQ(small.signature, 0x1234);
    EXPECT_TRUE(small.powerDown1);
    EXPECT_FALSE(small.powerDown2);
    EXPECT_TRUE(small.readProtected);

    std::vector<bool> atf1504 = atftest::atf1504Baseline();
    atftest::setPattern(atf1504, 34170, "0101101010100101");
    atftest::write(atf1504, {{34137, false}, {34166, false}});
    const DecodedAtf large = decodeAtf(AtfFamily::ATF1504, atf1504);
    EXPECT_EQ(large.signature, 0xA55A);
    EXPECT_FALSE(large.powerDown1);
    EXPECT_TRUE(large.powerDown2);
    EXPECT_TRUE(large.readProtected);
}

// Fuses that would leave a chip outside its ISP state, with JTAG off, or with
// reserved or fixed fuses changed.
TEST(AtfDecoder, UnsafeFusesAreFaults) {
    std::vector<bool> atf1502 = atftest::atf1502Baseline();
    atftest::write(atf1502, {{16750, true}, {16783, false}, {16807, true}, {15375, false}});
    atftest::setPattern(atf1502, 16715, "00111");
    EXPECT_EQ(decodeAtf(AtfFamily::ATF1502, atf1502).faults,
              (std::vector<std::string>{"fuse 16750 is set: the device would leave its ISP state",
                                        "fuse 16783 is clear: JTAG would be disabled", "reserved fuse 16807 is set",
                                        "fixed configuration fuse 15375 is clear",
                                        "UIM 1 holds a select code that names no source"}));
    std::vector<bool> atf1504 = atftest::atf1504Baseline();
    atftest::write(atf1504, {{34134, true}, {34167, false}, {34186, true}, {32640, false}, {32641, false}});
    EXPECT_EQ(decodeAtf(AtfFamily::ATF1504, atf1504).faults,
              (std::vector<std::string>{"fuse 34134 is set: the device would leave its ISP state",
                                        "fuse 34167 is clear: JTAG would be disabled", "reserved fuse 34186 is set",
                                        "UIM 1 holds a select code that names no source"}));
    EXPECT_THROW(decodeAtf(AtfFamily::ATF1504, atftest::atf1502Baseline()), std::runtime_error);
}

}  // namespace
