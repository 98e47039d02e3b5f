// LAB input routing of the ATF1502 encoder: source names and UIM choice.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "atf_bitstream/atf1502_encoder.h"
#include "atf_bitstream/atf1502_encoder_fixtures.h"

namespace {

using namespace atf1502test;

struct Input {
    std::string name;
    std::int32_t pin;
    std::int32_t feedbackSource;
};

LabInputList listOf(const std::vector<Input>& inputs) {
    LabInputList list;
    for (const Input& input : inputs) EXPECT_TRUE(list.add(input.name, input.pin, input.feedbackSource));
    return list;
}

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
    const std::pair<std::int32_t, std::string> cases[] = {
        {12, "M13_PAD"}, {39, "R_PAD"},  {3, "M6_PAD"},  {37, "C1_PAD"}, {40, "C2_PAD"}, {38, "E1_PAD"},
        {42, "M1_PAD"},  {1, "M4_PAD"},  {43, "M2_PAD"}, {44, "M3_PAD"}, {35, "M17_PAD"},
        {4, ""},         {9, ""},        {41, ""},       {45, ""},
    };
    for (const auto& [pin, name] : cases) EXPECT_EQ(encoder.physicalSourceName({"s", pin, 0, 0}), name) << pin;
    EXPECT_EQ(encoder.physicalSourceName({"s", 12, 605, 0}), "MC5_FB");
}

// The worked example in both LABs: LAB A takes the first even UIM that offers
// each source, LAB B the first odd one, and each writes only its own UIMs.
TEST(ATF1502RouteLabInputs, WorkedExampleInEachLab) {
    const struct {
        ATF1502LAB lab;
        ATF1502UimMap uims;
        std::vector<std::pair<std::int32_t, std::string>> selects;  // first select fuse, its five values
        std::set<std::int64_t> written;
    } cases[] = {
        {ATF1502LAB::A,
         {{"a", 2}, {"b", 12}, {"q", 18}},
         {{16710, "01111"}, {16660, "10111"}, {16630, "11110"}},
         {16710, 16661, 16634}},
        {ATF1502LAB::B,
         {{"a", 1}, {"b", 11}, {"q", 17}},
         {{16715, "01111"}, {16665, "10111"}, {16635, "11110"}},
         {16715, 16666, 16639}},
    };
    const ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.lab));
        ATF1502FuseMap fuses(16808);
        ATF1502UimMap uims;
        encoder.routeLabInputs(c.lab, listOf({{"a", 36, 0}, {"b", 0, 629}, {"q", 43, 0}}), uims, fuses);
        EXPECT_EQ(uims, c.uims);
        for (const auto& [first, bits] : c.selects) EXPECT_EQ(fuseText(fuses, first, 5), bits) << first;
        std::set<std::int64_t> written;
        for (const FuseWrite& write : fuses.writes()) written.insert(write.index);
        EXPECT_EQ(written, c.written);
    }
}

TEST(ATF1502RouteLabInputs, ListOrderDecides) {
    const ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    const struct {
        ATF1502LAB lab;
        ATF1502UimMap uims;
    } cases[] = {
        {ATF1502LAB::A, {{"b", 2}, {"a", 16}}},
        {ATF1502LAB::B, {{"b", 1}, {"a", 15}}},
    };
    for (const auto& c : cases) {
        ATF1502FuseMap fuses(16808);
        ATF1502UimMap uims;
        encoder.routeLabInputs(c.lab, listOf({{"b", 0, 629}, {"a", 36, 0}}), uims, fuses);
        EXPECT_EQ(uims, c.uims);
        EXPECT_EQ(selectBitsOf(fuses, c.uims.at("b")), "10111");
        EXPECT_EQ(selectBitsOf(fuses, c.uims.at("a")), "01111");
    }
}

