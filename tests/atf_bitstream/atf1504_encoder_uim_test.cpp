/*
 * Tests ATF1504Encoder::routeLabInputs alone, with an empty database. Each UIM has a nine-fuse
 * multiplexer starting at 32640 that is programmed one-cold: all nine fuses are set and the chosen
 * slot is cleared. Sources are named from an entry's feedback number or from its pin's pad in the
 * chip's package. LABs are processed A to D, and within a LAB in the order the inputs were added.
 * A bad entry throws, keeping the writes made before it and skipping all entries after it.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "atf_bitstream/atf1504_encoder.h"
#include "atf_bitstream/atf1504_encoder_fixture.h"

namespace {

using namespace atf1504test;

// Default-constructed and empty. Routing in these cases succeeds without any database entries.
const ATF1504FuseDatabase kNoDatabase;

TEST(ATF1504UimProgramming, ChipWithoutInputsWritesNothing) {
    const ATF1504Chip chip{ATF1504Device("PLCC84")};
    ATF1504FuseMap fuses(kATF1504FuseCount);
    ATF1504Encoder::routeLabInputs(kNoDatabase, chip, fuses);
    EXPECT_TRUE(fuses.writes().empty());
    // With no inputs, every multiplexer fuse keeps its baseline of 1.
    for (int fuse = 32640; fuse <= 34079; ++fuse) ASSERT_TRUE(fuses.get(fuse)) << fuse;
}

TEST(ATF1504UimProgramming, SelectsTheSourceOneCold) {
    ATF1504Chip chip{ATF1504Device("PLCC84")};
    // 602 names MC2_FB, which UIM 1 offers on slot 1.
    addInput(chip, ATF1502LAB::A, "x", 0, 602, 1);  // MC2_FB, slot 1 of UIM 1
    ATF1504FuseMap fuses(kATF1504FuseCount);
    // Spoil the multiplexer so that all nine fuses have to be written.
    for (int fuse = 32640; fuse <= 32648; ++fuse) fuses.set(fuse, false);
    const std::size_t before = fuses.writes().size();

    ATF1504Encoder::routeLabInputs(kNoDatabase, chip, fuses);
    // The nine fuses of UIM 1 (32640 + 9 × 0 + slot) are set, then slot 1 at 32641 is cleared.
    std::vector<Write> expected;
    for (int fuse = 32640; fuse <= 32648; ++fuse) expected.emplace_back(fuse, true);
    expected.emplace_back(32641, false);
    const std::vector<Write> log = writesOf(fuses);
    EXPECT_EQ(std::vector<Write>(log.begin() + static_cast<std::ptrdiff_t>(before), log.end()), expected);
    // 32649 is the first fuse of UIM 2, which has no input.
    EXPECT_TRUE(fuses.get(32649)) << "UIM 2 untouched";
}

// The source name comes from the entry's feedback or pin in the chip's package.
TEST(ATF1504UimProgramming, NamesSourcesByFeedbackPadOrDedicatedInput) {
    // A nonzero feedbackSource names MCn_FB whatever the pin. Otherwise the pin's pad name in the
    // given package decides the slot.
    const struct {
        const char* package;
        int pin;
        int feedbackSource;
        int uim;
        int slot;
        const char* source;
    } cases[] = {
        {"PLCC84", 41, 617, 49, 2, "MC17_FB, although macrocell 17 has pin 41"},
        {"PLCC84", 84, 0, 28, 8, "E1_PAD"},
        {"PLCC84", 1, 0, 65, 8, "R_PAD"},
        {"PLCC84", 2, 0, 25, 8, "C2_PAD"},
        {"PLCC84", 83, 0, 68, 8, "C1_PAD"},
        {"PLCC84", 4, 0, 61, 2, "M16_PAD"},
        {"PLCC44", 44, 0, 36, 8, "E1_PAD"},
        {"PLCC44", 41, 0, 41, 7, "M64_PAD, the pin of global clock 3"},
        {"TQFP44", 38, 0, 40, 8, "E1_PAD"},
        {"TQFP44", 2, 0, 44, 7, "M5_PAD"},
        {"TQFP100", 89, 0, 73, 8, "R_PAD"},
        {"TQFP100", 90, 0, 33, 8, "C2_PAD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.package) + " " + c.source);
        ATF1504Chip chip{ATF1504Device(c.package)};
        addInput(chip, ATF1502LAB::A, "s", c.pin, c.feedbackSource, c.uim);
        ATF1504FuseMap fuses(kATF1504FuseCount);
        ATF1504Encoder::routeLabInputs(kNoDatabase, chip, fuses);
        // Exactly one write is logged, because the baseline already holds 1 on the eight
        // unselected fuses.
        EXPECT_EQ(writesOf(fuses), (std::vector<Write>{{uimMuxFuse(c.uim, c.slot), false}}));
    }
}

// Inputs are added D, C, B, A but written A, B, C, D. Within LAB A, a2 is written before a1, so
// order follows insertion, not UIM number.
TEST(ATF1504UimProgramming, LabsInOrderAThenBThenCThenD) {
    ATF1504Chip chip{ATF1504Device("PLCC84")};
    addInput(chip, ATF1502LAB::D, "d", 0, 602, 3);    // MC2_FB, UIM 3 slot 1
    addInput(chip, ATF1502LAB::C, "c", 0, 602, 83);   // UIM 83 slot 1
    addInput(chip, ATF1502LAB::B, "b", 0, 602, 81);   // UIM 81 slot 1
    addInput(chip, ATF1502LAB::A, "a2", 0, 603, 13);  // MC3_FB, UIM 13 slot 1
    addInput(chip, ATF1502LAB::A, "a1", 0, 602, 1);   // UIM 1 slot 1
    ATF1504FuseMap fuses(kATF1504FuseCount);
    ATF1504Encoder::routeLabInputs(kNoDatabase, chip, fuses);
    EXPECT_EQ(writesOf(fuses), (std::vector<Write>{{uimMuxFuse(13, 1), false},
                                                   {uimMuxFuse(1, 1), false},
                                                   {uimMuxFuse(81, 1), false},
                                                   {uimMuxFuse(83, 1), false},
                                                   {uimMuxFuse(3, 1), false}}));
}

// Any entry whose source cannot be named, or whose UIM is 0 or negative, gets the "lacks physical
// UIM" message. A named source on a UIM that does not offer it gets the "cannot select source"
// message.
TEST(ATF1504UimProgramming, Refusals) {
    const struct {
        const char* what;
        int pin;
        int feedbackSource;
        int uim;
        std::string message;
    } cases[] = {
        {"not routed", 0, 602, 0, "ATF1504 signal lacks physical UIM: sig"},
        {"negative UIM", 0, 602, -3, "ATF1504 signal lacks physical UIM: sig"},
        {"no feedback and no pin", 0, 0, 1, "ATF1504 signal lacks physical UIM: sig"},
        {"pin that is no pad", 3, 0, 1, "ATF1504 signal lacks physical UIM: sig"},
        {"feedback number outside the chip", 0, 665, 1, "ATF1504 signal lacks physical UIM: sig"},
        {"UIM without the source", 0, 602, 4, "ATF1504 UIM cannot select source: MC2_FB"},
        {"UIM above 160", 0, 602, 161, "ATF1504 UIM cannot select source: MC2_FB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ATF1504Chip chip{ATF1504Device("PLCC84")};
        // A valid entry before the bad one, and a LAB B entry after it. Together they show where
        // the refusal stops the writing.
        addInput(chip, ATF1502LAB::A, "first", 0, 603, 5);  // MC3_FB, UIM 5 slot 1
        addInput(chip, ATF1502LAB::A, "sig", c.pin, c.feedbackSource, c.uim);
        addInput(chip, ATF1502LAB::B, "later", 0, 602, 81);
        ATF1504FuseMap fuses(kATF1504FuseCount);
        EXPECT_TRUE(raises([&] { ATF1504Encoder::routeLabInputs(kNoDatabase, chip, fuses); }, c.message));
        // The entry before stays written; nothing after it is.
        EXPECT_EQ(writesOf(fuses), (std::vector<Write>{{uimMuxFuse(5, 1), false}}));
    }
}

}  // namespace
