/*
 * Tests the operations on product terms, written as "[x, !y]" and read by term() and printed by
 * show(). Raw terms are normalised into literal order, which sorts names as unsigned bytes with x
 * before !x, and then compared, checked for cover, merged or concatenated. ProductTerm is built
 * either from a raw term or from words of literal bits over a shared signal table; a SumTable adds
 * literals held by every term. Equality compares the literals whatever table they came from.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "synthesis/sop_notation.h"
#include "ir/sop.h"

namespace {

struct NormalizeCase {
    const char* input;
    bool result;
    const char* output;  // for false: the term left sorted with its repeats
};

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
    // Normalisation sorts, then drops exact repeats. A term that holds both x and !x returns false
    // and is left sorted with its repeats, e.g. [y, x, !x] gives [x, !x, y]. Names compare as
    // bytes, so Q10 sorts before Q2 and A before a.
    for (const NormalizeCase& c : cases) {
        RawTerm t = term(c.input);
        EXPECT_EQ(normalizeProductTerm(t), c.result) << c.input;
        EXPECT_EQ(show(t), c.output) << c.input;
    }
}

TEST(NormalizeProductTerm, ComparesNamesAsUnsignedBytes) {
    // As a signed char, \xC3 would be negative and sort first; comparing as unsigned bytes puts it
    // after both Z and z.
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

TEST(SameProductTerm, ComparesPositionByPosition) {
    const PairCase cases[] = {
        {"[x, y]", "[y, x]", false}, {"[x]", "[!x]", false}, {"[]", "[]", true},
        {"[x, !y]", "[x, !y]", true}, {"[x]", "[x, y]", false},
    };
    // sameProductTerm compares position by position, so [x, y] and [y, x] differ; both terms must
    // be normalised before the comparison means set equality.
    for (const PairCase& c : cases) EXPECT_EQ(sameProductTerm(term(c.a), term(c.b)), c.result) << c.a << c.b;
}

TEST(CoversProductTerm, AbsorbsSupersets) {
    const PairCase cases[] = {
        {"[]", "[x]", true},      {"[x]", "[x, y]", true},   {"[x, y]", "[x]", false},
        {"[!x]", "[x, y]", false}, {"[x, x]", "[x]", false}, {"[y]", "[x, y]", true},
        {"[x, y]", "[y, x]", true}, {"[]", "[]", true},
    };
    // coversProductTerm(a, b) holds when every literal of a is in b, so a absorbs b. The empty
    // term covers everything, order does not matter ([x, y] covers [y, x]), and [x, x] does not
    // cover [x].
    for (const PairCase& c : cases) EXPECT_EQ(coversProductTerm(term(c.a), term(c.b)), c.result) << c.a << c.b;
}

struct MergeCase {
    const char* a;
    const char* b;
    bool result;
    const char* merged;
};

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
    // A merge needs equal lengths and exactly one literal that differs only in polarity; the
    // result drops it, e.g. [x, y] and [x, !y] give [x]. Identical terms or two differences
    // refuse. Where a merge is refused, only the return value is checked here.
    for (const MergeCase& c : cases) {
        RawTerm merged = term("[untouched]");
        EXPECT_EQ(mergeProductTerms(term(c.a), term(c.b), merged), c.result) << c.a << c.b;
        if (c.merged) {
            EXPECT_EQ(show(merged), c.merged) << c.a << c.b;
        }
    }
}

TEST(MergeProductTerms, LeavesOutputAloneWhenLengthsDiffer) {
    RawTerm merged = term("[kept]");
    // On differing lengths the output must keep its old content, so a caller can reuse the buffer
    // after a refusal.
    EXPECT_FALSE(mergeProductTerms(term("[x, y]"), term("[x]"), merged));
    EXPECT_EQ(show(merged), "[kept]");
}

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
    // andProductTerms concatenates a then b, keeping repeats and contradictions such as [x, !x]
    // for a later normalise to judge.
    for (const auto& c : cases) EXPECT_EQ(show(andProductTerms(term(c.a), term(c.b))), c.product);
}

TEST(ProductTerm, HoldsTheSetOfItsLiteralsInLiteralOrder) {
    const struct {
        const char* literals;
        const char* term;
    } cases[] = {
        {"[]", "[]"},
        {"[y, x]", "[x, y]"},
        {"[!x, x]", "[x, !x]"},
        {"[x, !y, x, !y]", "[x, !y]"},
        {"[Q2, Q10, Q1, B, AB, A, a]", "[A, AB, B, Q1, Q10, Q2, a]"},
    };
    for (const auto& c : cases) {
        // Building from a raw term sorts it and drops repeats, but unlike normalizeProductTerm it
        // keeps a contradiction: [!x, x] becomes [x, !x]. size counts distinct literals.
        const ProductTerm t(term(c.literals));
        EXPECT_EQ(show(t), c.term) << c.literals;
        EXPECT_EQ(t.size(), term(c.term).size()) << c.literals;
        EXPECT_EQ(t.empty(), t.size() == 0) << c.literals;
    }
}

// Literal codes run past one 64-bit word from signal 32 on.
TEST(ProductTerm, WalksTermsOverManySignals) {
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) names.push_back("s" + std::to_string(1000 + i));
    auto table = std::make_shared<const SignalNames>(names);
    std::vector<std::uint64_t> bits(7, 0);
    // The literal code is twice the signal index, plus one for the negated form: 63 is !s1031, 64
    // is s1032, 129 is !s1064, and 398 and 399 are s1199 both ways. Seven words hold 448 codes,
    // enough for the 400 codes of 200 signals.
    for (std::uint32_t code : {0u, 63u, 64u, 129u, 398u, 399u}) bits[code / 64] |= std::uint64_t{1} << (code % 64);
    const ProductTerm t(table, bits);
    EXPECT_EQ(show(t), "[s1000, !s1031, s1032, !s1064, s1199, !s1199]");
    EXPECT_EQ(t.size(), 6u);
    EXPECT_EQ(t[3].name, "s1064");
    EXPECT_TRUE(t[3].negated);
    EXPECT_EQ(t, ProductTerm(term("[!s1199, s1000, s1199, s1032, !s1031, !s1064]")));
    EXPECT_TRUE(ProductTerm(table, std::vector<std::uint64_t>(7, 0)).empty());
}

TEST(ProductTerm, EqualityComparesLiteralsWhateverTheTables) {
    const ProductTerm xy(term("[x, !y]"));
    auto wide = std::make_shared<const SignalNames>(std::vector<std::string>{"w", "x", "y"});
    // In the table w, x, y, x is signal 1 (code 2) and !y is signal 2 negated (code 5), so bits 2
    // and 5 spell [x, !y]. Bit 4 would be y, and bit 0 adds w.
    EXPECT_EQ(xy, ProductTerm(wide, {(1u << 2) | (1u << 5)}));
    EXPECT_NE(xy, ProductTerm(wide, {(1u << 2) | (1u << 4)}));
    EXPECT_NE(xy, ProductTerm(wide, {(1u << 0) | (1u << 2) | (1u << 5)}));
    // A default ProductTerm and one with an all-zero word both hold no literals, so they compare
    // equal despite their different tables.
    EXPECT_EQ(ProductTerm(), ProductTerm(wide, {0}));
    const ProductTerm copy = xy;
    EXPECT_EQ(copy, xy);
}

TEST(ProductTerm, TheLiteralsCommonToASumJoinEachTermsOwn) {
    auto names = std::make_shared<const SignalNames>(std::vector<std::string>{"a", "b", "c", "d"});
    // c and !d in every term: codes 4 and 7.
    auto table = std::make_shared<const SumTable>(SumTable{names, {(1u << 4) | (1u << 7)}});
    // Each term's own word holds only its own literal: code 0 is a here, and code 3 below is !b.
    // show and equality add the table's common literals to it.
    const ProductTerm withA(table, {1u << 0});
    const ProductTerm withNotB(table, {1u << 3});
    const ProductTerm onlyCommon(table, {});
    EXPECT_EQ(show(withA), "[a, c, !d]");
    EXPECT_EQ(show(withNotB), "[!b, c, !d]");
    EXPECT_EQ(show(onlyCommon), "[c, !d]");
    // A term with no bits of its own still holds the two common literals, so its size is 2 and it
    // is not empty.
    EXPECT_EQ(onlyCommon.size(), 2u);
    EXPECT_FALSE(onlyCommon.empty());
    EXPECT_EQ(withA, ProductTerm(term("[!d, c, a]")));
    EXPECT_NE(withA, withNotB);
    EXPECT_EQ(withA, ProductTerm(table, {1u << 0}));
}

}  // namespace