TEST(ATF1502RouteLabInputs, EmptyListWritesNothing) {
    const ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    for (const ATF1502LAB lab : {ATF1502LAB::A, ATF1502LAB::B}) {
        ATF1502FuseMap fuses(16808);
        ATF1502UimMap uims;
        encoder.routeLabInputs(lab, LabInputList{}, uims, fuses);
        EXPECT_TRUE(uims.empty());
        EXPECT_TRUE(fuses.writes().empty());
    }
}

TEST(ATF1502RouteLabInputs, UnnamedSourceIsRefusedBeforeItsEntry) {
    const ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    for (const Input& bad : {Input{"n", 0, 633}, Input{"n", 10, 0}, Input{"n", 0, 0}}) {
        ATF1502FuseMap fuses(16808);
        ATF1502UimMap uims;
        EXPECT_EQ(runtimeErrorOf([&] {
                      encoder.routeLabInputs(ATF1502LAB::A, listOf({{"a", 36, 0}, bad}), uims, fuses);
                  }),
                  "Cannot identify physical source for signal 'n'");
        EXPECT_EQ(uims, (ATF1502UimMap{{"a", 2}}));
        EXPECT_EQ(fuses.writes().size(), 1U);
    }
}

// Six UIMs offer MC22_FB, three to each LAB; a fourth input of that source
// finds none, and nothing is written for it.
TEST(ATF1502RouteLabInputs, EachLabReachesASourceOnlyThroughItsOwnUims) {
    const ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    const struct {
        ATF1502LAB lab;
        ATF1502UimMap uims;
    } cases[] = {
        {ATF1502LAB::A, {{"u", 52}, {"v", 54}, {"w", 58}}},
        {ATF1502LAB::B, {{"u", 51}, {"v", 53}, {"w", 57}}},
    };
    for (const auto& c : cases) {
        ATF1502FuseMap fuses(16808);
        ATF1502UimMap uims;
        const LabInputList list = listOf({{"u", 0, 622}, {"v", 0, 622}, {"w", 0, 622}, {"z", 0, 622}});
        EXPECT_EQ(runtimeErrorOf([&] { encoder.routeLabInputs(c.lab, list, uims, fuses); }),
                  "No UIM location can select source 'MC22_FB' for signal 'z'");
        EXPECT_EQ(uims, c.uims);
        EXPECT_EQ(fuses.writes().size(), 3U);
    }
}

// The two UIMs of a pair belong to different LABs, so each LAB routes as if
// the other were empty: LAB B's routing on a map that LAB A has written gives
// what it gives on a new map, and the two UIMs of pair 0 hold different
// sources.
TEST(ATF1502RouteLabInputs, TheOtherLabsUimsDoNotMatter) {
    const ATF1502Encoder encoder(ATF1502Device("PLCC44"));
    const LabInputList labAList = listOf({{"clk", 43, 0}, {"a", 36, 0}});
    const LabInputList labBList = listOf({{"m", 0, 616}, {"a", 36, 0}});

    ATF1502FuseMap alone(16808);
    ATF1502UimMap labBAlone;
    encoder.routeLabInputs(ATF1502LAB::B, labBList, labBAlone, alone);

    ATF1502FuseMap fuses(16808);
    ATF1502UimMap labA;
    ATF1502UimMap labB;
    encoder.routeLabInputs(ATF1502LAB::A, labAList, labA, fuses);
    encoder.routeLabInputs(ATF1502LAB::B, labBList, labB, fuses);

    EXPECT_EQ(labA, (ATF1502UimMap{{"clk", 2}, {"a", 16}}));
    EXPECT_EQ(labB, (ATF1502UimMap{{"m", 1}, {"a", 15}}));
    EXPECT_EQ(labB, labBAlone);
    EXPECT_EQ(selectBitsOf(fuses, 2), "11110");   // C1_PAD
    EXPECT_EQ(selectBitsOf(fuses, 1), "11011");   // MC16_FB
    EXPECT_EQ(selectBitsOf(fuses, 16), "01111");  // M22_PAD
    EXPECT_EQ(selectBitsOf(fuses, 15), "01111");  // M22_PAD
}

}  // namespace
