/*
 * Checks how the GAL16V8Device and GAL20V8Device encoders check and pick a mode. tryMode returns
 * an empty string when a design fits a mode and a reason when it does not, and checkRoutes reports
 * the first signal that has no column. encode tries the modes in turn unless the netlist declares
 * one. The chosen mode is read back by decoding the encoded fuses with galcheck::decodeFuses
 * rather than through the encoder's own modeName, and refusals are compared as exact message
 * texts. The two devices word their reasons differently, so each has its own case table.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "devices/gal_devices.h"
#include "gal_fuse_decoder.h"
#include "gal_netlist_fixtures.h"

namespace {

using galtest::input;
using galtest::netlist;
using galtest::OutputSpec;
using galtest::sop;

// Returns the runtime_error text of a refused encode, or "(no error)" when encode succeeds, so an
// expected message and an unexpected success both show in one comparison; other exception types
// escape and fail the test.
std::string encodeError(const std::function<GalFuseArray(const Netlist&)>& encode, const Netlist& design) {
    try {
        encode(design);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no error)";
}

// The decoder throws on configurations the devices do not define, so an ill-formed encoding fails
// here instead of yielding a mode.
std::string chosenMode16(const Netlist& design) {
    return galcheck::decodeFuses(galcheck::GalDevice::GAL16V8B, GAL16V8Device::encode(design)).mode;
}
std::string chosenMode20(const Netlist& design) {
    return galcheck::decodeFuses(galcheck::GalDevice::GAL20V8B, GAL20V8Device::encode(design)).mode;
}

// ---- mode check texts ----------------------------------------------------------

struct ModeCase {
    const char* what;
    Netlist design;
    GalMode mode;
    // Empty when the design fits the mode.
    std::string reason;
};

TEST(GalModes, Gal16v8ModeCheckReasons) {
    // The GAL16V8B limits covered: 7 data terms per output in complex and 8 in registered, one OE
    // term, and simple needing outputs on both pins 15 and 16 with OE ALWAYS; pin 15 has no simple
    // column, pin 19 no complex column and pin 1 no registered column; an OE of "0" is an empty
    // sum and needs no route.
    const std::vector<ModeCase> cases{
        {"fits complex", netlist("GAL16V8B", {input("A", 2)}, {{"Y", 17, "A"}}), GalMode::COMPLEX, ""},
        {"no outputs, complex", netlist("GAL16V8B", {input("A", 2)}, {}), GalMode::COMPLEX, ""},
        {"no outputs, registered", netlist("GAL16V8B", {input("A", 2)}, {}), GalMode::REGISTERED, ""},
        {"no outputs, simple", netlist("GAL16V8B", {input("A", 2)}, {}), GalMode::SIMPLE,
         "SIMPLE mode requires outputs on always-driven pins 15 and 16"},
        {"simple without pin 16", netlist("GAL16V8B", {input("A", 2)}, {{"P", 15, "A"}, {"Y", 17, "A"}}),
         GalMode::SIMPLE, "SIMPLE mode requires outputs on always-driven pins 15 and 16"},
        {"simple with product OE", netlist("GAL16V8B", {input("A", 2)}, {{"P", 15, "A", false, "A"}}),
         GalMode::SIMPLE, "SIMPLE mode requires OE ALWAYS"},
        {"register outside registered mode",
         netlist("GAL16V8B", {input("A", 2)}, {{"Q", 17, "A", true}}), GalMode::COMPLEX,
         "registers require REGISTERED mode"},
        {"nine registered terms",
         netlist("GAL16V8B", {input("A", 2)}, {{"Q", 17, "A|B|C|D|E|F|G|H|I", true}}), GalMode::REGISTERED,
         "output 'Q' exceeds its 8 data terms"},
        {"eight combinational terms in complex",
         netlist("GAL16V8B", {input("A", 2)}, {{"Y", 17, "A|B|C|D|E|F|G|H"}}), GalMode::COMPLEX,
         "output 'Y' exceeds its 7 data terms"},
        {"two OE terms", netlist("GAL16V8B", {input("A", 2), input("B", 3)}, {{"Y", 17, "A", false, "A|B"}}),
         GalMode::COMPLEX, "product OE exceeds one term"},
        {"unknown signal", netlist("GAL16V8B", {input("A", 2)}, {{"Y", 17, "A & X"}}), GalMode::COMPLEX,
         "unknown signal 'X'"},
        {"feedback of pin 12 in simple",
         netlist("GAL16V8B", {input("A", 2)}, {{"P", 15, "A"}, {"R", 16, "A"}, {"W", 12, "A"}, {"Y", 17, "W"}}),
         GalMode::SIMPLE, "SIMPLE mode has no named output feedback"},
        {"pin 15 has no simple column",
         netlist("GAL16V8B", {input("A", 2)}, {{"P", 15, "A"}, {"R", 16, "A"}, {"Y", 17, "P"}}), GalMode::SIMPLE,
         "signal 'P' has no route in this mode"},
        {"pin 19 has no complex column", netlist("GAL16V8B", {input("A", 2)}, {{"Z", 19, "A"}, {"Y", 17, "!Z"}}),
         GalMode::COMPLEX, "signal 'Z' has no route in this mode"},
        {"pin 1 has no registered column", netlist("GAL16V8B", {input("C", 1)}, {{"Y", 17, "C"}}),
         GalMode::REGISTERED, "signal 'C' has no route in this mode"},
        {"route of the OE sum", netlist("GAL16V8B", {input("A", 2)}, {{"Y", 17, "A", false, "X"}}), GalMode::COMPLEX,
         "unknown signal 'X'"},
        {"empty OE sum passes", netlist("GAL16V8B", {input("A", 2)}, {{"Y", 17, "A", false, "0"}}), GalMode::COMPLEX,
         ""},
        // The GAL16V8B does not judge INPUT pins that nothing reads.
        {"unread input on pin 19", netlist("GAL16V8B", {input("A", 2), input("U", 19)}, {{"Y", 17, "A"}}),
         GalMode::COMPLEX, ""},
    };
    for (const ModeCase& c : cases) {
        // The case name is streamed into the failure so that a broken row is named.
        EXPECT_EQ(GAL16V8Device::tryMode(c.design, c.mode), c.reason) << c.what;
    }
}

TEST(GalModes, Gal20v8ModeCheckReasons) {
    // GAL20V8B rules covered: term limits are reported with counts, 8 against 7 in complex and 9
    // against 8 in registered; pin 15 may not be an INPUT in complex, nor pin 12 in registered;
    // pin 13 is accepted in simple and complex, and pins 1, 13 and 23 in registered; the INPUT
    // check runs before routes, so pin 22's input error hides the unknown X.
    const std::vector<ModeCase> cases{
        {"fits complex", netlist("GAL20V8B", {input("A", 2)}, {{"Y", 20, "A"}}), GalMode::COMPLEX, ""},
        {"simple with product OE", netlist("GAL20V8B", {input("A", 2)}, {{"P", 18, "A", false, "A"}}),
         GalMode::SIMPLE, "SIMPLE mode requires OE ALWAYS on every output"},
        {"simple without pin 19", netlist("GAL20V8B", {input("A", 2)}, {{"P", 18, "A"}}), GalMode::SIMPLE,
         "SIMPLE mode requires explicit OUTPUT equations on pins 18 and 19 (always-driven pins)"},
        {"eight terms in complex", netlist("GAL20V8B", {input("A", 2)}, {{"Y", 20, "A|B|C|D|E|F|G|H"}}),
         GalMode::COMPLEX, "output 'Y' needs 8 product terms; output limit is 7"},
        {"nine registered terms",
         netlist("GAL20V8B", {input("A", 2)}, {{"Q", 20, "A|B|C|D|E|F|G|H|I", true}}), GalMode::REGISTERED,
         "output 'Q' needs 9 product terms; output limit is 8"},
        {"two OE terms", netlist("GAL20V8B", {input("A", 2), input("B", 3)}, {{"Y", 20, "A", false, "A|B"}}),
         GalMode::COMPLEX, "output 'Y' .OE needs more than one product term"},
        {"input on pin 15 in complex", netlist("GAL20V8B", {input("A", 15)}, {{"Y", 20, "1"}}), GalMode::COMPLEX,
         "pin 15 cannot be an INPUT in this mode"},
        {"input on pin 13 in simple",
         netlist("GAL20V8B", {input("A", 13)}, {{"P", 18, "A"}, {"R", 19, "A"}}), GalMode::SIMPLE, ""},
        {"input on pin 13 in complex", netlist("GAL20V8B", {input("A", 13)}, {{"Y", 20, "A"}}), GalMode::COMPLEX,
         ""},
        {"pins 1 and 13 in registered", netlist("GAL20V8B", {input("C", 1), input("E", 13)}, {{"Y", 20, "1"}}),
         GalMode::REGISTERED, ""},
        {"input on pin 23 in registered", netlist("GAL20V8B", {input("A", 23)}, {{"Y", 20, "A"}}),
         GalMode::REGISTERED, ""},
        {"input on pin 12", netlist("GAL20V8B", {input("G", 12)}, {{"Y", 20, "1"}}), GalMode::REGISTERED,
         "pin 12 cannot be an INPUT in this mode"},
        {"input pin checked before routes", netlist("GAL20V8B", {input("A", 22)}, {{"Y", 20, "X"}}),
         GalMode::COMPLEX, "pin 22 cannot be an INPUT in this mode"},
        {"no route for pin 22 in complex", netlist("GAL20V8B", {input("A", 2)}, {{"Z", 22, "A"}, {"Y", 20, "Z"}}),
         GalMode::COMPLEX, "signal 'Z' on pin 22 has no data/feedback route in this mode"},
        {"simple feedback", netlist("GAL20V8B", {input("A", 2)}, {{"P", 18, "A"}, {"R", 19, "A"}, {"Y", 20, "Y"}}),
         GalMode::SIMPLE, "SIMPLE mode does not support named output feedback; use COMPLEX or REGISTERED mode"},
        {"one OE term passes in registered",
         netlist("GAL20V8B", {input("A", 2)}, {{"Y", 20, "A", false, "A"}}), GalMode::REGISTERED, ""},
    };
    for (const ModeCase& c : cases) {
        EXPECT_EQ(GAL20V8Device::tryMode(c.design, c.mode), c.reason) << c.what;
    }
}

TEST(GalModes, RouteCheckIgnoresPolarityAndPassesEmptySums) {
    // The map is keyed by signal name.
    GalPinMap pins;
    pins.emplace("A", input("A", 2));
    pins.emplace("Z", galtest::outputPin("Z", 19));
    // Negation does not affect the route check, and an empty sum has nothing to route.
    EXPECT_EQ(GAL16V8Device::checkRoutes(pins, GalMode::COMPLEX, sop("!A")), "");
    EXPECT_EQ(GAL16V8Device::checkRoutes(pins, GalMode::COMPLEX, sop("")), "");
    // Z on pin 19 has a column in registered mode but not in complex mode.
    EXPECT_EQ(GAL16V8Device::checkRoutes(pins, GalMode::COMPLEX, sop("A | !Z")), "signal 'Z' has no route in this mode");
    EXPECT_EQ(GAL16V8Device::checkRoutes(pins, GalMode::REGISTERED, sop("A | !Z")), "");
    pins.emplace("F", input("F", 25));
    // The GAL20V8B message also names the pin of the signal without a route.
    EXPECT_EQ(GAL20V8Device::checkRoutes(pins, GalMode::COMPLEX, sop("F")),
              "signal 'F' on pin 25 has no data/feedback route in this mode");
}

TEST(GalModes, FirstPinOfANameDecidesTheRoute) {
    // Two pins share the name A; the first, pin 19, decides the route, so complex fails even
    // though pin 2 would have one.
    Netlist design = netlist("GAL16V8B", {input("A", 19), input("A", 2)}, {{"Y", 17, "A"}});
    EXPECT_EQ(GAL16V8Device::tryMode(design, GalMode::COMPLEX), "signal 'A' has no route in this mode");
}

// ---- mode choice ---------------------------------------------------------------

TEST(GalModes, AutoPrefersComplexThenSimple) {
    // A single-term design fits complex, the first mode tried.
    EXPECT_EQ(chosenMode16(netlist("GAL16V8B", {input("A", 2)}, {{"Y", 17, "A"}})), "complex");
    // Eight terms fit only the SIMPLE rows of pins 15 and 16.
    const std::vector<NetlistPin> inputs{input("A", 2), input("B", 3), input("C", 4), input("D", 5),
                                         input("E", 6), input("F", 7), input("G", 8), input("H", 9)};
    // Complex fails on P's eight terms, so simple is chosen; R on pin 16 fills the other
    // always-driven pin that simple needs.
    EXPECT_EQ(chosenMode16(netlist("GAL16V8B", inputs, {{"P", 15, "A|B|!A&!B|C|D|E|F|G"}, {"R", 16, "A"}})),
              "simple");
    EXPECT_EQ(chosenMode20(netlist("GAL20V8B", inputs, {{"P", 18, "A|B|C|D|E|F|G|H"}, {"R", 19, "A"}})),
              "simple");
}

TEST(GalModes, AutoWithARegisterTakesRegistered) {
    // Pin 1 is the register clock per the decoder's header, and pins 11 and 13 are the numbers
    // compareWithNetlist takes as the registered OE pin on each device.
    const Netlist gal16 = netlist("GAL16V8B", {input("C", 1), input("A", 2), input("E", 11)}, {{"Q", 17, "A", true}});
    EXPECT_EQ(chosenMode16(gal16), "registered");
    const Netlist gal20 = netlist("GAL20V8B", {input("C", 1), input("A", 2), input("E", 13)}, {{"Q", 17, "A", true}});
    EXPECT_EQ(chosenMode20(gal20), "registered");
}

TEST(GalModes, Gal16v8AutoFallsBackToRegistered) {
    // Reads pin 19 (no COMPLEX column) and has a product OE (refused in SIMPLE).
    const Netlist design = netlist("GAL16V8B", {input("A", 2), input("B", 3)},
                                   {{"Z", 19, "A"}, {"Y", 17, "!Z & B", false, "A"}});
    // Both are asserted so the test stops if either mode starts to fit, since a registered result
    // would then prove no fallback.
    ASSERT_NE(GAL16V8Device::tryMode(design, GalMode::COMPLEX), "");
    ASSERT_NE(GAL16V8Device::tryMode(design, GalMode::SIMPLE), "");
    const GalFuseArray fuses = GAL16V8Device::encode(design);
    EXPECT_EQ(GAL16V8Device::modeName(fuses), "registered");
    // Y's first data row reads Z through column 2 (negated: fuse 3) and B through column 4.
    const std::size_t row = 2 * 8 * 32 + 32;
    EXPECT_FALSE(fuses[row + 3]);
    EXPECT_TRUE(fuses[row + 2]);
    EXPECT_FALSE(fuses[row + 4]);
}

TEST(GalModes, Gal16v8FallbackReportsTheRegisteredReason) {
    // Fails COMPLEX (pin 19), SIMPLE (OE) and REGISTERED (pin 1 has no column).
    const Netlist design = netlist("GAL16V8B", {input("C", 1)}, {{"Z", 19, "C"}, {"Y", 17, "Z", false, "C"}});
    // When all three modes fail, only the registered reason follows the device prefix.
    EXPECT_EQ(encodeError(GAL16V8Device::encode, design), "GAL16V8B cannot fit: signal 'C' has no route in this mode");
}

TEST(GalModes, Gal20v8AutoReportsBothReasons) {
    const Netlist design = netlist("GAL20V8B", {input("A", 15)}, {{"Y", 20, "1"}});
    // Without a register the GAL20V8B tries complex and then simple, and lists both reasons, each
    // after its mode name.
    EXPECT_EQ(encodeError(GAL20V8Device::encode, design),
              "GAL20V8B cannot fit: COMPLEX: pin 15 cannot be an INPUT in this mode; SIMPLE: SIMPLE mode requires "
              "explicit OUTPUT equations on pins 18 and 19 (always-driven pins)");
}

TEST(GalModes, DeclaredModeIsTriedAlone) {
    struct Case {
        const char* what;
        Netlist design;
        std::function<GalFuseArray(const Netlist&)> encode;
        std::string error;
    };
    // A declared mode, the fourth netlist argument, is tried alone and its failure is reported as
    // is; without one, a register still leads to registered mode, so the AUTO case reports the
    // registered term limit.
    const std::vector<Case> cases{
        {"16V8 SIMPLE without pin 16", netlist("GAL16V8B", {input("A", 2)}, {{"P", 15, "A"}}, "SIMPLE"),
         GAL16V8Device::encode, "GAL16V8B cannot fit: SIMPLE mode requires outputs on always-driven pins 15 and 16"},
        // COMPLEX would fit, but the declared mode is not second-guessed.
        {"16V8 REGISTERED reading pin 1", netlist("GAL16V8B", {input("C", 1)}, {{"Y", 17, "C"}}, "REGISTERED"),
         GAL16V8Device::encode, "GAL16V8B cannot fit: signal 'C' has no route in this mode"},
        {"16V8 COMPLEX with a register", netlist("GAL16V8B", {input("A", 2)}, {{"Q", 17, "A", true}}, "COMPLEX"),
         GAL16V8Device::encode, "GAL16V8B cannot fit: registers require REGISTERED mode"},
        {"16V8 AUTO with a register", netlist("GAL16V8B", {input("A", 2)}, {{"Q", 17, "A|B|C|D|E|F|G|H|I", true}}),
         GAL16V8Device::encode, "GAL16V8B cannot fit: output 'Q' exceeds its 8 data terms"},
        {"20V8 COMPLEX", netlist("GAL20V8B", {input("A", 15)}, {{"Y", 20, "1"}}, "COMPLEX"), GAL20V8Device::encode,
         "GAL20V8B cannot fit: pin 15 cannot be an INPUT in this mode"},
        {"20V8 SIMPLE", netlist("GAL20V8B", {input("A", 2)}, {{"Y", 20, "A"}}, "SIMPLE"), GAL20V8Device::encode,
         "GAL20V8B cannot fit: SIMPLE mode requires explicit OUTPUT equations on pins 18 and 19 (always-driven pins)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodeError(c.encode, c.design), c.error) << c.what;
    }
    // Declared modes are honoured when they fit: simple here, and below registered for a design
    // with no register that complex would also fit.
    EXPECT_EQ(chosenMode16(netlist("GAL16V8B", {input("A", 2)}, {{"P", 15, "A"}, {"R", 16, "A"}}, "SIMPLE")),
              "simple");
    EXPECT_EQ(chosenMode20(netlist("GAL20V8B", {input("A", 2)}, {{"Y", 20, "A"}}, "REGISTERED")), "registered");
}

}  // namespace
