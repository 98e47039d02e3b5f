/*
 * Tests encodeMacrocell on macrocell 5 of a PLCC84 chip. The cases check where its sum, XOR,
 * reset, clock, preset and OE terms land among PT1..PT5, read back through the fixture's own
 * layout, and whether configuration fuses are written. They also check that each refusal leaves
 * the map untouched. Each case builds a fresh LabAChip, so inputs a..f resolve to known UIM
 * columns.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "atf_bitstream/atf1504_encoder.h"
#include "atf_bitstream/atf1504_encoder_fixture.h"

namespace {

using namespace atf1504test;

// Built on the first call and shared by every case.
const ATF1504FuseDatabase& realDatabase() {
    static const ATF1504FuseDatabase database = buildATF1504FuseDatabase();
    return database;
}

// Macrocell 5 of LAB A, whose inputs a..f sit on UIMs 1, 4, 5, 8, 9 and 12.
struct LabAChip {
    ATF1504Chip chip{ATF1504Device("PLCC84")};
    LabAChip() {
        const std::pair<const char*, int> inputs[] = {{"a", 1}, {"b", 4}, {"c", 5}, {"d", 8}, {"e", 9}, {"f", 12}};
        // Feedback sources count up from 641 for a, one per input, and pin 0 is passed for every
        // input.
        int feedback = 640;
        for (auto [name, uim] : inputs) addInput(chip, ATF1502LAB::A, name, 0, ++feedback, uim);
    }
    // Returns the chip's own macrocell 5, so setups change the same cell that encodeMacrocell
    // later reads from the chip.
    ATF15xxMacrocell& macrocell() { return *chip.macrocell(5); }
};

bool anyConfigurationWrite(const ATF1504FuseMap& fuses) {
    for (const FuseWrite& write : fuses.writes()) {
        // The range 30720..32639 lies past the last product-term fuse (30719, the top row from
        // ptRow plus 95 columns) and before the first UIM multiplexer fuse, 32640, so a write
        // there counts as a configuration write.
        if (write.index >= 30720 && write.index <= 32639) return true;
    }
    return false;
}

// Sum terms fill the free rows in order. With an XOR operand, PT2 takes it and the four sums go to
// PT1, PT3, PT4 and PT5. A lone preset takes PT5 and leaves PT4 off, and the full case puts XOR,
// reset, clock and OE on PT2..PT5.
TEST(ATF1504MacrocellEncoding, PlacesDataAndSpecialTerms) {
    const struct {
        const char* what;
        std::function<void(ATF15xxMacrocell&)> setup;
        std::vector<std::string> terms;  // PT1..PT5 as read back
        bool configured;
    } cases[] = {
        {"empty and not in use", [](ATF15xxMacrocell&) {}, {"off", "off", "off", "off", "off"}, false},
        {"in use without terms", [](ATF15xxMacrocell& m) { m.setInUse(true); },
         {"off", "off", "off", "off", "off"}, true},
        {"five sum terms",
         [](ATF15xxMacrocell& m) {
             m.setInUse(true);
             for (const char* s : {"a", "b", "c", "d", "e"}) ASSERT_TRUE(m.tryAddSumTerm({on(s)}));
         },
         {"a", "b", "c", "d", "e"}, true},
        {"XOR operand and four sum terms",
         [](ATF15xxMacrocell& m) {
             m.setInUse(true);
             for (const char* s : {"a", "b", "c", "d"}) ASSERT_TRUE(m.tryAddSumTerm({on(s)}));
             m.hasXorTerm = true;
             m.xorTerm = {off("f")};
         },
         {"a", "!f", "b", "c", "d"}, true},
        {"every special term and one sum term",
         [](ATF15xxMacrocell& m) {
             m.setInUse(true);
             m.setRegistered(true);
             m.setClockSource(ClockSource::GCLK1);
             m.setResetSource(ResetSource::PRODUCT);
             m.setOutputEnable(OutputEnable::PRODUCT);
             ASSERT_TRUE(m.tryAddSumTerm({on("a"), off("b")}));
             m.hasXorTerm = true;
             m.xorTerm = {off("b")};
             m.hasResetTerm = true;
             m.resetTerm = {on("c")};
             m.setClockControlTerm({off("d")});
             m.setOeTerm({on("e"), on("f")});
         },
         {"a & !b", "!b", "c", "!d", "e & f"}, true},
        {"preset and three sum terms",
         [](ATF15xxMacrocell& m) {
             m.setInUse(true);
             for (const char* s : {"a", "b", "c"}) ASSERT_TRUE(m.tryAddSumTerm({on(s)}));
             m.setPresetTerm({on("d")});
         },
         {"a", "b", "c", "off", "d"}, true},
        {"cascade supplier",
         [](ATF15xxMacrocell& m) {
             // A cascade supplier is never marked in use, yet its two terms land on PT1 and PT2
             // and configuration fuses are still written.
             ASSERT_TRUE(m.tryAddCascadeTerm({on("a")}, 6));
             ASSERT_TRUE(m.tryAddCascadeTerm({off("b")}, 6));
         },
         {"a", "!b", "off", "off", "off"}, true},
    };
    // In the empty, unused case no configuration fuse is written, yet its rows still read off, so
    // the encoder cleared all five rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LabAChip fixture;
        c.setup(fixture.macrocell());
        // Every row starts at 1, so a switched-off row shows that it was written.
        ATF1504FuseMap fuses(kATF1504FuseCount);
        for (int pt = 1; pt <= 5; ++pt) {
            for (int fuse = ptRow(5, pt); fuse < ptRow(5, pt) + 96; ++fuse) fuses.set(fuse, true);
        }
        ATF1504Encoder::encodeMacrocell(realDatabase(), fixture.chip, fixture.macrocell(), fuses);
        EXPECT_EQ(readTerms(fuses, fixture.chip, 5), c.terms);
        EXPECT_EQ(anyConfigurationWrite(fuses), c.configured);
    }
}

// Each refusal leaves the write log empty, so every check runs before the first row or option is
// written. The third case shows the cascade check runs before the PT5 one.
TEST(ATF1504MacrocellEncoding, RefusesBeforeWritingAnything) {
    const ProductTerm a = {on("a")};
    const struct {
        const char* what;
        std::function<void(ATF15xxMacrocell&)> setup;
        const char* message;
    } cases[] = {
        {"cascade supplier in use",
         [&](ATF15xxMacrocell& m) {
             ASSERT_TRUE(m.tryAddCascadeTerm(a, 6));
             m.setInUse(true);
         },
         "ATF1504 cascade supplier also has local output"},
        {"cascade supplier with its own sum term",
         [&](ATF15xxMacrocell& m) {
             ASSERT_TRUE(m.tryAddSumTerm(a));
             ASSERT_TRUE(m.tryAddCascadeTerm(a, 6));
         },
         "ATF1504 cascade supplier also has local output"},
        {"cascade check comes before the PT5 check",
         [&](ATF15xxMacrocell& m) {
             ASSERT_TRUE(m.tryAddCascadeTerm(a, 6));
             m.setInUse(true);
             m.setOeTerm(a);
             m.setPresetTerm(a);
         },
         "ATF1504 cascade supplier also has local output"},
        {"OE and preset on PT5",
         [&](ATF15xxMacrocell& m) {
             m.setInUse(true);
             m.setOeTerm(a);
             m.setPresetTerm(a);
         },
         "ATF1504 PT5 cannot be OE and preset together"},
        {"two sum terms beside four special terms",
         [&](ATF15xxMacrocell& m) {
             // XOR, reset, clock and OE take PT2..PT5, leaving one row for two sum terms; the next
             // case needs six rows.
             m.setInUse(true);
             ASSERT_TRUE(m.tryAddSumTerm(a));
             ASSERT_TRUE(m.tryAddSumTerm({on("b")}));
             m.hasXorTerm = true;
             m.hasResetTerm = true;
             m.setClockControlTerm(a);
             m.setOeTerm(a);
         },
         "Too many local ATF1504 product terms"},
        {"five sum terms beside an XOR operand",
         [&](ATF15xxMacrocell& m) {
             m.setInUse(true);
             for (int i = 0; i < 5; ++i) ASSERT_TRUE(m.tryAddSumTerm(a));
             m.hasXorTerm = true;
         },
         "Too many local ATF1504 product terms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LabAChip fixture;
        c.setup(fixture.macrocell());
        ATF1504FuseMap fuses(kATF1504FuseCount);
        EXPECT_TRUE(raises(
            [&] { ATF1504Encoder::encodeMacrocell(realDatabase(), fixture.chip, fixture.macrocell(), fuses); },
            c.message));
        EXPECT_TRUE(fuses.writes().empty());
    }
}

}  // namespace
