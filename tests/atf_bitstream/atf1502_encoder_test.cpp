// The ATF1502 encoder as the driver runs it: fitted chips built by hand as
// the fitter would leave them, read back term by term from the fuses.
#include "atf_bitstream/atf1502_encoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "atf_bitstream/atf1502_encoder_fixtures.h"
#include "atf_bitstream/atf1502_jedec.h"

namespace {

using namespace atf1502test;

// The 52 fuses 16750..16801 as the encoder should leave them. fuseText reads them back as '0'/'1'
// characters, so a test can compare the whole block in one check.
const std::string kIspBaseline = "0011111111101101000000011111111111111111111111111111";

// Marks the macrocell in use and adds each term of `sum` to it. A refused term fails the test
// through EXPECT_TRUE but does not stop it. The macrocell is returned so the caller can go on to
// set its register, clock and output enable.
ATF15xxMacrocell& placed(ATF1502Chip& chip, std::int32_t number, std::initializer_list<ProductTerm> sum) {
    ATF15xxMacrocell& mc = *chip.macrocell(number);
    mc.setInUse(true);
    for (const ProductTerm& t : sum) EXPECT_TRUE(mc.tryAddSumTerm(t));
    return mc;
}

// Returns a mutable option from the encoder's own database. A test can then append fuses to that
// option before encode runs, and encode will write them. Every group with a matching number is
// searched, and the function throws if no option has the name.
FuseOption& optionOf(ATF1502Encoder& encoder, std::int32_t macrocell, const std::string& name) {
    for (FuseOptionGroup& group : encoder.database.macrocells) {
        if (group.number != macrocell) continue;
        for (FuseOption& option : group.options) {
            if (option.name == name) return option;
        }
    }
    throw std::runtime_error("test fixture: no option " + name);
}

// Only the first option with the given name is checked. It holds if each of its fuses has that
// option's value in `fuses`. An unknown name gives false, and an option that lists no fuses gives
// true.
bool holdsOption(const ATF1502Encoder& encoder, const ATF1502FuseMap& fuses, std::int32_t macrocell,
                 const std::string& name) {
    for (const FuseOption& option : encoder.database.findMacrocellOptions(macrocell).options) {
        if (option.name != name) continue;
        for (std::size_t i = 0; i < option.fuses.size(); ++i) {
            if (fuses.get(static_cast<std::uint64_t>(option.fuses[i])) != option.values[i]) return false;
        }
        return true;
    }
    return false;
}

// PLCC44: y (pin 4, MC1) = a & !b # c; r (pin 41, MC17) = y, registered on
// GCLK1 and enabled by OE1; a on pin 36, b on pin 8, c on pin 1.
ATF1502Chip twoLabChip() {
    ATF1502Chip chip;
    placed(chip, 1, {term({"a", "!b"}), term({"c"})});
    ATF15xxMacrocell& r = placed(chip, 17, {term({"y"})});
    // Only MC17 is registered, clocked and output-enabled. MC1 keeps its defaults, which later
    // reads back as oe_mux:VCC_pt5.
    r.setRegistered(true);
    r.setClockSource(ClockSource::GCLK1);
    r.setOutputEnable(OutputEnable::OE1);
    chip.labAInputs().add("a", 36, 0);
    chip.labAInputs().add("b", 8, 0);
    chip.labAInputs().add("c", 1, 0);
    // y enters LAB B as MC1's feedback, not from pin 4. Row MC17 PT1 therefore decodes as MC1_FB
    // below.
    chip.labBInputs().add("y", 4, 601);
    return chip;
}

TEST(ATF1502Encode, TwoLabDesignReadsBackAsItsEquations) {
    ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    ATF1502FuseMap fuses(16808);
    encoder.encode(twoLabChip(), fuses);

    EXPECT_EQ(encoder.labAUims, (ATF1502UimMap{{"a", 2}, {"b", 6}, {"c", 42}}));
    EXPECT_EQ(encoder.labBUims, (ATF1502UimMap{{"y", 65}}));
    // A literal's fuse is its term's row plus its UIM column, and the fuse is cleared to 0 to
    // include that literal. Here 384 + 16 = 400, 384 + 21 = 405, 288 + 56 = 344 and 8064 + 80 =
    // 8144.
    EXPECT_FALSE(fuses.get(400));   // MC1 PT1 (row 384): a, UIM 2 true column 16
    EXPECT_FALSE(fuses.get(405));   // !b, UIM 6 complemented column 21
    EXPECT_FALSE(fuses.get(344));   // MC1 PT2 (row 288): c, UIM 42 true column 56
    EXPECT_FALSE(fuses.get(8144));  // MC17 PT1 (row 8064): y, UIM 65 true column 80

    // decodeRow names each literal by its source, with true for a complemented literal. Pin 36
    // reads back as M22_PAD, pin 8 (complemented, for !b) as M5_PAD and pin 1 as R_PAD.
    EXPECT_EQ(decodeRow(fuses, 1, 1), literalRow({{"M22_PAD", false}, {"M5_PAD", true}}));
    EXPECT_EQ(decodeRow(fuses, 1, 2), literalRow({{"R_PAD", false}}));
    EXPECT_EQ(decodeRow(fuses, 17, 1), literalRow({{"MC1_FB", false}}));
    // Every other row, out of the 32 × 5 product terms, must equal falseRow(). This proves the
    // encoder wrote literals into no term the design does not use.
    for (std::int32_t mc = 1; mc <= 32; ++mc) {
        for (std::int32_t pt = 1; pt <= 5; ++pt) {
            if ((mc == 1 && pt <= 2) || (mc == 17 && pt == 1)) continue;
            EXPECT_EQ(decodeRow(fuses, mc, pt), falseRow()) << "MC" << mc << " PT" << pt;
        }
    }

    // OE1 is served by GOE5: its mux (16725..16729) selects E1_PAD, code 15.
    std::string goe(30, '1');
    // Of the 30 global-OE mux fuses starting at 16720, only 16720 + 9 = 16729 is cleared.
    goe[9] = '0';
    EXPECT_EQ(fuseText(fuses, 16720, 30), goe);
    EXPECT_EQ(fuseText(fuses, 16750, 52), kIspBaseline);
    // Fuses 16802..16807 stay 0. A set one among them is later refused as a reserved fuse.
    EXPECT_EQ(fuseText(fuses, 16802, 6), "000000");
    EXPECT_TRUE(holdsOption(encoder, fuses, 17, "oe_mux:GOE5"));
    EXPECT_TRUE(holdsOption(encoder, fuses, 17, "gclk_mux:GCLK1"));
    // MC1 asked for no output enable and reads oe_mux:VCC_pt5. MC2 is not in use, so its product
    // terms are powered off.
    EXPECT_TRUE(holdsOption(encoder, fuses, 1, "oe_mux:VCC_pt5"));
    EXPECT_TRUE(holdsOption(encoder, fuses, 2, "pt_power:off"));

    // The finished map must also pass the JEDEC writer's own safety checks without the
    // device-settings exemption.
    EXPECT_NO_THROW(writeATF1502Jedec(fuses, false));
}

// y on MC1 reads f1 (MC29), f2 (MC16) and the pad x on pin 36. f1 takes
// UIM 2 and f2 UIM 16, the only UIMs of LAB A that offer x's pad.
TEST(ATF1502Encode, AnInputWhoseLabHasNoFreeUimForItIsRefused) {
    ATF1502Chip chip;
    placed(chip, 1, {term({"f1", "f2", "x"})});
    placed(chip, 29, {term({"d"})});
    placed(chip, 16, {term({"e"})});
    chip.labAInputs().add("f1", 27, 629);
    chip.labAInputs().add("f2", 21, 616);
    chip.labAInputs().add("x", 36, 0);
    // e and d make MC16 and MC29 real macrocells in use. Their feedbacks, f2 and f1, are therefore
    // live sources competing with x for LAB A's UIMs.
    chip.labAInputs().add("e", 9, 0);
    chip.labBInputs().add("d", 8, 0);

    ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    ATF1502FuseMap fuses(16808);
    EXPECT_EQ(runtimeErrorOf([&] { encoder.encode(chip, fuses); }),
              "No UIM location can select source 'M22_PAD' for signal 'x'");
}

// y1 (MC1) = a; b (MC29) = a; y2 (MC17) = b. Each LAB reads a on a UIM of
// its own, both selecting the pad.
TEST(ATF1502Encode, APadThatBothLabsReadTakesAUimInEach) {
    ATF1502Chip chip;
    placed(chip, 1, {term({"a"})});
    placed(chip, 17, {term({"b"})});
    placed(chip, 29, {term({"a"})});
    chip.labAInputs().add("a", 36, 0);
    chip.labBInputs().add("b", 27, 629);
    // a is listed again for LAB B because MC29 reads it. Each LAB's input list is routed on its
    // own.
    chip.labBInputs().add("a", 36, 0);

    ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    ATF1502FuseMap fuses(16808);
    encoder.encode(chip, fuses);
    EXPECT_EQ(decodeRow(fuses, 1, 1), literalRow({{"M22_PAD", false}}));
    EXPECT_EQ(decodeRow(fuses, 17, 1), literalRow({{"MC29_FB", false}}));
    EXPECT_EQ(decodeRow(fuses, 29, 1), literalRow({{"M22_PAD", false}}));
    EXPECT_EQ(encoder.labAUims, (ATF1502UimMap{{"a", 2}}));
    // The same pad lands on UIM 2 in LAB A but UIM 15 in LAB B, because b already holds UIM 1
    // there.
    EXPECT_EQ(encoder.labBUims, (ATF1502UimMap{{"b", 1}, {"a", 15}}));
    EXPECT_NO_THROW(writeATF1502Jedec(fuses, false));
}

// TQFP44 pin 12 is the pad of macrocell 13 and pin 42 that of macrocell 1.
TEST(ATF1502Encode, Tqfp44InputIsRoutedFromItsPad) {
    ATF1502Chip chip;
    placed(chip, 1, {term({"a"})});
    chip.labAInputs().add("a", 12, 0);
    // Pin 12 is read through the TQFP44 pin table given to the device, not the PLCC44 one.
    ATF1502Encoder encoder(ATF1502Device("TQFP44"));
    ATF1502FuseMap fuses(16808);
    encoder.encode(chip, fuses);

    EXPECT_EQ(encoder.labAUims.at("a"), 54);  // M13_PAD, slot 1 of UIMs 53/54
    EXPECT_EQ(fuseText(fuses, 16450, 5), "01111");
    // 384 + 68 = 452, the true column of UIM 54 in MC1's first term.
    EXPECT_FALSE(fuses.get(452));  // MC1 PT1 (row 384), UIM 54 true column 68
    EXPECT_EQ(decodeRow(fuses, 1, 1), literalRow({{"M13_PAD", false}}));
}

TEST(ATF1502Encode, MapOfAnotherSizeIsRefusedUntouched) {
    ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    // This preset entry shows that a refused map leaves the UIM maps as they were.
    encoder.labAUims["kept"] = 3;
    for (std::uint64_t count : {16807, 16809}) {
        ATF1502FuseMap fuses(count);
        EXPECT_EQ(runtimeErrorOf([&] { encoder.encode(twoLabChip(), fuses); }),
                  "ATF1502 fuse map must contain exactly 16808 fuses");
        // The size check comes before any write and before the UIM maps are cleared. Both wrong
        // sizes leave the write log empty and "kept" in place.
        EXPECT_TRUE(fuses.writes().empty());
        EXPECT_EQ(encoder.labAUims, (ATF1502UimMap{{"kept", 3}}));
    }
}

TEST(ATF1502Encode, EncodeStartsFromEmptyUimMaps) {
    ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    EXPECT_TRUE(encoder.labAUims.empty());
    // A new encoder starts with one bucket, a load factor of 1 and a database equal to a freshly
    // built one.
    EXPECT_EQ(encoder.labAUims.bucket_count(), 1U);
    EXPECT_FLOAT_EQ(encoder.labBUims.max_load_factor(), 1.0F);
    EXPECT_EQ(encoder.database.macrocells, buildATF1502FuseDatabase().macrocells);
    // Leftover entries in both maps must be gone after encoding even an empty chip.
    encoder.labAUims["stale"] = 3;
    encoder.labBUims["stale"] = 4;
    ATF1502FuseMap fuses(16808);
    encoder.encode(ATF1502Chip(), fuses);
    EXPECT_TRUE(encoder.labAUims.empty());
    EXPECT_TRUE(encoder.labBUims.empty());
}

TEST(ATF1502Encode, GlobalOutputEnablesFollowTheSelections) {
    const struct {
        std::string what;
        std::vector<std::pair<std::int32_t, OutputEnable>> selections;
        // The GOE mux fuses expected to read 0. Every other fuse in 16720..16749 must stay 1.
        std::set<std::int32_t> cleared;  // among 16720..16749
    } cases[] = {
        {"none", {}, {}},
        {"product and disabled use no line", {{3, OutputEnable::PRODUCT}, {5, OutputEnable::DISABLED}}, {}},
        {"OE1 twice", {{1, OutputEnable::OE1}, {30, OutputEnable::OE1}}, {16729}},
        {"all three, OE2 on a macrocell not in use",
         {{1, OutputEnable::OE1}, {6, OutputEnable::OE2}, {22, OutputEnable::GOE6}},
         {16720, 16729, 16744}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ATF1502Chip chip;
        for (const auto& [number, oe] : c.selections) {
            ATF15xxMacrocell& mc = *chip.macrocell(number);
            // Macrocell 6 is left out of use. Its OE2 selection must still claim a line, since the
            // last case expects three cleared fuses for its three selections.
            if (number != 6) mc.setInUse(true);
            mc.setOutputEnable(oe);
            // A PRODUCT output enable is given an empty OE term. It must claim no global line.
            if (oe == OutputEnable::PRODUCT) mc.setOeTerm(term({}));
        }
        ATF1502Encoder encoder(ATF1502Device("PLCC44"));
        ATF1502FuseMap fuses(16808);
        encoder.encode(chip, fuses);
        for (std::int32_t f = 16720; f <= 16749; ++f) EXPECT_EQ(fuses.get(f), c.cleared.count(f) == 0) << f;
        EXPECT_EQ(fuseText(fuses, 16750, 52), kIspBaseline);
        // Fuses 16754..16759 stay 1. Clearing one of them, 16757, is refused later as a polarity
        // change.
        EXPECT_EQ(fuseText(fuses, 16754, 6), "111111");
        std::size_t goeWrites = 0;
        // Counting writes inside the GOE range checks that each line is written once. In "OE1
        // twice", two macrocells share one cleared fuse and produce one write.
        for (const FuseWrite& write : fuses.writes()) goeWrites += write.index >= 16720 && write.index <= 16749;
        EXPECT_EQ(goeWrites, c.cleared.size());
    }
}

TEST(ATF1502Encode, RoutingFaultInLabBComesBeforeTheGlobalConfiguration) {
    ATF1502Chip chip;
    placed(chip, 1, {term({"a"})});
    placed(chip, 17, {term({"p"})});
    chip.labAInputs().add("a", 36, 0);
    // Pin 10 is given as a pad that routing cannot place, so LAB B fails.
    chip.labBInputs().add("p", 10, 0);
    ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    ATF1502FuseMap fuses(16808);
    EXPECT_EQ(runtimeErrorOf([&] { encoder.encode(chip, fuses); }),
              "Cannot identify physical source for signal 'p'");
    // LAB A's UIM select fuses were already written when LAB B failed. The ISP block still holds
    // the new map's zeros, which shows the global configuration was never reached.
    EXPECT_EQ(selectBitsOf(fuses, 2), "01111");
    EXPECT_EQ(fuseText(fuses, 16750, 52), std::string(52, '0'));
}

TEST(ATF1502Encode, MacrocellFaultStopsTheLoopBeforeTheFinalChecks) {
    ATF1502Chip chip;
    // Empty sum terms on MC9 and MC10. MC9 is refused for JTAG before MC10 is reached.
    placed(chip, 9, {term({})});
    placed(chip, 10, {term({})});
    ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    ATF1502FuseMap fuses(16808);
    // A reserved fuse set beforehand would trip the final checks. The MC9 message wins instead,
    // proving the macrocell loop throws first.
    fuses.set(16802, true);
    EXPECT_EQ(runtimeErrorOf([&] { encoder.encode(chip, fuses); }), "MC9 is reserved for the JTAG interface");
    // MC10's first row keeps the new map's zeros because the loop stopped at MC9.
    EXPECT_EQ(fuseText(fuses, rowOf(10, 1), 96), std::string(96, '0'));
    EXPECT_EQ(fuseText(fuses, rowOf(9, 1), 96), std::string(96, '1'));  // its rows come before its options
}

TEST(ATF1502Encode, FinalChecksGuardTheRegionsOutsideTheMacrocells) {
    const struct {
        std::string what;
        std::function<void(ATF1502Encoder&, ATF1502Chip&, ATF1502FuseMap&)> damage;
        std::string message;
    } cases[] = {
        {"reserved fuses, first one named",
         [](ATF1502Encoder&, ATF1502Chip&, ATF1502FuseMap& f) {
             // Three faults at once. The message names 16803, the lowest reserved fuse set, ahead
             // of the cleared mux fuse 16730, so reserved fuses are checked before the GOE mux.
             f.set(16807, true);
             f.set(16803, true);
             f.set(16730, false);
         },
         "Reserved ATF1502 fuse was set: 16803"},
        {"a mux fuse cleared beforehand",
         [](ATF1502Encoder&, ATF1502Chip&, ATF1502FuseMap& f) { f.set(16730, false); },
         "Unexpected ATF1502 global-OE mux fuse value at 16730"},
        {"the GOE5 select fuse cleared without OE1",
         [](ATF1502Encoder&, ATF1502Chip& chip, ATF1502FuseMap& f) {
             // With MC17 on ALWAYS nothing selects OE1. The cleared 16729 therefore has no
             // selection to account for it.
             chip.macrocell(17)->setOutputEnable(OutputEnable::ALWAYS);
             f.set(16729, false);
         },
         "Unexpected ATF1502 global-OE mux fuse value at 16729"},
        {"an option that sets the GOE5 select fuse back",
         [](ATF1502Encoder& e, ATF1502Chip&, ATF1502FuseMap&) {
             FuseOption& option = optionOf(e, 17, "oe_mux:GOE5");
             // Once the GOE5 option itself sets 16729 back to 1, the check must run on the map
             // after all options are written.
             option.fuses.push_back(16729);
             option.values.push_back(true);
         },
         "Unexpected ATF1502 global-OE mux fuse value at 16729"},
        {"an option that clears a polarity fuse",
         [](ATF1502Encoder& e, ATF1502Chip&, ATF1502FuseMap&) {
             FuseOption& option = optionOf(e, 2, "pt_power:off");
             option.fuses.push_back(16757);
             option.values.push_back(false);
         },
         "ATF1502 global-OE polarity must remain active high"},
        {"an option that sets fuse 16750",
         [](ATF1502Encoder& e, ATF1502Chip&, ATF1502FuseMap&) {
             // MC32's default option is used to set the first ISP block fuse. The baseline check
             // catches it even though a macrocell option wrote it.
             FuseOption& option = optionOf(e, 32, "oe_mux:GND");
             option.fuses.push_back(16750);
             option.values.push_back(true);
         },
         "Unsafe ATF1502AS device configuration: ISP/JTAG recovery fuses do not match the verified vendor "
         "baseline"},
        {"an option that clears fuse 16785",
         [](ATF1502Encoder& e, ATF1502Chip&, ATF1502FuseMap&) {
             FuseOption& option = optionOf(e, 2, "pt_power:off");
             option.fuses.push_back(16785);
             option.values.push_back(false);
         },
         "Unsafe ATF1502AS device configuration: ISP/JTAG recovery fuses do not match the verified vendor "
         "baseline"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ATF1502Chip chip = twoLabChip();
        ATF1502Encoder encoder(ATF1502Device("PLCC44"));
        ATF1502FuseMap fuses(16808);
        // Each case damages a fresh encoder, chip or map, so faults never carry over between
        // cases.
        c.damage(encoder, chip, fuses);
        EXPECT_EQ(runtimeErrorOf([&] { encoder.encode(chip, fuses); }), c.message);
    }
}

}  // namespace
