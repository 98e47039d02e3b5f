// Which of PT1..PT5 an ATF1502 macrocell's terms land on.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "atf_bitstream/atf1502_encoder.h"
#include "atf_bitstream/atf1502_encoder_fixtures.h"

namespace {

using namespace atf1502test;

// Cleared columns of a row whose first 16 columns are 1; nullopt for a row
// of all 0 (switched off).
using Row = std::optional<std::set<int>>;
// An all-zero row, which is how a switched-off term reads.
const Row kOff = std::nullopt;

// Reads the 96 fuses of the given macrocell and PT. An all-0 row becomes kOff; otherwise the
// result is the set of columns holding 0. With the fixture preset to 1, an untouched row reads as
// an empty set, and term a reads as {16}.
Row rowState(const ATF1502FuseMap& fuses, std::int32_t mc, std::int32_t pt) {
    const std::string text = fuseText(fuses, rowOf(mc, pt), 96);
    if (text == std::string(96, '0')) return kOff;
    std::set<int> cleared;
    for (int column = 0; column < 96; ++column) {
        if (text[static_cast<std::size_t>(column)] == '0') cleared.insert(column);
    }
    return cleared;
}

// Each signal's true column: a (UIM 2) 16, b (UIM 12) 27, c (UIM 5) 20,
// d (UIM 7) 23, e (UIM 9) 24, f (UIM 14) 28.
const std::set<int> A = {16}, B = {27}, C = {20}, D = {23}, E = {24}, F = {28}, NOT_A = {17};

class ATF1502EncodeMacrocell : public ::testing::Test {
protected:
    // Both LABs get the same UIM map, so a literal lands on the same column whichever LAB the
    // macrocell is in.
    ATF1502EncodeMacrocell() : encoder(ATF1502Device("PLCC44")), fuses(16808) {
        const ATF1502UimMap uims = {{"a", 2}, {"b", 12}, {"c", 5}, {"d", 7}, {"e", 9}, {"f", 14}};
        encoder.labAUims = uims;
        encoder.labBUims = uims;
        // Rows start at 1 so that a disabled row shows.
        for (std::uint64_t f = 0; f < 15360; ++f) fuses.set(f, true);
        // The log size after presetting, so tests can check that a refusal adds no write.
        logBefore = fuses.writes().size();
    }

    // The five rows of one macrocell, PT1 first.
    std::array<Row, 5> rows(std::int32_t mc) const {
        return {rowState(fuses, mc, 1), rowState(fuses, mc, 2), rowState(fuses, mc, 3), rowState(fuses, mc, 4),
                rowState(fuses, mc, 5)};
    }

    std::string encodeError(const ATF15xxMacrocell& mc) {
        return runtimeErrorOf([&] { encoder.encodeMacrocell(mc, fuses); });
    }

