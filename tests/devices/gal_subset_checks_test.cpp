/*
 * Table-driven tests of each GAL model's validateSubset. checkError turns a thrown
 * std::runtime_error into its message, or an empty string on success. runCases first requires a
 * base design to pass, then applies each Case's change to a fresh copy and compares the message.
 * The two base designs have a fixed pin order that the cases index into: combinational gives a, b,
 * y and registered gives clk, a, the OE pin, q. The GAL20V8 tests also trace where a combinational
 * feedback cycle is reported, and run a long chain and a deep tree on a small stack.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/gal_devices.h"
#include "ir/design.h"
#include "small_stack.h"

namespace {

ExpressionPtr sig(const std::string& name) { return Expression::signal(name); }
ExpressionPtr andOf(ExpressionPtr l, ExpressionPtr r) {
    return Expression::binary(ExpressionKind::And, std::move(l), std::move(r));
}
ExpressionPtr orOf(ExpressionPtr l, ExpressionPtr r) {
    return Expression::binary(ExpressionKind::Or, std::move(l), std::move(r));
}

// Sets only number and name, and leaves direction, OE, clock and reset at PinDecl's defaults,
// which the cases use as a plain input.
PinDecl input(std::int32_t number, const std::string& name) {
    PinDecl pin;
    pin.number = number;
    pin.name = name;
    return pin;
}
// Defaults to OE ALWAYS, which every check accepts on a combinational output.
PinDecl output(std::int32_t number, const std::string& name, OutputEnable oe = OutputEnable::ALWAYS) {
    PinDecl pin = input(number, name);
    pin.direction = PinDirection::OUTPUT;
    pin.oe = oe;
    return pin;
}
// OE1 with GCLK1 is what the GAL16V8 and GAL20V8 registered checks require. The GAL22V10 cases
// switch the OE to ALWAYS.
PinDecl registeredOutput(std::int32_t number, const std::string& name) {
    PinDecl pin = output(number, name, OutputEnable::OE1);
    pin.registered = true;
    pin.clock = ClockSource::GCLK1;
    return pin;
}
// Always named "clk", so adding a second clockInput duplicates the name.
PinDecl clockInput(std::int32_t number) {
    PinDecl pin = input(number, "clk");
    pin.clock = ClockSource::GCLK1;
    return pin;
}
PinDecl oeInput(std::int32_t number) {
    PinDecl pin = input(number, "oe_n");
    pin.globalOe = GlobalOeSource::GOE1;
    return pin;
}

using Check = void (*)(const Design&);

// Only std::runtime_error is caught, so any other exception escapes and fails the test.
std::string checkError(Check check, const Design& design) {
    try {
        check(design);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

// message is the exact expected text, and an empty string means the changed design must pass.
struct Case {
    const char* what;
    std::function<void(Design&)> change;
    std::string message;
};

// Each case copies base, so changes never build on one another.
void runCases(Check check, const Design& base, const std::vector<Case>& cases) {
    EXPECT_EQ(checkError(check, base), "") << "base design";
    for (const Case& c : cases) {
        Design design = base;
        c.change(design);
        EXPECT_EQ(checkError(check, design), c.message) << c.what;
    }
}

// Combinational y = a & b on inputs a, b.
Design combinational(const std::string& device) {
    Design design;
    design.device = device;
    design.pins = {input(2, "a"), input(3, "b"), output(19, "y")};
    design.equations.push_back({"y", andOf(sig("a"), sig("b"))});
    return design;
}

// Registered q = a, with the clock and OE inputs at the given pins.
Design registered(const std::string& device, std::int32_t oePin) {
    Design design;
    design.device = device;
    design.pins = {clockInput(1), input(2, "a"), oeInput(oePin), registeredOutput(17, "q")};
    design.equations.push_back({"q", sig("a")});
    return design;
}

const std::string kNodesLeft = "Internal error: GAL NODEs must be expanded before validation";

// Changes that every one of the three checks refuses the same way.
std::vector<Case> commonCases(const std::string& outputMessagePrefix, const std::string& atLeastOne) {
    return {
        {"NODE left", [](Design& d) { d.nodes.push_back(NodeDecl{"t"}); }, kNodesLeft},
        {"output without equation", [](Design& d) { d.pins.push_back(output(18, "z")); },
         outputMessagePrefix + "'z' must have exactly one equation"},
        {"output with two equations", [](Design& d) { d.equations.push_back(d.equations.front()); },
         outputMessagePrefix + "'" + "y" + "' must have exactly one equation"},
        {"output without equation before none at all", [](Design& d) { d.equations.clear(); },
         outputMessagePrefix + "'y' must have exactly one equation"},
        {"inputs only, no equation", [](Design& d) {
             // Removing y together with every equation leaves no output, so the at-least-one
             // message applies. Clearing only the equations instead gives the per-output message,
             // so the per-output check runs first.
             d.pins.pop_back();
             d.equations.clear();
         },
         atLeastOne},
    };
}

TEST(GalSubsetCheck, GAL16V8) {
    const Check check = &GAL16V8Device::validateSubset;
    auto cases = commonCases("GAL16V8B output ", "GAL16V8B requires at least one output equation");
    const std::string controls = "GAL16V8B does not support CE/PRESET/RESET equations";
    const std::vector<Case> more = {
        {".CE equation", [](Design& d) { d.ceEquations.push_back({"y", sig("a")}); }, controls},
        {".PRESET equation", [](Design& d) { d.presetEquations.push_back({"y", sig("a")}); }, controls},
        {".RESET equation", [](Design& d) { d.resetEquations.push_back({"y", sig("a")}); }, controls},
        {"NODE before control equations", [](Design& d) {
             // A leftover NODE outranks the control-equation rejection.
             d.resetEquations.push_back({"y", sig("a")});
             d.nodes.push_back(NodeDecl{"t"});
         },
         kNodesLeft},
        {"input reset GCLR", [](Design& d) { d.pins[0].reset = ResetSource::GCLR; },
         "GAL16V8B does not support RESET, CE or PRESET"},
        {"clock on a combinational-mode input", [](Design& d) { d.pins[0].clock = ClockSource::GCLK1; },
         "GAL16V8B control pin declaration is invalid"},
        {"pin 1 GCLK1 outside registered mode", [](Design& d) { d.pins.push_back(clockInput(1)); },
         "GAL16V8B control pin declaration is invalid"},
        {"OE DISABLED", [](Design& d) { d.pins[2].oe = OutputEnable::DISABLED; },
         "GAL16V8B combinational OE must be ALWAYS or PRODUCT"},
        {"OE OE1 on a combinational output", [](Design& d) { d.pins[2].oe = OutputEnable::OE1; },
         "GAL16V8B combinational OE must be ALWAYS or PRODUCT"},
        {"OE PRODUCT", [](Design& d) { d.pins[2].oe = OutputEnable::PRODUCT; }, ""},
        // Only "REGISTERED" is looked at; other words are left to the mode choice.
        {"GAL_MODE COMPLEX", [](Design& d) { d.galMode = "COMPLEX"; }, ""},
        {"GAL_MODE REGISTERED without control pins", [](Design& d) { d.galMode = "REGISTERED"; },
         "GAL16V8B registered mode requires pin 1 INPUT GCLK1 and pin 11 INPUT GOE1"},
        {"undefined signal is not examined", [](Design& d) { d.equations[0].expr = sig("nowhere"); }, ""},
        {"self-reading output is not examined", [](Design& d) { d.equations[0].expr = orOf(sig("y"), sig("a")); },
         ""},
    };
    // The device-specific cases run after the common ones on the same base.
    cases.insert(cases.end(), more.begin(), more.end());
    runCases(check, combinational("GAL16V8B"), cases);

    // The OE input sits at pin 11 for GAL16V8B.
    runCases(check, registered("GAL16V8B", 11),
             {
                 {"SIMPLE with a registered output passes", [](Design& d) { d.galMode = "SIMPLE"; }, ""},
                 {"clock pin with a GOE too", [](Design& d) { d.pins[0].globalOe = GlobalOeSource::GOE1; }, ""},
                 {"OE pin with a clock too", [](Design& d) { d.pins[2].clock = ClockSource::GCLK1; }, ""},
                 {"no clock pin", [](Design& d) { d.pins[0].clock = ClockSource::NONE; },
                  "GAL16V8B registered mode requires pin 1 INPUT GCLK1 and pin 11 INPUT GOE1"},
                 {"OE pin on 13", [](Design& d) { d.pins[2].number = 13; },
                  "GAL16V8B control pin declaration is invalid"},
                 {"GOE2 on pin 11", [](Design& d) { d.pins[2].globalOe = GlobalOeSource::GOE2; },
                  "GAL16V8B control pin declaration is invalid"},
                 {"registered output with OE ALWAYS", [](Design& d) { d.pins[3].oe = OutputEnable::ALWAYS; },
                  "GAL16V8B registered outputs require GCLK1 OE OE1"},
                 {"registered output on GCLK2", [](Design& d) { d.pins[3].clock = ClockSource::GCLK2; },
                  "GAL16V8B registered outputs require GCLK1 OE OE1"},
                 {"registered output with CE", [](Design& d) { d.pins[3].ceProduct = true; },
                  "GAL16V8B does not support RESET, CE or PRESET"},
                 {"combinational output keeps its clock unexamined", [](Design& d) {
                      // A clock on a combinational output passes here, while GAL20V8B rejects it.
                      d.pins.push_back(output(16, "z"));
                      d.pins.back().clock = ClockSource::GCLK1;
                      d.equations.push_back({"z", sig("a")});
                  },
                  ""},
                 {"data use of the clock pin is not examined", [](Design& d) { d.equations[0].expr = sig("clk"); },
                  ""},
             });
}

TEST(GalSubsetCheck, GAL20V8) {
    const Check check = &GAL20V8Device::validateSubset;
    // GAL20V8B messages carry a colon after the device name.
    auto cases = commonCases("GAL20V8B: output ", "GAL20V8B: at least one output equation is required");
    const std::vector<Case> more = {
        {".CE equation", [](Design& d) { d.ceEquations.push_back({"y", sig("a")}); },
         "GAL20V8B: CE/PRESET equations are not supported by this architecture"},
        {".PRESET equation", [](Design& d) { d.presetEquations.push_back({"y", sig("a")}); },
         "GAL20V8B: CE/PRESET equations are not supported by this architecture"},
        {"unknown GAL_MODE", [](Design& d) { d.galMode = "auto"; }, "Invalid GAL_MODE"},
        {"GAL_MODE SIMPLE", [](Design& d) { d.galMode = "SIMPLE"; }, ""},
        {"registered output under SIMPLE", [](Design& d) {
             // y becomes registered at pin 19 with no clock pin declared. The mode message still
             // comes first.
             d.galMode = "SIMPLE";
             d.pins[2] = registeredOutput(19, "y");
         },
         "GAL20V8B: registers require REGISTERED mode"},
        {"registered output under COMPLEX", [](Design& d) {
             d.galMode = "COMPLEX";
             d.pins[2] = registeredOutput(19, "y");
         },
         "GAL20V8B: registers require REGISTERED mode"},
        {"GAL_MODE REGISTERED, all combinational, no pin 13", [](Design& d) {
             // The clock is present but pin 13 is not, so the registered-mode requirement fails.
             d.galMode = "REGISTERED";
             d.pins.push_back(clockInput(1));
         },
         "GAL20V8B registered mode requires PIN 1 ... INPUT GCLK1 and PIN 13 ... INPUT GOE1"},
        {"GAL_MODE REGISTERED and no pins", [](Design& d) {
             // With no pins at all, the same registered-mode message comes first.
             d.galMode = "REGISTERED";
             d.pins.clear();
         },
         "GAL20V8B registered mode requires PIN 1 ... INPUT GCLK1 and PIN 13 ... INPUT GOE1"},
        {"pin 1 GCLK1 outside registered mode", [](Design& d) { d.pins.push_back(clockInput(1)); },
         "GAL20V8B: GCLK1 requires pin 1 and GOE1 requires pin 13 in REGISTERED mode"},
        {"GOE1 on pin 13 outside registered mode", [](Design& d) { d.pins.push_back(oeInput(13)); },
         "GAL20V8B: GCLK1 requires pin 1 and GOE1 requires pin 13 in REGISTERED mode"},
        {"input with reset GCLR", [](Design& d) { d.pins[1].reset = ResetSource::GCLR; },
         "GAL20V8B: RESET, CE and PRESET are not supported"},
        {"combinational output with OE DISABLED", [](Design& d) { d.pins[2].oe = OutputEnable::DISABLED; },
         "GAL20V8B: combinational outputs require OE ALWAYS or OE PRODUCT"},
        {"combinational output with a clock", [](Design& d) { d.pins[2].clock = ClockSource::GCLK1; },
         "GAL20V8B: combinational outputs require OE ALWAYS or OE PRODUCT"},
        {"undefined signal", [](Design& d) { d.equations[0].expr = andOf(sig("a"), sig("q")); },
         "Undefined signal 'q'"},
        {"undefined signal in a .OE equation", [](Design& d) {
             // .OE expressions are walked for undefined names as well as the logic equations.
             d.pins[2].oe = OutputEnable::PRODUCT;
             d.oeEquations.push_back({"y", sig("q")});
         },
         "Undefined signal 'q'"},
        {"undefined signal before the at-least-one check", [](Design& d) {
             // Only a .OE equation is left, whose target y is no longer a pin. The undefined 'q'
             // is still reported, so the expression walk runs before the at-least-one check.
             d.pins.pop_back();
             d.equations.clear();
             d.oeEquations.push_back({"y", sig("q")});
         },
         "Undefined signal 'q'"},
        {"data use of pin 1 and 13 outside registered mode", [](Design& d) {
             // Reading pins 1 and 13 as data is refused only in registered mode.
             d.pins.push_back(input(1, "p1"));
             d.pins.push_back(input(13, "p13"));
             d.equations[0].expr = andOf(sig("p1"), sig("p13"));
         },
         ""},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    runCases(check, combinational("GAL20V8B"), cases);

    // Adds a combinational output z at pin 16 with the given equation.
    auto withCombinational = [](Design& d, ExpressionPtr expr) {
        d.pins.push_back(output(16, "z"));
        d.equations.push_back({"z", std::move(expr)});
    };
    runCases(check, registered("GAL20V8B", 13),
             {
                 {"GAL_MODE REGISTERED", [](Design& d) { d.galMode = "REGISTERED"; }, ""},
                 {"clock pin also a GOE", [](Design& d) { d.pins[0].globalOe = GlobalOeSource::GOE1; },
                  "GAL20V8B registered mode: pin 1 must be INPUT GCLK1"},
                 {"pin 1 without clock", [](Design& d) { d.pins[0].clock = ClockSource::NONE; },
                  "GAL20V8B registered mode: pin 1 must be INPUT GCLK1"},
                 {"OE pin also a clock", [](Design& d) { d.pins[2].clock = ClockSource::GCLK1; },
                  "GAL20V8B registered mode: pin 13 must be INPUT GOE1"},
                 {"OE pin on GOE2", [](Design& d) { d.pins[2].globalOe = GlobalOeSource::GOE2; },
                  "GAL20V8B registered mode: pin 13 must be INPUT GOE1"},
                 {"OE pin on 11", [](Design& d) { d.pins[2].number = 11; },
                  "GAL20V8B: GCLK1 requires pin 1 and GOE1 requires pin 13 in REGISTERED mode"},
                 {"no OE pin", [](Design& d) { d.pins.erase(d.pins.begin() + 2); },
                  "GAL20V8B registered mode requires PIN 1 ... INPUT GCLK1 and PIN 13 ... INPUT GOE1"},
                 {"registered output with OE ALWAYS", [](Design& d) { d.pins[3].oe = OutputEnable::ALWAYS; },
                  "GAL20V8B: REGISTERED outputs require GCLK1 OE OE1 (shared active-low pin 13)"},
                 {"registered output with RESET", [](Design& d) { d.pins[3].reset = ResetSource::GCLR; },
                  "GAL20V8B: RESET, CE and PRESET are not supported"},
                 {"data use of pin 1", [](Design& d) { d.equations[0].expr = andOf(sig("a"), sig("clk")); },
                  "GAL20V8B: clock/OE data use is not supported in registered mode"},
                 {"data use of pin 13 in a .OE equation", [](Design& d) {
                      // Reading the OE pin is refused inside a .OE equation too, not only in logic
                      // equations.
                      d.oeEquations.push_back({"q", sig("oe_n")});
                  },
                  "GAL20V8B: clock/OE data use is not supported in registered mode"},
                 {"registered output reading itself", [](Design& d) { d.equations[0].expr = sig("q"); }, ""},
                 {"loop through a registered output",
                  [&](Design& d) {
                      // q reads z and z reads q, but the register on q breaks the loop.
                      d.equations[0].expr = sig("z");
                      withCombinational(d, sig("q"));
                  },
                  ""},
             });
}

TEST(GalSubsetCheck, GAL20V8CombinationalFeedback) {
    const Check check = &GAL20V8Device::validateSubset;
    // Adds A at pin 18 and B at pin 17 after y, keeping y = a & b. With the OE lines, A is
    // pins[3].
    auto twoOutputs = [] {
        Design design = combinational("GAL20V8B");
        design.pins.push_back(output(18, "A"));
        design.pins.push_back(output(17, "B"));
        return design;
    };
    runCases(check, combinational("GAL20V8B"),
             {
                 {"A and B read each other, A first", [&](Design& d) {
                      // The whole copy is replaced, so this case starts from the three-output
                      // design.
                      d = twoOutputs();
                      d.equations.push_back({"A", sig("B")});
                      d.equations.push_back({"B", andOf(sig("a"), sig("A"))});
                  },
                  "GAL20V8B: combinational feedback cycle at 'A'"},
                 {"A and B read each other, B first", [&](Design& d) {
                      d = twoOutputs();
                      // The search follows equation order, so with B first it goes B → A → B and
                      // reports 'B'.
                      d.equations.push_back({"B", andOf(sig("a"), sig("A"))});
                      d.equations.push_back({"A", sig("B")});
                  },
                  "GAL20V8B: combinational feedback cycle at 'B'"},
                 {"output reading itself", [](Design& d) { d.equations[0].expr = orOf(sig("a"), sig("y")); },
                  "GAL20V8B: combinational feedback cycle at 'y'"},
                 {"loop through an output enable", [&](Design& d) {
                      d = twoOutputs();
                      // A's OE reads B and B reads A. The OE read closes the loop, and it is
                      // reported at A, the first target searched.
                      d.pins[3].oe = OutputEnable::PRODUCT;
                      d.equations.push_back({"A", sig("a")});
                      d.equations.push_back({"B", sig("A")});
                      d.oeEquations.push_back({"A", sig("B")});
                  },
                  "GAL20V8B: combinational feedback cycle at 'A'"},
                 {"a chain without a loop", [&](Design& d) {
                      d = twoOutputs();
                      // Repeated reads and a chain with no loop back give no error.
                      d.equations.push_back({"A", andOf(sig("y"), sig("y"))});
                      d.equations.push_back({"B", orOf(sig("A"), sig("y"))});
                  },
                  ""},
                 // The first name met again on the path: y is reached through A.
                 {"loop entered from outside", [&](Design& d) {
                      d = twoOutputs();
                      d.equations[0].expr = sig("A");
                      d.equations.push_back({"A", sig("B")});
                      d.equations.push_back({"B", sig("A")});
                  },
                  "GAL20V8B: combinational feedback cycle at 'A'"},
                 // One subtree under y and B: met again from B while y's walk of it is under way.
                 {"shared subtree on the path", [&](Design& d) {
                      // The search goes y → A, and A is done because it reads only input a. Then y
                      // → B → B, so B is met again while still on the path.
                      d = twoOutputs();
                      const ExpressionPtr shared = andOf(sig("A"), sig("B"));
                      d.equations[0].expr = shared;
                      d.equations.push_back({"A", sig("a")});
                      d.equations.push_back({"B", orOf(shared, sig("a"))});
                  },
                  "GAL20V8B: combinational feedback cycle at 'B'"},
                 // y's two uses of one subtree reach A twice; A is done after the first.
                 {"shared subtree read twice", [&](Design& d) {
                      d = twoOutputs();
                      const ExpressionPtr shared = orOf(sig("A"), sig("a"));
                      d.equations[0].expr = andOf(shared, shared);
                      d.equations.push_back({"A", sig("B")});
                      // The search goes y → A → B → A, and A is still on the path, so the cycle is
                      // reported at A.
                      d.equations.push_back({"B", shared});
                  },
                  "GAL20V8B: combinational feedback cycle at 'A'"},
             });
}

TEST(GalSubsetCheck, GAL20V8LongOutputChainsAreCheckedWithoutRecursion) {
    // Pins are not yet bounded by the device when the check runs.
    const int count = 100000;
    Design design;
    design.device = "GAL20V8B";
    design.pins.push_back(input(2, "a"));
    for (int i = 0; i < count; ++i) {
        const std::string name = "o" + std::to_string(i);
        design.pins.push_back(output(3, name));
        design.equations.push_back({name, sig(i + 1 < count ? "o" + std::to_string(i + 1) : "a")});
    }
    // Checked on a stack that a walk recursing once per output would overflow.
    runOnSmallStack([&] {
        EXPECT_EQ(checkError(&GAL20V8Device::validateSubset, design), "");
        // Pointing the last output back to o0 closes one cycle 100000 long, reported at o0 because
        // o0 is searched first.
        design.equations.back().expr = sig("o0");
        EXPECT_EQ(checkError(&GAL20V8Device::validateSubset, design),
                  "GAL20V8B: combinational feedback cycle at 'o0'");
    });

    // A deep expression is walked without recursion too.
    ExpressionPtr deep = sig("a");
    // A left-deep And tree 100001 levels deep.
    for (int i = 0; i < 100000; ++i) deep = andOf(deep, sig("a"));
    Design deepDesign = combinational("GAL20V8B");
    // y reads itself beside the deep tree, so the cycle is found only after the tree has been
    // walked.
    deepDesign.equations[0].expr = andOf(deep, sig("y"));
    runOnSmallStack([&] {
        EXPECT_EQ(checkError(&GAL20V8Device::validateSubset, deepDesign),
                  "GAL20V8B: combinational feedback cycle at 'y'");
    });
}

TEST(GalSubsetCheck, GAL22V10) {
    const Check check = &GAL22V10Device::validateSubset;
    auto cases = commonCases("GAL22V10B output ", "GAL22V10B requires at least one output equation");
    const std::string controls =
        "GAL22V10B global AR/SP syntax is not yet implemented; CE/PRESET/RESET equations are rejected";
    const std::vector<Case> more = {
        {"GAL_MODE declared, even AUTO", [](Design& d) { d.galModeDeclared = true; },
         "GAL22V10B has individually configured OLMCs; GAL_MODE is not used"},
        {".CE equation", [](Design& d) { d.ceEquations.push_back({"y", sig("a")}); }, controls},
        {".PRESET equation", [](Design& d) { d.presetEquations.push_back({"y", sig("a")}); }, controls},
        {".RESET equation", [](Design& d) { d.resetEquations.push_back({"y", sig("a")}); }, controls},
        {"input reset GCLR", [](Design& d) { d.pins[1].reset = ResetSource::GCLR; },
         "GAL22V10B RESET, CE and PRESET controls are not yet supported"},
        {"GCLK1 on pin 2", [](Design& d) { d.pins[0].clock = ClockSource::GCLK1; },
         "GAL22V10B only pin 1 may be GCLK1"},
        {"global OE source alone", [](Design& d) { d.pins[0].globalOe = GlobalOeSource::GOE1; },
         "GAL22V10B only pin 1 may be GCLK1"},
        {"pin 1 with a global OE only", [](Design& d) { d.pins.push_back(oeInput(1)); },
         "GAL22V10B only pin 1 may be GCLK1"},
        {"pin 1 GCLK1 and a global OE", [](Design& d) {
             // Pin 1 carrying GCLK1 may also carry a global OE.
             d.pins.push_back(clockInput(1));
             d.pins.back().globalOe = GlobalOeSource::GOE2;
         },
         ""},
        {"OE DISABLED passes", [](Design& d) { d.pins[2].oe = OutputEnable::DISABLED; }, ""},
        {"OE PRODUCT passes", [](Design& d) { d.pins[2].oe = OutputEnable::PRODUCT; }, ""},
        {"OE OE1", [](Design& d) { d.pins[2].oe = OutputEnable::OE1; },
         "GAL22V10B outputs use ALWAYS, DISABLED or PRODUCT OE"},
        {"registered output without clock pin", [](Design& d) {
             // A registered y with an accepted OE but no clock pin.
             d.pins[2] = registeredOutput(19, "y");
             d.pins[2].oe = OutputEnable::ALWAYS;
         },
         "GAL22V10B registered outputs require pin 1 INPUT GCLK1"},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    runCases(check, combinational("GAL22V10B"), cases);

    Design base = registered("GAL22V10B", 13);
    // Removing the OE input leaves clk, a, q, so q is now pins[2]. Its OE1 is replaced because
    // GAL22V10B refuses OE1.
    base.pins.erase(base.pins.begin() + 2);
    base.pins.back().oe = OutputEnable::ALWAYS;
    runCases(check, base,
             {
                 {"registered output with OE DISABLED", [](Design& d) { d.pins[2].oe = OutputEnable::DISABLED; }, ""},
                 {"registered output with OE OE1", [](Design& d) { d.pins[2].oe = OutputEnable::OE1; },
                  "GAL22V10B outputs use ALWAYS, DISABLED or PRODUCT OE"},
                 {"registered output on GCLK2", [](Design& d) { d.pins[2].clock = ClockSource::GCLK2; },
                  "GAL22V10B registered outputs require GCLK1"},
                 {"clock pin GCLK1 on pin 2", [](Design& d) { d.pins[0].number = 2; },
                  "GAL22V10B only pin 1 may be GCLK1"},
                 {"clock pin without clock", [](Design& d) { d.pins[0].clock = ClockSource::NONE; },
                  "GAL22V10B registered outputs require pin 1 INPUT GCLK1"},
             });
}

}  // namespace
