// Configuration options of ATF1502 macrocells. Each case runs on two maps
// whose configuration fuses start all 0 and all 1, so that every fuse the
// encoder writes shows in one log; the result is compared, fuse by fuse, with
// the final option of each field as the fuse-option database defines it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "atf_bitstream/atf1502_encoder.h"
#include "atf_bitstream/atf1502_encoder_fixtures.h"

namespace {

using namespace atf1502test;
using FuseState = std::map<std::int32_t, bool>;

// Options that every case of FinalOptionOfEveryField expects, besides its own list. They go first
// in the merged list, so a case's own option on a shared fuse would override them in stateOf.
const std::vector<std::string> kAlways = {
    "pt_power:on", "pt1_mux:sum", "d_mux:comb", "storage:dff", "slew_rate:slow", "output_driver:push_pull",
    "low_power:off",
};

// Builds the expected fuse state for a list of option names. For each name it records every fuse
// of that option with the value at the same position. A name that the group lacks is reported as a
// non-fatal failure and skipped, so the comparison that follows still runs.
FuseState stateOf(const FuseOptionGroup& group, const std::vector<std::string>& options) {
    FuseState state;
    for (const std::string& name : options) {
        const FuseOption* found = nullptr;
        for (const FuseOption& option : group.options) {
            // There is no break, so if the group held the same name twice, the last one would win.
            if (option.name == name) found = &option;
        }
        if (found == nullptr) {
            ADD_FAILURE() << "no option " << name;
            continue;
        }
        // Later names in the list overwrite earlier ones on a shared fuse, so the order of the
        // list matters. Each option needs at least as many values as fuses.
        for (std::size_t i = 0; i < found->fuses.size(); ++i) state[found->fuses[i]] = found->values[i];
    }
    return state;
}

// Every fuse that any option of the group names. The set collapses fuses shared by several
// options, which gives the fuses that configure presets before each run.
std::set<std::int32_t> configFusesOf(const FuseOptionGroup& group) {
    std::set<std::int32_t> fuses;
    for (const FuseOption& option : group.options) fuses.insert(option.fuses.begin(), option.fuses.end());
    return fuses;
}

struct Outcome {
    FuseState written;  // every fuse written, with its final value
    std::string error;
};

// Runs configureMacrocell twice, first on a map whose configuration fuses all start at 0 and then
// on one where they all start at 1. A fuse that either run writes is collected. Its final value
// must be the same in both maps, so a fuse written in one run but left at its preset in the other
// passes only if that preset already held the written value.
Outcome configure(const ATF1502Encoder& encoder, const ATF15xxMacrocell& mc) {
    // The fuses to preset come from a freshly built database, not from encoder.database. A test
    // that edits the encoder's database therefore still presets the unedited layout.
    const std::set<std::int32_t> cells = configFusesOf(buildATF1502FuseDatabase().findMacrocellOptions(mc.number()));
    Outcome outcome;
    std::set<std::int32_t> written;
    std::vector<ATF1502FuseMap> maps;
    for (bool start : {false, true}) {
        ATF1502FuseMap& map = maps.emplace_back(16808);
        for (std::int32_t f : cells) map.set(static_cast<std::uint64_t>(f), start);
        // The presetting above is itself logged as writes. Only entries from this index on come
        // from the encoder.
        const std::size_t before = map.writes().size();
        // Each run overwrites the error, so the outcome carries the second run's message only.
        outcome.error = runtimeErrorOf([&] { encoder.configureMacrocell(mc, map); });
        for (std::size_t i = before; i < map.writes().size(); ++i) {
            written.insert(static_cast<std::int32_t>(map.writes()[i].index));
        }
    }
    // A fuse that differs between the two runs fails here with its number. The value from the
    // all-0 map is the one kept.
    for (std::int32_t f : written) {
        EXPECT_EQ(maps[0].get(f), maps[1].get(f)) << "fuse " << f << " depends on the map it started from";
        outcome.written[f] = maps[0].get(f);
    }
    return outcome;
}

// Takes the list by value and appends, keeping the order, so names in the second list win on
// shared fuses in stateOf.
std::vector<std::string> with(std::vector<std::string> options, const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

// ASSERT_TRUE in a void helper returns only from the helper on failure. The calling test goes on,
// and its later expectations then fail.
void inUseWithLogic(ATF15xxMacrocell& mc) {
    mc.setInUse(true);
    ASSERT_TRUE(mc.tryAddSumTerm(term({"a"})));
}

struct ConfigCase {
    std::string what;
    std::function<void(ATF15xxMacrocell&)> setup;
    std::vector<std::string> options;  // final option of each field written, besides kAlways
};

// Each case sets up a fresh macrocell and must write exactly the listed options, no more and no
// fewer, because the maps are compared with EXPECT_EQ.
TEST(ATF1502ConfigureMacrocell, FinalOptionOfEveryField) {
    const ConfigCase cases[] = {
        {"combinational, always enabled", inUseWithLogic,
         {"pt2_mux:sum", "pt3_mux:sum", "pt4_mux:sum", "pt4_func:ce", "pt5_mux:sum", "pt5_func:as", "xor_a_mux:sum",
          "xor_b_mux:VCC_pt12", "xor_invert:on", "fb_mux:comb", "o_mux:comb", "oe_mux:VCC_pt5"}},
        {"in use with an empty sum", [](ATF15xxMacrocell& mc) { mc.setInUse(true); },
         {"pt2_mux:sum", "pt3_mux:sum", "pt4_mux:sum", "pt4_func:ce", "pt5_mux:sum", "pt5_func:as", "xor_a_mux:sum",
          "xor_b_mux:VCC_pt12", "xor_invert:on", "fb_mux:comb", "o_mux:comb", "oe_mux:VCC_pt5"}},
        {"dedicated XOR, OE1 drives GOE5",
         [](ATF15xxMacrocell& mc) {
             inUseWithLogic(mc);
             // The XOR flag alone, with no XOR term given, is expected to move pt2_mux to xor and
             // turn xor_invert off.
             mc.hasXorTerm = true;
             mc.setOutputEnable(OutputEnable::OE1);
         },
         {"pt2_mux:xor", "pt3_mux:sum", "pt4_mux:sum", "pt4_func:ce", "pt5_mux:sum", "pt5_func:as", "xor_a_mux:sum",
          "xor_b_mux:VCC_pt12", "xor_invert:off", "fb_mux:comb", "o_mux:comb", "oe_mux:GOE5"}},
        {"XOR toggle, OE2",
         [](ATF15xxMacrocell& mc) {
             inUseWithLogic(mc);
             mc.hasXorTerm = true;
             // Adding the toggle is expected to switch xor_b_mux to ff_qn and turn xor_invert back
             // on.
             mc.xorToggle = true;
             mc.setOutputEnable(OutputEnable::OE2);
         },
         {"pt2_mux:xor", "pt3_mux:sum", "pt4_mux:sum", "pt4_func:ce", "pt5_mux:sum", "pt5_func:as", "xor_a_mux:sum",
          "xor_b_mux:ff_qn", "xor_invert:on", "fb_mux:comb", "o_mux:comb", "oe_mux:GOE2"}},
        {"registered on GCLK1, GOE6",
         [](ATF15xxMacrocell& mc) {
             inUseWithLogic(mc);
             // Registered cases expect no xor_invert option, but they do expect gclk_mux and
             // gclr_mux, which combinational cases never write.
             mc.setRegistered(true);
             mc.setClockSource(ClockSource::GCLK1);
             mc.setOutputEnable(OutputEnable::GOE6);
         },
         {"pt2_mux:sum", "pt3_mux:sum", "pt4_mux:sum", "pt4_func:ce", "pt5_mux:sum", "pt5_func:as", "xor_a_mux:sum",
          "xor_b_mux:VCC_pt12", "fb_mux:sync", "o_mux:sync", "gclk_mux:GCLK1", "gclr_mux:GND", "oe_mux:GOE6"}},
        {"registered on GCLK3 with a clock enable",
         [](ATF15xxMacrocell& mc) {
             inUseWithLogic(mc);
             mc.setRegistered(true);
             mc.setClockSource(ClockSource::GCLK3);
             // With a global clock chosen, a clock-control term routes PT4 as clk_ce but keeps
             // pt4_func at ce.
             mc.setClockControlTerm(term({"e"}));
         },
         {"pt2_mux:sum", "pt3_mux:sum", "pt4_mux:clk_ce", "pt4_func:ce", "pt5_mux:sum", "pt5_func:as",
          "xor_a_mux:sum", "xor_b_mux:VCC_pt12", "fb_mux:sync", "o_mux:sync", "gclk_mux:GCLK3", "gclr_mux:GND",
          "oe_mux:VCC_pt5"}},
        {"registered on a product-term clock",
         [](ATF15xxMacrocell& mc) {
             inUseWithLogic(mc);
             mc.setRegistered(true);
             // With no clock source, the same term is expected to become the clock (pt4_func:clk),
             // and no gclk_mux option is written.
             mc.setClockControlTerm(term({"e"}));
         },
         {"pt2_mux:sum", "pt3_mux:sum", "pt4_mux:clk_ce", "pt4_func:clk", "pt5_mux:sum", "pt5_func:as",
          "xor_a_mux:sum", "xor_b_mux:VCC_pt12", "fb_mux:sync", "o_mux:sync", "gclr_mux:GND", "oe_mux:VCC_pt5"}},
        {"registered on GCLK2 with the global clear",
         [](ATF15xxMacrocell& mc) {
             inUseWithLogic(mc);
             mc.setRegistered(true);
             mc.setClockSource(ClockSource::GCLK2);
             mc.setResetSource(ResetSource::GCLR);
         },
         {"pt2_mux:sum", "pt3_mux:sum", "pt4_mux:sum", "pt4_func:ce", "pt5_mux:sum", "pt5_func:as", "xor_a_mux:sum",
          "xor_b_mux:VCC_pt12", "fb_mux:sync", "o_mux:sync", "gclk_mux:GCLK2", "gclr_mux:GCLR", "oe_mux:VCC_pt5"}},
        {"registered with reset and preset terms, disabled",
         [](ATF15xxMacrocell& mc) {
             inUseWithLogic(mc);
             mc.setRegistered(true);
             mc.setClockSource(ClockSource::GCLK1);
             // A product reset with its term takes pt3_mux:ar. The preset term takes
             // pt5_mux:as_oe, and DISABLED sets oe_mux to GND.
             mc.setResetSource(ResetSource::PRODUCT);
             mc.hasResetTerm = true;
             mc.resetTerm = term({"r"});
             mc.setPresetTerm(term({"p"}));
             mc.setOutputEnable(OutputEnable::DISABLED);
         },
         {"pt2_mux:sum", "pt3_mux:ar", "pt4_mux:sum", "pt4_func:ce", "pt5_mux:as_oe", "pt5_func:as", "xor_a_mux:sum",
          "xor_b_mux:VCC_pt12", "fb_mux:sync", "o_mux:sync", "gclk_mux:GCLK1", "gclr_mux:GND", "oe_mux:GND"}},
        {"output enable by product term",
         [](ATF15xxMacrocell& mc) {
             inUseWithLogic(mc);
             // An OE product term is expected to set pt5_func to oe, while oe_mux stays VCC_pt5.
             mc.setOutputEnable(OutputEnable::PRODUCT);
             mc.setOeTerm(term({"o"}));
         },
         {"pt2_mux:sum", "pt3_mux:sum", "pt4_mux:sum", "pt4_func:ce", "pt5_mux:as_oe", "pt5_func:oe", "xor_a_mux:sum",
          "xor_b_mux:VCC_pt12", "xor_invert:on", "fb_mux:comb", "o_mux:comb", "oe_mux:VCC_pt5"}},
        {"combinational: register controls are ignored",
         [](ATF15xxMacrocell& mc) {
             // None of these settings take effect without setRegistered, so the expected options
             // match the plain combinational case.
             inUseWithLogic(mc);
             mc.setClockSource(ClockSource::GCLK1);
             mc.setResetSource(ResetSource::GCLR);
             mc.setClockControlTerm(term({"e"}));
             mc.setPresetTerm(term({"p"}));
         },
         {"pt2_mux:sum", "pt3_mux:sum", "pt4_mux:sum", "pt4_func:ce", "pt5_mux:sum", "pt5_func:as", "xor_a_mux:sum",
          "xor_b_mux:VCC_pt12", "xor_invert:on", "fb_mux:comb", "o_mux:comb", "oe_mux:VCC_pt5"}},
        {"cascade supplier, whatever its output enable",
         [](ATF15xxMacrocell& mc) {
             // The supplier is not set in use. It expects cas_mux:sum in place of xor_a_mux and
             // oe_mux:GND despite OE1.
             ASSERT_TRUE(mc.tryAddCascadeTerm(term({"a"}), 4));
             mc.setOutputEnable(OutputEnable::OE1);
         },
         {"pt2_mux:sum", "pt3_mux:sum", "pt4_mux:sum", "pt4_func:ce", "pt5_mux:sum", "pt5_func:as", "cas_mux:sum",
          "xor_b_mux:VCC_pt12", "xor_invert:on", "fb_mux:comb", "o_mux:comb", "oe_mux:GND"}},
        {"registered cascade supplier",
         [](ATF15xxMacrocell& mc) {
             ASSERT_TRUE(mc.tryAddCascadeTerm(term({"a"}), 4));
             mc.setRegistered(true);
             mc.setClockSource(ClockSource::GCLK1);
             // Toggle on a registered supplier still gives xor_b_mux:ff_qn, as it does on an
             // ordinary macrocell.
             mc.xorToggle = true;
         },
         {"pt2_mux:sum", "pt3_mux:sum", "pt4_mux:sum", "pt4_func:ce", "pt5_mux:sum", "pt5_func:as", "cas_mux:sum",
          "xor_b_mux:ff_qn", "xor_invert:on", "fb_mux:sync", "o_mux:sync", "gclk_mux:GCLK1", "gclr_mux:GND",
          "oe_mux:GND"}},
    };
    const ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    // MC3 and MC17 lie in different LABs, as the product-term tests show through their separate
    // UIM maps. The same expected lists therefore have to hold in both.
    for (std::int32_t number : {3, 17}) {
        const FuseOptionGroup& group = encoder.database.findMacrocellOptions(number);
        for (const ConfigCase& c : cases) {
            SCOPED_TRACE("MC" + std::to_string(number) + ": " + c.what);
            ATF15xxMacrocell mc(number, 0);
            c.setup(mc);
            const Outcome outcome = configure(encoder, mc);
            EXPECT_EQ(outcome.error, "");
            // Exact map equality, so an extra written fuse or a missing one fails the case.
            EXPECT_EQ(outcome.written, stateOf(group, with(kAlways, c.options)));
        }
    }
}

TEST(ATF1502ConfigureMacrocell, EmptyMacrocellOnlyPowersDownAndDisables) {
    const ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    ATF15xxMacrocell mc(6, 9);
    // Without logic, the register and output-enable settings here are expected to have no effect.
    mc.setRegistered(true);  // no logic, so nothing else counts
    mc.setOutputEnable(OutputEnable::OE1);
    const Outcome outcome = configure(encoder, mc);
    EXPECT_EQ(outcome.error, "");
    // Only two options may be written. Exact equality rules out any other configuration fuse being
    // touched.
    EXPECT_EQ(outcome.written, stateOf(encoder.database.findMacrocellOptions(6), {"pt_power:off", "oe_mux:GND"}));
}

// Macrocells 4, 9, 20 and 25 are checked in both packages. Each is loaded with every kind of
// state: in use, registered, OE2 and a cascade term.
TEST(ATF1502ConfigureMacrocell, JtagMacrocellsTakeTheFixedSetWhateverTheirState) {
    const std::vector<std::string> fixed(atf1502JtagMacrocellOptions.begin(), atf1502JtagMacrocellOptions.end());
    ASSERT_EQ(fixed.size(), 24U);
    for (const char* package : {"PLCC44", "TQFP44"}) {
        const ATF1502Encoder encoder{ATF1502Device(package)};
        for (std::int32_t number : {4, 9, 20, 25}) {
            SCOPED_TRACE(std::string(package) + " MC" + std::to_string(number));
            const FuseOptionGroup& group = encoder.database.findMacrocellOptions(number);
            ATF15xxMacrocell mc(number, 0);
            mc.setInUse(true);
            mc.setRegistered(true);
            mc.setOutputEnable(OutputEnable::OE2);
            ASSERT_TRUE(mc.tryAddCascadeTerm(term({"a"}), number + 1));
            const Outcome outcome = configure(encoder, mc);
            EXPECT_EQ(outcome.error, "");
            // Besides matching the fixed option set, the encoder must write exactly 24 fuses.
            EXPECT_EQ(outcome.written.size(), 24U);
            EXPECT_EQ(outcome.written, stateOf(group, fixed));
        }
    }
}

// The macrocell is not set in use, yet a single sum term is enough for refusal.
TEST(ATF1502ConfigureMacrocell, JtagMacrocellWithLogicIsRefusedUntouched) {
    const ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    for (std::int32_t number : {4, 9, 20, 25}) {
        ATF15xxMacrocell mc(number, 0);
        ASSERT_TRUE(mc.tryAddSumTerm(term({"a"})));
        const Outcome outcome = configure(encoder, mc);
        EXPECT_EQ(outcome.error, "MC" + std::to_string(number) + " is reserved for the JTAG interface");
        // An empty log in both runs shows the refusal comes before the first option is written.
        EXPECT_TRUE(outcome.written.empty());
    }
}

// The error is thrown partway through, and the options already applied stay in the map. This list
// gives the order: power and term muxes, then feedback and output muxes, storage and pad options.
// Register controls and oe_mux come later.
TEST(ATF1502ConfigureMacrocell, RegisterFaultsKeepTheOptionsWrittenBeforeThem) {
    const ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    const FuseOptionGroup& group = encoder.database.findMacrocellOptions(3);
    const std::vector<std::string> beforeControls = {
        "pt_power:on",   "pt1_mux:sum", "pt2_mux:sum", "pt3_mux:sum",    "pt4_mux:sum",
        "pt4_func:ce",   "pt5_mux:sum", "pt5_func:as", "xor_a_mux:sum",  "xor_b_mux:VCC_pt12",
        "d_mux:comb",    "fb_mux:sync", "o_mux:sync",  "storage:dff",    "slew_rate:slow",
        "output_driver:push_pull",      "low_power:off",
    };

    ATF15xxMacrocell noClock(3, 6);
    inUseWithLogic(noClock);
    noClock.setRegistered(true);
    Outcome outcome = configure(encoder, noClock);
    // No clock source fails before gclk_mux or gclr_mux is written.
    EXPECT_EQ(outcome.error, "Registered macrocell has no clock source");
    EXPECT_EQ(outcome.written, stateOf(group, beforeControls));

    ATF15xxMacrocell noResetTerm(3, 6);
    inUseWithLogic(noResetTerm);
    noResetTerm.setRegistered(true);
    noResetTerm.setClockSource(ClockSource::GCLK1);
    noResetTerm.setResetSource(ResetSource::PRODUCT);
    outcome = configure(encoder, noResetTerm);
    EXPECT_EQ(outcome.error, "Registered macrocell is missing its reset product term");
    // The clock and clear options are written before the missing reset term is detected, so the
    // clock is handled first.
    EXPECT_EQ(outcome.written, stateOf(group, with(beforeControls, {"gclk_mux:GCLK1", "gclr_mux:GND"})));
}

// Each fault is applied to its own encoder, so one edit cannot mask the next.
TEST(ATF1502ConfigureMacrocell, DatabaseFaults) {
    ATF15xxMacrocell mc(3, 6);
    inUseWithLogic(mc);
    ATF1502FuseMap fuses(16808);

    ATF1502Encoder missingGroup(ATF1502Device("PLCC44"));
    // Removing the group at position 2 makes the lookup for MC3 fail. It does not pick up
    // whichever group now occupies that position.
    missingGroup.database.macrocells.erase(missingGroup.database.macrocells.begin() + 2);
    EXPECT_EQ(runtimeErrorOf([&] { missingGroup.configureMacrocell(mc, fuses); }), "Macrocell not found");

    ATF1502Encoder missingOption(ATF1502Device("PLCC44"));
    auto& options = missingOption.database.macrocells[2].options;
    std::erase_if(options, [](const FuseOption& option) { return option.name == "d_mux:comb"; });
    EXPECT_EQ(runtimeErrorOf([&] { missingOption.configureMacrocell(mc, fuses); }),
              "Macrocell option not found: d_mux:comb");

    ATF1502Encoder malformed(ATF1502Device("PLCC44"));
    for (FuseOption& option : malformed.database.macrocells[2].options) {
        // One value more than there are fuses makes storage:dff malformed.
        if (option.name == "storage:dff") option.values.push_back(true);
    }
    // A fresh map is used because the call on fuses above may already have written options before
    // failing.
    ATF1502FuseMap fresh(16808);
    EXPECT_EQ(runtimeErrorOf([&] { malformed.configureMacrocell(mc, fresh); }), "Malformed macrocell fuse option");
    EXPECT_FALSE(fresh.writes().empty());  // options before it stay written
}

// Option names must match exactly: case, a trailing space, a bare field name and an empty string
// are all refused. None of these calls may write.
TEST(ATF1502ApplyOption, NamesMatchWholeAndCaseSensitively) {
    const ATF1502FuseDatabase database = buildATF1502FuseDatabase();
    const FuseOptionGroup& group = database.findMacrocellOptions(1);
    ATF1502FuseMap fuses(16808);
    for (const char* name : {"slew_rate:Slow", "slew_rate:slow ", "slew_rate", ""}) {
        EXPECT_EQ(runtimeErrorOf([&] { ATF1502Encoder::applyOption(group, name, fuses); }),
                  std::string("Macrocell option not found: ") + name);
    }
    EXPECT_EQ(runtimeErrorOf([&] { ATF1502Encoder::applyOption(FuseOptionGroup{}, "slew_rate:slow", fuses); }),
              "Macrocell option not found: slew_rate:slow");
    EXPECT_TRUE(fuses.writes().empty());

    ATF1502Encoder::applyOption(group, "oe_mux:GOE3", fuses);
    // GOE3 covers three fuses, and each must end up at its listed value.
    EXPECT_EQ(stateOf(group, {"oe_mux:GOE3"}).size(), 3U);
    for (const auto& [fuse, value] : stateOf(group, {"oe_mux:GOE3"})) EXPECT_EQ(fuses.get(fuse), value) << fuse;

    // A negative fuse index surfaces as std::out_of_range, not as the runtime_error message that a
    // missing name gives.
    const FuseOptionGroup outside = {1, {{"bad:fuse", {-1}, {true}}}};
    EXPECT_THROW(ATF1502Encoder::applyOption(outside, "bad:fuse", fuses), std::out_of_range);
}

}  // namespace
