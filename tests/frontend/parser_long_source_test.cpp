// Sources of many thousand tokens, which the parser reads while it drops the
// tokens already read: every statement and operand must come out as written.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "frontend/parse_helpers.h"
#include "expression_text.h"

namespace {


std::string randomExpression(std::mt19937& random, int depth) {
    // At depth zero or below only leaves are picked: a signal from s0 to s49 (two chances in
    // three) or a constant. Above that, 3 gives a Not and 4 to 7 give &, | and ^, with ^ taking
    // both 6 and 7.
    const int pick = static_cast<int>(random() % (depth <= 0 ? 3 : 8));
    switch (pick) {
        case 0:
        case 1: return "s" + std::to_string(random() % 50);
        case 2: return random() % 2 ? "1" : "0";
        case 3: return "!" + randomExpression(random, depth - 1);
        default: break;
    }
    const char* op = pick == 4 ? " & " : pick == 5 ? " | " : " ^ ";
    // Every binary operation is fully parenthesized, so the expected text never relies on
    // precedence.
    return "(" + randomExpression(random, depth - 1) + op + randomExpression(random, depth - 1) + ")";
}

// Leaves first .. last-1 joined into a balanced tree of alternating operators.
std::string balanced(int first, int last, int level) {
    // Splits the range at its middle and cycles the operator by level. For example, balanced(0, 3,
    // 0) gives "(n0 & (n1 | n2))": the left half is n0 and the right half splits at 2 with "|".
    if (last - first == 1) return "n" + std::to_string(first);
    const int middle = (first + last) / 2;
    const char* op = level % 3 == 0 ? " & " : level % 3 == 1 ? " | " : " ^ ";
    return "(" + balanced(first, middle, level + 1) + op + balanced(middle, last, level + 1) + ")";
}

// 3000 pins, nodes and equations, plus an OE equation for every fifth index (0, 5, …, 2995), which
// makes 600. The SIGNATURE comes last, so it is read only after everything before it has been
// dropped.
TEST(ParserLongSource, EveryStatementOfAManyThousandTokenSourceIsRead) {
    std::mt19937 random(7);
    std::string source = "DEVICE ATF1504AS\n";
    std::vector<std::string> expressions;
    for (int i = 0; i < 3000; ++i) {
        source += "PIN " + std::to_string(i) + " p" + std::to_string(i) + " INPUT\n";
        source += "NODE q" + std::to_string(i) + "\n";
        expressions.push_back(randomExpression(random, static_cast<int>(random() % 6)));
        source += "q" + std::to_string(i) + " = " + expressions.back() + "\n";
        if (i % 5 == 0) source += "q" + std::to_string(i) + ".OE = " + expressions.back() + "\n";
    }
    source += "SIGNATURE = 0x1234\n";

    const Design design = parseSource(source);

    ASSERT_EQ(design.pins.size(), 3000u);
    ASSERT_EQ(design.nodes.size(), 3000u);
    ASSERT_EQ(design.equations.size(), 3000u);
    ASSERT_EQ(design.oeEquations.size(), 600u);
    for (std::size_t i = 0; i < 3000; ++i) {
        EXPECT_EQ(design.pins[i].number, static_cast<int>(i));
        EXPECT_EQ(design.pins[i].name, "p" + std::to_string(i));
        EXPECT_EQ(design.nodes[i].name, "q" + std::to_string(i));
        EXPECT_EQ(design.equations[i].target, "q" + std::to_string(i));
        // Each equation must keep its place in the list and read back as the text it was written
        // from.
        EXPECT_EQ(show(design.equations[i].expr), expressions[i]) << i;
    }
    for (std::size_t k = 0; k < 600; ++k) {
        EXPECT_EQ(design.oeEquations[k].target, "q" + std::to_string(5 * k));
        EXPECT_EQ(show(design.oeEquations[k].expr), expressions[5 * k]);
    }
    EXPECT_EQ(design.signature, 0x1234u);
}

TEST(ParserLongSource, OneExpressionOfManyThousandTokens) {
    // 5000 leaves make a single expression of about twenty thousand tokens. The OE copy adds a
    // leading "!" over the whole tree.
    const std::string expression = balanced(0, 5000, 0);
    const std::string source = "DEVICE ATF1504AS\ny = " + expression + "\ny.OE = !" + expression + "\n";

    const Design design = parseSource(source);

    ASSERT_EQ(design.equations.size(), 1u);
    ASSERT_EQ(design.oeEquations.size(), 1u);
    EXPECT_EQ(show(design.equations[0].expr), expression);
    EXPECT_EQ(show(design.oeEquations[0].expr), "!" + expression);
}

TEST(ParserLongSource, ErrorsBeforeAndAfterManyThousandTokens) {
    std::string pins;
    for (int i = 0; i < 5000; ++i) pins += "PIN " + std::to_string(i) + " p" + std::to_string(i) + " INPUT\n";
    // Errors placed before, between and after thousands of pin lines. Each must still be reported
    // with its exact message, for the right token and for the device in force.
    const std::vector<ErrorCase> cases = {
        {"DEVICE ATF1504AS\n@ ;\n" + pins, "Unexpected token '@'"},
        {"DEVICE GAL22V10B\n" + pins + "? ;\n" + pins, "Unexpected GAL22V10B token '?'"},
        {"DEVICE ATF1504AS\n" + pins + "PIN p INPUT\n", "Expected pin number after PIN"},
        {"DEVICE ATF1504AS\n" + pins + "y = " + balanced(0, 3000, 0) + " & (a\n", "Expected ')'"},
        {"DEVICE ATF1504AS\n" + pins + "SIGNATURE = 0x10000\n", "SIGNATURE must be between 0x0000 and 0xFFFF for this device"},
    };
    for (const ErrorCase& c : cases) EXPECT_EQ(errorOf(c.source), c.message) << c.message;
}

}  // namespace
