// The check of decoded fuses against the source, on small chips written by
// hand from the layouts' fuse numbers: each right chip passes, and each wrong
// fuse is reported for what it breaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "atf_decoder.h"
#include "atf_source_check.h"
#include "atf_test_maps.h"

namespace {

using atfcheck::AtfFamily;

struct Mutation {
    std::string name;
    std::vector<std::pair<std::int32_t, bool>> fuses;
    std::string fault;  // expected among the faults
};

std::vector<std::string> faultsOf(AtfFamily family, const std::vector<bool>& fuses, const std::string& source) {
    return atfcheck::compareAtfWithSource(atfcheck::decodeAtf(family, fuses), atfcheck::parseSource(source));
}

void expectMutations(AtfFamily family, const std::vector<bool>& good, const std::string& source,
                     const std::vector<Mutation>& mutations) {
    ASSERT_EQ(faultsOf(family, good, source), std::vector<std::string>{});
    for (const Mutation& mutation : mutations) {
        std::vector<bool> fuses = good;
        for (const auto& [fuse, value] : mutation.fuses) {
            fuses[static_cast<std::size_t>(fuse)] = value;
        }
        const std::vector<std::string> faults = faultsOf(family, fuses, source);
        EXPECT_NE(std::find(faults.begin(), faults.end(), mutation.fault), faults.end())
            << mutation.name << ": " << testing::PrintToString(faults);
    }
}

TEST(AtfSourceCheck, Atf1502CombinationalOutput) {
    expectMutations(
        AtfFamily::ATF1502, atftest::andNotChip(), atftest::kAndNotSource,
        {
            {"a literal dropped", {{404, true}}, "output 'y' (MC1) logic differs from the source where a=0 b=0 gives 1"},
            {"a UIM left empty", {{16693, true}},
             "output 'y' (MC1) logic: MC1 PT1 reads column 20, where UIM 6 selects nothing"},
            {"XOR gate not inverted", {{15409, true}},
             "output 'y' (MC1) logic differs from the source where a=0 b=0 gives 1"},
            {"output disabled", {{15806, false}, {15807, false}, {15809, false}},
             "output 'y' (MC1) output enable differs from the source where gives 0"},
            {"registered pin", {{15728, false}},
             "output 'y' (MC1) pin differs from the source where MC1.Q=1 a=0 b=0 gives 1"},
            {"an input pin driven", {{15798, true}, {15799, true}, {15817, true}},
             "MC5 drives pin 8, where the source has no output"},
            {"PT1 sent to the foldback", {{15487, true}}, "MC1 PT1 is programmed but feeds nothing"},
            {"fast slew", {{15648, false}}, "output 'y' (MC1) has slew_rate:fast, not slow"},
            {"open drain", {{15567, true}}, "output 'y' (MC1) has output_driver:open_drain, not push_pull"},
            {"powered off", {{15569, true}}, "output 'y' (MC1) has its product terms powered off"},
            {"signature bit 7", {{16786, false}}, "signature is 65407, not 65535"},
            {"reserved fuse", {{16802, true}}, "reserved fuse 16802 is set"},
        });
}

// y = a | b on macrocell 2 (pin 5): a on its own PT1 (row from 480, column
// 20), b on PT1 of macrocell 1 (row from 384, true column 19 of UIM 4), which
// passes its sum on through cas_mux:sum (fuse 15486).
const char* const kCascade = R"(
DEVICE ATF1502AS
PIN 8 a INPUT
PIN 9 b INPUT
PIN 5 y OUTPUT
y = a | b;
)";

std::vector<bool> cascadeChip() {
    std::vector<bool> fuses = atftest::atf1502Baseline();
    atftest::setPattern(fuses, 16690, "11101");
    atftest::setPattern(fuses, 16700, "11011");
    atftest::programRow(fuses, 480, {20});
    atftest::programRow(fuses, 384, {19});
    atftest::write(fuses, {{15570, false}, {15804, true}, {15805, true}, {15810, true},  // MC2: power, VCC_pt5
                           {15569, false}, {15486, true}});                                // MC1: power, cascade
    return fuses;
}

