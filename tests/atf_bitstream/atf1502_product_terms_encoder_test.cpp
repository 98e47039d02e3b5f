// Product-term rows written by the ATF1502 encoder.
#include <gtest/gtest.h>

#include <string>

#include "atf_bitstream/atf1502_encoder.h"
#include "atf_bitstream/atf1502_encoder_fixtures.h"

namespace {

using namespace atf1502test;

// 96 characters, '1' everywhere except the given columns.
std::string rowWithCleared(std::initializer_list<int> columns) {
    // Unknown columns go unchecked: a value outside 0..95 would index past the string.
    std::string row(96, '1');
    for (int column : columns) row[static_cast<std::size_t>(column)] = '0';
    return row;
}

class ATF1502ProductTerms : public ::testing::Test {
protected:
    // LAB A maps a and b, and LAB B maps b and late. The lookup tests rely on each LAB seeing only
    // its own map.
    ATF1502ProductTerms() : encoder(ATF1502Device("PLCC44")), fuses(16808) {
        encoder.labAUims = {{"a", 2}, {"b", 12}};
        encoder.labBUims = {{"b", 12}, {"late", 80}};
    }

    ATF1502Encoder encoder;
    ATF1502FuseMap fuses;
};

// Each case reprograms the same row. The result shows only the current term, so programming
// rewrites the whole row: an empty term gives all 1, and each literal clears one column.
TEST_F(ATF1502ProductTerms, WorkedExampleOnMacrocellOnePtOne) {
    const std::pair<ProductTerm, std::string> cases[] = {
        {term({}), rowWithCleared({})},
        {term({"a"}), rowWithCleared({16})},       // fuse 400
        {term({"!a"}), rowWithCleared({17})},      // fuse 401
        {term({"a", "!b"}), rowWithCleared({16, 26})},  // fuses 400 and 410
    };
    ASSERT_EQ(rowOf(1, 1), 384);
    for (const auto& [t, row] : cases) {
        encoder.programProductTerm(1, 1, t, fuses);
        EXPECT_EQ(fuseText(fuses, 384, 96), row);
    }
    // Disabling leaves all 96 fuses of the row at 0.
    encoder.disableProductTerm(1, 1, fuses);
    EXPECT_EQ(fuseText(fuses, 384, 96), std::string(96, '0'));
}

// MC17 reads LAB B's map, where b at UIM 12 clears column 27. MC32 PT5 starts at 15264, and !late
// (UIM 80) clears column 94. MC16 cannot see late, and MC17 cannot see a.
TEST_F(ATF1502ProductTerms, EachLabReadsItsOwnMap) {
    encoder.programProductTerm(17, 1, term({"b"}), fuses);
    ASSERT_EQ(rowOf(17, 1), 8064);
    EXPECT_EQ(fuseText(fuses, 8064, 96), rowWithCleared({27}));  // fuse 8091
    encoder.programProductTerm(32, 5, term({"!late"}), fuses);
    EXPECT_EQ(fuseText(fuses, 15264, 96), rowWithCleared({94}));
    EXPECT_EQ(runtimeErrorOf([&] { encoder.programProductTerm(16, 2, term({"late"}), fuses); }),
              "Signal 'late' has no physical UIM assignment");
    EXPECT_EQ(runtimeErrorOf([&] { encoder.programProductTerm(17, 2, term({"a"}), fuses); }),
              "Signal 'a' has no physical UIM assignment");
}

TEST_F(ATF1502ProductTerms, EmptyTermWritesOnlyItsRow) {
    encoder.programProductTerm(2, 1, term({}), fuses);
    // An empty term writes exactly the 96 fuses 480 to 575, all set to 1, in order.
    ASSERT_EQ(fuses.writes().size(), 96U);
    for (std::size_t i = 0; i < 96; ++i) {
        EXPECT_EQ(fuses.writes()[i].index, static_cast<std::int64_t>(480 + i));
        EXPECT_TRUE(fuses.writes()[i].value);
    }
}

TEST_F(ATF1502ProductTerms, LocationsOutsideTheArrayAreRefusedUntouched) {
    const struct {
        std::int32_t mc;
        std::int32_t pt;
        std::string message;
    } cases[] = {
        {33, 1, "Invalid product-term location: MC33 PT1"},
        {1, 0, "Invalid product-term location: MC1 PT0"},
        {0, 6, "Invalid product-term location: MC0 PT6"},
        {-2, 3, "Invalid product-term location: MC-2 PT3"},
    };
    // Both operations refuse every location with no write. Disabling uses a fixed message without
    // the location.
    for (const auto& c : cases) {
        EXPECT_EQ(runtimeErrorOf([&] { encoder.programProductTerm(c.mc, c.pt, term({"a"}), fuses); }), c.message);
        EXPECT_EQ(runtimeErrorOf([&] { encoder.disableProductTerm(c.mc, c.pt, fuses); }),
                  "Invalid product-term location while disabling PT");
    }
    EXPECT_TRUE(fuses.writes().empty());
}

TEST_F(ATF1502ProductTerms, DisablingClearsTheWholeRow) {
    for (std::uint64_t f = 0; f < 96; ++f) fuses.set(f, true);
    encoder.disableProductTerm(1, 5, fuses);
    // Reading 97 fuses also checks fuse 96, just past MC1 PT5's row, which was never set.
    EXPECT_EQ(fuseText(fuses, 0, 97), std::string(97, '0'));
    // Programming after disabling gives what programming alone gives.
    encoder.programProductTerm(1, 5, term({"b"}), fuses);
    EXPECT_EQ(fuseText(fuses, 0, 96), rowWithCleared({27}));
}

TEST_F(ATF1502ProductTerms, RepeatedAndOpposedLiterals) {
    // A repeated literal clears its column once.
    encoder.programProductTerm(3, 2, term({"a", "a"}), fuses);
    EXPECT_EQ(fuseText(fuses, rowOf(3, 2), 96), rowWithCleared({16}));
    // b and !b clear both columns 26 and 27. The term is written as given, not simplified.
    encoder.programProductTerm(3, 2, term({"b", "!b"}), fuses);
    EXPECT_EQ(fuseText(fuses, rowOf(3, 2), 96), rowWithCleared({26, 27}));
}

TEST_F(ATF1502ProductTerms, LiteralErrorsComeAfterTheLiteralsBeforeThem) {
    // UIM 81 lies outside the row's input columns. Literals before it are written, so the row is
    // left partly programmed.
    encoder.labAUims["wild"] = 81;
    EXPECT_EQ(runtimeErrorOf([&] { encoder.programProductTerm(2, 3, term({"!a", "b", "wild"}), fuses); }),
              "Invalid product-term input column for signal 'wild'");
    EXPECT_EQ(fuseText(fuses, rowOf(2, 3), 96), rowWithCleared({17, 27}));
    // b is cleared before the unmapped signal stops the call.
    EXPECT_EQ(runtimeErrorOf([&] { encoder.programProductTerm(2, 4, term({"b", "nobody"}), fuses); }),
              "Signal 'nobody' has no physical UIM assignment");
    EXPECT_EQ(fuseText(fuses, rowOf(2, 4), 96), rowWithCleared({27}));
}

}  // namespace
