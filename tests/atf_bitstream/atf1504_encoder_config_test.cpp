/*
 * Tests the order in which macrocell configuration applies its options, the final state of the
 * fuses it writes, and the option lookup underneath it. Most cases replace the real fuse database
 * with a recording one, in which each option of a macrocell sets a fuse of its own. The map's
 * write log, translated back by optionsWritten, then lists the options in the order
 * configureMacrocell applied them. Each expected list is the fifteen defaults followed by the
 * case's own options. Other cases use the real database and check with holds what the shared fuses
 * end as, while the applyOption tests pass hand-built groups with an empty database.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "atf_bitstream/atf1504_encoder.h"
#include "atf_bitstream/atf1504_encoder_fixture.h"

namespace {

using namespace atf1504test;

// The fifteen options that every macrocell carrying logic gets first.
const std::vector<std::string> kDefaults = {
    "pt_power:on",   "pt1_mux:sum",        "pt2_mux:sum", "pt3_mux:sum",    "pt4_mux:sum",
    "pt4_func:ce",   "pt5_mux:sum",        "pt5_func:as", "xor_a_mux:sum",  "xor_b_mux:VCC_pt12",
    "d_mux:comb",    "storage:dff",        "slew_rate:slow", "output_driver:push_pull", "low_power:off",
};

// Built on the first call and kept for the rest of the run, so every test in this file reads the
// same database.
const ATF1504FuseDatabase& realDatabase() {
    static const ATF1504FuseDatabase database = buildATF1504FuseDatabase();
    return database;
}

// The options of one macrocell, each on a fuse of its own (100 + its place)
// that it sets to 1: the write log then names the options in the order in
// which they were first written.
ATF1504FuseDatabase recordingDatabase(int macrocell) {
    // The result holds only this macrocell's group, so configuring any other macrocell against it
    // fails the lookup, as the empty-macrocell test relies on.
    FuseOptionGroup group{macrocell, {}};
    int fuse = 100;
    // The fuse number follows the option's place in the real group: the first option gets fuse 100
    // and the third gets 102.
    for (const FuseOption& option : findATF1504MacrocellOptions(realDatabase(), macrocell).options) {
        group.options.push_back(FuseOption{option.name, {fuse++}, {true}});
    }
    return {group};
}

std::vector<std::string> optionsWritten(const ATF1504FuseMap& fuses, const ATF1504FuseDatabase& recording) {
    std::map<std::int64_t, std::string> names;
    // Each recorded option has exactly one fuse, so its first fuse identifies it.
    for (const FuseOption& option : recording.front().options) names[option.fuses.front()] = option.name;
    std::vector<std::string> written;
    // A write to a fuse that no option owns shows as "?", so a stray write makes the comparison
    // fail rather than vanish.
    for (const FuseWrite& write : fuses.writes()) written.push_back(names.count(write.index) ? names[write.index] : "?");
    return written;
}

// A fresh map on each call keeps the log to this configuration's writes alone.
std::vector<std::string> configureRecorded(const ATF15xxMacrocell& macrocell) {
    const ATF1504FuseDatabase recording = recordingDatabase(macrocell.number());
    ATF1504FuseMap fuses(kATF1504FuseCount);
    ATF1504Encoder::configureMacrocell(recording, macrocell, fuses);
    return optionsWritten(fuses, recording);
}

std::vector<std::string> withDefaults(const std::vector<std::string>& after) {
    std::vector<std::string> all = kDefaults;
    all.insert(all.end(), after.begin(), after.end());
    return all;
}

// True when every fuse of the real option holds the option's value.
bool holds(const ATF1504FuseMap& fuses, int macrocell, const std::string& name) {
    // Compares fuse by fuse, so an option that shares fuses with a later one holds only if the
    // later write left every one of its fuses at this option's values.
    const FuseOption& option = findFuseOption(realDatabase(), macrocell, name);
    for (std::size_t i = 0; i < option.fuses.size(); ++i) {
        if (fuses.get(option.fuses[i]) != option.values[i]) return false;
    }
    return true;
}

const ProductTerm kTerm = {on("a")};

ATF15xxMacrocell placed(bool registered) {
    // Every recorded case and every holds check in this file uses macrocell number 5; only the
    // register flag varies.
    ATF15xxMacrocell macrocell(5, 17);
    macrocell.setInUse(true);
    macrocell.setRegistered(registered);
    return macrocell;
}

// Each setup starts from a fresh ATF15xxMacrocell(5, 17). Assigning placed() replaces it whole,
// while the cascade and sum-term cases keep it as it is and so never set the in-use flag.
TEST(ATF1504MacrocellConfiguration, OptionsInOrder) {
    const struct {
        const char* what;
        std::function<void(ATF15xxMacrocell&)> setup;
        std::vector<std::string> afterDefaults;
    } cases[] = {
        {"registered on GCLK2 with the global clear",
         [](ATF15xxMacrocell& m) {
             m = placed(true);
             m.setClockSource(ClockSource::GCLK2);
             m.setResetSource(ResetSource::GCLR);
         },
         {"fb_mux:sync", "o_mux:sync", "gclk_mux:GCLK2", "gclr_mux:GCLR", "oe_mux:VCC_pt5"}},
        {"combinational, always driven", [](ATF15xxMacrocell& m) { m = placed(false); },
         {"fb_mux:comb", "o_mux:comb", "xor_invert:on", "oe_mux:VCC_pt5"}},
        {"combinational with an XOR operand",
         [](ATF15xxMacrocell& m) {
             m = placed(false);
             // This case writes xor_invert:on with the other combinational options, then
             // xor_invert:off after pt2_mux:xor. On the real database the off value therefore
             // wins.
             m.hasXorTerm = true;
         },
         {"fb_mux:comb", "o_mux:comb", "xor_invert:on", "pt2_mux:xor", "xor_invert:off", "oe_mux:VCC_pt5"}},
        {"registered toggle",
         [](ATF15xxMacrocell& m) {
             m = placed(true);
             m.setClockSource(ClockSource::GCLK1);
             // xor_b_mux:ff_qn is written after the defaults, so it replaces the default
             // xor_b_mux:VCC_pt12.
             m.xorToggle = true;
         },
         {"fb_mux:sync", "o_mux:sync", "xor_b_mux:ff_qn", "xor_invert:on", "gclk_mux:GCLK1", "gclr_mux:GND",
          "oe_mux:VCC_pt5"}},
        {"product-term clock",
         [](ATF15xxMacrocell& m) {
             m = placed(true);
             // No clock source is set: the product-term clock takes PT4 (pt4_mux:clk_ce,
             // pt4_func:clk) and no gclk_mux option is written, while the unset reset still writes
             // gclr_mux:GND.
             m.setClockControlTerm(kTerm);
         },
         {"fb_mux:sync", "o_mux:sync", "gclr_mux:GND", "pt4_mux:clk_ce", "pt4_func:clk", "oe_mux:VCC_pt5"}},
        {"clock enable, product reset and preset",
         [](ATF15xxMacrocell& m) {
             // With a global clock also set, the clock term acts as a clock enable, so pt4_func
             // keeps its default ce. The product reset takes PT3 through pt3_mux:ar, the preset
             // takes PT5 through pt5_mux:as_oe, and the disabled output gives oe_mux:GND.
             m = placed(true);
             m.setClockSource(ClockSource::GCLK3);
             m.setResetSource(ResetSource::PRODUCT);
             m.hasResetTerm = true;
             m.setClockControlTerm(kTerm);
             m.setPresetTerm(kTerm);
             m.setOutputEnable(OutputEnable::DISABLED);
         },
         // pt4_func:ce and pt5_func:as are written again; they repeat defaults.
         {"fb_mux:sync", "o_mux:sync", "gclk_mux:GCLK3", "gclr_mux:GND", "pt3_mux:ar", "pt4_mux:clk_ce",
          "pt5_mux:as_oe", "oe_mux:GND"}},
        {"combinational: register settings select nothing",
         [](ATF15xxMacrocell& m) {
             // Clock, reset and PT4/PT5 terms on a combinational cell give exactly the list of the
             // plain combinational case.
             m = placed(false);
             m.setClockSource(ClockSource::GCLK1);
             m.setResetSource(ResetSource::PRODUCT);
             m.setClockControlTerm(kTerm);
             m.setPresetTerm(kTerm);
         },
         {"fb_mux:comb", "o_mux:comb", "xor_invert:on", "oe_mux:VCC_pt5"}},
        {"cascade supplier, never driving its pad",
         [](ATF15xxMacrocell& m) { ASSERT_TRUE(m.tryAddCascadeTerm(kTerm, 6)); },
         {"fb_mux:comb", "o_mux:comb", "xor_invert:on", "cas_mux:sum", "oe_mux:GND"}},
        {"sum terms without the in-use flag", [](ATF15xxMacrocell& m) { ASSERT_TRUE(m.tryAddSumTerm(kTerm)); },
         {"fb_mux:comb", "o_mux:comb", "xor_invert:on", "oe_mux:VCC_pt5"}},
    };
    // ASSERT_TRUE inside a setup lambda returns only from the lambda, so a failed add is reported
    // and the comparison still runs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ATF15xxMacrocell macrocell(5, 17);
        c.setup(macrocell);
        EXPECT_EQ(configureRecorded(macrocell), withDefaults(c.afterDefaults));
    }
}

// Every selection starts from the combinational list. Only PRODUCT adds more than one option, and
// the out-of-range value 9 adds nothing after xor_invert:on and raises no error.
TEST(ATF1504MacrocellConfiguration, OutputEnableOptions) {
    const struct {
        OutputEnable selection;
        std::vector<std::string> options;
    } cases[] = {
        {OutputEnable::DISABLED, {"oe_mux:GND"}},
        {OutputEnable::ALWAYS, {"oe_mux:VCC_pt5"}},
        {OutputEnable::OE1, {"oe_mux:GOE1"}},
        {OutputEnable::OE2, {"oe_mux:GOE2"}},
        {OutputEnable::GOE6, {"oe_mux:GOE6"}},
        {OutputEnable::PRODUCT, {"pt5_mux:as_oe", "pt5_func:oe", "oe_mux:VCC_pt5"}},
        {static_cast<OutputEnable>(9), {}},
    };
    for (const auto& c : cases) {
        // The enum is traced as its integer, so the value 9 case is labelled too.
        SCOPED_TRACE(static_cast<int>(c.selection));
        ATF15xxMacrocell macrocell = placed(false);
        macrocell.setOutputEnable(c.selection);
        std::vector<std::string> after = {"fb_mux:comb", "o_mux:comb", "xor_invert:on"};
        after.insert(after.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(configureRecorded(macrocell), withDefaults(after));
    }
}

// The real database writes nothing for an unused, empty macrocell. Yet a database holding only
// MC8's group makes the same call throw out_of_range naming MC7, so the group is looked up before
// the macrocell is found empty.
TEST(ATF1504MacrocellConfiguration, EmptyMacrocellKeepsItsFusesButIsLookedUp) {
    const ATF15xxMacrocell empty(7, 15);
    ATF1504FuseMap fuses(kATF1504FuseCount);
    ATF1504Encoder::configureMacrocell(realDatabase(), empty, fuses);
    EXPECT_TRUE(fuses.writes().empty());
    EXPECT_TRUE(throwsExactly<std::out_of_range>(
        [&] { ATF1504Encoder::configureMacrocell(recordingDatabase(8), empty, fuses); }, "No ATF1504 fuse data for MC7"));
}

// Where options share a fuse, the later one decides.
TEST(ATF1504MacrocellConfiguration, SharedFusesEndWithTheLaterOption) {
    ATF15xxMacrocell xorOperand = placed(false);
    xorOperand.hasXorTerm = true;
    ATF15xxMacrocell xorToggle = xorOperand;
    xorToggle.xorToggle = true;
    ATF15xxMacrocell supplier(5, 17);
    ASSERT_TRUE(supplier.tryAddCascadeTerm(kTerm, 6));
    ATF15xxMacrocell presetAndOe = placed(true);
    presetAndOe.setClockSource(ClockSource::GCLK1);
    presetAndOe.setPresetTerm(kTerm);
    presetAndOe.setOutputEnable(OutputEnable::PRODUCT);
    ATF15xxMacrocell productClock = placed(true);
    productClock.setClockControlTerm(kTerm);

    // These cases hold references to the macrocells above, which outlive the loop.
    const struct {
        const char* what;
        const ATF15xxMacrocell& macrocell;
        std::vector<std::string> holds;
    } cases[] = {
        {"XOR operand", xorOperand, {"xor_invert:off", "pt2_mux:xor"}},
        {"XOR operand and toggle", xorToggle, {"xor_invert:on", "xor_b_mux:ff_qn"}},
        {"cascade supplier", supplier, {"cas_mux:sum", "oe_mux:GND"}},
        {"preset with product OE", presetAndOe, {"pt5_mux:as_oe", "pt5_func:oe", "oe_mux:VCC_pt5"}},
        {"product-term clock", productClock, {"pt4_mux:clk_ce", "pt4_func:clk", "gclr_mux:GND", "o_mux:sync"}},
    };
    // In the toggle case xor_invert:on must end over the off written for the XOR operand, and in
    // the preset case the product OE's pt5_func:oe must end over the default pt5_func:as.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ATF1504FuseMap fuses(kATF1504FuseCount);
        ATF1504Encoder::configureMacrocell(realDatabase(), c.macrocell, fuses);
        for (const std::string& option : c.holds) EXPECT_TRUE(holds(fuses, 5, option)) << option;
    }

    // A registered macrocell without XOR writes neither xor_invert value.
    ATF15xxMacrocell registered = placed(true);
    registered.setClockSource(ClockSource::GCLK1);
    ATF1504FuseMap fuses(kATF1504FuseCount);
    const FuseOptionGroup& group = findATF1504MacrocellOptions(realDatabase(), 5);
    // xor_invert:off is applied by hand first, so it survives only if configuring a registered
    // cell without XOR writes no xor_invert value.
    ATF1504Encoder::applyOption(realDatabase(), group, "xor_invert:off", fuses);
    ATF1504Encoder::configureMacrocell(realDatabase(), registered, fuses);
    EXPECT_TRUE(holds(fuses, 5, "xor_invert:off"));
}

// noClock is registered with neither a clock source nor a clock term; noResetTerm selects the
// product reset but never sets hasResetTerm.
TEST(ATF1504MacrocellConfiguration, RegisterRefusals) {
    ATF15xxMacrocell noClock = placed(true);
    ATF15xxMacrocell noResetTerm = placed(true);
    noResetTerm.setClockSource(ClockSource::GCLK1);
    noResetTerm.setResetSource(ResetSource::PRODUCT);

    EXPECT_TRUE(raises([&] { configureRecorded(noClock); }, "Registered ATF1504 output has no clock"));
    EXPECT_TRUE(raises([&] { configureRecorded(noResetTerm); }, "Missing ATF1504 reset product term"));

    // Options written before the refusal stay.
    const ATF1504FuseDatabase recording = recordingDatabase(5);
    ATF1504FuseMap fuses(kATF1504FuseCount);
    // Configuration stops at the missing reset term, after gclr_mux:GND and before any PT3 option,
    // and the earlier writes remain.
    EXPECT_ANY_THROW(ATF1504Encoder::configureMacrocell(recording, noResetTerm, fuses));
    EXPECT_EQ(optionsWritten(fuses, recording),
              withDefaults({"fb_mux:sync", "o_mux:sync", "gclk_mux:GCLK1", "gclr_mux:GND"}));
}

TEST(ATF1504MacrocellConfiguration, MissingOptionStopsAfterTheEarlierOnes) {
    ATF1504FuseDatabase recording = recordingDatabase(5);
    auto& options = recording.front().options;
    // low_power:off is the last default, so the fourteen defaults before it are written before its
    // lookup fails.
    std::erase_if(options, [](const FuseOption& option) { return option.name == "low_power:off"; });
    ATF1504FuseMap fuses(kATF1504FuseCount);
    EXPECT_TRUE(raises([&] { ATF1504Encoder::configureMacrocell(recording, placed(false), fuses); },
                       "ATF1504 macrocell option not found: low_power:off"));
    EXPECT_EQ(optionsWritten(fuses, recording), std::vector<std::string>(kDefaults.begin(), kDefaults.end() - 1));
}

// applyOption takes its group directly, so an empty database is enough. The log follows the
// option's fuse list (5, 9, 7), not index order.
TEST(ATF1504ApplyOption, WritesEveryFuseInListOrder) {
    const FuseOptionGroup group{3,
                                {
                                    {"slew_rate:slow", {5, 9, 7}, {true, true, true}},
                                    {"slew_rate:fast", {30720, 6}, {false, true}},
                                    {"slew_rate:fast", {8}, {true}},
                                }};
    ATF1504FuseMap fuses(kATF1504FuseCount);
    ATF1504Encoder::applyOption({}, group, "slew_rate:slow", fuses);
    EXPECT_EQ(writesOf(fuses), (std::vector<Write>{{5, true}, {9, true}, {7, true}}));

    // The first option of the name; 30720 is 1 in the baseline.
    ATF1504FuseMap second(kATF1504FuseCount);
    // Two options share the name slew_rate:fast; only the first is applied, so fuse 8 is never
    // written.
    ATF1504Encoder::applyOption({}, group, "slew_rate:fast", second);
    EXPECT_EQ(writesOf(second), (std::vector<Write>{{30720, false}, {6, true}}));
}

// Name matching is exact and case-sensitive. An option whose fuse and value lists differ in length
// (two fuses, one value) is malformed, and fuse 34192 lies outside the map and throws
// out_of_range.
TEST(ATF1504ApplyOption, Refusals) {
    const FuseOptionGroup group{3,
                                {
                                    {"slew_rate:slow", {5}, {true}},
                                    {"low_power:on", {5, 6}, {true}},
                                    {"low_power:off", {34192}, {true}},
                                }};
    const FuseOptionGroup empty{3, {}};
    ATF1504FuseMap fuses(kATF1504FuseCount);
    EXPECT_TRUE(raises([&] { ATF1504Encoder::applyOption({}, group, "slew_rate:fast", fuses); },
                       "ATF1504 macrocell option not found: slew_rate:fast"));
    EXPECT_TRUE(raises([&] { ATF1504Encoder::applyOption({}, group, "Slew_rate:slow", fuses); },
                       "ATF1504 macrocell option not found: Slew_rate:slow"));
    EXPECT_TRUE(raises([&] { ATF1504Encoder::applyOption({}, empty, "slew_rate:slow", fuses); },
                       "ATF1504 macrocell option not found: slew_rate:slow"));
    EXPECT_TRUE(raises([&] { ATF1504Encoder::applyOption({}, group, "low_power:on", fuses); },
                       "Malformed ATF1504 macrocell option"));
    EXPECT_TRUE(throwsExactly<std::out_of_range>(
        [&] { ATF1504Encoder::applyOption({}, group, "low_power:off", fuses); },
        "ATF1504 fuse index outside QF34192 map"));
    // None of the refusals wrote a fuse, not even fuse 5 of the malformed option, so each check
    // happens before the first write.
    EXPECT_TRUE(fuses.writes().empty());
}

}  // namespace
