/*
 * Checks validateConfig by building one ATF1504AS-family design, applying a per-case change and a
 * CONFIG entry list, and comparing the exact error message, or "" when the design is accepted.
 * runCases rebuilds the base design for each case, so no change leaks into the next. Only the
 * first error is reported, so many cases pin down the order in which checks run as well as the
 * message. The cases cover device gating, fixed device and dedicated-pin options, global clock and
 * clear consumers, global OE routing, per-signal options, XOR TOGGLE, FAST_INPUT pads and the
 * entry search helpers.
 */
#include "frontend/config_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "design_builders.h"

namespace {

// An ATF1504AS design (PLCC84 by default) with a consumer for GCLK1 and GCLR,
// a combinational and an OE1 output, registered and combinational NODEs and a
// NODE fed straight from a macrocell pad.
Design baseDesign(const std::string& device = "ATF1504AS") {
    Design d;
    d.device = device;
    // CLK and CLR only provide GCLK1 and GCLR. The consumer cases show that a provider is not a
    // consumer, so Y is registered on both to give GCLK1 and GCLR entries something to use.
    auto clk = pin(83, "CLK", PinDirection::INPUT);
    clk.clock = ClockSource::GCLK1;
    auto clr = pin(1, "CLR", PinDirection::INPUT);
    clr.reset = ResetSource::GCLR;
    auto y = pin(5, "Y", PinDirection::OUTPUT);
    y.registered = true;
    y.clock = ClockSource::GCLK1;
    y.reset = ResetSource::GCLR;
    // W carries OE1. On the ATF1504 models this makes GOE1 collide with an existing package OE
    // route while GOE5 stays free. The ATF1502 cases expect the opposite pairing.
    auto w = pin(8, "W", PinDirection::OUTPUT);
    w.oe = OutputEnable::OE1;
    d.pins = {clk, clr, pin(4, "PADIN", PinDirection::INPUT), pin(9, "A", PinDirection::INPUT),
              pin(11, "B", PinDirection::INPUT), y, pin(6, "Z", PinDirection::OUTPUT), w};
    NodeDecl n;
    n.name = "N";
    n.registered = true;
    n.clock = ClockSource::GCLK1;
    // F copies N's registered GCLK1 setup. Its equation F = PADIN makes it the one NODE that meets
    // the FAST_INPUT rules. C stays combinational so the REGISTERED checks have a target to
    // refuse.
    NodeDecl f = n;
    f.name = "F";
    NodeDecl c;
    c.name = "C";
    d.nodes = {n, f, c};
    // Cases index this list directly: equations[0] is Y and equations[4] is F. Reordering or
    // inserting entries here changes what those cases modify.
    d.equations = {{"Y", sig("A")}, {"Z", xorOf(sig("A"), sig("B"))}, {"W", sig("B")},
                   {"N", sig("A")}, {"F", sig("PADIN")}, {"C", sig("A")}};
    return d;
}

// Returns the runtime_error message that validateConfig raises, or "" when it returns normally.
std::string configError(const Design& d) { return checkError(validateConfig, d); }

struct ConfigCase {
    const char* label;
    std::vector<ConfigEntry> config;
    std::string expected;  // "" when the entries are accepted
    // The change runs on the fresh base design before the entries are assigned. It can rename,
    // renumber or add pins and nodes that the entries then name. A null change leaves the base
    // untouched.
    std::function<void(Design&)> change = nullptr;
};

void runCases(const std::vector<ConfigCase>& cases) {
    for (const auto& c : cases) {
        // A new base design per case keeps each change local to its case.
        Design d = baseDesign();
        if (c.change) c.change(d);
        // The entries are assigned after the change and replace the base's empty list, so a change
        // cannot add entries of its own.
        d.config = c.config;
        // The label is streamed so a failure names the case that produced it.
        EXPECT_EQ(configError(d), c.expected) << c.label;
    }
}

// With no entries, even "" and "XYZ" as device names pass. The device is judged only once there
// are entries to check.
TEST(ConfigCheck, NoEntriesPassOnEveryDevice) {
    for (const char* device : {"GAL16V8B", "GAL22V10B", "ATF1502AS", "ATF1504ASV", "", "XYZ"}) {
        Design d = baseDesign(device);
        EXPECT_EQ(configError(d), "") << device;
    }
}

// Device matching is expected to be exact and case-sensitive. Lowercase or shortened ATF names and
// the GAL parts all get the same refusal, while each of the four ATF names accepts a plain DEVICE
// TERMINATION entry.
TEST(ConfigCheck, OnlyTheAtfDevicesTakeConfig) {
    for (const char* device : {"GAL16V8B", "GAL20V8B", "GAL22V10B", "atf1504as", "ATF1504A", ""}) {
        Design d = baseDesign(device);
        d.config = {{"DEVICE", "TERMINATION", "HIGH_Z"}};
        EXPECT_EQ(configError(d), "CONFIG is supported only for ATF1502AS/ASV and ATF1504AS/ASV") << device;
    }
    for (const char* device : {"ATF1502AS", "ATF1502ASV", "ATF1504AS", "ATF1504ASV"}) {
        Design d = baseDesign(device);
        d.config = {{"DEVICE", "TERMINATION", "HIGH_Z"}};
        EXPECT_EQ(configError(d), "") << device;
    }
}

TEST(ConfigCheck, DeviceAndDedicatedPinTargets) {
    // Duplicates are judged by target and option alone, whatever the value. The "duplicate of a
    // refused value" case shows the duplicate check runs before the second entry's value is
    // judged. When the first entry is itself refused, checking stops there and its duplicate is
    // never reached. CLK4 and TCK are not dedicated targets, so they are looked up as signals and
    // reported as unknown.
    runCases({
        {"every fixed option",
         {{"DEVICE", "TERMINATION", "BUS_KEEPER"},
          {"DEVICE", "RESET_HYSTERESIS", "LARGE"},
          {"DEVICE", "READ_PROTECTION", "OFF"},
          {"CLK1", "STANDBY_WAKEUP", "ON"},
          {"CLK2", "STANDBY_WAKEUP", "OFF"},
          {"CLK3", "STANDBY_WAKEUP", "ON"},
          {"TMS", "TERMINATION", "PULL_UP"},
          {"TDI", "TERMINATION", "HIGH_Z"}},
         ""},
        {"other values", {{"DEVICE", "RESET_HYSTERESIS", "SMALL"}, {"DEVICE", "READ_PROTECTION", "ON"}}, ""},
        {"same target and option twice",
         {{"DEVICE", "TERMINATION", "BUS_KEEPER"}, {"DEVICE", "TERMINATION", "HIGH_Z"}},
         "Duplicate CONFIG DEVICE TERMINATION"},
        {"the first refused entry ends the check",
         {{"DEVICE", "FOO", "X"}, {"DEVICE", "FOO", "Y"}},
         "Unsupported CONFIG DEVICE FOO X"},
        {"duplicate of a refused value",
         {{"Y", "SLEW", "FAST"}, {"Y", "SLEW", "BOGUS"}},
         "Duplicate CONFIG Y SLEW"},
        {"STANDBY_WAKEUP belongs to the clock pins",
         {{"DEVICE", "STANDBY_WAKEUP", "ON"}},
         "Unsupported CONFIG DEVICE STANDBY_WAKEUP ON"},
        {"device termination value", {{"DEVICE", "TERMINATION", "PULL_UP"}}, "Unsupported CONFIG DEVICE TERMINATION PULL_UP"},
        {"JTAG termination value", {{"TMS", "TERMINATION", "BUS_KEEPER"}}, "Unsupported CONFIG TMS TERMINATION BUS_KEEPER"},
        {"clock pin value", {{"CLK1", "STANDBY_WAKEUP", "YES"}}, "Unsupported CONFIG CLK1 STANDBY_WAKEUP YES"},
        {"words are case-sensitive", {{"DEVICE", "termination", "HIGH_Z"}}, "Unsupported CONFIG DEVICE termination HIGH_Z"},
        {"CLK4 is a signal name", {{"CLK4", "STANDBY_WAKEUP", "ON"}}, "Unknown CONFIG target: CLK4"},
        {"TCK is a signal name", {{"TCK", "TERMINATION", "PULL_UP"}}, "Unknown CONFIG target: TCK"},
    });
}

TEST(ConfigCheck, GlobalInputsNeedARegisteredConsumer) {
    // Builds a change that appends a registered NODE T clocked from the given global clock. This
    // gives that clock a consumer without touching any pin.
    auto clockNodeOn = [](ClockSource clock) {
        return [clock](Design& d) {
            NodeDecl n;
            n.name = "T";
            n.registered = true;
            n.clock = clock;
            d.nodes.push_back(n);
        };
    };
    // The consumer check runs before the option check. GCLK3 SLEW FAST reports the missing
    // consumer, while GCLK1 SLEW FAST, which Y consumes, reports the unsupported option. Only
    // registered macrocells count as consumers: an INPUT carrying GCLK2, or the CLR input
    // providing GCLR, does not.
    runCases({
        {"GCLK1 and GCLR used by Y", {{"GCLK1", "INVERT", "ON"}, {"GCLR", "INVERT", "OFF"}}, ""},
        {"GCLK2 unused", {{"GCLK2", "INVERT", "ON"}}, "CONFIG requires a consumer of GCLK2"},
        {"consumer before option", {{"GCLK3", "SLEW", "FAST"}}, "CONFIG requires a consumer of GCLK3"},
        {"wrong option with a consumer", {{"GCLK1", "SLEW", "FAST"}}, "Unsupported CONFIG GCLK1 SLEW FAST"},
        {"wrong value with a consumer", {{"GCLR", "INVERT", "YES"}}, "Unsupported CONFIG GCLR INVERT YES"},
        {"a registered NODE is a consumer", {{"GCLK3", "INVERT", "OFF"}}, "", clockNodeOn(ClockSource::GCLK3)},
        {"an INPUT providing GCLK2 is no consumer",
         {{"GCLK2", "INVERT", "ON"}},
         "CONFIG requires a consumer of GCLK2",
         [](Design& d) { pinNamed(d, "A").clock = ClockSource::GCLK2; }},
        {"the GCLR INPUT is no consumer",
         {{"GCLR", "INVERT", "ON"}},
         "CONFIG requires a consumer of GCLR",
         [](Design& d) { pinNamed(d, "Y").reset = ResetSource::NONE; }},
        {"an unregistered pin is no consumer",
         {{"GCLK1", "INVERT", "ON"}},
         "CONFIG requires a consumer of GCLK1",
         [](Design& d) {
             // Y and the registered NODEs N and F all use GCLK1. Clearing the nodes as well as
             // unregistering Y leaves GCLK1 with no consumer.
             pinNamed(d, "Y").registered = false;
             d.nodes.clear();
         }},
    });
}

TEST(ConfigCheck, GlobalOutputEnables) {
    // A GOEn target needs exactly one SOURCE and at least one GLOBAL_OE consumer, in any entry
    // order. The source may be a NODE or an INPUT. The route conflict check also applies to INVERT
    // entries. As targets, only the exact names GOE1 to GOE6 are global OEs. GOE0, GOE7 and GOE12
    // fall through to signal lookup, so a pin actually named GOE12 takes ordinary options.
    runCases({
        {"SOURCE with a consumer", {{"GOE3", "SOURCE", "Z"}, {"Y", "GLOBAL_OE", "GOE3"}}, ""},
        {"the source may be a NODE or an INPUT",
         {{"GOE4", "SOURCE", "N"}, {"Y", "GLOBAL_OE", "GOE4"}, {"GOE6", "SOURCE", "A"}, {"Z", "GLOBAL_OE", "GOE6"}},
         ""},
        {"INVERT on ATF1504", {{"GOE3", "INVERT", "ON"}, {"GOE3", "SOURCE", "Z"}, {"Y", "GLOBAL_OE", "GOE3"}}, ""},
        {"SOURCE alone", {{"GOE3", "SOURCE", "Z"}}, "GOE3 requires exactly one SOURCE and at least one GLOBAL_OE consumer"},
        {"INVERT without SOURCE",
         {{"GOE2", "INVERT", "OFF"}, {"Y", "GLOBAL_OE", "GOE2"}},
         "GOE2 requires exactly one SOURCE and at least one GLOBAL_OE consumer"},
        {"second SOURCE",
         {{"GOE3", "SOURCE", "Z"}, {"Y", "GLOBAL_OE", "GOE3"}, {"GOE3", "SOURCE", "Y"}},
         "Duplicate CONFIG GOE3 SOURCE"},
        {"undeclared source",
         {{"GOE3", "SOURCE", "NOPE"}, {"Y", "GLOBAL_OE", "GOE3"}},
         "Unknown global OE source: NOPE"},
        {"OE1 occupies GOE1 on ATF1504",
         {{"GOE1", "SOURCE", "Z"}, {"Y", "GLOBAL_OE", "GOE1"}},
         "Internal GOE1 conflicts with an existing package OE route"},
        {"the route check holds for INVERT too",
         {{"GOE1", "INVERT", "OFF"}, {"GOE1", "SOURCE", "Z"}, {"Y", "GLOBAL_OE", "GOE1"}},
         "Internal GOE1 conflicts with an existing package OE route"},
        {"OE1 leaves GOE5 free on ATF1504", {{"GOE5", "SOURCE", "Z"}, {"Y", "GLOBAL_OE", "GOE5"}}, ""},
        {"OE2 occupies GOE2",
         {{"GOE2", "SOURCE", "Z"}, {"Y", "GLOBAL_OE", "GOE2"}},
         "Internal GOE2 conflicts with an existing package OE route",
         [](Design& d) { pinNamed(d, "W").oe = OutputEnable::OE2; }},
        {"GOE6 occupies GOE6",
         {{"GOE6", "SOURCE", "Z"}, {"Y", "GLOBAL_OE", "GOE6"}},
         "Internal GOE6 conflicts with an existing package OE route",
         [](Design& d) { pinNamed(d, "W").oe = OutputEnable::GOE6; }},
        {"other option", {{"GOE3", "SOURCE", "Z"}, {"Y", "GLOBAL_OE", "GOE3"}, {"GOE3", "SLEW", "FAST"}},
         "Unsupported CONFIG GOE3 SLEW FAST"},
        {"other INVERT value",
         {{"GOE3", "SOURCE", "Z"}, {"Y", "GLOBAL_OE", "GOE3"}, {"GOE3", "INVERT", "MAYBE"}},
         "Unsupported CONFIG GOE3 INVERT MAYBE"},
        {"GOE7 is a signal name", {{"GOE7", "SOURCE", "Z"}}, "Unknown CONFIG target: GOE7"},
        {"GOE0 is a signal name", {{"GOE0", "SOURCE", "Z"}}, "Unknown CONFIG target: GOE0"},
        {"GOE12 is a signal name", {{"GOE12", "SOURCE", "Z"}}, "Unknown CONFIG target: GOE12"},
        {"a signal may be called GOE12",
         {{"GOE12", "SLEW", "FAST"}},
         "",
         [](Design& d) { pinNamed(d, "Z").name = "GOE12"; }},
    });
}

// A separate case table without change functions, run against both ATF1502 variants on the
// unchanged base design.
TEST(ConfigCheck, Atf1502GlobalOutputEnables) {
    struct Case {
        const char* label;
        std::vector<ConfigEntry> config;
        std::string expected;
    };
    // On the ATF1502, INVERT ON is refused with this message before any SOURCE or consumer check,
    // as the first case shows. INVERT OFF goes through the usual GOE rules.
    const std::string inversion =
        "ATF1502AS GOE inversion is disabled: the documented polarity fuse did not invert on hardware; invert the "
        "SOURCE equation instead";
    const std::vector<Case> cases = {
        {"INVERT ON before any other check", {{"GOE1", "INVERT", "ON"}}, inversion},
        {"INVERT ON with source and consumer",
         {{"GOE3", "SOURCE", "Z"}, {"Y", "GLOBAL_OE", "GOE3"}, {"GOE3", "INVERT", "ON"}},
         inversion},
        {"INVERT OFF with source and consumer",
         {{"GOE3", "SOURCE", "Z"}, {"Y", "GLOBAL_OE", "GOE3"}, {"GOE3", "INVERT", "OFF"}},
         ""},
        {"INVERT OFF without source", {{"GOE3", "INVERT", "OFF"}},
         "GOE3 requires exactly one SOURCE and at least one GLOBAL_OE consumer"},
        {"OE1 leaves GOE1 free on ATF1502", {{"GOE1", "SOURCE", "Z"}, {"Y", "GLOBAL_OE", "GOE1"}}, ""},
        {"OE1 occupies GOE5 on ATF1502",
         {{"GOE5", "SOURCE", "Z"}, {"Y", "GLOBAL_OE", "GOE5"}},
         "Internal GOE5 conflicts with an existing package OE route"},
    };
    // Both ATF1502 variants are expected to behave the same, so the device is part of the failure
    // label.
    for (const char* device : {"ATF1502AS", "ATF1502ASV"}) {
        for (const auto& c : cases) {
            Design d = baseDesign(device);
            d.config = c.config;
            EXPECT_EQ(configError(d), c.expected) << device << ": " << c.label;
        }
    }
}

TEST(ConfigCheck, SignalTargets) {
    // Signal options are judged in a fixed order. First comes an unknown target, then INPUT
    // direction (even for an unknown option), then the buried-NODE and REGISTERED requirements,
    // and only then the value. Names are case-sensitive. A NODE takes LOW_POWER and STORAGE, but
    // SLEW, DRIVER and GLOBAL_OE are refused on it, whether the GOE's SOURCE entry comes before or
    // after.
    runCases({
        {"every plain option on an output",
         {{"Y", "SLEW", "FAST"}, {"Y", "DRIVER", "OPEN_DRAIN"}, {"Y", "LOW_POWER", "ON"}, {"Y", "STORAGE", "DFF"},
          {"Y", "XOR", "TOGGLE"}, {"Z", "SLEW", "SLOW"}, {"Z", "DRIVER", "PUSH_PULL"}, {"Z", "LOW_POWER", "OFF"}},
         ""},
        {"NODE options", {{"N", "LOW_POWER", "ON"}, {"N", "STORAGE", "LATCH"}, {"C", "LOW_POWER", "OFF"}}, ""},
        {"undeclared target", {{"Q", "SLEW", "FAST"}}, "Unknown CONFIG target: Q"},
        {"names are case-sensitive", {{"y", "SLEW", "FAST"}}, "Unknown CONFIG target: y"},
        {"INPUT target", {{"A", "SLEW", "FAST"}}, "Macrocell CONFIG requires an OUTPUT or NODE: A"},
        {"INPUT target with an unknown option", {{"A", "FOO", "BAR"}}, "Macrocell CONFIG requires an OUTPUT or NODE: A"},
        {"unknown option", {{"Y", "FOO", "BAR"}}, "Unsupported CONFIG Y FOO BAR"},
        {"SLEW value", {{"Y", "SLEW", "MEDIUM"}}, "Unsupported CONFIG Y SLEW MEDIUM"},
        {"DRIVER value", {{"Y", "DRIVER", "TOTEM"}}, "Unsupported CONFIG Y DRIVER TOTEM"},
        {"LOW_POWER value", {{"Y", "LOW_POWER", "YES"}}, "Unsupported CONFIG Y LOW_POWER YES"},
        {"STORAGE value", {{"Y", "STORAGE", "JK"}}, "Unsupported CONFIG Y STORAGE JK"},
        {"STORAGE on a combinational output", {{"Z", "STORAGE", "LATCH"}}, "STORAGE requires REGISTERED on Z"},
        {"STORAGE register check before value", {{"C", "STORAGE", "JK"}}, "STORAGE requires REGISTERED on C"},
        {"SLEW on a NODE", {{"N", "SLEW", "FAST"}}, "Buried NODE has no output driver: N"},
        {"DRIVER on a NODE before value", {{"C", "DRIVER", "BOGUS"}}, "Buried NODE has no output driver: C"},
        {"GLOBAL_OE on a NODE", {{"GOE3", "SOURCE", "Z"}, {"N", "GLOBAL_OE", "GOE3"}},
         "Buried NODE has no output driver: N"},
        {"GLOBAL_OE on a NODE, entry first", {{"N", "GLOBAL_OE", "GOE3"}, {"GOE3", "SOURCE", "Z"}},
         "Buried NODE has no output driver: N"},
        {"a NODE overrides a pin of the same name",
         {{"Z", "STORAGE", "LATCH"}, {"Z", "SLEW", "FAST"}},
         "Buried NODE has no output driver: Z",
         [](Design& d) {
             // A registered NODE Z is added beside the combinational pin Z. STORAGE LATCH passes,
             // where it would fail on the pin, and SLEW is refused as on a NODE. So config lookup
             // resolves Z to the NODE.
             NodeDecl n;
             n.name = "Z";
             n.registered = true;
             n.clock = ClockSource::GCLK1;
             d.nodes.push_back(n);
         }},
    });
}

TEST(ConfigCheck, GlobalOeOnASignal) {
    // A GLOBAL_OE entry first searches the whole list for the matching SOURCE, before its value is
    // judged. GOE9 therefore reports the missing SOURCE, while GOE3X, which has a SOURCE, is
    // refused as a value. An output whose oe is already OE1 or PRODUCT cannot take GLOBAL_OE.
    runCases({
        {"GLOBAL_OE with its SOURCE later", {{"Y", "GLOBAL_OE", "GOE4"}, {"GOE4", "SOURCE", "Z"}}, ""},
        {"GLOBAL_OE without SOURCE", {{"Y", "GLOBAL_OE", "GOE3"}}, "GLOBAL_OE requires a SOURCE declaration for GOE3"},
        {"SOURCE search before the value decision",
         {{"Y", "GLOBAL_OE", "GOE9"}},
         "GLOBAL_OE requires a SOURCE declaration for GOE9"},
        {"value must be exactly a GOE name",
         {{"Y", "GLOBAL_OE", "GOE3X"}, {"GOE3X", "SOURCE", "Z"}},
         "Unsupported CONFIG Y GLOBAL_OE GOE3X"},
        {"explicit OE selection", {{"W", "GLOBAL_OE", "GOE3"}, {"GOE3", "SOURCE", "Z"}},
         "GLOBAL_OE cannot replace an explicit OE selection on W"},
        {"OE PRODUCT is an explicit selection",
         {{"Z", "GLOBAL_OE", "GOE3"}, {"GOE3", "SOURCE", "Y"}},
         "GLOBAL_OE cannot replace an explicit OE selection on Z",
         [](Design& d) { pinNamed(d, "Z").oe = OutputEnable::PRODUCT; }},
    });
}

TEST(ConfigCheck, XorToggle) {
    // XOR TOGGLE needs a registered target before its value is judged. It refuses an Xor at the
    // top of the target's equation and needs DFF storage. The storage check finds a STORAGE LATCH
    // entry that comes later in the list. The top-level ^ error is reported ahead of the storage
    // error.
    runCases({
        {"registered output", {{"Y", "XOR", "TOGGLE"}}, ""},
        {"registered NODE", {{"N", "XOR", "TOGGLE"}, {"N", "STORAGE", "DFF"}}, ""},
        {"combinational output", {{"Z", "XOR", "TOGGLE"}}, "XOR TOGGLE requires REGISTERED on Z"},
        {"register check before value", {{"Z", "XOR", "FLIP"}}, "XOR TOGGLE requires REGISTERED on Z"},
        {"other value", {{"Y", "XOR", "FLIP"}}, "Unsupported CONFIG Y XOR FLIP"},
        {"dedicated ^ at the top",
         {{"Y", "XOR", "TOGGLE"}},
         "XOR TOGGLE cannot be combined with a dedicated ^ expression on Y",
         [](Design& d) { d.equations[0].expr = xorOf(sig("A"), sig("B")); }},
        {"^ below the top is fine",
         {{"Y", "XOR", "TOGGLE"}},
         "",
         [](Design& d) { d.equations[0].expr = Expression::unary(ExpressionKind::Not, xorOf(sig("A"), sig("B"))); }},
        {"the last equation counts",
         {{"Y", "XOR", "TOGGLE"}},
         "",
         [](Design& d) {
             // Y gets two equations. Only the last, a plain signal, is examined, so the Xor in the
             // first does not block TOGGLE.
             d.equations[0].expr = xorOf(sig("A"), sig("B"));
             d.equations.push_back({"Y", sig("A")});
         }},
        {"LATCH storage, declared later",
         {{"Y", "XOR", "TOGGLE"}, {"Y", "STORAGE", "LATCH"}},
         "XOR TOGGLE requires DFF storage on Y"},
        {"^ check before the storage check",
         {{"Y", "STORAGE", "LATCH"}, {"Y", "XOR", "TOGGLE"}},
         "XOR TOGGLE cannot be combined with a dedicated ^ expression on Y",
         [](Design& d) { d.equations[0].expr = xorOf(sig("A"), sig("B")); }},
    });
}

TEST(ConfigCheck, FastInput) {
    // Builds a change that renumbers PADIN. Whether the pad is an ordinary macrocell pin is then
    // decided by the device's package model for that number.
    auto padAt = [](std::int32_t number) { return [number](Design& d) { pinNamed(d, "PADIN").number = number; }; };
    // FAST_INPUT needs a registered NODE target. The pad must be an INPUT that the package model
    // treats as an ordinary macrocell pin. The target's last equation must be exactly the pad
    // signal. Among several pins with the pad's name, the last one is used. The package is read
    // only when a FAST_INPUT entry needs it, so a bad package otherwise passes.
    runCases({
        {"registered NODE fed by a macrocell pad", {{"F", "FAST_INPUT", "PADIN"}}, ""},
        {"on an output", {{"Y", "FAST_INPUT", "PADIN"}}, "FAST_INPUT requires a REGISTERED NODE: Y"},
        {"on a combinational NODE", {{"C", "FAST_INPUT", "A"}}, "FAST_INPUT requires a REGISTERED NODE: C"},
        {"pad undeclared", {{"F", "FAST_INPUT", "NOPE"}}, "FAST_INPUT needs an ordinary macrocell INPUT pad: NOPE"},
        {"pad is an OUTPUT", {{"F", "FAST_INPUT", "Z"}}, "FAST_INPUT needs an ordinary macrocell INPUT pad: Z"},
        {"pad is a dedicated input", {{"F", "FAST_INPUT", "CLK"}}, "FAST_INPUT needs an ordinary macrocell INPUT pad: CLK"},
        {"pad is a JTAG pin", {{"F", "FAST_INPUT", "PADIN"}}, "FAST_INPUT needs an ordinary macrocell INPUT pad: PADIN",
         padAt(14)},
        {"pad is a power pin", {{"F", "FAST_INPUT", "PADIN"}}, "FAST_INPUT needs an ordinary macrocell INPUT pad: PADIN",
         padAt(13)},
        {"the last pin of that name is the pad",
         {{"F", "FAST_INPUT", "PADIN"}},
         "",
         [](Design& d) {
             // The new PADIN at pin 2 goes first, so the original PADIN at pin 4 stays last and is
             // the pad checked. The companion case below shows that pin 2 itself is refused.
             d.pins.insert(d.pins.begin(), pin(2, "PADIN", PinDirection::INPUT));
         }},
        {"equation reads another signal",
         {{"N", "FAST_INPUT", "PADIN"}},
         "FAST_INPUT equation must be N = PADIN"},
        {"equation is not the pad alone",
         {{"F", "FAST_INPUT", "PADIN"}},
         "FAST_INPUT equation must be F = PADIN",
         [](Design& d) { d.equations[4].expr = Expression::unary(ExpressionKind::Not, sig("PADIN")); }},
        {"no equation",
         {{"F", "FAST_INPUT", "PADIN"}},
         "FAST_INPUT equation must be F = PADIN",
         [](Design& d) { d.equations.erase(d.equations.begin() + 4); }},
        {"the last equation counts",
         {{"F", "FAST_INPUT", "PADIN"}},
         "FAST_INPUT equation must be F = PADIN",
         [](Design& d) { d.equations.push_back({"F", sig("A")}); }},
        {"the first pin of that name is no pad",
         {{"F", "FAST_INPUT", "PADIN"}},
         "FAST_INPUT needs an ordinary macrocell INPUT pad: PADIN",
         [](Design& d) { d.pins.push_back(pin(2, "PADIN", PinDirection::INPUT)); }},
        // Pin 10 is a macrocell pin of the PLCC84 but a power pin of the PLCC44.
        {"default package PLCC84", {{"F", "FAST_INPUT", "PADIN"}}, "", padAt(10)},
        {"the design's package decides the pad",
         {{"F", "FAST_INPUT", "PADIN"}},
         "FAST_INPUT needs an ordinary macrocell INPUT pad: PADIN",
         [](Design& d) {
             // Only the package changes; the device stays ATF1504AS. The same pin number is judged
             // by that model's PLCC44 map.
             pinNamed(d, "PADIN").number = 10;
             d.package = "PLCC44";
         }},
        {"a bad package is the model's error",
         {{"F", "FAST_INPUT", "PADIN"}},
         "ATF1504AS/ASV PACKAGE must be PLCC44, TQFP44, PLCC84 or TQFP100",
         [](Design& d) { d.package = "PLCC85"; }},
        {"the package is read only for FAST_INPUT", {{"Y", "SLEW", "FAST"}}, "",
         [](Design& d) { d.package = "PLCC85"; }},
    });
}

TEST(ConfigCheck, FastInputUsesTheAtf1502Model) {
    // Pin 19 is a macrocell pin of the ATF1502 PLCC44 but a power pin of the
    // ATF1504 PLCC84; pin 7 is an ATF1502 JTAG pin.
    Design d = baseDesign("ATF1502AS");
    // One design is changed step by step, so each expectation depends on the changes before it.
    // The ATF1502 model applies its own pin map and its narrower package list.
    d.config = {{"F", "FAST_INPUT", "PADIN"}};
    pinNamed(d, "PADIN").number = 19;
    EXPECT_EQ(configError(d), "");
    pinNamed(d, "PADIN").number = 7;
    EXPECT_EQ(configError(d), "FAST_INPUT needs an ordinary macrocell INPUT pad: PADIN");
    d.package = "TQFP100";
    EXPECT_EQ(configError(d), "ATF1502AS/ASV PACKAGE must be PLCC44 or TQFP44");
}

TEST(ConfigCheck, NameTests) {
    // isGlobalOeName accepts GOE followed by a digit from 1 to 6, whatever follows (GOE3X, GOE10),
    // and is case-sensitive. This is broader than the exact GOE targets validateConfig accepts.
    for (const char* text : {"GOE1", "GOE6", "GOE3X", "GOE10"}) EXPECT_TRUE(isGlobalOeName(text)) << text;
    for (const char* text : {"GOE0", "GOE7", "GOE", "GOE_", "goe1", "XGOE1", ""}) EXPECT_FALSE(isGlobalOeName(text)) << text;
}

TEST(ConfigCheck, EntrySearches) {
    // GOE2 has two SOURCE entries. findGlobalOeSource takes a GLOBAL_OE entry and returns the
    // first SOURCE whose target equals that entry's value: here entries.begin() + 3, not + 5. It
    // returns end() when there is none.
    const std::vector<ConfigEntry> entries = {
        {"Y", "STORAGE", "DFF"}, {"GOE2", "INVERT", "OFF"}, {"Z", "GLOBAL_OE", "GOE2"},
        {"GOE2", "SOURCE", "A"}, {"W", "STORAGE", "LATCH"}, {"GOE2", "SOURCE", "B"},
    };
    EXPECT_TRUE(hasStorageLatch(entries, "W"));
    EXPECT_FALSE(hasStorageLatch(entries, "Y"));
    EXPECT_TRUE(hasGlobalOeSource(entries, "GOE2"));
    EXPECT_FALSE(hasGlobalOeSource(entries, "GOE3"));
    EXPECT_TRUE(hasGlobalOeConsumer(entries, "GOE2"));
    EXPECT_FALSE(hasGlobalOeConsumer(entries, "GOE3"));
    EXPECT_EQ(findGlobalOeSource(entries, entries[2]), entries.begin() + 3);
    EXPECT_EQ(findGlobalOeSource(entries, {"Z", "GLOBAL_OE", "GOE5"}), entries.end());
}

}  // namespace