    ATF1502Encoder encoder;
    ATF1502FuseMap fuses;
    std::size_t logBefore = 0;
};

// All five rows are cleared to 0. MC5 PT1 and MC7 PT5 still read all 1, so the writes stay inside
// MC6's rows.
TEST_F(ATF1502EncodeMacrocell, EmptyMacrocellSwitchesEveryTermOff) {
    const ATF15xxMacrocell mc(6, 9);
    encoder.encodeMacrocell(mc, fuses);
    EXPECT_EQ(rows(6), (std::array<Row, 5>{kOff, kOff, kOff, kOff, kOff}));
    EXPECT_EQ(rowState(fuses, 5, 1), std::set<int>{});  // the neighbours stay
    EXPECT_EQ(rowState(fuses, 7, 5), std::set<int>{});
}

TEST_F(ATF1502EncodeMacrocell, DataTermsFillTheFreeTermsFromPtOne) {
    ATF15xxMacrocell five(3, 6);
    five.setInUse(true);
    for (const char* s : {"a", "b", "c", "d", "e"}) ASSERT_TRUE(five.tryAddSumTerm(term({s})));
    encoder.encodeMacrocell(five, fuses);
    // With no special term, five sum terms fill PT1 to PT5 in the order they were added.
    EXPECT_EQ(rows(3), (std::array<Row, 5>{A, B, C, D, E}));

    // The XOR operand keeps PT2; the sum terms skip it.
    ATF15xxMacrocell xorMc(18, 40);
    xorMc.setInUse(true);
    // The XOR flag reserves PT2 for f. The four sum terms take PT1, PT3, PT4 and PT5.
    xorMc.hasXorTerm = true;
    xorMc.xorTerm = term({"f"});
    for (const char* s : {"a", "b", "c", "d"}) ASSERT_TRUE(xorMc.tryAddSumTerm(term({s})));
    encoder.encodeMacrocell(xorMc, fuses);
    EXPECT_EQ(rows(18), (std::array<Row, 5>{A, F, B, C, D}));
}

TEST_F(ATF1502EncodeMacrocell, SpecialTermsTakeTheirOwnRows) {
    ATF15xxMacrocell mc(1, 4);
    mc.setInUse(true);
    mc.setRegistered(true);
    ASSERT_TRUE(mc.tryAddSumTerm(term({"!a"})));
    mc.hasXorTerm = true;
    mc.xorTerm = term({"b"});
    mc.setResetSource(ResetSource::PRODUCT);
    mc.hasResetTerm = true;
    mc.resetTerm = term({"c"});
    mc.setClockControlTerm(term({"d"}));
    mc.setOutputEnable(OutputEnable::PRODUCT);
    mc.setOeTerm(term({"e"}));
    encoder.encodeMacrocell(mc, fuses);
    // Sum on PT1 (!a is column 17), XOR on PT2, reset on PT3, clock control on PT4 and output
    // enable on PT5.
    EXPECT_EQ(rows(1), (std::array<Row, 5>{NOT_A, B, C, D, E}));

    ATF15xxMacrocell preset(2, 5);
    preset.setInUse(true);
    preset.setRegistered(true);
    preset.setClockSource(ClockSource::GCLK1);
    preset.setPresetTerm(term({"f"}));
    encoder.encodeMacrocell(preset, fuses);
    // With no sum term, only PT5 holds the preset term, and the other four rows are switched off.
    EXPECT_EQ(rows(2), (std::array<Row, 5>{kOff, kOff, kOff, kOff, F}));

    ATF15xxMacrocell oeOnly(8, 12);
    oeOnly.setInUse(true);
    oeOnly.setOutputEnable(OutputEnable::PRODUCT);
    // An empty OE term gives PT5 with every column 1, which differs from the switched-off rows
    // around it.
    oeOnly.setOeTerm(term({}));
    encoder.encodeMacrocell(oeOnly, fuses);
    EXPECT_EQ(rows(8), (std::array<Row, 5>{kOff, kOff, kOff, kOff, std::set<int>{}}));
}

TEST_F(ATF1502EncodeMacrocell, CascadeSupplierProgramsItsLentTerms) {
    ATF15xxMacrocell mc(7, 11);
    // MC7 is not in use and lends two terms to MC8. They take PT1 (a and b, columns 16 and 27) and
    // PT2, and the remaining rows are switched off.
    ASSERT_TRUE(mc.tryAddCascadeTerm(term({"a", "b"}), 8));
    ASSERT_TRUE(mc.tryAddCascadeTerm(term({"c"}), 8));
    encoder.encodeMacrocell(mc, fuses);
    EXPECT_EQ(rows(7), (std::array<Row, 5>{std::set<int>{16, 27}, C, kOff, kOff, kOff}));
}

TEST_F(ATF1502EncodeMacrocell, TooManyDataTermsForTheFreeRows) {
    const std::string message = "MC3 has more local logic terms than its dedicated control terms permit";
    ATF15xxMacrocell xorFive(3, 6);
    // These macrocells are not set in use, yet five sum terms plus any one special term is still
    // refused.
    for (const char* s : {"a", "b", "c", "d", "e"}) ASSERT_TRUE(xorFive.tryAddSumTerm(term({s})));
    xorFive.hasXorTerm = true;
    EXPECT_EQ(encodeError(xorFive), message);

    ATF15xxMacrocell oeFive(3, 6);
    for (const char* s : {"a", "b", "c", "d", "e"}) ASSERT_TRUE(oeFive.tryAddSumTerm(term({s})));
    oeFive.setOeTerm(term({"f"}));
    EXPECT_EQ(encodeError(oeFive), message);

    ATF15xxMacrocell presetFive(3, 6);
    for (const char* s : {"a", "b", "c", "d", "e"}) ASSERT_TRUE(presetFive.tryAddSumTerm(term({s})));
    presetFive.setPresetTerm(term({"f"}));
    EXPECT_EQ(encodeError(presetFive), message);

    // Four special terms leave PT1 alone.
    ATF15xxMacrocell crowded(3, 6);
    // XOR, reset, clock control and OE take PT2 to PT5, which leaves only PT1, so two sum terms
    // are one too many.
    for (const char* s : {"a", "b"}) ASSERT_TRUE(crowded.tryAddSumTerm(term({s})));
    crowded.hasXorTerm = true;
    crowded.hasResetTerm = true;
    crowded.setClockControlTerm(term({"d"}));
    crowded.setOeTerm(term({"e"}));
    EXPECT_EQ(encodeError(crowded), message);
    // None of the four refusals wrote anything.
    EXPECT_EQ(fuses.writes().size(), logBefore);  // refused before any write
}

TEST_F(ATF1502EncodeMacrocell, RefusalsInTheirOrder) {
    const struct {
        std::string what;
        std::function<void(ATF15xxMacrocell&)> setup;
        std::string message;
    } cases[] = {
        {"supplier with its own sum terms",
         [](ATF15xxMacrocell& mc) {
             ASSERT_TRUE(mc.tryAddSumTerm(term({"a"})));
             ASSERT_TRUE(mc.tryAddCascadeTerm(term({"b"}), 12));
         },
         "MC11 cannot supply cascade terms while also implementing its own output"},
        {"supplier in use, with OE and preset terms",
         [](ATF15xxMacrocell& mc) {
             // This case also has both OE and preset terms. The supplier message wins, so the
             // supplier check runs before the PT5 conflict.
             ASSERT_TRUE(mc.tryAddCascadeTerm(term({"b"}), 12));
             mc.setInUse(true);
             mc.setOeTerm(term({"c"}));
             mc.setPresetTerm(term({"d"}));
         },
         "MC11 cannot supply cascade terms while also implementing its own output"},
        {"terms for two owners",
         [](ATF15xxMacrocell& mc) {
             ASSERT_TRUE(mc.tryAddCascadeTerm(term({"a"}), 8));
             ASSERT_TRUE(mc.tryAddCascadeTerm(term({"b"}), 8));
             // Terms owned by MC8 and MC9 together are refused.
             ASSERT_TRUE(mc.tryAddCascadeTerm(term({"c"}), 9));
         },
         "MC11 contains cascade terms for more than one output"},
        {"OE and preset terms",
         [](ATF15xxMacrocell& mc) {
             mc.setInUse(true);
             ASSERT_TRUE(mc.tryAddSumTerm(term({"a"})));
             mc.setOeTerm(term({"c"}));
             mc.setPresetTerm(term({"d"}));
         },
         "MC11 cannot use OE PRODUCT and PRESET PRODUCT together because both require PT5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ATF15xxMacrocell mc(11, 16);
        c.setup(mc);
        EXPECT_EQ(encodeError(mc), c.message);
    }
    // No case in the list wrote a fuse.
    EXPECT_EQ(fuses.writes().size(), logBefore);
}

TEST_F(ATF1502EncodeMacrocell, LiteralWithoutUimStopsTheMacrocell) {
    ATF15xxMacrocell mc(21, 37);
    mc.setInUse(true);
    ASSERT_TRUE(mc.tryAddSumTerm(term({"a"})));
    ASSERT_TRUE(mc.tryAddSumTerm(term({"ghost"})));
    // PT1 has already been written with a before ghost fails. The row is left as written.
    EXPECT_EQ(encodeError(mc), "Signal 'ghost' has no physical UIM assignment");
    EXPECT_EQ(rowState(fuses, 21, 1), A);
}

}  // namespace
