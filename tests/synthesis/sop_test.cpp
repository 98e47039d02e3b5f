/*
 * Unit tests for the product-term helpers: each test builds terms from the bracket notation, calls
 * one helper and checks its bool result together with the term shown back as text. Most tests walk
 * a table of cases and stream the inputs into the failure message, so a failing row names itself.
 */
#include <gtest/gtest.h>

#include "sop_notation.h"
#include "synthesis/sop.h"

namespace {

struct NormalizeCase {
    const char* input;
    bool result;
    // The expected text after the call, compared whether or not the call succeeded.
    const char* output;  // for false: the term left sorted with its repeats
};

// Names sort bytewise, so "Q10" precedes "Q2" and "A9" precedes "a"; for one name x precedes !x.
// Both polarities make the call return false: "[b, !a, a_1, A9, a]" still comes out sorted, with a
// and !a side by side.
TEST(NormalizeProductTerm, SortsDropsRepeatsAndRefusesBothPolarities) {
    const NormalizeCase cases[] = {
        {"[y, x, !x]", false, "[x, !x, y]"},
        {"[y, x, y]", true, "[x, y]"},
        {"[!x, x]", false, "[x, !x]"},
        {"[!y, x]", true, "[x, !y]"},
        {"[!x, !x]", true, "[!x]"},
        {"[]", true, "[]"},
        {"[B, AB, A]", true, "[A, AB, B]"},
        {"[Q2, Q10, Q1]", true, "[Q1, Q10, Q2]"},
        {"[a, A]", true, "[A, a]"},
        {"[b, !a, a_1, A9, a]", false, "[A9, a, !a, a_1, b]"},
    };
    for (const NormalizeCase& c : cases) {
        RawTerm t = term(c.input);
        EXPECT_EQ(normalizeProductTerm(t), c.result) << c.input;
        EXPECT_EQ(show(t), c.output) << c.input;
    }
}

// A signed char comparison would put the high byte first, so this fixes unsigned byte order.
TEST(NormalizeProductTerm, ComparesNamesAsUnsignedBytes) {
    RawTerm t{RawLiteral{"\xC3x", false}, RawLiteral{"z", false}, RawLiteral{"Z", true}};
    ASSERT_TRUE(normalizeProductTerm(t));
    EXPECT_EQ(t[0].name, "Z");
    EXPECT_EQ(t[1].name, "z");
    EXPECT_EQ(t[2].name, "\xC3x");  // a byte above 0x7F sorts after every ASCII one
}

struct PairCase {
    const char* a;
    const char* b;
    bool result;
};

// Order matters and lengths must agree, so "[x, y]" and "[y, x]" differ even though they hold the
// same literals.
TEST(SameProductTerm, ComparesPositionByPosition) {
    const PairCase cases[] = {
        {"[x, y]", "[y, x]", false}, {"[x]", "[!x]", false}, {"[]", "[]", true},
        {"[x, !y]", "[x, !y]", true}, {"[x]", "[x, y]", false},
    };
    for (const PairCase& c : cases) EXPECT_EQ(sameProductTerm(term(c.a), term(c.b)), c.result) << c.a << c.b;
}

// True when every literal of a also appears in b, in any order; the empty term covers everything,
// but "[x, x]" fails against the shorter "[x]".
TEST(CoversProductTerm, AbsorbsSupersets) {
    const PairCase cases[] = {
        {"[]", "[x]", true},      {"[x]", "[x, y]", true},   {"[x, y]", "[x]", false},
        {"[!x]", "[x, y]", false}, {"[x, x]", "[x]", false}, {"[y]", "[x, y]", true},
        {"[x, y]", "[y, x]", true}, {"[]", "[]", true},
    };
    for (const PairCase& c : cases) EXPECT_EQ(coversProductTerm(term(c.a), term(c.b)), c.result) << c.a << c.b;
}

struct MergeCase {
    const char* a;
    const char* b;
    bool result;
    const char* merged;
};

// A merge needs equal lengths and exactly one position differing only in polarity; the merged term
// keeps the other literals, so "[x]" with "[!x]" gives "[]".
TEST(MergeProductTerms, CombinesOnOnePolarityDifference) {
    const MergeCase cases[] = {
        {"[x, y]", "[x, !y]", true, "[x]"},
        {"[x]", "[!x]", true, "[]"},
        {"[!x, y]", "[x, y]", true, "[y]"},
        {"[a, !b, c]", "[a, b, c]", true, "[a, c]"},
        {"[x, y]", "[!x, !y]", false, nullptr},
        {"[x, y]", "[x, w]", false, nullptr},
        {"[x]", "[x]", false, nullptr},
        {"[x, y]", "[x]", false, nullptr},
        {"[]", "[]", false, nullptr},
    };
    for (const MergeCase& c : cases) {
        // Preset so that a false result which wrote to the output would still show in the
        // dedicated test below.
        RawTerm merged = term("[untouched]");
        EXPECT_EQ(mergeProductTerms(term(c.a), term(c.b), merged), c.result) << c.a << c.b;
        if (c.merged) {
            EXPECT_EQ(show(merged), c.merged) << c.a << c.b;
        }
    }
}

TEST(MergeProductTerms, LeavesOutputAloneWhenLengthsDiffer) {
    RawTerm merged = term("[kept]");
    EXPECT_FALSE(mergeProductTerms(term("[x, y]"), term("[x]"), merged));
    EXPECT_EQ(show(merged), "[kept]");
}

// The result is a's literals then b's, with repeats and contradictions kept; normalizing is left
// to the caller.
TEST(AndProductTerms, ConcatenatesWithoutSimplifying) {
    const struct {
        const char* a;
        const char* b;
        const char* product;
    } cases[] = {
        {"[x]", "[!x]", "[x, !x]"},
        {"[]", "[w]", "[w]"},
        {"[y, x]", "[x]", "[y, x, x]"},
        {"[]", "[]", "[]"},
    };
    for (const auto& c : cases) EXPECT_EQ(show(andProductTerms(term(c.a), term(c.b))), c.product);
}

}  // namespace
