// Sums of products as literal sequences: the complement of a sum of
// one-literal terms and of a single product, which share one list, and the
// sums and products that grow a list at either end, read back term by term.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "synthesis/sequence_sop.h"
#include "synthesis/two_ended_vector.h"

namespace {

// Codes 2s and 2s + 1 are signal s and its complement; shown as "s" and "!s".
std::string shown(const SequenceSop& sop) {
    std::string text = "[";
    bool firstTerm = true;
    sop.forEachTerm([&](std::size_t first, std::uint64_t length) {
        text += firstTerm ? "[" : ", [";
        firstTerm = false;
        for (std::uint64_t i = 0; i < length; ++i) {
            const LiteralCode code = sop.literal(first + i);
            text += (i > 0 ? ", " : "") + std::string(code % 2 == 1 ? "!" : "") + std::to_string(code / 2);
        }
        text += "]";
    });
    return text + "]";
}

SequenceSop lit(LiteralCode signal, bool negated = false) { return SequenceSop::literal(2 * signal + (negated ? 1 : 0)); }

SequenceSop complement(SequenceSop sop) {
    const RawSize size{sop.complementTerms(), sop.size()};
    return SequenceSop::complement(std::move(sop), size);
}

TEST(TwoEndedVector, KeepsOrderWhileGrowingAtBothEnds) {
    TwoEndedVector<int> items;
    std::vector<int> expected;
    for (int i = 0; i < 300; ++i) {
        if (i % 3 == 0) {
            items.push_back(i);
            expected.push_back(i);
        } else {
            const int pair[] = {i, -i};
            items.prepend(pair, pair + 2);
            expected.insert(expected.begin(), {i, -i});
        }
    }
    ASSERT_EQ(items.size(), expected.size());
    EXPECT_EQ(std::vector<int>(items.begin(), items.end()), expected);
    EXPECT_EQ(items.front(), expected.front());
    EXPECT_EQ(items.back(), expected.back());
}

// Every way of adding items that come from the vector itself, at full
// capacity and with room to spare, against std::vector.
TEST(TwoEndedVector, TakesItsOwnItemsAtEitherEnd) {
    TwoEndedVector<int> items;
    std::vector<int> expected;
    items.push_back(1);
    expected.push_back(1);
    for (int round = 0; round < 40; ++round) {
        switch (round % 4) {
            case 0:
                items.push_front(items.back());
                expected.insert(expected.begin(), expected.back());
                break;
            case 1:
                items.push_back(items.front());
                expected.push_back(expected.front());
                break;
            case 2:
                if (expected.size() < 200) {
                    items.prepend(items.begin(), items.end());
                    expected.insert(expected.begin(), expected.begin(), expected.end());
                }
                break;
            case 3:
                if (expected.size() < 200) {
                    items.append(items.begin(), items.end());
                    const std::vector<int> copy = expected;
                    expected.insert(expected.end(), copy.begin(), copy.end());
                }
                break;
        }
        items.push_front(round);
        expected.insert(expected.begin(), round);
        ASSERT_EQ(std::vector<int>(items.begin(), items.end()), expected) << "round " << round;
    }
}

TEST(SequenceSop, ComplementTurnsASumOfLiteralsAndASingleProductIntoEachOther) {
    // x | y | x | !w: its complement is one term, the repeat kept; and back.
    SequenceSop sum = SequenceSop::sum(SequenceSop::sum(SequenceSop::sum(lit(1), lit(2)), lit(1)), lit(3, true));
    ASSERT_EQ(shown(sum), "[[1], [2], [1], [!3]]");
    SequenceSop product = complement(std::move(sum));
    EXPECT_EQ(shown(product), "[[!1, !2, !1, 3]]");
    EXPECT_EQ(product.raw().terms, 1u);
    EXPECT_EQ(product.raw().width, 4u);
    SequenceSop back = complement(std::move(product));
    EXPECT_EQ(shown(back), "[[1], [2], [1], [!3]]");
    EXPECT_EQ(back.raw().terms, 4u);
    EXPECT_EQ(back.raw().width, 1u);
}

TEST(SequenceSop, ComplementOfOtherSumsTakesOneLiteralOfEachTerm) {
    // [[x, y], [w]] complements to [[!x, !w], [!y, !w]].
    const SequenceSop sum = SequenceSop::sum(SequenceSop::product(lit(1), lit(2)), lit(3));
    EXPECT_EQ(shown(complement(sum)), "[[!1, !3], [!2, !3]]");
    EXPECT_EQ(shown(complement(SequenceSop::constant(false))), "[[]]");
    EXPECT_EQ(shown(complement(SequenceSop::sum(sum, SequenceSop::constant(true)))), "[]");
}

TEST(SequenceSop, SumsAndProductsExtendEitherEndOfAComplementedList) {
    // The complement reads its list inverted; what joins it on either side keeps its own polarity.
    SequenceSop product = complement(SequenceSop::sum(SequenceSop::sum(lit(1), lit(2)), lit(3)));
    product = SequenceSop::product(lit(4), std::move(product));
    product = SequenceSop::product(std::move(product), lit(5, true));
    EXPECT_EQ(shown(product), "[[4, !1, !2, !3, !5]]");
    SequenceSop sum = complement(std::move(product));
    sum = SequenceSop::sum(lit(6), std::move(sum));
    sum = SequenceSop::sum(std::move(sum), SequenceSop::product(lit(7), lit(8)));
    EXPECT_EQ(shown(sum), "[[6], [!4], [1], [2], [3], [5], [7, 8]]");
    EXPECT_EQ(shown(SequenceSop::product(std::move(sum), SequenceSop::constant(true))),
              "[[6], [!4], [1], [2], [3], [5], [7, 8]]");
}

TEST(SequenceSop, ProductsPairEveryTermOfTheLeftWithEveryTermOfTheRight) {
    const SequenceSop left = SequenceSop::sum(lit(1), SequenceSop::product(lit(2), lit(2)));
    const SequenceSop right = SequenceSop::sum(lit(3), lit(4, true));
    EXPECT_EQ(shown(SequenceSop::product(left, right)), "[[1, 3], [1, !4], [2, 2, 3], [2, 2, !4]]");
    EXPECT_EQ(shown(SequenceSop::product(left, lit(5))), "[[1, 5], [2, 2, 5]]");
}

// A side without terms, and the empty term under an AND, give the other side
// back as it was, in either form.
TEST(SequenceSop, EmptySidesLeaveTheOtherAsItWas) {
    const SequenceSop sum = SequenceSop::sum(SequenceSop::product(lit(1), lit(2, true)), lit(3));
    const std::string text = "[[1, !2], [3]]";
    EXPECT_EQ(shown(SequenceSop::sum(sum, SequenceSop::constant(false))), text);
    EXPECT_EQ(shown(SequenceSop::sum(SequenceSop::constant(false), sum)), text);
    EXPECT_EQ(shown(SequenceSop::product(sum, SequenceSop::constant(true))), text);
    EXPECT_EQ(shown(SequenceSop::product(SequenceSop::constant(true), sum)), text);
    EXPECT_EQ(shown(SequenceSop::sum(SequenceSop::constant(false), SequenceSop::constant(false))), "[]");
    SequenceSop lengths = sum;
    lengths.dropLiterals();
    for (const SequenceSop& same : {SequenceSop::sum(SequenceSop::constant(false), lengths),
                                    SequenceSop::product(lengths, SequenceSop::constant(true))}) {
        EXPECT_FALSE(same.hasLiterals());
        EXPECT_EQ(same.raw().terms, 2u);
        EXPECT_EQ(same.raw().width, 2u);
        EXPECT_EQ(same.complementTerms(), 2u);
    }
}

// Without literals, products of many terms count on past 2^64 as the largest
// count, not round to a small one.
TEST(SequenceSop, TermCountsSaturate) {
    SequenceSop pair = SequenceSop::sum(lit(1), lit(2));
    pair.dropLiterals();
    SequenceSop product = pair;
    for (int i = 1; i < 70; ++i) {
        product = SequenceSop::product(std::move(product), pair);
        if (i == 62) {
            EXPECT_EQ(product.size(), std::uint64_t{1} << 63);
        }
    }
    EXPECT_EQ(product.size(), UINT64_MAX);
    EXPECT_EQ(product.raw().width, 70u);
    EXPECT_EQ(SequenceSop::sum(product, product).size(), UINT64_MAX);
    EXPECT_EQ(SequenceSop::sum(product, pair).complementTerms(), UINT64_MAX);
}

}  // namespace
