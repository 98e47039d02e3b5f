/*
 * Tests the ATF1504 encoder against the real fuse database. Each test builds a chip, encodes it
 * into a new fuse map, and checks either the final fuse values or the map's write log. The write
 * log records only changes, so a write that matches the current value never shows up. The helpers
 * share one database, built on first use. The tests also pin down the order of encoding: clocks
 * are written before a GOE6 refusal, no macrocell is written before it, and the reserved fuse
 * check runs after everything else.
 */
#include "atf_bitstream/atf1504_encoder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "atf_bitstream/atf1504_encoder_fixture.h"
#include "atf_bitstream/atf1504_jedec.h"

namespace {

using namespace atf1504test;

// Built once on first call and kept in a function-local static, so every test shares one database
// instead of rebuilding it.
const ATF1504FuseDatabase& realDatabase() {
    static const ATF1504FuseDatabase database = buildATF1504FuseDatabase();
    return database;
}

// True when every fuse of the real option holds the option's value.
bool holds(const ATF1504FuseMap& fuses, int macrocell, const std::string& name) {
    // Looks the option up by macrocell and a "name:value" string such as "oe_mux:GOE1". Its fuses
    // and values vectors are parallel: values[i] is the expected state of fuses[i].
    const FuseOption& option = findFuseOption(realDatabase(), macrocell, name);
    for (std::size_t i = 0; i < option.fuses.size(); ++i) {
        // The first mismatch fails the check. An option with no fuses holds vacuously.
        if (fuses.get(option.fuses[i]) != option.values[i]) return false;
    }
    return true;
}

// Returns the log entries from index first to the end. first must not exceed the log size, because
// the iterator arithmetic is not checked.
std::vector<Write> writesSince(const ATF1504FuseMap& fuses, std::size_t first) {
    const std::vector<Write> log = writesOf(fuses);
    return std::vector<Write>(log.begin() + static_cast<std::ptrdiff_t>(first), log.end());
}

// The defaults (signature 0, neither power-down flag) are the inputs the empty-chip test expects.
void encode(const ATF1504Chip& chip, ATF1504FuseMap& fuses, std::uint16_t signature = 0, bool pd1 = false,
            bool pd2 = false) {
    ATF1504Encoder::encode(realDatabase(), chip, signature, pd1, pd2, fuses);
}

TEST(ATF1504Encoder, RefusesAMapOfAnotherSize) {
    const ATF1504Chip chip{ATF1504Device("PLCC84")};
    // Three wrong sizes: an empty map, one fuse more than QF34192, and a smaller count.
    for (std::size_t count : {std::size_t{16808}, std::size_t{0}, std::size_t{34193}}) {
        SCOPED_TRACE(count);
        ATF1504FuseMap fuses(count);
        EXPECT_TRUE(raises([&] { encode(chip, fuses); }, "ATF1504 fuse map must contain QF34192 fuses"));
        // The size check comes before any write, so the log stays empty.
        EXPECT_TRUE(fuses.writes().empty());
    }
}

// With nothing placed only the fixed global fuses move off the baseline:
// 34135, 34167 and the control flags 34154..34158.
TEST(ATF1504Encoder, EmptyChipWritesTheFixedGlobalFuses) {
    const ATF1504Chip chip{ATF1504Device("PLCC84")};
    ATF1504FuseMap fuses(kATF1504FuseCount);
    encode(chip, fuses);
    // Only changes are logged. Against the baseline, 34135 and 34167 go from 0 to 1, and
    // 34154..34158 go from 00011 to 11100. Fuses already at their value, such as 34134 at 0 or
    // 34136 at 1, do not appear.
    EXPECT_EQ(writesOf(fuses), (std::vector<Write>{{34135, true},
                                                   {34167, true},
                                                   {34154, true},
                                                   {34155, true},
                                                   {34156, true},
                                                   {34157, false},
                                                   {34158, false}}));
    // Final values, whether they came from a write or from the baseline.
    const std::pair<int, bool> fixed[] = {
        {34134, false}, {34135, true},  {34136, true},  {34137, true},  {34159, true},  {34166, true},
        {34167, true},  {34154, true},  {34155, true},  {34156, true},  {34157, false}, {34158, false},
    };
    for (auto [fuse, value] : fixed) EXPECT_EQ(fuses.get(fuse), value) << fuse;
    // The result must pass the JEDEC writer's own checks for an 84-pin package.
    EXPECT_NO_THROW(writeATF1504Jedec(fuses, false, 84));
}

TEST(ATF1504Encoder, SignatureAndPowerDownInputs) {
    // pd1 clears 34136 and pd2 clears 34137. The signature goes low byte first, each byte most
    // significant bit first. For 0xA55A, the low byte 0x5A gives 01011010 on 34170..34177 and the
    // high byte 0xA5 gives 10100101 on 34178..34185.
    const struct {
        std::uint16_t signature;
        bool pd1, pd2;
        const char* signatureFuses;  // 34170..34185
        bool fuse34136, fuse34137;
    } cases[] = {
        {0x0000, false, false, "0000000000000000", true, true},
        {0xA55A, true, false, "0101101010100101", false, true},
        {0x0080, false, true, "1000000000000000", true, false},
        {0x0001, true, true, "0000000100000000", false, false},
        {0x8000, false, false, "0000000010000000", true, true},
        {0x0100, false, false, "0000000000000001", true, true},
    };
    const ATF1504Chip chip{ATF1504Device("PLCC84")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signature);
        ATF1504FuseMap fuses(kATF1504FuseCount);
        encode(chip, fuses, c.signature, c.pd1, c.pd2);
        std::string read;
        // Builds the 16 signature fuses as text in fuse order, to compare with signatureFuses.
        for (int fuse = 34170; fuse <= 34185; ++fuse) read += fuses.get(fuse) ? '1' : '0';
        EXPECT_EQ(read, c.signatureFuses);
        EXPECT_EQ(fuses.get(34136), c.fuse34136);
        EXPECT_EQ(fuses.get(34137), c.fuse34137);
    }
}

