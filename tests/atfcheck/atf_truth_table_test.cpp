// The truth-table comparison: exhaustive up to its limit, sampled beyond.
#include <gtest/gtest.h>

#include <string>

#include "atf_truth_table.h"

namespace {

using atfcheck::andOf;
using atfcheck::constantOf;
using atfcheck::firstDifference;
using atfcheck::notOf;
using atfcheck::orOf;
using atfcheck::signalOf;
using atfcheck::xorOf;

// v00 & v01 & ... over count names, the last one optionally negated.
ExpressionPtr conjunction(int count, bool negateLast = false) {
    ExpressionPtr e = constantOf(true);
    for (int i = 0; i < count; ++i) {
        const ExpressionPtr v = signalOf("v" + std::string(i < 10 ? "0" : "") + std::to_string(i));
        e = andOf(e, negateLast && i == count - 1 ? notOf(v) : v);
    }
    return e;
}

TEST(AtfTruthTable, ExhaustiveTablesFindASingleRow) {
    // The one row where all eighteen names are 1, the last row of the table.
    const auto row = firstDifference(conjunction(18), constantOf(false));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->substr(row->size() - 7), "gives 1");
    EXPECT_EQ(row->find("=0"), std::string::npos);
    EXPECT_TRUE(firstDifference(conjunction(18, true), conjunction(18)).has_value());
    EXPECT_FALSE(firstDifference(conjunction(18), conjunction(18)).has_value());
}

TEST(AtfTruthTable, DifferencesNameTheFirstDifferingRow) {
    const ExpressionPtr a = signalOf("a");
    const ExpressionPtr b = signalOf("b");
    EXPECT_EQ(firstDifference(andOf(a, notOf(b)), a), "a=1 b=1 gives 0");
    EXPECT_EQ(firstDifference(orOf(a, b), xorOf(a, b)), "a=1 b=1 gives 1");
    EXPECT_EQ(firstDifference(constantOf(true), constantOf(false)), "gives 1");
    EXPECT_FALSE(firstDifference(xorOf(a, constantOf(true)), notOf(a)).has_value());
}

// Beyond the exhaustive limit a fixed sample still separates functions that
// differ on many rows and never separates equal ones.
TEST(AtfTruthTable, SampledTablesSeparateBroadDifferences) {
    ExpressionPtr parity = constantOf(false);
    ExpressionPtr flipped = constantOf(true);
    for (int i = 0; i < 24; ++i) {
        parity = xorOf(parity, signalOf("w" + std::to_string(i)));
        flipped = xorOf(flipped, signalOf("w" + std::to_string(i)));
    }
    EXPECT_TRUE(firstDifference(parity, flipped).has_value());
    EXPECT_FALSE(firstDifference(parity, notOf(flipped)).has_value());
    EXPECT_TRUE(firstDifference(orOf(conjunction(20), signalOf("v00")), signalOf("v01")).has_value());
}

}  // namespace
