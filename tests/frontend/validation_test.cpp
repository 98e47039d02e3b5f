/*
 * Tests validateDesign on Designs built in code rather than parsed, checking the exact first error
 * message or an empty string for a design that passes. atfDesign and galDesign give passing base
 * designs. atfWith and galWith wrap a base plus one change into a builder. runCases calls each
 * builder and compares validationError against the expected text, labelled by case. Many cases
 * combine two faults to fix which check runs first. Device and package come before CONFIG, then
 * registered NODEs, then the feature gates; pin checks come before equation checks, and the GAL
 * subset check sits before the pin checks.
 */
#include "frontend/validation.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "design_builders.h"

namespace {

// A complete ATF1502AS design (PLCC44 by default) that passes every stage:
// global clock, clear and OE inputs on their pins, a registered output on
// GCLK1 with GCLR and OE1, an OE PRODUCT output, and a registered NODE with
// CE, PRESET and RESET PRODUCT.
Design atfDesign(const std::string& device = "ATF1502AS") {
    Design d;
    d.device = device;
    // CLK, CLR and OEIN sit on pins 43, 1 and 44, the PLCC44 pins the cases below require for
    // GCLK1, GCLR and GOE1; moving any of them breaks the base design.
    auto clk = input(43, "CLK");
    clk.clock = ClockSource::GCLK1;
    auto clr = input(1, "CLR");
    clr.reset = ResetSource::GCLR;
    auto oein = input(44, "OEIN");
    oein.globalOe = GlobalOeSource::GOE1;
    auto y = pin(6, "Y", PinDirection::OUTPUT);
    y.registered = true;
    y.clock = ClockSource::GCLK1;
    y.reset = ResetSource::GCLR;
    y.oe = OutputEnable::OE1;
    auto z = pin(8, "Z", PinDirection::OUTPUT);
    z.oe = OutputEnable::PRODUCT;
    d.pins = {clk, clr, oein, input(4, "A"), input(5, "B"), y, z};
    NodeDecl n;
    n.name = "N";
    n.registered = true;
    n.clock = ClockSource::GCLK1;
    n.ceProduct = true;
    n.presetProduct = true;
    n.reset = ResetSource::PRODUCT;
    d.nodes = {n};
    // N's data equation is deliberately last, so cases can remove it with pop_back. Every PRODUCT
    // control on Z and N has one matching entry in the lists below; clearing resetEquations, for
    // instance, fails the final equation check.
    d.equations = {{"Y", andOf(sig("A"), sig("N"))}, {"Z", sig("B")}, {"N", sig("A")}};
    d.oeEquations = {{"Z", sig("A")}};
    d.ceEquations = {{"N", sig("B")}};
    d.presetEquations = {{"N", sig("A")}};
    d.resetEquations = {{"N", sig("B")}};
    return d;
}

// A combinational design on pins that every GAL device can carry.
Design galDesign(const std::string& device) {
    Design d;
    d.device = device;
    // Pins 2, 3 and 15 fit all three GAL devices, so one base design passes on GAL16V8B, GAL20V8B
    // and GAL22V10B alike.
    d.pins = {input(2, "A"), input(3, "B"), pin(15, "Y", PinDirection::OUTPUT)};
    d.equations = {{"Y", andOf(sig("A"), sig("B"))}};
    return d;
}

// checkError returns the message validateDesign raises for d, or an empty string when it raises
// none, matching the ValidationCase convention.
std::string validationError(const Design& d) { return checkError(validateDesign, d); }

struct ValidationCase {
    const char* label;
    // build is called once per run, so each case starts from a fresh base design and no change
    // carries over to another case.
    std::function<Design()> build;
    std::string expected;  // "" when the design passes
};

void runCases(const std::vector<ValidationCase>& cases) {
    // A failure prints the label, since the expected and actual messages alone may not say which
    // case broke.
    for (const auto& c : cases) EXPECT_EQ(validationError(c.build()), c.expected) << c.label;
}

// The ATF base design with one change.
std::function<Design()> atfWith(std::function<void(Design&)> change, const std::string& device = "ATF1502AS") {
    // change and device are captured by value, so the builder remains usable after the temporaries
    // passed to atfWith are gone.
    return [change, device] {
        Design d = atfDesign(device);
        change(d);
        return d;
    };
}

std::function<Design()> galWith(const std::string& device, std::function<void(Design&)> change) {
    return [change, device] {
        Design d = galDesign(device);
        change(d);
        return d;
    };
}

// Passed where a builder needs a change but the base design is meant to pass unmodified.
void noChange(Design&) {}

TEST(Validation, CompleteAtfDesignsPass) {
    for (const char* device : {"ATF1502AS", "ATF1502ASV"}) EXPECT_EQ(validationError(atfDesign(device)), "") << device;
    // The same pins exist on the ATF1504 in PLCC44, with the PD pins free.
    for (const char* device : {"ATF1504AS", "ATF1504ASV"}) {
        Design d = atfDesign(device);
        // With no PACKAGE the ATF1504 uses PLCC84, as the pin 85 case below shows, whose pin
        // numbers do not match the base design.
        d.package = "PLCC44";
        EXPECT_EQ(validationError(d), "") << device;
    }
}

TEST(Validation, DeviceAndPackage) {
    runCases({
        {"no DEVICE", atfWith([](Design& d) { d.device.clear(); }), "No DEVICE specified"},
        {"lower case", atfWith([](Design& d) { d.device = "atf1502as"; }), "Unsupported device 'atf1502as'"},
        {"character missing", atfWith([](Design& d) { d.device = "ATF1502A"; }), "Unsupported device 'ATF1502A'"},
        {"character added", atfWith([](Design& d) { d.device = "GAL16V8BX"; }), "Unsupported device 'GAL16V8BX'"},
        {"PACKAGE on a GAL before CONFIG",
         galWith("GAL16V8B",
                 [](Design& d) {
                     // Three faults at once: the PACKAGE message shows the package check runs
                     // before CONFIG and before the pin 0 range check.
                     d.package = "DIP20";
                     d.config = {{"DEVICE", "TERMINATION", "HIGH_Z"}};
                     d.pins.push_back(input(0, "BAD"));
                 }),
         "PACKAGE selection is supported only for ATF1502AS/ASV and ATF1504AS/ASV"},
        {"PACKAGE on GAL22V10B",
         galWith("GAL22V10B", [](Design& d) { d.package = "PLCC44"; }),
         "PACKAGE selection is supported only for ATF1502AS/ASV and ATF1504AS/ASV"},
        {"bad ATF package is refused by the model, not at stage 3",
         atfWith([](Design& d) {
             // TQFP100 exists only on the ATF1504, so the ATF1502 package check refuses it.
             // ATF1502 has no SIGNATURE range check, so 0x10000 adds no competing error.
             d.package = "TQFP100";
             d.signature = 0x10000;
         }),
         "ATF1502AS/ASV PACKAGE must be PLCC44 or TQFP44"},
        {"ATF1504 package texts are exact",
         atfWith([](Design& d) { d.package = "plcc84"; }, "ATF1504AS"),
         "ATF1504AS/ASV PACKAGE must be PLCC44, TQFP44, PLCC84 or TQFP100"},
    });
}

TEST(Validation, ConfigCheckRunsFourth) {
    runCases({
        {"CONFIG on a GAL",
         galWith("GAL20V8B", [](Design& d) { d.config = {{"DEVICE", "TERMINATION", "HIGH_Z"}}; }),
         "CONFIG is supported only for ATF1502AS/ASV and ATF1504AS/ASV"},
        {"CONFIG before the registered NODE checks",
         atfWith([](Design& d) {
             // The duplicate CONFIG key is reported even though N's data equation is also missing,
             // so CONFIG runs before the registered NODE checks.
             d.config = {{"DEVICE", "TERMINATION", "HIGH_Z"}, {"DEVICE", "TERMINATION", "BUS_KEEPER"}};
             d.equations.pop_back();
         }),
         "Duplicate CONFIG DEVICE TERMINATION"},
        {"FAST_INPUT meets a bad package before stage 7",
         atfWith([](Design& d) {
             // The CONFIG entry, the changed equation and the extra registered node M are all
             // present, yet the ATF1502 package error is reported first.
             d.package = "TQFP100";
             d.config = {{"N", "FAST_INPUT", "A"}};
             d.equations.back().expr = sig("A");
             NodeDecl m;
             m.name = "M";
             m.registered = true;
             m.clock = ClockSource::GCLK1;
             d.nodes.push_back(m);
         }),
         "ATF1502AS/ASV PACKAGE must be PLCC44 or TQFP44"},
        {"accepted CONFIG",
         atfWith([](Design& d) { d.config = {{"Y", "SLEW", "FAST"}, {"GCLK1", "INVERT", "ON"}}; }),
         ""},
    });
}

TEST(Validation, RegisteredNodes) {
    runCases({
        {"no data equation", atfWith([](Design& d) { d.equations.pop_back(); }),
         "Registered NODE 'N' has no data equation"},
        {"clock input missing", atfWith([](Design& d) { d.nodes[0].clock = ClockSource::GCLK2; }),
         "Registered NODE 'N' needs its global clock INPUT declaration"},
        {"an OUTPUT provides no clock",
         atfWith([](Design& d) { pinNamed(d, "CLK").direction = PinDirection::OUTPUT; }),
         "Registered NODE 'N' needs its global clock INPUT declaration"},
        {"CE PRODUCT still needs a global clock",
         atfWith([](Design& d) {
             // Even with no clock selected, a registered node with CE PRODUCT asks for a global
             // clock input.
             d.nodes[0].clock = ClockSource::NONE;
             pinNamed(d, "A").clock = ClockSource::NONE;
         }),
         "Registered NODE 'N' needs its global clock INPUT declaration"},
        {"GCLR input missing",
         atfWith([](Design& d) {
             // N now uses GCLR, but no INPUT pin carries the GCLR role any longer.
             d.nodes[0].reset = ResetSource::GCLR;
             pinNamed(d, "CLR").reset = ResetSource::NONE;
         }),
         "Registered NODE needs its GCLR input declaration"},
        {"nodes in declaration order",
         atfWith([](Design& d) {
             // M copies N but uses the undeclared GCLK3. pop_back removes N's data equation, and M
             // itself has none. M is reported for its missing equation: nodes are checked in
             // declaration order, and for one node the missing equation is found before the
             // missing clock input.
             NodeDecl m = d.nodes[0];
             m.name = "M";
             m.clock = ClockSource::GCLK3;
             d.nodes.insert(d.nodes.begin(), m);
             d.equations.pop_back();
         }),
         "Registered NODE 'M' has no data equation"},
        {"a combinational NODE needs no equation",
         atfWith([](Design& d) {
             // A node that is not registered passes without any equation targeting it.
             NodeDecl c;
             c.name = "C";
             d.nodes.push_back(c);
         }),
         ""},
        {"before the feature gates",
         galWith("GAL22V10B",
                 [](Design& d) {
                     // The registered-node error beats the GAL_MODE feature gate, which would
                     // otherwise refuse GAL22V10B.
                     NodeDecl n;
                     n.name = "N";
                     n.registered = true;
                     n.clock = ClockSource::GCLK1;
                     d.nodes.push_back(n);
                     d.galModeDeclared = true;
                 }),
         "Registered NODE 'N' has no data equation"},
    });
}

TEST(Validation, FeatureGates) {
    // Returns a change that sets reset to PRODUCT on every pin carrying the given name; an
    // unmatched name changes nothing.
    auto resetProductOn = [](const std::string& name) {
        return [name](Design& d) {
            for (auto& p : d.pins) {
                if (p.name == name) p.reset = ResetSource::PRODUCT;
            }
        };
    };
    // Gate order as shown: RESET PRODUCT, then .RESET, then GAL_MODE, then POWER_DOWN. The
    // SIGNATURE range is judged only for ATF1504AS/ASV. It is reported ahead of the bad "bad"
    // package, and the 0xFFFF case sets PLCC44 so the base pins fit.
    runCases({
        {"RESET PRODUCT before GAL_MODE",
         galWith("GAL22V10B",
                 [&](Design& d) {
                     // Sets both RESET PRODUCT on Y and a GAL_MODE declaration on GAL22V10B; the
                     // RESET PRODUCT message is the one expected.
                     resetProductOn("Y")(d);
                     d.galModeDeclared = true;
                 }),
         "RESET PRODUCT currently requires ATF1504AS"},
        {"RESET PRODUCT on a GAL INPUT", galWith("GAL16V8B", resetProductOn("A")),
         "RESET PRODUCT currently requires ATF1504AS"},
        {".RESET on a GAL",
         galWith("GAL20V8B", [](Design& d) { d.resetEquations = {{"Y", sig("A")}}; }),
         ".RESET currently requires ATF1504AS"},
        {"GAL_MODE on GAL22V10B", galWith("GAL22V10B", [](Design& d) { d.galModeDeclared = true; }),
         "GAL_MODE is supported only for GAL16V8B and GAL20V8B"},
        {"GAL_MODE on ATF1502AS", atfWith([](Design& d) { d.galModeDeclared = true; }),
         "GAL_MODE is supported only for GAL16V8B and GAL20V8B"},
        {"GAL_MODE before POWER_DOWN",
         galWith("GAL22V10B",
                 [](Design& d) {
                     // GAL_MODE and POWER_DOWN are both refused on GAL22V10B; GAL_MODE is reported
                     // first.
                     d.galModeDeclared = true;
                     d.powerDownPd1 = true;
                 }),
         "GAL_MODE is supported only for GAL16V8B and GAL20V8B"},
        {"POWER_DOWN PD2 on a GAL", galWith("GAL16V8B", [](Design& d) { d.powerDownPd2 = true; }),
         "POWER_DOWN is supported only for ATF1502AS and ATF1504AS"},
        {"POWER_DOWN PD1 on a GAL", galWith("GAL20V8B", [](Design& d) { d.powerDownPd1 = true; }),
         "POWER_DOWN is supported only for ATF1502AS and ATF1504AS"},
        {"ATF1502AS takes RESET PRODUCT and .RESET", atfWith(noChange), ""},
        {"ATF1504AS SIGNATURE 0xFFFF",
         atfWith([](Design& d) { d.signature = 0xFFFF; d.package = "PLCC44"; }, "ATF1504AS"), ""},
        {"ATF1504AS SIGNATURE 0x10000",
         atfWith([](Design& d) { d.signature = 0x10000; }, "ATF1504AS"),
         "ATF1504AS/ASV SIGNATURE must be between 0x0000 and 0xFFFF"},
        {"ATF1504ASV SIGNATURE at the top of the range",
         atfWith([](Design& d) { d.signature = 0xFFFFFFFFFFFFFFFFull; d.package = "bad"; }, "ATF1504ASV"),
         "ATF1504AS/ASV SIGNATURE must be between 0x0000 and 0xFFFF"},
        {"ATF1502AS has no SIGNATURE range check", atfWith([](Design& d) { d.signature = 0x10000; }), ""},
    });
}

TEST(Validation, PowerDownPins) {
    // Each case enables PD1, PD2 or both and assigns one INPUT pin. The pin is refused only when
    // it is the power-down pin of an enabled mode for that device and package. An empty package
    // behaves as PLCC44 on ATF1502, where pin 11 is PD1 and pin 5 is free, and as PLCC84 on
    // ATF1504, where pin 20 is PD1 and pin 46 is PD2.
    struct Case {
        const char* device;
        const char* package;
        bool pd1;
        bool pd2;
        std::int32_t pin;
        std::string expected;
    };
    const std::string asPd1 = " cannot be assigned because it is enabled as PD1";
    const std::string asPd2 = " cannot be assigned because it is enabled as PD2";
    const std::vector<Case> cases = {
        {"ATF1502AS", "TQFP44", true, false, 5, "Pin 5" + asPd1},
        {"ATF1502AS", "TQFP44", false, true, 5, ""},
        {"ATF1502AS", "TQFP44", false, false, 5, ""},
        {"ATF1502AS", "TQFP44", true, true, 19, "Pin 19" + asPd2},
        {"ATF1502ASV", "", true, false, 11, "Pin 11" + asPd1},
        {"ATF1502AS", "PLCC44", false, true, 25, "Pin 25" + asPd2},
        {"ATF1502AS", "", true, false, 5, ""},
        {"ATF1504AS", "PLCC44", true, false, 11, "Pin 11" + asPd1},
        {"ATF1504AS", "PLCC44", false, true, 25, "Pin 25" + asPd2},
        {"ATF1504AS", "TQFP44", true, false, 5, "Pin 5" + asPd1},
        {"ATF1504AS", "TQFP44", false, true, 19, "Pin 19" + asPd2},
        {"ATF1504ASV", "", true, false, 20, "Pin 20" + asPd1},
        {"ATF1504AS", "PLCC84", true, true, 46, "Pin 46" + asPd2},
        {"ATF1504AS", "PLCC84", true, false, 46, ""},
        {"ATF1504AS", "TQFP100", true, false, 12, "Pin 12" + asPd1},
        {"ATF1504AS", "TQFP100", false, true, 42, "Pin 42" + asPd2},
    };
    for (const auto& c : cases) {
        // A design holding only one input pin, so no other check can fire first.
        Design d;
        d.device = c.device;
        d.package = c.package;
        d.powerDownPd1 = c.pd1;
        d.powerDownPd2 = c.pd2;
        d.pins = {input(c.pin, "A")};
        EXPECT_EQ(validationError(d), c.expected) << c.device << " " << c.package << " pin " << c.pin;
    }
}

TEST(Validation, PinChecks) {
    // addPin appends to the full ATF base design. addPinOn replaces every pin, node and equation
    // with the single pin on the given device and package, so only that pin's checks apply.
    auto addPin = [](PinDecl p) { return atfWith([p](Design& d) { d.pins.push_back(p); }); };
    auto addPinOn = [](const std::string& device, const std::string& package, PinDecl p) {
        return atfWith(
            [p, package](Design& d) {
                d.package = package;
                d.pins = {p};
                d.nodes.clear();
                d.equations.clear();
                d.oeEquations.clear();
                d.ceEquations.clear();
                d.presetEquations.clear();
                d.resetEquations.clear();
            },
            device);
    };
    // These helpers take the PinDecl by value and return the altered copy, letting roles be
    // stacked in one expression.
    auto withClock = [](PinDecl p, ClockSource clock) {
        p.clock = clock;
        return p;
    };
    auto withGoe = [](PinDecl p, GlobalOeSource source) {
        p.globalOe = source;
        return p;
    };
    auto withClear = [](PinDecl p) {
        p.reset = ResetSource::GCLR;
        return p;
    };
    // Pins are checked in declaration order, with range before role. Duplicate names are compared
    // case-sensitively, so "a" passes beside "A". Pin 2 may be both GCLK2 and GOE2. A clock is
    // checked before an OE role. A clock on an OUTPUT is not treated as a global input role. NODE
    // names are not counted as pin names, so pin N passes the pin checks and later fails because
    // the equation for N targets a pin that is not an OUTPUT.
    runCases({
        {"pin 45", addPin(input(45, "P")), "Pin 45 is outside the ATF1502AS PLCC44 package"},
        {"pin 0", addPin(input(0, "P")), "Pin 0 is outside the ATF1502AS PLCC44 package"},
        {"negative pin", addPin(input(-3, "P")), "Pin -3 is outside the ATF1502AS PLCC44 package"},
        {"PLCC84 by default on ATF1504", addPinOn("ATF1504ASV", "", input(85, "P")),
         "Pin 85 is outside the ATF1504ASV PLCC84 package"},
        {"pin 100 on TQFP100", addPinOn("ATF1504AS", "TQFP100", input(100, "P")), ""},
        {"power pin", addPin(input(3, "P")), "Pin 3 is a power pin and cannot be assigned to signal 'P'"},
        {"unusable TQFP100 pin", addPinOn("ATF1504AS", "TQFP100", input(1, "P")), "Pin 1 is not a usable signal pin"},
        {"JTAG pin", addPin(input(7, "P")), "Pin 7 is reserved for the ATF1502AS JTAG interface"},
        {"JTAG pin 38", addPin(pin(38, "P", PinDirection::OUTPUT)), "Pin 38 is reserved for the ATF1502AS JTAG interface"},
        {"JTAG pin on TQFP44", addPinOn("ATF1502ASV", "TQFP44", input(26, "P")),
         "Pin 26 is reserved for the ATF1502ASV JTAG interface"},
        {"OUTPUT on an input-only pin", addPin(pin(2, "P", PinDirection::OUTPUT)),
         "Pin 2 is input-only and cannot be assigned as OUTPUT"},
        {"duplicate number", addPin(input(4, "P")), "Duplicate pin number 4"},
        {"duplicate name", addPin(input(9, "A")), "Duplicate signal name 'A'"},
        {"duplicate name, case differs", addPin(input(9, "a")), ""},
        // Stage 9 ignores NODE names; the equation checks then find the pin.
        {"NODE names are not pin names", addPin(input(9, "N")), "Signal 'N' is not an OUTPUT"},
        {"pins in declaration order",
         atfWith([](Design& d) { d.pins.insert(d.pins.begin() + 1, input(45, "P")); d.pins.push_back(input(3, "Q")); }),
         "Pin 45 is outside the ATF1502AS PLCC44 package"},
        {"GCLK1 elsewhere", addPin(withClock(input(2, "P"), ClockSource::GCLK1)),
         "GCLK1 must use physical pin 43 on the ATF1502AS PLCC44"},
        {"GCLK3 on its macrocell pin", addPin(withClock(input(41, "P"), ClockSource::GCLK3)), ""},
        {"GCLK2 and GOE2 share pin 2",
         addPin(withGoe(withClock(input(2, "P"), ClockSource::GCLK2), GlobalOeSource::GOE2)), ""},
        {"GOE1 elsewhere", addPin(withGoe(input(9, "P"), GlobalOeSource::GOE1)),
         "GOE1 must use physical pin 44 on the ATF1502AS PLCC44"},
        {"GOE6 on ATF1502 TQFP44", addPinOn("ATF1502AS", "TQFP44", withGoe(input(34, "P"), GlobalOeSource::GOE6)),
         "GOE6 must use physical pin 28 on the ATF1502AS TQFP44"},
        {"clock checked before OE", addPin(withGoe(withClock(input(9, "P"), ClockSource::GCLK2), GlobalOeSource::GOE1)),
         "GCLK2 must use physical pin 2 on the ATF1502AS PLCC44"},
        {"an OUTPUT's clock is no input role", addPin(withClock(pin(9, "P", PinDirection::OUTPUT), ClockSource::GCLK2)),
         ""},
        {"GCLR elsewhere", addPin(withClear(input(9, "P"))), "GCLR must use physical pin 1 on the ATF1502AS PLCC44"},
        {"GCLR on TQFP44", addPinOn("ATF1502AS", "TQFP44", withClear(input(39, "P"))), ""},
        {"GCLR on TQFP100", addPinOn("ATF1504AS", "TQFP100", withClear(input(89, "P"))), ""},
        {"pin checks before equation checks",
         atfWith([](Design& d) {
             // Q's equation has no declared target, but the out-of-range pin 45 is reported first.
             d.equations.push_back({"Q", sig("A")});
             d.pins.push_back(input(45, "P"));
         }),
         "Pin 45 is outside the ATF1502AS PLCC44 package"},
    });
}

TEST(Validation, Goe6HasNoAtf1504Pin) {
    // GOE6 is refused on every ATF1504 package, and the message names the device and package. This
    // contrasts with the ATF1502 TQFP44, where GOE6 maps to pin 28.
    for (const char* package : {"PLCC44", "TQFP44", "PLCC84", "TQFP100"}) {
        Design d;
        d.device = "ATF1504AS";
        d.package = package;
        d.pins = {input(12, "P")};
        d.pins[0].globalOe = GlobalOeSource::GOE6;
        EXPECT_EQ(validationError(d), std::string("GOE6 has no supported package source on the ATF1504AS ") + package);
    }
}

TEST(Validation, EquationChecksFollowThePinChecks) {
    // Runs after all the pin checks on an otherwise valid base design. A missing .RESET equation
    // for a RESET PRODUCT node is the last check reached.
    runCases({
        {"undefined target", atfWith([](Design& d) { d.equations.push_back({"Q", sig("A")}); }),
         "Equation drives undefined signal 'Q'"},
        {"global clock input of an output",
         atfWith([](Design& d) { pinNamed(d, "Y").clock = ClockSource::GCLK3; }),
         "Registered output 'Y' uses GCLK3, but that global clock input has not been declared"},
        {"last stage", atfWith([](Design& d) { d.resetEquations.clear(); }),
         "RESET PRODUCT has no .RESET equation for 'N'"},
    });
}

// These designs reach the GAL subset check, which runs after the device-wide
// stages and before the pin checks.
TEST(ValidationGalSubset, SubsetCheckBeforePinChecks) {
    // All three GAL devices accept the combinational base design unchanged.
    runCases({
        {"combinational GAL16V8B design", galWith("GAL16V8B", noChange), ""},
        {"combinational GAL20V8B design", galWith("GAL20V8B", noChange), ""},
        {"combinational GAL22V10B design", galWith("GAL22V10B", noChange), ""},
        {"subset message before the pin range",
         galWith("GAL16V8B",
                 [](Design& d) {
                     // Y is left with no equation and pin 0 is added; the subset message wins over
                     // the pin range.
                     d.equations.clear();
                     d.pins.push_back(input(0, "P"));
                 }),
         "GAL16V8B output 'Y' must have exactly one equation"},
        {"a NODE that was not lowered",
         galWith("GAL22V10B",
                 [](Design& d) {
                     // A NODE left in a GAL design is reported as an internal error rather than a
                     // user error.
                     NodeDecl c;
                     c.name = "C";
                     d.nodes.push_back(c);
                 }),
         "Internal error: GAL NODEs must be expanded before validation"},
        {"pin checks on the DIP20 model", galWith("GAL16V8B", [](Design& d) { d.pins[2].number = 21; }),
         "Pin 21 is outside the GAL16V8B DIP20 package"},
        {"pin 0 on the DIP20 model", galWith("GAL16V8B", [](Design& d) { d.pins[0].number = 0; }),
         "Pin 0 is outside the GAL16V8B DIP20 package"},
        {"duplicate pin number", galWith("GAL16V8B", [](Design& d) { d.pins[1].number = 2; }),
         "Duplicate pin number 2"},
        {"input-only pin on GAL20V8B", galWith("GAL20V8B", [](Design& d) { d.pins[2].number = 14; }),
         "Pin 14 is input-only and cannot be assigned as OUTPUT"},
        {"power pin on GAL22V10B", galWith("GAL22V10B", [](Design& d) { d.pins[0].number = 12; }),
         "Pin 12 is a power pin and cannot be assigned to signal 'A'"},
        {"no GOE1 pin on GAL22V10B",
         galWith("GAL22V10B",
                 [](Design& d) {
                     // Pin 1 is accepted as GCLK1 on GAL22V10B; only the GOE1 role is refused.
                     d.pins[0].number = 1;
                     d.pins[0].clock = ClockSource::GCLK1;
                     d.pins[0].globalOe = GlobalOeSource::GOE1;
                 }),
         "GOE1 has no supported package source on the GAL22V10B DIP24"},
    });
}

}  // namespace