TEST(AtfSourceCheck, Atf1502CascadeReachesTheNextMacrocellOnly) {
    expectMutations(AtfFamily::ATF1502, cascadeChip(), kCascade,
                    {
                        {"cascade off", {{15486, false}},
                         "output 'y' (MC2) logic differs from the source where a=0 b=1 gives 0"},
                        {"supplier powered off", {{15569, true}},
                         "output 'y' (MC2) logic: MC1 PT1 is programmed while the macrocell's product terms are "
                         "powered off"},
                    });
    const atfcheck::ResourceFigures figures = atfcheck::resourceFigures(
        atfcheck::decodeAtf(AtfFamily::ATF1502, cascadeChip()), atfcheck::parseSource(kCascade));
    EXPECT_EQ(figures.macrocells, 1);
    EXPECT_EQ(figures.productTerms, 2);

    // Macrocell 17 starts a group of eight: the sum that macrocell 16 passes
    // on (cas_mux:sum, fuse 15457) reaches nothing. LAB B reads a on UIM 5.
    std::vector<bool> fuses = atftest::atf1502Baseline();
    atftest::setPattern(fuses, 16695, "11101");
    atftest::setPattern(fuses, 16700, "11011");
    atftest::programRow(fuses, 8064, {20});
    atftest::programRow(fuses, 7200, {19});
    atftest::write(fuses, {{16049, false}, {16286, true}, {16287, true}, {16289, true},  // MC17
                           {15598, false}, {15457, true}});                                // MC16
    std::string source = kCascade;
    source.replace(source.find("PIN 5 y"), 7, "PIN 41 y");
    EXPECT_EQ(faultsOf(AtfFamily::ATF1502, fuses, source),
              (std::vector<std::string>{"output 'y' (MC17) logic differs from the source where a=0 b=1 gives 0",
                                       "output 'y' (MC17) feedback differs from the source where a=0 b=1 gives 0",
                                       "output 'y' (MC17) pin differs from the source where a=0 b=1 gives 0"}));
}

// q = q ^ en, registered on GCLK1, reset by the global clear, enabled by OE1:
// PT1 reads q's feedback ("MC1_FB", UIM 66, code 30, column 80), PT2 is the
// XOR operand en (UIM 6, column 20); OE1 is GOE5 with "E1_PAD" (code 15).
const char* const kRegistered = R"(
DEVICE ATF1502AS
PIN 43 clk INPUT GCLK1
PIN 1 rst INPUT GCLR
PIN 44 oe INPUT GOE1
PIN 8 en INPUT
PIN 4 q OUTPUT REGISTERED GCLK1 OE OE1 RESET GCLR
q = q ^ en;
)";

std::vector<bool> registeredChip() {
    std::vector<bool> fuses = atftest::atf1502Baseline();
    atftest::setPattern(fuses, 16390, "01111");
    atftest::setPattern(fuses, 16690, "11101");
    atftest::programRow(fuses, 384, {80});
    atftest::programRow(fuses, 288, {20});
    atftest::write(fuses, {{15569, false},                                 // pt_power:on
                           {15488, true}, {15409, true},                   // pt2_mux:xor, xor_invert:off
                           {15566, false}, {15728, false}, {15727, true},  // fb and o_mux sync, dff
                           {15646, true}, {15647, true}, {15729, false},   // gclk_mux:GCLK1, gclr_mux:GCLR
                           {15806, false}, {15807, true}, {15809, true},   // oe_mux:GOE5
                           {16729, false}});                               // GOE5 selects "E1_PAD"
    return fuses;
}

TEST(AtfSourceCheck, Atf1502RegisteredOutputWithGlobalControls) {
    expectMutations(
        AtfFamily::ATF1502, registeredChip(), kRegistered,
        {
            {"clock inverted", {{16761, true}}, "output 'q' (MC1) clock differs from the source where clk=0 gives 1"},
            {"wrong clock", {{15646, false}, {15647, false}}, "output 'q' (MC1) is clocked by GCLK2, not GCLK1"},
            {"no global clear", {{15729, true}},
             "output 'q' (MC1) asynchronous reset differs from the source where rst=1 gives 0"},
            {"enable inverted", {{16755, false}},
             "output 'q' (MC1) output enable differs from the source where oe=0 gives 1"},
            {"enable from an empty line", {{15806, false}, {15807, false}, {15809, true}},
             "output 'q' (MC1) output enable: GOE1 selects no source"},
            {"combinational feedback", {{15566, true}},
             "output 'q' (MC1) D: MC1 is part of a combinational loop"},
            {"XOR operand summed", {{15488, false}},
             "output 'q' (MC1) D differs from the source where en=0 q=0 gives 1"},
            {"latch", {{15727, false}}, "output 'q' (MC1) is a latch"},
            {"GOE5 source unselected", {{16729, true}},
             "output 'q' (MC1) output enable: GOE5 selects no source"},
        });
}

