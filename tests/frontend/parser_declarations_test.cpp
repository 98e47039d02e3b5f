/*
 * Checks how the parser turns PIN and NODE statements into declarations in the Design, and the
 * exact runtime_error message it raises for each malformed one. Each table pairs a source text
 * with either the expected declaration or the expected message. The helpers input, output,
 * registeredOutput and node build the expected declaration from defaults, so each row names only
 * the fields it sets. Every source goes through parseSource from parse_helpers.h, which lexes and
 * parses in one step, and errorOf turns a thrown error into its text. The last test shows that
 * declarations are appended in source order and that repeats are kept.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "parse_helpers.h"

namespace {

// Every field of one PIN declaration, in declaration order.
struct PinCase {
    std::string source;
    // The expected declaration, built by one of the helpers below.
    PinDecl pin;
};

// Expected INPUT pin named a. Fields not passed keep whatever "PinDecl pin;" gives them, so the
// parser must leave registered, ceProduct, presetProduct and oe at those values on an INPUT pin
// for expectPin to pass.
PinDecl input(std::int32_t number, ClockSource clock = ClockSource::NONE, ResetSource reset = ResetSource::NONE,
              GlobalOeSource globalOe = GlobalOeSource::NONE) {
    PinDecl pin;
    pin.number = number;
    pin.name = "a";
    pin.direction = PinDirection::INPUT;
    pin.clock = clock;
    pin.reset = reset;
    pin.globalOe = globalOe;
    return pin;
}

// Number 14 and name y are fixed because every OUTPUT source in the tables uses them. The default
// ALWAYS makes a bare "PIN 14 y OUTPUT" expect the same oe as an explicit OE ALWAYS.
PinDecl output(OutputEnable oe = OutputEnable::ALWAYS) {
    PinDecl pin;
    pin.number = 14;
    pin.name = "y";
    pin.direction = PinDirection::OUTPUT;
    pin.oe = oe;
    return pin;
}

// Starts from output(), so number, name, direction and oe come from there. The ce and preset flags
// stand for the ceProduct and presetProduct fields, which the sources set only through CE PRODUCT
// and PRESET PRODUCT.
PinDecl registeredOutput(ClockSource clock, ResetSource reset = ResetSource::NONE, bool ce = false,
                         bool preset = false, OutputEnable oe = OutputEnable::ALWAYS) {
    PinDecl pin = output(oe);
    pin.registered = true;
    pin.clock = clock;
    pin.reset = reset;
    pin.ceProduct = ce;
    pin.presetProduct = preset;
    return pin;
}

// The options on each row keep one fixed order. An INPUT takes a clock, then GCLR, then a global
// OE. A REGISTERED OUTPUT takes a clock, then OE, RESET, CE and PRESET. Breaking that order is
// covered in kPinErrors. The row with 2147483647 is the largest value of a 32-bit signed int.
const std::vector<PinCase> kPins = {
    {"PIN 2 a INPUT", input(2)},
    {"PIN 2 a INPUT GCLK1 GCLR GOE1", input(2, ClockSource::GCLK1, ResetSource::GCLR, GlobalOeSource::GOE1)},
    {"PIN 3 a INPUT GCLK2", input(3, ClockSource::GCLK2)},
    {"PIN 3 a INPUT GCLK3 GOE6", input(3, ClockSource::GCLK3, ResetSource::NONE, GlobalOeSource::GOE6)},
    {"PIN 3 a INPUT GCLR GOE2", input(3, ClockSource::NONE, ResetSource::GCLR, GlobalOeSource::GOE2)},
    // Leading decimal digits only: a hexadecimal number reads as 0, a leading zero as decimal.
    {"PIN 0x10 a INPUT", input(0)},
    {"PIN 007 a INPUT", input(7)},
    {"PIN 2147483647 a INPUT", input(2147483647)},
    {"PIN 14 y OUTPUT", output()},
    {"PIN 14 y OUTPUT OE ALWAYS", output(OutputEnable::ALWAYS)},
    {"PIN 14 y OUTPUT OE OE1", output(OutputEnable::OE1)},
    {"PIN 14 y OUTPUT OE OE2", output(OutputEnable::OE2)},
    {"PIN 14 y OUTPUT OE GOE6", output(OutputEnable::GOE6)},
    {"PIN 14 y OUTPUT OE PRODUCT", output(OutputEnable::PRODUCT)},
    {"PIN 14 y OUTPUT REGISTERED GCLK1", registeredOutput(ClockSource::GCLK1)},
    {"PIN 14 y OUTPUT REGISTERED CE PRODUCT", registeredOutput(ClockSource::NONE, ResetSource::NONE, true)},
    {"PIN 14 y OUTPUT REGISTERED GCLK3 RESET GCLR", registeredOutput(ClockSource::GCLK3, ResetSource::GCLR)},
    {"PIN 14 y OUTPUT REGISTERED GCLK2 OE PRODUCT RESET PRODUCT CE PRODUCT PRESET PRODUCT",
     registeredOutput(ClockSource::GCLK2, ResetSource::PRODUCT, true, true, OutputEnable::PRODUCT)},
    {"PIN 14 y OUTPUT REGISTERED CE PRODUCT PRESET PRODUCT",
     registeredOutput(ClockSource::NONE, ResetSource::NONE, true, true)},
};

// Compares field by field so that a failure names the field that differs. Each message carries the
// source so that table rows can be told apart.
void expectPin(const PinDecl& got, const PinDecl& want, const std::string& source) {
    EXPECT_EQ(got.number, want.number) << source;
    EXPECT_EQ(got.name, want.name) << source;
    EXPECT_EQ(got.direction, want.direction) << source;
    EXPECT_EQ(got.registered, want.registered) << source;
    EXPECT_EQ(got.clock, want.clock) << source;
    EXPECT_EQ(got.reset, want.reset) << source;
    EXPECT_EQ(got.ceProduct, want.ceProduct) << source;
    EXPECT_EQ(got.presetProduct, want.presetProduct) << source;
    EXPECT_EQ(got.oe, want.oe) << source;
    EXPECT_EQ(got.globalOe, want.globalOe) << source;
}

TEST(ParserDeclarationsTest, PinStatementsFillEveryField) {
    for (const PinCase& c : kPins) {
        const Design design = parseSource(c.source);
        // ASSERT returns from the whole test when a row does not yield exactly one pin. This keeps
        // pins[0] from being read on an empty vector, but the later rows then do not run.
        ASSERT_EQ(design.pins.size(), 1u) << c.source;
        expectPin(design.pins[0], c.pin, c.source);
    }
}

// The messages show the order of the checks. Direction is read before any option, and an option
// that does not fit the pin kind is reported where it is met, so "OUTPUT GCLK2 REGISTERED" fails
// on the clock and "OUTPUT RESET GCLR OE ALWAYS" fails on RESET. The local-clock rule is checked
// after all options are read, so a REGISTERED output with only RESET, PRESET or OE still gets the
// clock message. CE PRODUCT alone satisfies that rule. Leftover tokens get "Unexpected token", and
// the name is added for a GAL22V10B DEVICE but not for ATF1502AS.
const std::vector<ErrorCase> kPinErrors = {
    {"PIN", "Expected pin number after PIN"},
    {"PIN a INPUT", "Expected pin number after PIN"},
    {"PIN 2", "Expected pin name"},
    {"PIN 2 INPUT", "Expected pin name"},
    {"PIN 2 3 INPUT", "Expected pin name"},
    {"PIN 2 a", "Expected INPUT or OUTPUT after pin name"},
    {"PIN 2 a REGISTERED OUTPUT", "Expected INPUT or OUTPUT after pin name"},
    {"PIN 2 a input", "Expected INPUT or OUTPUT after pin name"},
    {"PIN 2 a INPUT REGISTERED", "REGISTERED can only be used with an OUTPUT"},
    {"PIN 14 y OUTPUT GOE1", "A global OE source can only be declared on an INPUT pin"},
    {"PIN 14 y OUTPUT REGISTERED GCLK1 GOE6", "A global OE source can only be declared on an INPUT pin"},
    {"PIN 14 y OUTPUT GCLK1", "A clock source on an OUTPUT requires REGISTERED"},
    {"PIN 14 y OUTPUT GCLK2 REGISTERED", "A clock source on an OUTPUT requires REGISTERED"},
    {"PIN 2 a INPUT OE ALWAYS", "OE can only be used with an OUTPUT"},
    {"PIN 2 a INPUT GCLK1 OE", "OE can only be used with an OUTPUT"},
    {"PIN 14 y OUTPUT OE", "Expected ALWAYS, OE1, OE2, GOE6 or PRODUCT after OE"},
    {"PIN 14 y OUTPUT OE GOE1", "Expected ALWAYS, OE1, OE2, GOE6 or PRODUCT after OE"},
    {"PIN 14 y OUTPUT OE GOE2", "Expected ALWAYS, OE1, OE2, GOE6 or PRODUCT after OE"},
    {"PIN 14 y OUTPUT OE always", "Expected ALWAYS, OE1, OE2, GOE6 or PRODUCT after OE"},
    {"PIN 2 a INPUT RESET GCLR", "RESET can only be used with a REGISTERED OUTPUT"},
    {"PIN 14 y OUTPUT RESET PRODUCT", "RESET can only be used with a REGISTERED OUTPUT"},
    {"PIN 14 y OUTPUT REGISTERED GCLK1 RESET", "Expected GCLR or PRODUCT after RESET"},
    {"PIN 14 y OUTPUT REGISTERED GCLK1 RESET ALWAYS", "Expected GCLR or PRODUCT after RESET"},
    {"PIN 2 a INPUT CE PRODUCT", "CE can only be used with a REGISTERED OUTPUT"},
    {"PIN 14 y OUTPUT CE PRODUCT", "CE can only be used with a REGISTERED OUTPUT"},
    {"PIN 14 y OUTPUT REGISTERED GCLK1 CE GCLR", "Expected PRODUCT after CE"},
    {"PIN 14 y OUTPUT PRESET PRODUCT", "PRESET can only be used with a REGISTERED OUTPUT"},
    {"PIN 14 y OUTPUT REGISTERED GCLK1 PRESET", "Expected PRODUCT after PRESET"},
    {"PIN 14 y OUTPUT REGISTERED", "REGISTERED output requires GCLK1/GCLK2/GCLK3 or CE PRODUCT as a local clock"},
    {"PIN 14 y OUTPUT REGISTERED RESET GCLR",
     "REGISTERED output requires GCLK1/GCLK2/GCLK3 or CE PRODUCT as a local clock"},
    {"PIN 14 y OUTPUT REGISTERED PRESET PRODUCT",
     "REGISTERED output requires GCLK1/GCLK2/GCLK3 or CE PRODUCT as a local clock"},
    {"PIN 14 y OUTPUT REGISTERED OE PRODUCT",
     "REGISTERED output requires GCLK1/GCLK2/GCLK3 or CE PRODUCT as a local clock"},
    // Options out of their fixed place end the statement and are reported at the end.
    {"PIN 14 y OUTPUT GCLR", "Unexpected token 'GCLR'"},
    {"DEVICE ATF1502AS PIN 14 y OUTPUT REGISTERED GCLK1 GCLR", "Unexpected token 'GCLR'"},
    {"DEVICE GAL22V10B PIN 14 y OUTPUT GCLR", "Unexpected GAL22V10B token 'GCLR'"},
    {"PIN 14 y OUTPUT REGISTERED GCLK1 CE PRODUCT RESET GCLR", "Unexpected token 'RESET'"},
    {"PIN 14 y OUTPUT REGISTERED GCLK1 PRESET PRODUCT CE PRODUCT", "Unexpected token 'CE'"},
    {"PIN 14 y OUTPUT RESET GCLR OE ALWAYS", "RESET can only be used with a REGISTERED OUTPUT"},
    {"PIN 14 y OUTPUT OE ALWAYS OE OE1", "Unexpected token 'OE'"},
    {"PIN 2 a INPUT GCLK1 GCLK2", "Unexpected token 'GCLK2'"},
    {"PIN 2 a INPUT GCLR GCLK1", "Unexpected token 'GCLK1'"},
    {"PIN 2 a INPUT GOE1 GCLR", "Unexpected token 'GCLR'"},
    {"PIN 2 a INPUT GOE1 GOE2", "Unexpected token 'GOE2'"},
};

TEST(ParserDeclarationsTest, PinErrorsCarryTheirExactMessage) {
    for (const ErrorCase& c : kPinErrors) EXPECT_EQ(errorOf(c.source), c.message) << c.source;
}

// The parser does not range-check pin numbers. The out_of_range comes from std::stoi and passes
// through the parser unchanged. Its what() text is the one the standard library in use gives, so
// this check depends on that library.
TEST(ParserDeclarationsTest, OutOfRangePinNumberPassesTheLibraryError) {
    for (const std::string number : {"2147483648", "99999999999999999999"}) {
        try {
            parseSource("PIN " + number + " a INPUT");
            ADD_FAILURE() << number;
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "stoi") << number;
        }
    }
}

// Every field of one NODE declaration, in declaration order.
struct NodeCase {
    std::string source;
    NodeDecl node;
};

// The braced values follow NodeDecl's member order: name, registered, clock, reset, ceProduct,
// presetProduct. That order must stay in step with the fields compared in the test below.
NodeDecl node(bool registered = false, ClockSource clock = ClockSource::NONE, ResetSource reset = ResetSource::NONE,
              bool ce = false, bool preset = false) {
    return NodeDecl{"n", registered, clock, reset, ce, preset};
}

// A REGISTERED NODE takes a clock, then RESET, CE and PRESET, and no OE. When there are several
// DEVICE statements, the last one before the NODE decides. Lowercase gal22v10b is accepted while
// GAL22V10B is refused in kNodeErrors, so device names are matched with their case. With no DEVICE
// at all, a REGISTERED NODE is accepted.
const std::vector<NodeCase> kNodes = {
    {"NODE n", node()},
    {"NODE n REGISTERED GCLK3", node(true, ClockSource::GCLK3)},
    {"DEVICE ATF1502AS NODE n REGISTERED GCLK1 RESET GCLR", node(true, ClockSource::GCLK1, ResetSource::GCLR)},
    {"DEVICE ATF1502AS NODE n REGISTERED GCLK2 RESET PRODUCT CE PRODUCT PRESET PRODUCT",
     node(true, ClockSource::GCLK2, ResetSource::PRODUCT, true, true)},
    {"DEVICE ATF1504AS NODE n REGISTERED GCLK1 CE PRODUCT", node(true, ClockSource::GCLK1, ResetSource::NONE, true)},
    // Only the DEVICE statements before the NODE are looked at.
    {"NODE n REGISTERED GCLK1 DEVICE GAL16V8B", node(true, ClockSource::GCLK1)},
    {"DEVICE GAL16V8B DEVICE ATF1502AS NODE n REGISTERED GCLK1", node(true, ClockSource::GCLK1)},
    {"DEVICE gal22v10b NODE n REGISTERED GCLK1", node(true, ClockSource::GCLK1)},
};

TEST(ParserDeclarationsTest, NodeStatementsFillEveryField) {
    for (const NodeCase& c : kNodes) {
        const Design design = parseSource(c.source);
        // As with pins, a row that does not give exactly one node ends the whole test here.
        ASSERT_EQ(design.nodes.size(), 1u) << c.source;
        const NodeDecl& got = design.nodes[0];
        EXPECT_EQ(got.name, c.node.name) << c.source;
        EXPECT_EQ(got.registered, c.node.registered) << c.source;
        EXPECT_EQ(got.clock, c.node.clock) << c.source;
        EXPECT_EQ(got.reset, c.node.reset) << c.source;
        EXPECT_EQ(got.ceProduct, c.node.ceProduct) << c.source;
        EXPECT_EQ(got.presetProduct, c.node.presetProduct) << c.source;
    }
}

// GAL devices refuse REGISTERED on a NODE before the clock is looked at, so GAL20V8B with no clock
// still gets the device message. Unlike on a pin, CE PRODUCT does not count as a clock on a NODE.
// OE leads to one of two messages. With no DEVICE or with ATF1502AS, a clock and nothing else
// before OE gives the control-modifiers text. With ATF1504AS, ATF1504ASV, or any RESET, CE or
// PRESET before OE, the no-driver text is given. A bad value after RESET is reported before OE is
// reached.
const std::vector<ErrorCase> kNodeErrors = {
    {"NODE", "Expected node name after NODE"},
    {"NODE 5", "Expected node name after NODE"},
    {"NODE PIN", "Expected node name after NODE"},
    {"DEVICE GAL16V8B NODE n REGISTERED GCLK1", "Unexpected GAL16V8B token 'REGISTERED' on NODE"},
    {"DEVICE GAL20V8B NODE n REGISTERED", "Unexpected GAL20V8B token 'REGISTERED' on NODE"},
    {"DEVICE ATF1502AS DEVICE GAL22V10B NODE n REGISTERED GCLK2", "Unexpected GAL22V10B token 'REGISTERED' on NODE"},
    {"NODE n REGISTERED", "REGISTERED NODE requires GCLK1/GCLK2/GCLK3"},
    {"NODE n REGISTERED CE PRODUCT", "REGISTERED NODE requires GCLK1/GCLK2/GCLK3"},
    {"NODE n REGISTERED GCLK1 OE PRODUCT", "Control modifiers on REGISTERED NODE are not yet supported for this device"},
    {"DEVICE ATF1502AS NODE n REGISTERED GCLK1 OE PRODUCT",
     "Control modifiers on REGISTERED NODE are not yet supported for this device"},
    {"DEVICE ATF1504AS NODE n REGISTERED GCLK1 OE PRODUCT", "Buried NODE has no output driver for OE"},
    {"DEVICE ATF1504ASV NODE n REGISTERED GCLK2 OE", "Buried NODE has no output driver for OE"},
    {"DEVICE ATF1502AS NODE n REGISTERED GCLK1 RESET GCLR OE", "Buried NODE has no output driver for OE"},
    {"NODE n REGISTERED GCLK1 CE PRODUCT OE ALWAYS", "Buried NODE has no output driver for OE"},
    {"NODE n REGISTERED GCLK1 PRESET PRODUCT OE", "Buried NODE has no output driver for OE"},
    {"NODE n REGISTERED GCLK1 RESET", "Expected GCLR or PRODUCT after RESET"},
    {"NODE n REGISTERED GCLK1 RESET OE", "Expected GCLR or PRODUCT after RESET"},
    {"NODE n REGISTERED GCLK1 CE GCLR", "Expected PRODUCT after CE"},
    {"NODE n REGISTERED GCLK1 PRESET", "Expected PRODUCT after PRESET"},
    // A NODE without REGISTERED takes no options; what follows is left over.
    {"NODE n GCLK1", "Unexpected token 'GCLK1'"},
    {"DEVICE GAL16V8B NODE n GCLK1", "Unexpected GAL16V8B token 'GCLK1'"},
    {"NODE n OE PRODUCT", "Unexpected token 'OE'"},
    {"NODE n REGISTERED GCLK1 CE PRODUCT RESET GCLR", "Unexpected token 'RESET'"},
};

TEST(ParserDeclarationsTest, NodeErrorsCarryTheirExactMessage) {
    for (const ErrorCase& c : kNodeErrors) EXPECT_EQ(errorOf(c.source), c.message) << c.source;
}

// Duplicate pin numbers and names, a repeated NODE m and pin 99 are all accepted, so the parser
// only collects. Pins and nodes that are interleaved in the source are split into their own
// vectors, each kept in source order. The UNKNOWN ";" tokens between statements are taken without
// error.
TEST(ParserDeclarationsTest, DeclarationsKeepSourceOrderAndRepeats) {
    const Design design = parseSource(
        "DEVICE ATF1502AS\n"
        "PIN 2 a INPUT; NODE m; PIN 2 a INPUT; PIN 99 b INPUT\n"
        "NODE n REGISTERED GCLK1; NODE m\n");
    ASSERT_EQ(design.pins.size(), 3u);
    EXPECT_EQ(design.pins[0].name, "a");
    EXPECT_EQ(design.pins[1].name, "a");
    EXPECT_EQ(design.pins[2].number, 99);
    ASSERT_EQ(design.nodes.size(), 3u);
    EXPECT_EQ(design.nodes[0].name, "m");
    EXPECT_TRUE(design.nodes[1].registered);
    EXPECT_EQ(design.nodes[2].name, "m");
}

}  // namespace
