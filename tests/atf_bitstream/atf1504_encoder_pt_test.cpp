/*
 * Tests programProductTerm and disableProductTerm against the fixture's own row and column layout.
 * Programming sets the row to all ones, then each literal clears the true or complemented column
 * of its UIM in the macrocell's LAB; disabling clears the whole row. An empty database is passed
 * throughout, and bad locations or unroutable literals throw.
 */
#include <gtest/gtest.h>

#include <vector>

#include "atf_bitstream/atf1504_encoder.h"
#include "atf_bitstream/atf1504_encoder_fixture.h"

namespace {

using namespace atf1504test;

// Empty database: the product-term calls are exercised with no option data at all.
const ATF1504FuseDatabase kNoDatabase;

// A and B in LAB A on UIMs 1 and 4 (columns 16/17 and 18/19), and in LAB B
// on UIMs 85 and 88 (columns 20/21 and 22/23).
struct TwoLabChip {
    ATF1504Chip chip{ATF1504Device("PLCC84")};
    TwoLabChip() {
        addInput(chip, ATF1502LAB::A, "A", 0, 605, 1);
        addInput(chip, ATF1502LAB::A, "B", 0, 606, 4);
        addInput(chip, ATF1502LAB::B, "A", 0, 605, 85);
        addInput(chip, ATF1502LAB::B, "B", 0, 606, 88);
    }
};

// Lists the absolute indices of the cleared fuses in the 96-column row that starts at row.
std::vector<int> zerosInRow(const ATF1504FuseMap& fuses, int row) {
    std::vector<int> zeros;
    for (int fuse = row; fuse < row + 96; ++fuse) {
        if (!fuses.get(fuse)) zeros.push_back(fuse);
    }
    return zeros;
}

TEST(ATF1504ProductTermProgramming, TermConnectsTheColumnsOfItsUims) {
    const TwoLabChip fixture;
    const ProductTerm term = {on("A"), off("B")};

    ATF1504FuseMap fuses(kATF1504FuseCount);
    ATF1504Encoder::programProductTerm(kNoDatabase, fixture.chip, 1, 1, term, fuses);
    // ptRow(1, 1) is 7200: block A starts at 0, pair 0 lies 960 * 7 = 6720 in, and macrocell 1's
    // PT1 starts 480 into the pair. A clears true column 16 and !B clears complemented column 19.
    EXPECT_EQ(zerosInRow(fuses, 7200), (std::vector<int>{7216, 7219}));
    // The whole row is set first, ascending, then one column cleared per literal.
    std::vector<Write> expected;
    for (int fuse = 7200; fuse < 7296; ++fuse) expected.emplace_back(fuse, true);
    expected.emplace_back(7216, false);
    expected.emplace_back(7219, false);
    EXPECT_EQ(writesOf(fuses), expected);

    // Macrocell 17 reads LAB B's inputs.
    ATF1504FuseMap labB(kATF1504FuseCount);
    // ptRow(17, 1) = 7680 + 6720 + 480 = 14880. LAB B's UIMs 85 and 88 put A at column 20 and !B
    // at 23, and the log holds 96 sets plus two clears.
    ATF1504Encoder::programProductTerm(kNoDatabase, fixture.chip, 17, 1, term, labB);
    EXPECT_EQ(zerosInRow(labB, 14880), (std::vector<int>{14900, 14903}));
    EXPECT_EQ(labB.writes().size(), 98u);
}

// The expected count is 96 plus one per distinct cleared column, so a repeated literal adds one
// clear to the log. An empty term leaves the row all ones, which reads as constant true.
TEST(ATF1504ProductTermProgramming, SpecialTermShapes) {
    const TwoLabChip fixture;
    const struct {
        const char* what;
        ProductTerm term;
        std::vector<int> zeros;
    } cases[] = {
        {"empty term is constant true", {}, {}},
        {"one literal twice", {on("B"), on("B")}, {7218}},
        {"both forms of a signal", {on("A"), off("A")}, {7216, 7217}},
        {"literal order does not matter", {off("B"), on("A")}, {7216, 7219}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ATF1504FuseMap fuses(kATF1504FuseCount);
        ATF1504Encoder::programProductTerm(kNoDatabase, fixture.chip, 1, 1, c.term, fuses);
        EXPECT_EQ(zerosInRow(fuses, 7200), c.zeros);
        EXPECT_EQ(fuses.writes().size(), 96 + c.zeros.size());
    }
}

TEST(ATF1504ProductTermProgramming, ReprogrammingLeavesOnlyTheLastTerm) {
    const TwoLabChip fixture;
    ATF1504FuseMap fuses(kATF1504FuseCount);
    // ptRow(2, 5) is 6720, because macrocell 2 counts down and its PT5 starts the pair. The second
    // call sets the row to ones again, erasing A's column 16, and clears only column 19 for !B.
    ATF1504Encoder::programProductTerm(kNoDatabase, fixture.chip, 2, 5, {on("A")}, fuses);
    ATF1504Encoder::programProductTerm(kNoDatabase, fixture.chip, 2, 5, {off("B")}, fuses);
    EXPECT_EQ(zerosInRow(fuses, 6720), (std::vector<int>{6720 + 19}));
}

TEST(ATF1504ProductTermProgramming, DisableClearsTheWholeRow) {
    const TwoLabChip fixture;
    ATF1504FuseMap fuses(kATF1504FuseCount);
    // ptRow(16, 5) is row 0, still all zero in a fresh map, so disabling it logs no write.
    ATF1504Encoder::disableProductTerm(kNoDatabase, 16, 5, fuses);
    EXPECT_TRUE(fuses.writes().empty()) << "a fresh map is already switched off";

    ATF1504Encoder::programProductTerm(kNoDatabase, fixture.chip, 16, 5, {on("A")}, fuses);
    ATF1504Encoder::disableProductTerm(kNoDatabase, 16, 5, fuses);
    EXPECT_EQ(zerosInRow(fuses, 0).size(), 96u);
    EXPECT_FALSE(fuses.get(96)) << "next row untouched";
}

TEST(ATF1504ProductTermProgramming, LiteralWithoutUim) {
    ATF1504Chip chip{ATF1504Device("PLCC84")};
    addInput(chip, ATF1502LAB::A, "A", 0, 605, 1);
    // unrouted has UIM 0, onlyInB is routed only in LAB B, nowhere is in no list, and lowercase a
    // does not match A, so each of these fails for macrocell 1.
    addInput(chip, ATF1502LAB::A, "unrouted", 0, 606, 0);
    addInput(chip, ATF1502LAB::B, "onlyInB", 0, 607, 85);
    for (const char* signal : {"unrouted", "onlyInB", "nowhere", "a"}) {
        SCOPED_TRACE(signal);
        ATF1504FuseMap fuses(kATF1504FuseCount);
        const ProductTerm term = {on("A"), off(signal)};
        EXPECT_TRUE(raises([&] { ATF1504Encoder::programProductTerm(kNoDatabase, chip, 1, 1, term, fuses); },
                           std::string("No ATF1504 UIM assignment for signal: ") + signal));
        // Nothing is rolled back: the row keeps its ones and the earlier literal.
        EXPECT_EQ(zerosInRow(fuses, 7200), (std::vector<int>{7216}));
    }
}

TEST(ATF1504ProductTermProgramming, LocationOutsideTheArray) {
    const TwoLabChip fixture;
    // Macrocells run 1..64 and product terms 1..5; each pair here falls outside that range, and
    // both functions throw before writing anything.
    const std::pair<int, int> places[] = {{0, 1}, {65, 1}, {1, 0}, {1, 6}, {-1, 3}};
    for (auto [mc, pt] : places) {
        SCOPED_TRACE(std::to_string(mc) + " PT" + std::to_string(pt));
        ATF1504FuseMap fuses(kATF1504FuseCount);
        EXPECT_TRUE(raises([&] { ATF1504Encoder::programProductTerm(kNoDatabase, fixture.chip, mc, pt, {}, fuses); },
                           "Invalid ATF1504 product-term location"));
        EXPECT_TRUE(raises([&] { ATF1504Encoder::disableProductTerm(kNoDatabase, mc, pt, fuses); },
                           "Invalid ATF1504 product term while disabling"));
        EXPECT_TRUE(fuses.writes().empty());
    }
}

}  // namespace