// Two registered NODEs that only their functions tell apart: n1 = a sits in
// macrocell 10, n2 = n1 in macrocell 9, and y = n2 on macrocell 1 (pin 22).
// a on pin 84 is "E1_PAD" (UIM 28 slot 8, column 42); n1 reaches macrocell 9
// as "MC10_FB" (UIM 4 slot 8, column 18), n2 reaches macrocell 1 as "MC9_FB"
// (UIM 8 slot 7, column 22).
const char* const kNodes = R"(
DEVICE ATF1504AS
PIN 83 clk INPUT GCLK1
PIN 84 a INPUT
PIN 22 y OUTPUT
NODE n1 REGISTERED GCLK1
NODE n2 REGISTERED GCLK1
n1 = a;
n2 = n1;
y = n2;
)";

std::vector<bool> nodesChip() {
    std::vector<bool> fuses = atftest::atf1504Baseline();
    atftest::write(fuses, {{32891, false}, {32675, false}, {32710, false}});
    atftest::programRow(fuses, 3264, {42});  // MC10 PT1
    atftest::programRow(fuses, 3360, {18});  // MC9 PT1
    atftest::programRow(fuses, 7200, {22});  // MC1 PT1
    atftest::write(fuses, {{31118, false}, {31536, true}, {31537, true}, {31598, true},  // MC1: power, VCC_pt5
                           {31102, false}, {31073, false}, {31423, false}, {31392, true},  // MC9: power, sync, dff
                           {31232, true}, {31233, true},                                   // MC9: GCLK1
                           {31101, false}, {31074, false}, {31420, false}, {31395, true},  // MC10
                           {31234, true}, {31235, true}});
    return fuses;
}

TEST(AtfSourceCheck, Atf1504RegisteredNodesAreFoundByTheirFunction) {
    expectMutations(
        AtfFamily::ATF1504, nodesChip(), kNodes,
        {
            {"y reads n1", {{7222, true}, {7218, false}},
             "output 'y' (MC1) logic differs from the source where n1=1 n2=0 gives 1"},
            {"n2 on another clock", {{31232, false}, {31233, false}},
             "registered NODE 'n2' has no macrocell whose register feeds back with its clock"},
            {"a register without a signal", {{31232, false}, {31233, false}},
             "MC9 feeds back a register that no source signal explains"},
            {"n1 drives its pin", {{31555, true}, {31554, true}, {31581, true}},
             "MC10 drives pin 11, where the source has no output"},
        });
    const atfcheck::ResourceFigures figures =
        atfcheck::resourceFigures(atfcheck::decodeAtf(AtfFamily::ATF1504, nodesChip()), atfcheck::parseSource(kNodes));
    EXPECT_EQ(figures.macrocells, 3);
    EXPECT_EQ(figures.capacity, 64);
    EXPECT_EQ(figures.productTerms, 3);
    EXPECT_EQ(figures.outputs, 3);
}

// A toggle register clocked by its .CE product term and preset by .PRESET:
// PT1 = a (the T input), PT4 = a (the clock, row from 7488), PT5 = !a (the
// preset, row from 7584), all on macrocell 1 with a on UIM 28, column 42.
const char* const kToggle = R"(
DEVICE ATF1504AS
PIN 84 a INPUT
PIN 22 t OUTPUT REGISTERED CE PRODUCT PRESET PRODUCT
CONFIG t XOR TOGGLE
t = a;
t.CE = a;
t.PRESET = !a;
)";

std::vector<bool> toggleChip() {
    std::vector<bool> fuses = atftest::atf1504Baseline();
    fuses[32891] = false;
    atftest::programRow(fuses, 7200, {42});
    atftest::programRow(fuses, 7488, {42});
    atftest::programRow(fuses, 7584, {43});
    atftest::write(fuses, {{31118, false}, {31536, true}, {31537, true}, {31598, true},  // power, VCC_pt5
                           {30737, true}, {31278, true},                                   // PT4 is the clock
                           {30799, true}, {31599, true},                                   // PT5 presets
                           {30958, true},                                                  // xor_b_mux:ff_qn
                           {31057, false}, {31439, false}, {31376, true}});                // sync, dff
    return fuses;
}

TEST(AtfSourceCheck, Atf1504ToggleWithProductTermClockAndPreset) {
    expectMutations(
        AtfFamily::ATF1504, toggleChip(), kToggle,
        {
            {"no toggle", {{30958, false}}, "output 't' (MC1) D (T XOR Q) differs from the source where a=0 t=1 gives 0"},
            {"PT4 as clock enable", {{31278, false}}, "output 't' (MC1) is clocked by GCLK2, not its product-term clock"},
            {"preset term inverted", {{7627, true}, {7626, false}},
             "output 't' (MC1) asynchronous preset differs from the source where a=0 gives 0"},
            {"PT5 left in the sum", {{30799, false}},
             "output 't' (MC1) D (T XOR Q) differs from the source where a=0 t=0 gives 1"},
        });
}

}  // namespace
