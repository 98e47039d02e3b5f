/*
 * Tests how the statement parser turns source text into a Design, and the exact error message it
 * raises for each malformed input. Two tables of ErrorCase pairs are run through errorOf from
 * parse_helpers.h. The first covers statement syntax; the second covers tokens that no statement
 * consumes. The remaining tests parse valid sources with parseSource and check the Design's
 * fields, defaults and list order. The last test builds a Parser straight from hand-written token
 * vectors and catches the std::runtime_error it throws.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "parse_helpers.h"

namespace {

using namespace std::string_literals;

// Each source is paired with the single message expected for it, so the cases also fix the order
// of checks. A repeated SIGNATURE, PACKAGE, GAL_MODE or POWER_DOWN is refused at the repeated
// keyword, before its value is read. Invalid SIGNATURE texts are quoted verbatim: 08 has a
// non-octal digit after the leading 0, 0x has no digits, and 18446744073709551616 is one above the
// largest std::uint64_t. The 0xFFFF range applies with no DEVICE and with any non-GAL device,
// including lower-case gal16v8b.
const std::vector<ErrorCase> kStatementErrors = {
    {"DEVICE", "Expected device name after DEVICE"},
    {"DEVICE 16", "Expected device name after DEVICE"},
    {"DEVICE PIN", "Expected device name after DEVICE"},
    {"PACKAGE", "Expected package name after PACKAGE"},
    {"PACKAGE 44", "Expected package name after PACKAGE"},
    {"PACKAGE PLCC44 PACKAGE TQFP44", "Duplicate PACKAGE declaration"},
    // Refused before the second name is looked at.
    {"PACKAGE PLCC44 PACKAGE 7", "Duplicate PACKAGE declaration"},
    {"CONFIG", "Expected CONFIG target option value"},
    {"CONFIG a b", "Expected CONFIG target option value"},
    {"CONFIG a b 1", "Expected CONFIG target option value"},
    {"CONFIG 1 b c", "Expected CONFIG target option value"},
    {"CONFIG a ; b c", "Expected CONFIG target option value"},
    {"CONFIG a = c", "Expected CONFIG target option value"},
    {"SIGNATURE", "Expected '=' after SIGNATURE"},
    {"SIGNATURE 5", "Expected '=' after SIGNATURE"},
    {"SIGNATURE =", "Expected a number after SIGNATURE ="},
    {"SIGNATURE = x", "Expected a number after SIGNATURE ="},
    {"SIGNATURE = 1 SIGNATURE = 2", "SIGNATURE may only be declared once"},
    {"SIGNATURE = 0 SIGNATURE", "SIGNATURE may only be declared once"},
    {"SIGNATURE = 08", "Invalid SIGNATURE value '08'"},
    {"SIGNATURE = 0779", "Invalid SIGNATURE value '0779'"},
    {"SIGNATURE = 0x", "Invalid SIGNATURE value '0x'"},
    {"SIGNATURE = 0X g", "Invalid SIGNATURE value '0X'"},
    {"DEVICE GAL16V8B SIGNATURE = 18446744073709551616", "Invalid SIGNATURE value '18446744073709551616'"},
    {"DEVICE GAL16V8B SIGNATURE = 0x10000000000000000", "Invalid SIGNATURE value '0x10000000000000000'"},
    {"SIGNATURE = 0x10000", "SIGNATURE must be between 0x0000 and 0xFFFF for this device"},
    {"DEVICE ATF1502AS SIGNATURE = 65536", "SIGNATURE must be between 0x0000 and 0xFFFF for this device"},
    {"DEVICE ATF1504ASV SIGNATURE = 0200000", "SIGNATURE must be between 0x0000 and 0xFFFF for this device"},
    {"DEVICE gal16v8b SIGNATURE = 0x10000", "SIGNATURE must be between 0x0000 and 0xFFFF for this device"},
    {"POWER_DOWN", "Expected PD1 or PD2 after POWER_DOWN"},
    {"POWER_DOWN 1", "Expected PD1 or PD2 after POWER_DOWN"},
    {"POWER_DOWN PD3", "Expected PD1 or PD2 after POWER_DOWN"},
    {"POWER_DOWN pd1", "Expected PD1 or PD2 after POWER_DOWN"},
    {"POWER_DOWN PD1 POWER_DOWN PD1", "POWER_DOWN PD1 may only be declared once"},
    {"POWER_DOWN PD2 POWER_DOWN PD1 POWER_DOWN PD2", "POWER_DOWN PD2 may only be declared once"},
    // One statement names one input: the second name starts an equation.
    {"POWER_DOWN PD1 PD2", "Expected '=' after output name"},
    {"GAL_MODE", "Expected '=' after GAL_MODE"},
    {"GAL_MODE AUTO", "Expected '=' after GAL_MODE"},
    {"GAL_MODE =", "GAL_MODE must be AUTO, SIMPLE, COMPLEX or REGISTERED"},
    {"GAL_MODE = auto", "GAL_MODE must be AUTO, SIMPLE, COMPLEX or REGISTERED"},
    {"GAL_MODE = 1", "GAL_MODE must be AUTO, SIMPLE, COMPLEX or REGISTERED"},
    {"GAL_MODE = SIMPLE GAL_MODE = SIMPLE", "GAL_MODE may only be declared once"},
    {"GAL_MODE = AUTO GAL_MODE", "GAL_MODE may only be declared once"},
    {"y", "Expected '=' after output name"},
    {"y a", "Expected '=' after output name"},
    {"y.", "Expected OE, CE, PRESET or RESET after '.'"},
    {"y.oe = a", "Expected OE, CE, PRESET or RESET after '.'"},
    {"y.GCLR = a", "Expected OE, CE, PRESET or RESET after '.'"},
    {"y.OE a", "Expected '=' after .OE"},
    {"y.CE", "Expected '=' after .CE"},
    {"y.PRESET ; = a", "Expected '=' after .PRESET"},
    {"y.RESET . = a", "Expected '=' after .RESET"},
    // Words that start statements are never equation targets.
    {"CONFIG = a", "Expected CONFIG target option value"},
    {"PACKAGE = a", "Expected package name after PACKAGE"},
    {"GAL_MODE.OE = a", "Expected '=' after GAL_MODE"},
};

// Leftover tokens do not stop the parse; the first one is reported once the whole source is read,
// and any later statement error takes its place. For example, in "; ; ) 5 y = a ;" the ')' is
// named, not the 5. A byte outside printable ASCII is shown as \xNN of that single byte. When the
// last DEVICE is one of the three GAL devices, its name goes into the message. In "DEVICE GAL20V8B
// 7 DEVICE ATF1504AS" the final DEVICE is not a GAL, so the plain form is used.
const std::vector<ErrorCase> kStrayTokens = {
    {"42", "Unexpected token '42'"},
    {"DEVICE ATF1502AS GCLR", "Unexpected token 'GCLR'"},
    {"; ; ) 5 y = a ;", "Unexpected token ')'"},
    {"y = a ~ z = b", "Unexpected token '~'"},
    {"y = a )", "Unexpected token ')'"},
    {"= y = a", "Unexpected token '='"},
    {"DEVICE X PIN 2 a INPUT PIN 3 b INPUT OE1 NODE n", "Unexpected token 'OE1'"},
    // Bytes outside printable ASCII are quoted as \xNN, and the message stays whole.
    {"\xC3\xA9", "Unexpected token '\\xC3'"},
    {"y = a \0"s, "Unexpected token '\\x00'"},
    {"y = a \x7F \t", "Unexpected token '\\x7F'"},
    {"\xEF\xBB\xBF" "DEVICE GAL16V8B", "Unexpected GAL16V8B token '\\xEF'"},
    {"DEVICE GAL22V10B y = a \0"s, "Unexpected GAL22V10B token '\\x00'"},
    {"DEVICE ATF1504AS \\ \x1B", "Unexpected token '\\'"},
    // The GAL devices name themselves, whichever DEVICE statement came last.
    {"DEVICE GAL22V10B GCLR", "Unexpected GAL22V10B token 'GCLR'"},
    {"GCLR DEVICE GAL16V8B", "Unexpected GAL16V8B token 'GCLR'"},
    {"DEVICE GAL20V8B * /", "Unexpected GAL20V8B token '*'"},
    {"DEVICE GAL20V8B 7 DEVICE ATF1504AS", "Unexpected token '7'"},
    // A stray token is reported before the signature range.
    {"SIGNATURE = 0x10000 7", "Unexpected token '7'"},
    // A later error is reported instead of the stray token.
    {"5 y", "Expected '=' after output name"},
    {"DEVICE GAL16V8B GCLR PACKAGE A PACKAGE B", "Duplicate PACKAGE declaration"},
};

TEST(ParserStatementsTest, ErrorsCarryTheirExactMessage) {
    // Streaming the source into the failure output identifies which table row failed.
    for (const ErrorCase& c : kStatementErrors) EXPECT_EQ(errorOf(c.source), c.message) << c.source;
}

// Every source here would otherwise parse to its end, so these cases decide which leftover token
// wins and how it is quoted.
TEST(ParserStatementsTest, StrayTokensAreReportedAtTheEnd) {
    for (const ErrorCase& c : kStrayTokens) EXPECT_EQ(errorOf(c.source), c.message) << c.source;
}

// A DEVICE statement alone sets only the device: galMode starts as "AUTO" with its declared flag
// false, signature is 0 with signatureDeclared false, and every list is empty.
TEST(ParserStatementsTest, DeviceAloneLeavesEveryDefault) {
    const Design design = parseSource("DEVICE ATF1502AS");
    EXPECT_EQ(design.device, "ATF1502AS");
    EXPECT_EQ(design.package, "");
    EXPECT_EQ(design.signature, 0u);
    EXPECT_EQ(design.galMode, "AUTO");
    EXPECT_FALSE(design.galModeDeclared);
    EXPECT_FALSE(design.signatureDeclared);
    EXPECT_FALSE(design.powerDownPd1);
    EXPECT_FALSE(design.powerDownPd2);
    EXPECT_TRUE(design.config.empty());
    EXPECT_TRUE(design.pins.empty());
    EXPECT_TRUE(design.equations.empty());
    EXPECT_TRUE(design.oeEquations.empty());
    EXPECT_TRUE(design.ceEquations.empty());
    EXPECT_TRUE(design.presetEquations.empty());
    EXPECT_TRUE(design.resetEquations.empty());
    EXPECT_TRUE(design.nodes.empty());
}

// A source holding only a line comment and semicolons parses without error to a Design with no
// device and no equations.
TEST(ParserStatementsTest, EmptyInputGivesAnEmptyDesign) {
    const Design design = parseSource("  // nothing\n;;");
    EXPECT_EQ(design.device, "");
    EXPECT_TRUE(design.equations.empty());
}

// Statements need no terminating semicolon; the two CONFIG lines have none. CONFIG reads exactly
// three words, and keywords are accepted as those words. POWER_DOWN in either order sets both
// flags.
TEST(ParserStatementsTest, LastDeviceCountsAndOtherStatementsAreRead) {
    const Design design = parseSource(
        "DEVICE GAL16V8B; DEVICE ATF1504AS;\n"
        "PACKAGE TQFP100;\n"
        "POWER_DOWN PD2; POWER_DOWN PD1;\n"
        "CONFIG MC1 slew_rate fast;\n"
        "CONFIG DEVICE GOE1 RESET\n"
        "CONFIG PACKAGE CONFIG GAL_MODE\n"
        "SIGNATURE = 0xBEEF;\n"
        "GAL_MODE = REGISTERED;\n");
    // The later DEVICE statement overwrites the earlier one.
    EXPECT_EQ(design.device, "ATF1504AS");
    EXPECT_EQ(design.package, "TQFP100");
    EXPECT_TRUE(design.powerDownPd1);
    EXPECT_TRUE(design.powerDownPd2);
    ASSERT_EQ(design.config.size(), 3u);
    EXPECT_EQ(design.config[0].target, "MC1");
    EXPECT_EQ(design.config[0].option, "slew_rate");
    EXPECT_EQ(design.config[0].value, "fast");
    // Keywords serve as CONFIG words with their text.
    EXPECT_EQ(design.config[1].target, "DEVICE");
    EXPECT_EQ(design.config[1].option, "GOE1");
    EXPECT_EQ(design.config[1].value, "RESET");
    EXPECT_EQ(design.config[2].target, "PACKAGE");
    EXPECT_EQ(design.config[2].option, "CONFIG");
    EXPECT_EQ(design.config[2].value, "GAL_MODE");
    EXPECT_EQ(design.signature, 0xBEEFu);
    EXPECT_TRUE(design.signatureDeclared);
    EXPECT_EQ(design.galMode, "REGISTERED");
    EXPECT_TRUE(design.galModeDeclared);
}

TEST(ParserStatementsTest, GalModeTakesEachOfItsFourValues) {
    // Only these four upper-case spellings are accepted; "auto" and "1" are refused in the error
    // table.
    for (const std::string mode : {"AUTO", "SIMPLE", "COMPLEX", "REGISTERED"}) {
        const Design design = parseSource("GAL_MODE = " + mode);
        EXPECT_EQ(design.galMode, mode);
        EXPECT_TRUE(design.galModeDeclared) << mode;
    }
}

// An empty device means the source has no DEVICE statement. value is the number expected after
// parsing text.
struct SignatureCase {
    std::string device;
    std::string text;
    std::uint64_t value;
};

// A leading 0 selects octal and 0x or 0X selects hex; anything else is decimal. For example, 017
// is 1*8+7 = 15 and 0177777 is 0xFFFF. GAL devices accept any value up to kMax, while the other
// rows stay within 0xFFFF.
TEST(ParserStatementsTest, SignatureReadsHexOctalAndDecimal) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const std::vector<SignatureCase> cases = {
        {"ATF1502AS", "0", 0},
        {"ATF1502AS", "00", 0},
        {"ATF1502AS", "017", 15},
        {"ATF1502AS", "0777", 511},
        {"ATF1502AS", "0x1F", 31},
        {"ATF1502AS", "0X1f", 31},
        {"ATF1502AS", "65535", 0xFFFF},
        {"ATF1504AS", "0xFFFF", 0xFFFF},
        {"ATF1504AS", "0177777", 0xFFFF},
        {"", "0xffff", 0xFFFF},
        {"GAL16V8B", "0x10000", 0x10000},
        {"GAL20V8B", "0xFFFFFFFFFFFFFFFF", kMax},
        {"GAL22V10B", "18446744073709551615", kMax},
        {"GAL22V10B", "01777777777777777777777", kMax},
    };
    for (const SignatureCase& c : cases) {
        // Omitting the DEVICE line tests the no-device case, which allows 0xffff; the error table
        // shows 0x10000 refused there.
        const std::string device = c.device.empty() ? "" : "DEVICE " + c.device + "\n";
        const Design design = parseSource(device + "SIGNATURE = " + c.text);
        EXPECT_EQ(design.signature, c.value) << c.text;
        EXPECT_TRUE(design.signatureDeclared) << c.text;
    }
}

// The SIGNATURE range is checked after the whole source is read, against the DEVICE in force at
// the end, not the one before the SIGNATURE statement.
TEST(ParserStatementsTest, SignatureRangeIsJudgedByTheFinalDevice) {
    EXPECT_EQ(parseSource("SIGNATURE = 0x10000 DEVICE GAL16V8B").signature, 0x10000u);
    EXPECT_EQ(errorOf("DEVICE GAL16V8B SIGNATURE = 0x10000 DEVICE ATF1502AS"),
              "SIGNATURE must be between 0x0000 and 0xFFFF for this device");
}

// Plain, .OE, .CE, .PRESET and .RESET equations each go to their own list in source order.
// Keywords used as operands in an expression are accepted as signals.
TEST(ParserStatementsTest, EquationsGoToTheirListsInSourceOrder) {
    const Design design = parseSource(
        "y = a; z = b\n"
        "y.OE = c; y.CE = d; y.PRESET = e; y.RESET = f; z.RESET = g;\n"
        "w = PACKAGE & CONFIG & GAL_MODE;\n");
    // w's equation is third, after y and z, even though the control equations on the line above
    // come before it in the source.
    ASSERT_EQ(design.equations.size(), 3u);
    EXPECT_EQ(design.equations[0].target, "y");
    EXPECT_EQ(design.equations[0].expr->name, "a");
    EXPECT_EQ(design.equations[1].target, "z");
    EXPECT_EQ(design.equations[1].expr->name, "b");
    EXPECT_EQ(design.equations[2].target, "w");
    ASSERT_EQ(design.oeEquations.size(), 1u);
    EXPECT_EQ(design.oeEquations[0].target, "y");
    EXPECT_EQ(design.oeEquations[0].expr->name, "c");
    ASSERT_EQ(design.ceEquations.size(), 1u);
    EXPECT_EQ(design.ceEquations[0].expr->name, "d");
    ASSERT_EQ(design.presetEquations.size(), 1u);
    EXPECT_EQ(design.presetEquations[0].expr->name, "e");
    ASSERT_EQ(design.resetEquations.size(), 2u);
    EXPECT_EQ(design.resetEquations[0].target, "y");
    EXPECT_EQ(design.resetEquations[0].expr->name, "f");
    EXPECT_EQ(design.resetEquations[1].target, "z");
    EXPECT_EQ(design.resetEquations[1].expr->name, "g");
}

// The same design written with and without semicolons, including leading and repeated ones, gives
// the same device, pin count and equations.
TEST(ParserStatementsTest, SemicolonsChangeNothing) {
    const Design plain = parseSource("DEVICE X PIN 2 a INPUT y = a z = !a");
    const Design semis = parseSource(";DEVICE X; PIN 2 a INPUT;; y = a; z = !a;;;");
    EXPECT_EQ(plain.device, semis.device);
    EXPECT_EQ(plain.pins.size(), semis.pins.size());
    ASSERT_EQ(semis.equations.size(), 2u);
    EXPECT_EQ(semis.equations[1].expr->kind, ExpressionKind::Not);
}

// Parser is given token lists with no end token. An empty list gives an empty Design, and DEVICE
// followed by a name still sets the device.
TEST(ParserStatementsTest, TokenListWithoutTerminatorIsStillRead) {
    EXPECT_EQ(Parser({}).parse().device, "");
    EXPECT_EQ(Parser({{TokenKind::DEVICE, "DEVICE"}, {TokenKind::IDENTIFIER, "X"}}).parse().device, "X");
    try {
        // An equation with nothing after '=' must throw from the expression parser; reaching the
        // next line means no exception was raised.
        Parser({{TokenKind::IDENTIFIER, "y"}, {TokenKind::EQUALS, "="}}).parse();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Expected signal, 0, 1 or '(' in expression");
    }
}

}  // namespace