// Fuses 34080..34153 are first set against the baseline, so that the log
// shows every fuse that the global configuration writes and nothing else.
TEST(ATF1504Encoder, GlobalConfigurationWritesOnlyWhatIsUsed) {
    // Returns a setup step that sets macrocell mc's clock source. oe below does the same for the
    // output enable.
    const auto gclk = [](int mc, ClockSource clock) {
        return [=](ATF1504Chip& chip) { chip.macrocell(mc)->setClockSource(clock); };
    };
    const auto oe = [](int mc, OutputEnable selection) {
        return [=](ATF1504Chip& chip) { chip.macrocell(mc)->setOutputEnable(selection); };
    };
    // The GOE1 selection is one-cold: 34080..34088 are set, then 34088 is cleared. 34088 is logged
    // twice because the inverted start value makes each of its writes a change.
    std::vector<Write> goe1;
    for (int fuse = 34080; fuse <= 34088; ++fuse) goe1.emplace_back(fuse, true);
    goe1.emplace_back(34088, false);
    goe1.emplace_back(34138, true);  // not inverted, as OE1 is on the ATF1502
    std::vector<Write> goe2;
    for (int fuse = 34089; fuse <= 34097; ++fuse) goe2.emplace_back(fuse, true);
    goe2.emplace_back(34097, false);
    goe2.emplace_back(34139, true);
    // When both lines are used, all GOE1 writes come before all GOE2 writes.
    std::vector<Write> both = goe1;
    both.insert(both.end(), goe2.begin(), goe2.end());

    const struct {
        const char* what;
        std::vector<std::function<void(ATF1504Chip&)>> setup;
        std::vector<Write> writes;
    } cases[] = {
        {"nothing used", {}, {}},
        {"GCLK2 on two macrocells", {gclk(3, ClockSource::GCLK2), gclk(40, ClockSource::GCLK2)},
         {{34148, false}, {34149, true}, {34150, false}}},
        {"GCLK1", {gclk(64, ClockSource::GCLK1)}, {{34145, false}, {34146, true}, {34147, true}}},
        {"GCLK3", {gclk(1, ClockSource::GCLK3)}, {{34151, false}, {34152, false}, {34153, false}}},
        {"global clear on a macrocell not in use",
         {[](ATF1504Chip& chip) { chip.macrocell(20)->setResetSource(ResetSource::GCLR); }},
         {{34144, true}}},
        {"OE1", {oe(9, OutputEnable::OE1)}, goe1},
        {"OE2 on a macrocell not in use", {oe(33, OutputEnable::OE2)}, goe2},
        {"OE1 and OE2", {oe(2, OutputEnable::OE2), oe(50, OutputEnable::OE1)}, both},
        {"other selections use no global line",
         {oe(4, OutputEnable::PRODUCT), oe(5, OutputEnable::DISABLED),
          [](ATF1504Chip& chip) { chip.macrocell(6)->setResetSource(ResetSource::PRODUCT); }},
         {}},
        {"everything, in the order clocks, clear, GOE1, GOE2",
         {oe(1, OutputEnable::OE2), oe(2, OutputEnable::OE1), gclk(3, ClockSource::GCLK3),
          gclk(4, ClockSource::GCLK1), gclk(5, ClockSource::GCLK2),
          [](ATF1504Chip& chip) { chip.macrocell(6)->setResetSource(ResetSource::GCLR); }},
         [&] {
             // The setup order (OE2, OE1, GCLK3, GCLK1, GCLK2, clear) does not matter. The writes
             // always follow GCLK1, GCLK2, GCLK3, then clear 34144, then GOE1 and GOE2.
             std::vector<Write> all = {{34145, false}, {34146, true},  {34147, true},  {34148, false}, {34149, true},
                                       {34150, false}, {34151, false}, {34152, false}, {34153, false}, {34144, true}};
             all.insert(all.end(), both.begin(), both.end());
             return all;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ATF1504Chip chip{ATF1504Device("PLCC84")};
        for (const auto& step : c.setup) step(chip);
        ATF1504FuseMap fuses(kATF1504FuseCount);
        // Inverting every fuse in 34080..34153 makes any write the encoder does there a change, so
        // it gets logged. Without this, writes that match the baseline would be invisible.
        for (int fuse = 34080; fuse <= 34153; ++fuse) fuses.set(fuse, !fuses.get(fuse));
        // The inversion writes are counted so that writesSince skips them.
        const std::size_t spoiled = fuses.writes().size();
        ATF1504Encoder::encodeGlobalConfig(realDatabase(), chip, fuses);
        EXPECT_EQ(writesSince(fuses, spoiled), c.writes);
    }
}

TEST(ATF1504Encoder, Goe6IsRefusedOnEveryPackageBeforeAnyMacrocell) {
    for (const char* package : {"PLCC44", "TQFP44", "PLCC84", "TQFP100"}) {
        SCOPED_TRACE(package);
        ATF1504Chip chip{ATF1504Device(package)};
        // Gives macrocell 3 something to encode (in use, GCLK1, one empty sum term), so a
        // premature macrocell write would show in the log.
        ATF15xxMacrocell& logic = *chip.macrocell(3);
        logic.setInUse(true);
        logic.setClockSource(ClockSource::GCLK1);
        ASSERT_TRUE(logic.tryAddSumTerm({}));
        chip.macrocell(10)->setOutputEnable(OutputEnable::GOE6);
        ATF1504FuseMap fuses(kATF1504FuseCount);
        // GCLK1 writes 34146 as true, so clearing it first shows whether the clock write ran
        // before the refusal.
        fuses.set(34146, false);
        // The refusal text is the same for all four packages.
        EXPECT_TRUE(raises([&] { encode(chip, fuses); }, "ATF1504 GOE6 has no PLCC84 package source"));
        EXPECT_TRUE(fuses.get(34146)) << "the clocks are written before the refusal";
        // Every logged write is at 34080 or above, so no fuse in the product-term, configuration
        // or UIM areas was written.
        for (const FuseWrite& write : fuses.writes()) EXPECT_GE(write.index, 34080) << "no macrocell encoded";
    }
}

TEST(ATF1504Encoder, ReservedFuseIsCheckedLast) {
    // The first and last of the reserved fuses 34186..34191.
    for (int reserved : {34186, 34191}) {
        SCOPED_TRACE(reserved);
        const ATF1504Chip chip{ATF1504Device("PLCC84")};
        ATF1504FuseMap fuses(kATF1504FuseCount);
        fuses.set(reserved, true);
        // Signature 0xFFFF sets every signature fuse, so 34185 being true shows the signature was
        // written before the refusal.
        EXPECT_TRUE(raises([&] { encode(chip, fuses, 0xFFFF); }, "ATF1504 reserved fuse unexpectedly set"));
        EXPECT_TRUE(fuses.get(34185) && fuses.get(34167) && fuses.get(34156)) << "everything else was written";
    }
}

TEST(ATF1504Encoder, GlobalFlagBitsInFuseOrder) {
    // Fuse order 34134, 34135, 34136, 34137, 34159, 34166, 34167.
    const struct {
        // Pointer to the int member under test. position is that member's index in the returned
        // array, which follows fuse order.
        int ATF1504GlobalFlagSettings::*setting;
        std::size_t position;
    } fields[] = {
        {&ATF1504GlobalFlagSettings::recovery, 0},       {&ATF1504GlobalFlagSettings::termination, 1},
        {&ATF1504GlobalFlagSettings::powerDown1Off, 2},  {&ATF1504GlobalFlagSettings::powerDown2Off, 3},
        {&ATF1504GlobalFlagSettings::resetHysteresis, 4}, {&ATF1504GlobalFlagSettings::readProtection, 5},
        {&ATF1504GlobalFlagSettings::encoded, 6},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.position);
        // Only the value 1 sets the bit; 2, -1 and 0 all leave it false. The test also relies on
        // default settings giving seven false bits.
        for (int value : {1, 2, -1, 0}) {
            ATF1504GlobalFlagSettings settings;
            settings.*field.setting = value;
            std::array<bool, 7> expected{};
            expected[field.position] = value == 1;
            EXPECT_EQ(encodeGlobalFlagBits(settings), expected) << value;
        }
    }
}

// PLCC84. y at macrocell 5 = a | b, enabled by OE1; q at macrocell 3 =
// a & !y on GCLK1, reset by the product b; z at macrocell 17 = y. Inputs:
// a on pin 4 (M16_PAD), b on pin 44 (M33_PAD), y fed back (MC5_FB); LAB A
// takes them on UIMs 61 (slot 2), 48 (slot 4) and 53 (slot 0), LAB B takes y
// on UIM 133 (slot 0).
struct SmallDesign {
    ATF1504Chip chip{ATF1504Device("PLCC84")};
    SmallDesign() {
        addInput(chip, ATF1502LAB::A, "a", 4, 0, 61);
        addInput(chip, ATF1502LAB::A, "b", 44, 0, 48);
        // y enters LAB A as feedback 605. The pin argument is also given, but a feedback source
        // takes precedence over the pin.
        addInput(chip, ATF1502LAB::A, "y", 17, 605, 53);
        // Each LAB that uses a signal needs its own entry, so y is added again for LAB B on UIM
        // 133.
        addInput(chip, ATF1502LAB::B, "y", 17, 605, 133);

        ATF15xxMacrocell& y = *chip.macrocell(5);
        y.setInUse(true);
        y.setOutputEnable(OutputEnable::OE1);
        EXPECT_TRUE(y.tryAddSumTerm({on("a")}));
        EXPECT_TRUE(y.tryAddSumTerm({on("b")}));

        ATF15xxMacrocell& q = *chip.macrocell(3);
        q.setInUse(true);
        q.setRegistered(true);
        q.setClockSource(ClockSource::GCLK1);
        q.setResetSource(ResetSource::PRODUCT);
        // The reset term is set through the public fields, not through a setter.
        q.hasResetTerm = true;
        q.resetTerm = {on("b")};
        EXPECT_TRUE(q.tryAddSumTerm({on("a"), off("y")}));

        ATF15xxMacrocell& z = *chip.macrocell(17);
        z.setInUse(true);
        EXPECT_TRUE(z.tryAddSumTerm({on("y")}));
    }
};

TEST(ATF1504Encoder, SmallDesignProductTermsAndMultiplexers) {
    const SmallDesign design;
    ATF1504FuseMap fuses(kATF1504FuseCount);
    encode(design.chip, fuses);

    // Rows written as terms: macrocell 5 PT1 5280 and PT2 5376, macrocell 3
    // PT1 6240 and PT3 6432, macrocell 17 PT1 14880. Columns: UIM 61 76/77,
    // UIM 48 62/63, UIM 53 68/69, UIM 133 68/69.
    const std::set<int> termRows = {5280, 5376, 6240, 6432, 14880};
    // Each UIM drives a pair of columns: the first for the signal, the second for its complement.
    // q's !y therefore connects at 6240 + 69, while z's y uses 6432 + 68's counterpart, 14880 +
    // 68.
    const std::set<int> connected = {5280 + 76, 5376 + 62, 6240 + 76, 6240 + 69, 6432 + 62, 14880 + 68};
    // Rows are 96 fuses wide. fuse - fuse % 96 is the row start; for example, 5356 lies in row
    // 5280. A term row is all 1 except its connected fuses, and unused rows keep the 0 baseline.
    for (int fuse = 0; fuse <= 30719; ++fuse) {
        const bool inTermRow = termRows.count(fuse - fuse % 96) != 0;
        ASSERT_EQ(fuses.get(fuse), inTermRow && connected.count(fuse) == 0) << fuse;
    }
    // UIM multiplexers: 32640 + 9 (u - 1) + slot.
    const std::set<int> selected = {32640 + 9 * 60 + 2, 32640 + 9 * 47 + 4, 32640 + 9 * 52, 32640 + 9 * 132};
    for (int fuse = 32640; fuse <= 34079; ++fuse) ASSERT_EQ(fuses.get(fuse), selected.count(fuse) == 0) << fuse;
    // GOE1 selects E1_PAD and stays not inverted; GCLK1 takes C1_PAD (code 3).
    for (int fuse = 34080; fuse <= 34133; ++fuse) ASSERT_EQ(fuses.get(fuse), fuse != 34088) << fuse;
    EXPECT_TRUE(fuses.get(34138));
    EXPECT_FALSE(fuses.get(34145));
    EXPECT_TRUE(fuses.get(34146));
    EXPECT_TRUE(fuses.get(34147));
    EXPECT_TRUE(fuses.get(34144)) << "baseline; no global clear used";
}

TEST(ATF1504Encoder, SmallDesignMacrocellOptions) {
    const SmallDesign design;
    ATF1504FuseMap fuses(kATF1504FuseCount);
    encode(design.chip, fuses);

    const struct {
        int macrocell;
        std::vector<std::string> options;
    } cases[] = {
        {5, {"pt_power:on", "o_mux:comb", "fb_mux:comb", "xor_invert:on", "oe_mux:GOE1", "storage:dff"}},
        {3, {"pt_power:on", "o_mux:sync", "fb_mux:sync", "gclk_mux:GCLK1", "gclr_mux:GND", "pt3_mux:ar",
             "oe_mux:VCC_pt5"}},
        {17, {"pt_power:on", "o_mux:comb", "oe_mux:VCC_pt5"}},
    };
    // Collects every fuse of every option of macrocells 5, 3 and 17. A configuration-area write
    // outside this set would mean another macrocell was changed.
    std::set<std::int64_t> optionFuses;
    for (const auto& c : cases) {
        for (const std::string& option : c.options) EXPECT_TRUE(holds(fuses, c.macrocell, option)) << option;
        for (const FuseOption& option : findATF1504MacrocellOptions(realDatabase(), c.macrocell).options) {
            optionFuses.insert(option.fuses.begin(), option.fuses.end());
        }
    }
    // No other macrocell's configuration fuse moved.
    for (const FuseWrite& write : fuses.writes()) {
        // Only writes in the configuration area 30720..32639 are checked. Product-term, UIM and
        // global writes are covered elsewhere.
        if (write.index >= 30720 && write.index <= 32639) {
            EXPECT_EQ(optionFuses.count(write.index), 1u) << write.index;
        }
    }
    EXPECT_NO_THROW(writeATF1504Jedec(fuses, false, 84));
}

// An output with OE OE1 beside the INPUT on the OE1 pin (84) drives while
// that pin is high: GOE1 selects E1_PAD and its polarity stays 1.
TEST(ATF1504Encoder, OutputEnabledByOe1IsActiveHigh) {
    ATF1504Chip chip{ATF1504Device("PLCC84")};
    addInput(chip, ATF1502LAB::A, "a", 4, 0, 61);
    ATF15xxMacrocell& output = *chip.macrocell(1);
    output.setInUse(true);
    output.setOutputEnable(OutputEnable::OE1);
    ASSERT_TRUE(output.tryAddSumTerm({on("a")}));
    ATF1504FuseMap fuses(kATF1504FuseCount);
    encode(chip, fuses);
    // Same selection as in the small design: 34080..34087 set and 34088 cleared.
    for (int fuse = 34080; fuse <= 34087; ++fuse) EXPECT_TRUE(fuses.get(fuse)) << fuse;
    EXPECT_FALSE(fuses.get(34088));
    EXPECT_TRUE(fuses.get(34138));
    EXPECT_TRUE(holds(fuses, 1, "oe_mux:GOE1"));
}

}  // namespace
