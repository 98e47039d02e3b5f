// LAB input routing of the ATF1502 encoder: source names and UIM choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "atf15xx/atf1502_encoder.h"
#include "atf15xx/atf1502_encoder_fixtures.h"

namespace {

using namespace atf1502test;

// One LAB input as the tests feed it: a signal name, a package pin and a feedback source. A
// feedback source that names a macrocell wins over the pin, as the cases below show.
struct Input {
    std::string name;
    std::int32_t pin;
    std::int32_t feedbackSource;
};

// Builds the list in the given order. It fails the test, without stopping it, if any add is
// refused. Order matters, because routing takes inputs in list order and earlier inputs claim UIMs
// first.
LabInputList listOf(const std::vector<Input>& inputs) {
    LabInputList list;
    for (const Input& input : inputs) EXPECT_TRUE(list.add(input.name, input.pin, input.feedbackSource));
    return list;
}

// Feedback 601 to 632 names MC1_FB to MC32_FB, and 633 names nothing. Feedback 600 falls back to
// the pad of the pin, so pin 4 still gives M1_PAD. Pins with no pad (3, 10, 15, …) and pins 0, -1
// and 45 give the empty name.
TEST(ATF1502PhysicalSourceName, Plcc44) {
    const ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    const struct {
        std::int32_t pin;
        std::int32_t feedbackSource;
        std::string name;
    } cases[] = {
        {0, 601, "MC1_FB"},   {0, 632, "MC32_FB"}, {0, 633, ""},         {4, 600, "M1_PAD"},
        // Feedback wins over the pad of the same signal.
        {37, 621, "MC21_FB"}, {1, 0, "R_PAD"},     {2, 0, "C2_PAD"},     {43, 0, "C1_PAD"},
        {44, 0, "E1_PAD"},    {4, 0, "M1_PAD"},    {5, 0, "M2_PAD"},     {21, 0, "M16_PAD"},
        {41, 0, "M17_PAD"},   {36, 0, "M22_PAD"},  {24, 0, "M32_PAD"},   {7, 0, "M4_PAD"},
        {13, 0, "M9_PAD"},    {38, 0, "M20_PAD"},  {32, 0, "M25_PAD"},   {3, 0, ""},
        {10, 0, ""},          {15, 0, ""},         {22, 0, ""},          {23, 0, ""},
        {30, 0, ""},          {35, 0, ""},         {42, 0, ""},          {45, 0, ""},
        {0, 0, ""},           {-1, 0, ""},         {-4, 700, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encoder.physicalSourceName({"s", c.pin, c.feedbackSource, 0}), c.name)
            << "pin " << c.pin << " feedback " << c.feedbackSource;
    }
}

// TQFP44 pin t is the pad at PLCC44 pin t + 6 (mod 44): the names follow the
// pad, not the number.
TEST(ATF1502PhysicalSourceName, Tqfp44NamesThePadOfThePackagePin) {
    const ATF1502Encoder encoder(ATF1502Device("TQFP44"));
    // Each case is traced through the PLCC44 table. Pin 37 maps to 43, which is C1_PAD, and pin 1
    // maps to 7, which is M4_PAD. Pin 39 maps to 45 mod 44, which is 1 and gives R_PAD.
    const std::pair<std::int32_t, std::string> cases[] = {
        {12, "M13_PAD"}, {39, "R_PAD"},  {3, "M6_PAD"},  {37, "C1_PAD"}, {40, "C2_PAD"}, {38, "E1_PAD"},
        {42, "M1_PAD"},  {1, "M4_PAD"},  {43, "M2_PAD"}, {44, "M3_PAD"}, {35, "M17_PAD"},
        {4, ""},         {9, ""},        {41, ""},       {45, ""},
    };
    for (const auto& [pin, name] : cases) EXPECT_EQ(encoder.physicalSourceName({"s", pin, 0, 0}), name) << pin;
    // Feedback still wins over the pad of the package pin, as on PLCC44.
    EXPECT_EQ(encoder.physicalSourceName({"s", 12, 605, 0}), "MC5_FB");
}

TEST(ATF1502RouteLabInputs, WorkedExample) {
    const ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    ATF1502FuseMap fuses(16808);
    ATF1502UimMap uims;
    // Each input lands in a UIM whose five select bits get a single zero at the source's slot. For
    // a, M22_PAD is slot 1 of UIM 2, so the five bits read 01111 from 16710 on.
    encoder.routeLabInputs(listOf({{"a", 36, 0}, {"b", 0, 629}, {"q", 43, 0}}), uims, fuses);

    EXPECT_EQ(uims, (ATF1502UimMap{{"a", 2}, {"b", 12}, {"q", 18}}));
    EXPECT_EQ(fuseText(fuses, 16710, 5), "01111");  // M22_PAD, slot 1 of UIM 2
    EXPECT_EQ(fuseText(fuses, 16660, 5), "10111");  // MC29_FB, slot 2 of UIM 12
    EXPECT_EQ(fuseText(fuses, 16630, 5), "11110");  // C1_PAD, slot 5 of UIM 18
    // The recorded writes are exactly the zeroed fuses. For UIM 12 the zero is at offset 1, giving
    // 16661. For UIM 18 it is at offset 4, giving 16634.
    std::set<std::int64_t> written;
    for (const FuseWrite& write : fuses.writes()) written.insert(write.index);
    EXPECT_EQ(written, (std::set<std::int64_t>{16710, 16661, 16634}));
}

TEST(ATF1502RouteLabInputs, ListOrderDecides) {
    const ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    ATF1502FuseMap fuses(16808);
    ATF1502UimMap uims;
    // With b first, b takes UIM 2 at slot 2 and writes 10111 at 16710. That pushes a to UIM 16,
    // where M22_PAD is slot 1 and 01111 is written at 16640.
    encoder.routeLabInputs(listOf({{"b", 0, 629}, {"a", 36, 0}}), uims, fuses);
    EXPECT_EQ(uims, (ATF1502UimMap{{"b", 2}, {"a", 16}}));
    EXPECT_EQ(fuseText(fuses, 16710, 5), "10111");
    EXPECT_EQ(fuseText(fuses, 16640, 5), "01111");
}

TEST(ATF1502RouteLabInputs, EmptyListWritesNothing) {
    const ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    ATF1502FuseMap fuses(16808);
    ATF1502UimMap uims;
    encoder.routeLabInputs(LabInputList{}, uims, fuses);
    EXPECT_TRUE(uims.empty());
    EXPECT_TRUE(fuses.writes().empty());
}

TEST(ATF1502RouteLabInputs, UnnamedSourceIsRefusedBeforeItsEntry) {
    const ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    // Each bad input follows a good one: feedback 633, pad-less pin 10, and pin 0 with no
    // feedback. In every case a is already routed and its one fuse written when the error is
    // thrown.
    for (const Input& bad : {Input{"n", 0, 633}, Input{"n", 10, 0}, Input{"n", 0, 0}}) {
        ATF1502FuseMap fuses(16808);
        ATF1502UimMap uims;
        EXPECT_EQ(runtimeErrorOf([&] { encoder.routeLabInputs(listOf({{"a", 36, 0}, bad}), uims, fuses); }),
                  "Cannot identify physical source for signal 'n'");
        EXPECT_EQ(uims, (ATF1502UimMap{{"a", 2}}));
        EXPECT_EQ(fuses.writes().size(), 1U);
    }
}

// Three UIM pairs offer MC22_FB; each input takes one pair, so a fourth
// input of the same source finds none.
TEST(ATF1502RouteLabInputs, OneLabHoldsOneUimOfEachPair) {
    const ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    ATF1502FuseMap fuses(16808);
    ATF1502UimMap uims;
    const LabInputList list = listOf({{"u", 0, 622}, {"v", 0, 622}, {"w", 0, 622}, {"z", 0, 622}});
    EXPECT_EQ(runtimeErrorOf([&] { encoder.routeLabInputs(list, uims, fuses); }),
              "No UIM location can select source 'MC22_FB' for signal 'z'");
    // Each of u, v and w takes one UIM of a different pair.
    EXPECT_EQ(uims, (ATF1502UimMap{{"u", 52}, {"v", 54}, {"w", 58}}));
    // The partners 51, 53 and 57 keep all select bits at 1. Within one LAB, the partner of a used
    // UIM is left unselected.
    for (std::int32_t partner : {51, 53, 57}) EXPECT_EQ(selectBitsOf(fuses, partner), "11111") << partner;
}

// LAB A's UIM 2 carries M22_PAD. LAB B may share it for the same pad but
// must not select another source into it or its partner.
TEST(ATF1502RouteLabInputs, OtherLabKeepsItsSourcesAndSharesTheSamePad) {
    const ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    ATF1502FuseMap fuses(16808);
    ATF1502UimMap labA;
    ATF1502UimMap labB;
    encoder.routeLabInputs(listOf({{"a", 36, 0}}), labA, fuses);
    // Both calls share one fuse map. LAB B reuses UIM 2 for a, which already selects M22_PAD. b
    // goes to UIM 12 instead of UIM 2, where it went in ListOrderDecides.
    encoder.routeLabInputs(listOf({{"b", 0, 629}, {"a", 36, 0}}), labB, fuses);

    EXPECT_EQ(labA, (ATF1502UimMap{{"a", 2}}));
    EXPECT_EQ(labB, (ATF1502UimMap{{"b", 12}, {"a", 2}}));
    EXPECT_EQ(selectBitsOf(fuses, 2), "01111");
    // UIM 1, the partner of UIM 2, stays all ones even though two LABs use UIM 2.
    EXPECT_EQ(selectBitsOf(fuses, 1), "11111");
    EXPECT_EQ(selectBitsOf(fuses, 12), "10111");
}

TEST(ATF1502RouteLabInputs, ThePartnerOfAnotherLabsUimIsTakenToo) {
    const ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    ATF1502FuseMap fuses(16808);
    ATF1502UimMap labA;
    ATF1502UimMap labB;
    // C1_PAD first goes to UIM 2; MC16_FB would go to 2, then 16.
    encoder.routeLabInputs(listOf({{"clk", 43, 0}}), labA, fuses);
    encoder.routeLabInputs(listOf({{"m", 0, 616}}), labB, fuses);
    EXPECT_EQ(labA.at("clk"), 2);
    // UIM 2 already selects C1_PAD for LAB A, so MC16_FB cannot go there and takes UIM 16.
    EXPECT_EQ(labB.at("m"), 16);
    // No LAB selects into UIM 1, the partner of LAB A's UIM 2.
    EXPECT_EQ(selectBitsOf(fuses, 1), "11111");
}

}  // namespace
