/*
 * Tests applyConfig on both the ATF1502AS and the ATF1504AS, using a typed suite whose family
 * structs supply the device name, fuse numbers, encoded map and fuse database. Each test parses a
 * small source, builds a fit by hand, copies an encoded map, runs applyConfig and compares three
 * results: the printed text, the thrown message and the exact set of fuses that changed. The
 * expectations fix the order of work. A duplicate check refuses before any write. Entries are then
 * written and echoed in source order, with notes after their echo, followed by the ATF1502
 * power-down and signature writes. Final checks then only read the map.
 */
#include "atf_bitstream/config_apply.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "frontend/parse_helpers.h"

namespace {

// What one run printed and the message it ended with ("" when it returned).
struct Outcome {
    // Everything printed to the stream, including echoes of entries that finished before a later
    // throw.
    std::string out;
    std::string error;
};

// Catches std::exception only by its message, so the exception type is lost. The test that needs
// the type calls applyConfig directly.
template <typename FuseMap, typename Database>
Outcome run(const Design& design, const FitResult& fit, FuseMap& fuses, const Database& database) {
    std::ostringstream out;
    try {
        // The map is changed in place, so writes made before a throw stay visible to the caller
        // after run returns.
        applyConfig(design, fit, fuses, database, out);
    } catch (const std::exception& error) {
        return {out.str(), error.what()};
    }
    return {out.str(), ""};
}

// Every fuse that differs between the two maps, with its value in `after`.
template <typename FuseMap>
std::map<int, bool> changes(const FuseMap& before, const FuseMap& after) {
    std::map<int, bool> changed;
    // Both maps come from one family and one copy, so indexing `before` with the length of `after`
    // reads matching bits.
    for (std::size_t i = 0; i < after.bits().size(); ++i) {
        // The result is keyed by fuse index, so comparing it to an expected map fails on any extra
        // or any missing change, not just a wrong value.
        if (before.bits()[i] != after.bits()[i]) changed[static_cast<int>(i)] = after.bits()[i];
    }
    return changed;
}

// Only the signal and macrocell of a placement are read here.
FitResult placed(const std::vector<std::pair<std::string, int>>& signals) {
    // Every other field of each placement keeps its default, so a signal left out of the list has
    // no placement at all.
    FitResult fit;
    for (const auto& [signal, macrocell] : signals) {
        MacrocellPlacement placement;
        placement.signal = signal;
        placement.macrocell = macrocell;
        fit.placements.push_back(placement);
    }
    return fit;
}

// The maps as the encoders leave them: the ATF1502 with its ISP block, the
// ATF1504 with its global and control flags.
ATF1502FuseMap encodedATF1502Map() {
    ATF1502FuseMap fuses(kATF1502FuseCount);
    // The baseline string is laid over fuses from 16750 upward, one character per fuse, with '1'
    // setting the fuse and any other character clearing it.
    for (std::size_t i = 0; i < atf1502IspBaseline.size(); ++i) fuses.set(16750 + i, atf1502IspBaseline[i] == '1');
    return fuses;
}

ATF1504FuseMap encodedATF1504Map() {
    ATF1504FuseMap fuses(kATF1504FuseCount);
    // These fixed flags include the two the final armed check reads on this family: 34134 (kBase)
    // must stay 0 and 34167 (kBase + 33) must stay 1.
    const std::pair<int, bool> flags[] = {{34134, false}, {34135, true},  {34136, true},  {34137, true},
                                          {34159, true},  {34166, true},  {34167, true},  {34154, true},
                                          {34155, true},  {34156, true},  {34157, false}, {34158, false}};
    for (const auto& [fuse, value] : flags) fuses.set(fuse, value);
    return fuses;
}

struct ATF1502Family {
    using FuseMap = ATF1502FuseMap;
    using Database = ATF1502FuseDatabase;
    // kBase is the first fuse of the flag block. Fuses 16802..16807 are kBase + 52..57, the same
    // offsets the ATF1504 uses from 34134.
    static constexpr const char* kDevice = "ATF1502AS";
    static constexpr int kBase = 16750;
    static constexpr int kReservedFirst = 16802;
    static constexpr int kReservedLast = 16807;
    static FuseMap encodedMap() { return encodedATF1502Map(); }
    // The constructor's baseline, before any encoder has armed it; the final checks refuse it.
    static FuseMap freshMap() { return FuseMap(kATF1502FuseCount); }
    static Database database() { return buildATF1502FuseDatabase(); }
    // Macrocell numbers are 1-based, so MC1 is element 0. The ATF1502 database keeps its groups in
    // a member, while the ATF1504 database is indexed directly.
    static FuseOptionGroup& group(Database& database, int macrocell) { return database.macrocells.at(macrocell - 1); }
    template <typename T>
    static T pick(T atf1502, T) {
        return atf1502;
    }
};

struct ATF1504Family {
    using FuseMap = ATF1504FuseMap;
    using Database = ATF1504FuseDatabase;
    static constexpr const char* kDevice = "ATF1504AS";
    static constexpr int kBase = 34134;
    static constexpr int kReservedFirst = 34186;
    static constexpr int kReservedLast = 34191;
    // Same accessors as the ATF1502 struct, returning the ATF1504 values. group indexes the
    // database itself, and pick returns the second argument.
    static FuseMap encodedMap() { return encodedATF1504Map(); }
    static FuseMap freshMap() { return FuseMap(kATF1504FuseCount); }
    static Database database() { return buildATF1504FuseDatabase(); }
    static FuseOptionGroup& group(Database& database, int macrocell) { return database.at(macrocell - 1); }
    template <typename T>
    static T pick(T, T atf1504) {
        return atf1504;
    }
};

// PLCC44 on both families: Q registered in MC1, Y in MC3, and a consumer of
// each global clock and of the global clear.
template <typename F>
Design designWith(const std::string& statements) {
    // The caller's statements are appended after all equations, so CONFIG lines always follow the
    // declarations they name. Q and Y move pins with the family through pick.
    return parseSource("DEVICE " + std::string(F::kDevice) +
                       "\nPACKAGE PLCC44\n"
                       "PIN 43 CK INPUT GCLK1\n"
                       "PIN 1 CLR INPUT GCLR\n"
                       "PIN 8 A INPUT\n"
                       "PIN 9 B INPUT\n"
                       "PIN " + std::to_string(F::pick(4, 12)) + " Q OUTPUT REGISTERED GCLK1 RESET GCLR\n" +
                       "PIN " + std::to_string(F::pick(6, 11)) + " Y OUTPUT\n" +
                       "NODE N2 REGISTERED GCLK2\n"
                       "NODE N3 REGISTERED GCLK3\n"
                       "Q = A & B;\nY = A | B;\nN2 = A;\nN3 = B;\n" + statements);
}

// Places Q in MC1, Y in MC3, and the nodes N2 and N3 in MC20 and MC21. The input pins get no
// placement.
FitResult fitOfDesign() { return placed({{"Q", 1}, {"Y", 3}, {"N2", 20}, {"N3", 21}}); }

template <typename F>
class ConfigApply : public ::testing::Test {};

using Families = ::testing::Types<ATF1502Family, ATF1504Family>;
// Each TYPED_TEST below runs once with ATF1502Family and once with ATF1504Family as TypeParam.
TYPED_TEST_SUITE(ConfigApply, Families);

// Each row is one CONFIG entry that must change exactly one fuse to the given value. The ATF1504
// fuse is always the ATF1502 fuse plus 17384, for example 16751 + 17384 = 34135.
TYPED_TEST(ConfigApply, DeviceSettingsWriteOneFuseWithItsOwnSense) {
    using F = TypeParam;
    const struct {
        const char* target;
        const char* option;
        const char* value;
        int atf1502;
        int atf1504;
        bool fuse;
    } rows[] = {
        {"DEVICE", "TERMINATION", "HIGH_Z", 16751, 34135, true},
        {"DEVICE", "TERMINATION", "BUS_KEEPER", 16751, 34135, false},
        {"DEVICE", "RESET_HYSTERESIS", "SMALL", 16775, 34159, true},
        {"DEVICE", "RESET_HYSTERESIS", "LARGE", 16775, 34159, false},
        {"DEVICE", "READ_PROTECTION", "OFF", 16782, 34166, true},
        {"DEVICE", "READ_PROTECTION", "ON", 16782, 34166, false},
        {"GCLR", "INVERT", "OFF", 16760, 34144, true},
        {"GCLR", "INVERT", "ON", 16760, 34144, false},
        {"GCLK1", "INVERT", "ON", 16761, 34145, true},
        {"GCLK1", "INVERT", "OFF", 16761, 34145, false},
        {"GCLK2", "INVERT", "ON", 16764, 34148, true},
        {"GCLK2", "INVERT", "OFF", 16764, 34148, false},
        {"GCLK3", "INVERT", "ON", 16767, 34151, true},
        {"GCLK3", "INVERT", "OFF", 16767, 34151, false},
        {"CLK1", "STANDBY_WAKEUP", "OFF", 16770, 34154, true},
        {"CLK1", "STANDBY_WAKEUP", "ON", 16770, 34154, false},
        {"CLK2", "STANDBY_WAKEUP", "OFF", 16771, 34155, true},
        {"CLK2", "STANDBY_WAKEUP", "ON", 16771, 34155, false},
        {"CLK3", "STANDBY_WAKEUP", "OFF", 16772, 34156, true},
        {"CLK3", "STANDBY_WAKEUP", "ON", 16772, 34156, false},
        {"TMS", "TERMINATION", "HIGH_Z", 16773, 34157, true},
        {"TMS", "TERMINATION", "PULL_UP", 16773, 34157, false},
        {"TDI", "TERMINATION", "HIGH_Z", 16774, 34158, true},
        {"TDI", "TERMINATION", "PULL_UP", 16774, 34158, false},
    };
    const auto database = F::database();
    for (const auto& row : rows) {
        const std::string entry = std::string(row.target) + " " + row.option + " " + row.value;
        const int fuse = F::pick(row.atf1502, row.atf1504);
        // A fresh map for each row, so one row's write cannot hide or fake the next row's change.
        auto start = F::encodedMap();
        start.set(fuse, !row.fuse);  // so that the write shows
        auto fuses = start;
        // The database is built once and reused read-only across rows.
        const Outcome outcome = run(designWith<F>("CONFIG " + entry + "\n"), fitOfDesign(), fuses, database);
        EXPECT_EQ(outcome.error, "") << entry;
        EXPECT_EQ(changes(start, fuses), (std::map<int, bool>{{fuse, row.fuse}})) << entry;
        // Only the first line is compared, because some entries print a note after their echo. If
        // nothing was printed, find returns npos, npos + 1 wraps to 0, and the empty prefix fails
        // the comparison.
        EXPECT_EQ(outcome.out.substr(0, outcome.out.find('\n') + 1), "CONFIG " + entry + "\n");
    }
}

TYPED_TEST(ConfigApply, NotesAndWarningsFollowTheirEchoInSourceOrder) {
    using F = TypeParam;
    auto fuses = F::encodedMap();
    // Of these six entries, READ_PROTECTION ON warns, while OPEN_DRAIN, LOW_POWER ON and both
    // STANDBY_WAKEUP values add a note. SLEW FAST adds nothing.
    const Outcome noted = run(designWith<F>("CONFIG DEVICE READ_PROTECTION ON\n"
                                            "CONFIG Y DRIVER OPEN_DRAIN\n"
                                            "CONFIG Q SLEW FAST\n"
                                            "CONFIG CLK2 STANDBY_WAKEUP OFF\n"
                                            "CONFIG Q LOW_POWER ON\n"
                                            "CONFIG CLK1 STANDBY_WAKEUP ON\n"),
                              fitOfDesign(), fuses, F::database());
    EXPECT_EQ(noted.error, "");
    EXPECT_EQ(noted.out,
              "CONFIG DEVICE READ_PROTECTION ON\n"
              "WARNING: read protection requested; readback/verification may require programmer-specific "
              "handling.\n"
              "CONFIG Y DRIVER OPEN_DRAIN\n"
              "NOTE: open-drain high means released; use an external pull-up.\n"
              "CONFIG Q SLEW FAST\n"
              "CONFIG CLK2 STANDBY_WAKEUP OFF\n"
              "NOTE: standby-wakeup power management operates only on low-power L variants; setting this bit "
              "does not qualify those variants.\n"
              "CONFIG Q LOW_POWER ON\n"
              "NOTE: low-power macrocell mode reduces speed; recheck timing.\n"
              "CONFIG CLK1 STANDBY_WAKEUP ON\n"
              "NOTE: standby-wakeup power management operates only on low-power L variants; setting this bit "
              "does not qualify those variants.\n");

    // The opposite values of the same options print only their echoes, which shows the messages
    // depend on the value and not just the option.
    auto quiet = F::encodedMap();
    const Outcome plain = run(designWith<F>("CONFIG DEVICE READ_PROTECTION OFF\n"
                                            "CONFIG Y DRIVER PUSH_PULL\n"
                                            "CONFIG Q LOW_POWER OFF\n"
                                            "CONFIG Q STORAGE LATCH\n"),
                              fitOfDesign(), quiet, F::database());
    EXPECT_EQ(plain.error, "");
    EXPECT_EQ(plain.out,
              "CONFIG DEVICE READ_PROTECTION OFF\n"
              "CONFIG Y DRIVER PUSH_PULL\n"
              "CONFIG Q LOW_POWER OFF\n"
              "CONFIG Q STORAGE LATCH\n");
}

// Q sits in macrocell 1, whose option fuses the two databases give by number.
TYPED_TEST(ConfigApply, MacrocellOptionsWriteTheirKeyedOption) {
    using F = TypeParam;
    // SLEW is the only option here whose first value writes 0 (FAST 0, SLOW 1). For DRIVER,
    // LOW_POWER and STORAGE, the first value writes 1.
    const struct {
        const char* option;
        const char* value;
        int atf1502;
        int atf1504;
        bool fuse;
    } rows[] = {
        {"SLEW", "FAST", 15648, 31279, false},       {"SLEW", "SLOW", 15648, 31279, true},
        {"DRIVER", "OPEN_DRAIN", 15567, 31056, true}, {"DRIVER", "PUSH_PULL", 15567, 31056, false},
        {"LOW_POWER", "ON", 15568, 31119, true},      {"LOW_POWER", "OFF", 15568, 31119, false},
        {"STORAGE", "DFF", 15727, 31376, true},       {"STORAGE", "LATCH", 15727, 31376, false},
    };
    const auto database = F::database();
    for (const auto& row : rows) {
        const std::string entry = std::string("Q ") + row.option + " " + row.value;
        const int fuse = F::pick(row.atf1502, row.atf1504);
        auto start = F::encodedMap();
        start.set(fuse, !row.fuse);
        auto fuses = start;
        const Outcome outcome = run(designWith<F>("CONFIG " + entry + "\n"), fitOfDesign(), fuses, database);
        EXPECT_EQ(outcome.error, "") << entry;
        EXPECT_EQ(changes(start, fuses), (std::map<int, bool>{{fuse, row.fuse}})) << entry;
    }
}

// A registered NODE fed straight from the pad of macrocell 1.
template <typename F>
Design fastInputDesign() {
    // PADIN sits on the pin of macrocell 1, the same pin as Q in designWith, and the tests place F
    // in MC1 so the node and the pad share a macrocell.
    return parseSource("DEVICE " + std::string(F::kDevice) +
                       "\nPACKAGE PLCC44\n"
                       "PIN 43 CK INPUT GCLK1\n"
                       "PIN " + std::to_string(F::pick(4, 12)) + " PADIN INPUT\n" +
                       "NODE F REGISTERED GCLK1\n"
                       "F = PADIN;\n"
                       "CONFIG F FAST_INPUT PADIN\n");
}

TYPED_TEST(ConfigApply, FastInputNeedsThePadDriverOff) {
    using F = TypeParam;
    // A fast input clears two fuses: the data multiplexer's fast choice and the fast multiplexer's
    // pad choice.
    const int dMuxFast = F::pick(15726, 31377);
    const int dfastMuxPad = F::pick(15728, 31439);
    // On the encoded map this fuse is 0, which leaves the pad's output enable on GND, the only
    // state fast input accepts.
    const int oeMuxThirdFuse = F::pick(15809, 31598);
    const std::map<int, bool> fastInput = {{dMuxFast, false}, {dfastMuxPad, false}};

    const auto start = F::encodedMap();
    auto fuses = start;
    const Outcome outcome = run(fastInputDesign<F>(), placed({{"F", 1}}), fuses, F::database());
    EXPECT_EQ(outcome.error, "");
    // A fast-input entry prints no note after its echo.
    EXPECT_EQ(outcome.out, "CONFIG F FAST_INPUT PADIN\n");
    EXPECT_EQ(changes(start, fuses), fastInput);

    // The pad's output enable selects GOE1 instead of GND: refused, after the
    // two fast-input options have been written.
    auto driven = F::encodedMap();
    // Setting this one fuse moves the pad's output enable from GND to GOE1.
    driven.set(oeMuxThirdFuse, true);
    auto refused = driven;
    const Outcome failure = run(fastInputDesign<F>(), placed({{"F", 1}}), refused, F::database());
    EXPECT_EQ(failure.error, "FAST_INPUT pad output driver is not disabled");
    // Nothing is printed, so the echo comes only after the entry has passed its driver check.
    EXPECT_EQ(failure.out, "");
    // The two option writes made before the refusal stay in the map.
    EXPECT_EQ(changes(driven, refused), fastInput);
}

TYPED_TEST(ConfigApply, MissingOrBrokenOptionsOfTheDatabase) {
    using F = TypeParam;
    // Builds a damage step that erases every option with the given name from one macrocell's
    // group.
    const auto remove = [](const char* name) {
        return [name](FuseOptionGroup& group) {
            std::erase_if(group.options, [name](const FuseOption& option) { return option.name == name; });
        };
    };
    // Drops the last value of each option with that name. The expected message matches the one for
    // a removed option, so an option left without the needed value counts as missing.
    const auto shorten = [](const char* name) {
        return [name](FuseOptionGroup& group) {
            for (FuseOption& option : group.options) {
                if (option.name == name) option.values.pop_back();
            }
        };
    };
    const int dMuxFast = F::pick(15726, 31377);
    const struct {
        const char* label;
        std::function<void(FuseOptionGroup&)> damage;
        std::function<Design()> design;
        const char* message;
        std::map<int, bool> written;
        // Only the GOE2 case expects printed text. Every other case fails before its entry is
        // echoed.
        std::string out = "";
    } cases[] = {
        {"slew option missing", remove("slew_rate:fast"), [] { return designWith<F>("CONFIG Q SLEW FAST\n"); },
         "Missing device configuration mapping: slew_rate:fast", {}},
        {"slew option without values", shorten("slew_rate:fast"),
         [] { return designWith<F>("CONFIG Q SLEW FAST\n"); },
         "Missing device configuration mapping: slew_rate:fast", {}},
        {"oe option missing", remove("oe_mux:GOE2"),
         [] {
             // The GOE2 source entry comes first and succeeds. The Q entry then fails because
             // MC1's oe_mux:GOE2 option is gone.
             return designWith<F>("PIN 2 EN INPUT\nCONFIG GOE2 SOURCE EN\nCONFIG Q GLOBAL_OE GOE2\n");
         },
         // The GOE2 entry before it has selected C2_PAD and been echoed.
         "Missing device configuration mapping: oe_mux:GOE2", {{F::pick(16744, 34097), false}},
         "CONFIG GOE2 SOURCE EN\n"},
        {"fast data path missing", remove("d_mux:fast"), fastInputDesign<F>, "Missing fast-input mapping", {}},
        {"fast pad select missing", remove("dfast_mux:pad"), fastInputDesign<F>, "Missing fast-input mapping",
         {{dMuxFast, false}}},
        {"driver-off option missing", remove("oe_mux:GND"), fastInputDesign<F>, "Missing fast-input OE mapping",
         {{dMuxFast, false}, {F::pick(15728, 31439), false}}},
    };
    for (const auto& c : cases) {
        // A new database per case, because each damage step changes it in place. Only the group of
        // MC1 is damaged, and both Q and F sit there.
        auto database = F::database();
        c.damage(F::group(database, 1));
        const Design design = c.design();
        auto start = F::encodedMap();
        auto fuses = start;
        // One fit places both Q and F in MC1, so it serves both the designWith and the
        // fastInputDesign cases.
        const Outcome outcome = run(design, placed({{"Q", 1}, {"F", 1}}), fuses, database);
        EXPECT_EQ(outcome.error, c.message) << c.label;
        EXPECT_EQ(outcome.out, c.out) << c.label;
        EXPECT_EQ(changes(start, fuses), c.written) << c.label;
    }
}

// XOR TOGGLE writes no fuse, yet its target must still have a placement.
TYPED_TEST(ConfigApply, SignalTargetsNeedAPlacementEvenForXor) {
    using F = TypeParam;
    const Design design = designWith<F>("CONFIG Q XOR TOGGLE\n");
    const auto start = F::encodedMap();

    auto fuses = start;
    const Outcome xorOnly = run(design, fitOfDesign(), fuses, F::database());
    EXPECT_EQ(xorOnly.error, "");
    EXPECT_EQ(xorOnly.out, "CONFIG Q XOR TOGGLE\n");
    EXPECT_TRUE(changes(start, fuses).empty());

    // Reuses the unchanged map. With only Y placed, the Q entry throws before its echo.
    const Outcome unplaced = run(design, placed({{"Y", 3}}), fuses, F::database());
    EXPECT_EQ(unplaced.error, "CONFIG target has no fitted equation: Q");
    EXPECT_EQ(unplaced.out, "");
}

TYPED_TEST(ConfigApply, AFailingEntryLeavesTheEarlierOnesWrittenAndEchoed) {
    using F = TypeParam;
    const Design design = designWith<F>("CONFIG DEVICE TERMINATION HIGH_Z\nCONFIG Y SLEW FAST\nCONFIG Q SLEW FAST\n");
    auto start = F::encodedMap();
    // kBase + 1 is the TERMINATION fuse (16751 or 34135). It is cleared so that HIGH_Z's write of
    // 1 shows, while the Y entry fails and the Q entry is never reached.
    start.set(F::kBase + 1, false);
    auto fuses = start;
    const Outcome outcome = run(design, placed({{"Q", 1}}), fuses, F::database());
    EXPECT_EQ(outcome.error, "CONFIG target has no fitted equation: Y");
    EXPECT_EQ(outcome.out, "CONFIG DEVICE TERMINATION HIGH_Z\n");
    EXPECT_EQ(changes(start, fuses), (std::map<int, bool>{{F::kBase + 1, true}}));
}

TYPED_TEST(ConfigApply, TheCheckRunsFirstAndRefusesBeforeAnyWrite) {
    using F = TypeParam;
    // SIGNATURE and POWER_DOWN are present but change nothing, because the duplicate is found
    // before the entry pass or the power-down writes.
    const Design design = designWith<F>("SIGNATURE = 0x1234\nPOWER_DOWN PD1\n"
                                        "CONFIG DEVICE TERMINATION HIGH_Z\n"
                                        "CONFIG DEVICE TERMINATION BUS_KEEPER\n");
    auto fuses = F::encodedMap();
    const Outcome outcome = run(design, fitOfDesign(), fuses, F::database());
    EXPECT_EQ(outcome.error, "Duplicate CONFIG DEVICE TERMINATION");
    EXPECT_EQ(outcome.out, "");
    // Compared against a newly encoded map, since `fuses` was never copied beforehand.
    EXPECT_TRUE(changes(F::encodedMap(), fuses).empty());
}

TYPED_TEST(ConfigApply, FinalChecksOnlyReadTheMap) {
    using F = TypeParam;
    const std::string armed = "ATF configuration must remain armed with JTAG enabled";
    const std::string reserved = "ATF reserved fuse changed";
    // The armed check runs before the reserved check: a map that breaks both reports the armed
    // message. The reserved range is checked at both ends.
    const struct {
        const char* label;
        bool fresh;  // the constructor's baseline, before any encoder
        std::vector<std::pair<int, bool>> set;
        std::string message;
    } cases[] = {
        {"encoded", false, {}, ""},
        {"unencoded baseline", true, {}, armed},
        {"recovery fuse set", false, {{F::kBase, true}}, armed},
        {"armed fuse clear", false, {{F::kBase + 33, false}}, armed},
        {"first reserved fuse", false, {{F::kReservedFirst, true}}, reserved},
        {"last reserved fuse", false, {{F::kReservedLast, true}}, reserved},
        {"both kinds, armed first", false, {{F::kReservedLast, true}, {F::kBase, true}}, armed},
    };
    for (const auto& c : cases) {
        auto start = c.fresh ? F::freshMap() : F::encodedMap();
        for (const auto& [fuse, value] : c.set) start.set(fuse, value);
        // Counts logged writes, not just bit values, so the checks are shown to add no write at
        // all, not even a rewrite of an equal value.
        const std::size_t logged = start.writes().size();
        auto fuses = start;
        const Outcome plain = run(designWith<F>(""), fitOfDesign(), fuses, F::database());
        EXPECT_EQ(plain.error, c.message) << c.label;
        EXPECT_EQ(plain.out, "") << c.label;
        EXPECT_EQ(fuses.writes().size(), logged) << c.label;

        // The entries are written and echoed before the checks.
        auto configured = start;
        const Outcome withEntry =
            run(designWith<F>("CONFIG TDI TERMINATION HIGH_Z\n"), fitOfDesign(), configured, F::database());
        EXPECT_EQ(withEntry.error, c.message) << c.label;
        EXPECT_EQ(withEntry.out, "CONFIG TDI TERMINATION HIGH_Z\n") << c.label;
        // TDI HIGH_Z has already written 1 at kBase + 24 (16774 or 34158) before the final check
        // throws.
        EXPECT_TRUE(configured.get(F::kBase + 24)) << c.label;
    }
}

// On the ATF1504, applyConfig ignores SIGNATURE and POWER_DOWN: no bit changes and no write is
// logged.
TEST(ConfigApplyATF1504, NoConfigChangesNothingAndLeavesSignatureToTheEncoder) {
    const Design design = designWith<ATF1504Family>("SIGNATURE = 0x1234\nPOWER_DOWN PD1\nPOWER_DOWN PD2\n");
    const auto start = encodedATF1504Map();
    auto fuses = start;
    const Outcome outcome = run(design, fitOfDesign(), fuses, buildATF1504FuseDatabase());
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(fuses.bits(), start.bits());
    EXPECT_EQ(fuses.writes().size(), start.writes().size());
}

// Fuses 16786..16801 as a text, fuse 16786 first.
std::string atf1502SignatureFuses(const ATF1502FuseMap& fuses) {
    std::string text;
    for (int fuse = 16786; fuse <= 16801; ++fuse) text += fuses.get(fuse) ? '1' : '0';
    return text;
}

TEST(ConfigApplyATF1502, PowerDownAndSignatureWithoutConfig) {
    const struct {
        const char* statements;
        // The override puts high bits into the signature without going through the parser. The
        // expected fuses show only bits 0..15 reach the map.
        std::uint64_t signature;  // replaces the parsed value when not 0
        bool pd1;
        bool pd2;
        const char* signatureFuses;
    } cases[] = {
        // The ISP block leaves every signature fuse at 1.
        {"", 0, true, true, "1111111111111111"},
        {"SIGNATURE = 0x1234\nPOWER_DOWN PD1\n", 0, false, true, "0011010000010010"},
        // Bits above bit 15 are not written.
        {"SIGNATURE = 0x1234\n", 0xABCD000000001234, true, true, "0011010000010010"},
        {"SIGNATURE = 0\nPOWER_DOWN PD2\n", 0, true, false, "0000000000000000"},
        {"SIGNATURE = 0x8001\nPOWER_DOWN PD2\nPOWER_DOWN PD1\n", 0, false, false, "0000000110000000"},
    };
    for (const auto& c : cases) {
        Design design = designWith<ATF1502Family>(c.statements);
        // Set on the parsed design, so the override replaces whatever SIGNATURE statement the
        // source held.
        if (c.signature != 0) design.signature = c.signature;
        auto fuses = encodedATF1502Map();
        const Outcome outcome = run(design, fitOfDesign(), fuses, buildATF1502FuseDatabase());
        EXPECT_EQ(outcome.error, "") << c.statements;
        EXPECT_EQ(outcome.out, "") << c.statements;
        // POWER_DOWN PD1 clears 16752 and PD2 clears 16753. Both stay 1 as encoded when their
        // statement is absent, and the statement order does not matter.
        EXPECT_EQ(fuses.get(16752), c.pd1) << c.statements;
        EXPECT_EQ(fuses.get(16753), c.pd2) << c.statements;
        EXPECT_EQ(atf1502SignatureFuses(fuses), c.signatureFuses) << c.statements;
    }
}

TEST(ConfigApplyATF1502, PowerDownFollowsTheEntryPass) {
    const Design design = designWith<ATF1502Family>("POWER_DOWN PD1\nCONFIG DEVICE TERMINATION HIGH_Z\n");
    auto fuses = encodedATF1502Map();
    const std::size_t before = fuses.writes().size();
    run(design, fitOfDesign(), fuses, buildATF1502FuseDatabase());
    // Exactly two writes: the TERMINATION entry at 16751 and then the power-down clear at 16752.
    // With no SIGNATURE statement, no signature fuse is written.
    ASSERT_EQ(fuses.writes().size(), before + 2);
    EXPECT_EQ(fuses.writes()[before].index, 16751);
    EXPECT_EQ(fuses.writes()[before + 1].index, 16752);
    EXPECT_FALSE(fuses.writes()[before + 1].value);
}

TEST(ConfigApply, MacrocellsMissingFromTheDatabase) {
    const Design atf1502 = designWith<ATF1502Family>("CONFIG Q SLEW FAST\n");
    auto fuses1502 = encodedATF1502Map();
    // MC33 lies beyond the ATF1502 database, which reports it with its own message.
    EXPECT_EQ(run(atf1502, placed({{"Q", 33}}), fuses1502, buildATF1502FuseDatabase()).error, "Macrocell not found");

    const Design atf1504 = designWith<ATF1504Family>("CONFIG Q SLEW FAST\n");
    auto fuses1504 = encodedATF1504Map();
    const auto database = buildATF1504FuseDatabase();
    EXPECT_EQ(run(atf1504, placed({{"Q", 65}}), fuses1504, database).error, "No ATF1504 fuse data for MC65");
    std::ostringstream out;
    // The MC65 error surfaces as std::out_of_range, which run's catch hides as a plain message.
    EXPECT_THROW(applyConfig(atf1504, placed({{"Q", 65}}), fuses1504, database, out), std::out_of_range);
}

// A GOE source and its consumer: expected changes to the fuses, or the error.
struct GoeCase {
    const char* label;
    std::string config;
    FitResult fit;
    std::vector<std::pair<int, bool>> before;  // the fuses as some encoder left them
    std::map<int, bool> changed;
    std::string error;
    std::string out;
};

template <typename F>
void runGoeCases(const std::string& declarations, const std::vector<GoeCase>& cases) {
    const auto database = F::database();
    for (const GoeCase& c : cases) {
        auto start = F::encodedMap();
        for (const auto& [fuse, value] : c.before) start.set(fuse, value);
        auto fuses = start;
        const Outcome outcome = run(parseSource(declarations + c.config), c.fit, fuses, database);
        EXPECT_EQ(outcome.error, c.error) << c.label;
        EXPECT_EQ(outcome.out, c.out) << c.label;
        if (c.error.empty()) {
            EXPECT_EQ(changes(start, fuses), c.changed) << c.label;
        }
    }
}

// PLCC84: Y in MC1 (pin 22) or Z in MC2 (pin 21), OEN on the OE1 pin.
const char* const kATF1504GoeDesign =
    "DEVICE ATF1504AS\n"
    "PIN 4 A INPUT\nPIN 5 B INPUT\nPIN 84 OEN INPUT\n"
    "PIN 22 Y OUTPUT OE ALWAYS\nPIN 21 Z OUTPUT\n"
    "NODE EN\n"
    "EN = A & B;\nY = A;\nZ = B;\n";

// GOE1's multiplexer 34080..34088 one-cold, its polarity 34138 at 1, and
// oe_mux:GOE1 of MC1 (31536, 31537, 31598 = 0, 0, 1).
TEST(ConfigApplyATF1504, GoeSourcesAndTheirConsumers) {
    // EN is a buried node driven by logic, while OEN is an input on the OE1 pin. Both strings pair
    // a GOE1 source with Y as its consumer.
    const std::string goe1 = "CONFIG GOE1 SOURCE EN\nCONFIG Y GLOBAL_OE GOE1\n";
    const std::string padGoe1 = "CONFIG GOE1 SOURCE OEN\nCONFIG Y GLOBAL_OE GOE1\n";
    // In the first case, the encoder had cleared 34080 and 34088 and set polarity 34138 to 0.
    // Applying the source restores those to 1 and clears only slot 7 (34087), so the whole
    // multiplexer is rewritten, not just one fuse.
    runGoeCases<ATF1504Family>(
        kATF1504GoeDesign,
        {
            // The lone buried source moved to MC11 (slot 7, fuse 34087), over a
            // selection and a polarity that an encoder had set otherwise.
            {"buried source in MC11", goe1, placed({{"Y", 1}, {"EN", 11}}),
             {{34088, false}, {34080, false}, {34138, false}},
             {{34087, false}, {34088, true}, {34080, true}, {34138, true}, {31598, true}}, "", goe1},
            // The OE1 pin (slot 8): the same route as OE OE1 on Y.
            {"pad on the OE1 pin", padGoe1, placed({{"Y", 1}}), {}, {{34088, false}, {31598, true}}, "", padGoe1},
            {"source GOE1 cannot select", goe1, placed({{"Y", 1}, {"EN", 12}}), {}, {},
             "No GOE1 route from EN (MC12_FB)", ""},
            {"source not fitted", goe1, placed({{"Y", 1}}), {}, {}, "Global OE source has no fitted driver: EN", ""},
        });
}

// GOE3 takes MC1_FB on slot 1 (34099); its polarity 34140 is 0 only for
// INVERT ON, wherever that entry stands. oe_mux:GOE3 of MC2 sets 31538, 31597.
TEST(ConfigApplyATF1504, GoeInvertDecidesWhereverItStands) {
    // The two expected maps differ only at 34140: 0 for inverted, 1 otherwise.
    const FitResult fit = placed({{"EN", 1}, {"Z", 2}});
    const std::map<int, bool> inverted = {{34099, false}, {31538, true}, {31597, true}, {34140, false}};
    const std::map<int, bool> upright = {{34099, false}, {31538, true}, {31597, true}, {34140, true}};
    const std::string source = "CONFIG GOE3 SOURCE EN\n";
    const std::string consumer = "CONFIG Z GLOBAL_OE GOE3\n";
    const std::string invertOn = "CONFIG GOE3 INVERT ON\n";
    const std::string invertOff = "CONFIG GOE3 INVERT OFF\n";
    // Presets the polarity to 0 so that an upright result must visibly write 1.
    const std::vector<std::pair<int, bool>> invertedBefore = {{34140, false}};
    runGoeCases<ATF1504Family>(
        kATF1504GoeDesign,
        {
            {"INVERT ON first", invertOn + source + consumer, fit, {}, inverted, "", invertOn + source + consumer},
            {"INVERT ON last", source + consumer + invertOn, fit, {}, inverted, "", source + consumer + invertOn},
            {"INVERT OFF first", invertOff + source + consumer, fit, invertedBefore, upright, "",
             invertOff + source + consumer},
            {"no INVERT", source + consumer, fit, invertedBefore, upright, "", source + consumer},
        });
}

// PLCC44: Y in MC2 (pin 5), OEN on the OE1 pin, which feeds GOE5 inside.
const char* const kATF1502GoeDesign =
    "DEVICE ATF1502AS\n"
    "PIN 8 A INPUT\nPIN 9 B INPUT\nPIN 44 OEN INPUT\n"
    "PIN 5 Y OUTPUT\n"
    "NODE EN\n"
    "EN = A & B;\nY = A;\n";

// GOE n selects with a 5-bit code from 16720 + 5(6 - n), bit 0 first, and has
// its polarity at 16760 - n; oe_mux of MC2 lies on 15804, 15805 and 15810.
TEST(ConfigApplyATF1502, GoeSourcesAndTheirConsumers) {
    // For GOE1, n = 1, so the code starts at 16720 + 5 × 5 = 16745 and the polarity is at 16760 −
    // 1 = 16759. For GOE5, the code starts at 16725 and the polarity is at 16755.
    const std::string goe1 = "CONFIG GOE1 SOURCE EN\nCONFIG Y GLOBAL_OE GOE1\n";
    // Code 30 is binary 11110, written bit 0 first as 0, 1, 1, 1, 1. Only 16745 and the preset
    // 16749 change, because the others already hold their value. The last case shows GOE inversion
    // is refused on this family, though the ATF1504 accepts it.
    runGoeCases<ATF1502Family>(
        kATF1502GoeDesign,
        {
            // MC1_FB, code 30: 16745..16749 = 0, 1, 1, 1, 1; polarity 16759 = 1.
            {"feedback of MC1", goe1, placed({{"EN", 1}, {"Y", 2}}), {{16749, false}, {16759, false}},
             {{16745, false}, {16749, true}, {16759, true}, {15810, true}}, "", goe1},
            {"feedback of MC1, INVERT OFF", goe1 + "CONFIG GOE1 INVERT OFF\n", placed({{"EN", 1}, {"Y", 2}}),
             {{16759, false}}, {{16745, false}, {16759, true}, {15810, true}}, "",
             goe1 + "CONFIG GOE1 INVERT OFF\n"},
            // E1_PAD, code 15: 16725..16729 = 1, 1, 1, 1, 0; oe_mux:GOE5 is 0, 1, 1.
            {"pad on the OE1 pin", "CONFIG GOE5 SOURCE OEN\nCONFIG Y GLOBAL_OE GOE5\n", placed({{"Y", 2}}),
             {{16755, false}}, {{16729, false}, {16755, true}, {15804, true}, {15810, true}}, "",
             "CONFIG GOE5 SOURCE OEN\nCONFIG Y GLOBAL_OE GOE5\n"},
            {"feedback of MC2", goe1, placed({{"EN", 2}, {"Y", 2}}), {}, {}, "No GOE1 route from EN (MC2_FB)", ""},
            {"INVERT ON", goe1 + "CONFIG GOE1 INVERT ON\n", placed({{"EN", 1}, {"Y", 2}}), {}, {},
             "ATF1502AS GOE inversion is disabled: the documented polarity fuse did not invert on hardware; "
             "invert the SOURCE equation instead",
             ""},
        });
}

}  // namespace
