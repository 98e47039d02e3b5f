// The transcribed source tables against the properties the device layouts
// state for them, so that a mistyped cell cannot pass for a routing fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "atf_layout.h"

namespace {

using atfcheck::AtfLayout;

// Source name -> the UIMs that can select it.
std::map<std::string, std::vector<std::int32_t>> carriers(const AtfLayout& layout) {
    std::map<std::string, std::vector<std::int32_t>> uimsOf;
    for (std::int32_t u = 1; u <= layout.uims; ++u) {
        for (const atfcheck::CodedSource& source : layout.uimSources(u)) {
            uimsOf[std::string(source.source)].push_back(u);
        }
    }
    return uimsOf;
}

TEST(AtfLayout, Atf1502UimTableHasItsStatedCounts) {
    const auto uimsOf = carriers(atfcheck::atf1502Layout());
    for (std::int32_t n = 1; n <= 32; ++n) {
        const bool fewer = n == 9 || n == 13 || n == 20 || n == 24;
        EXPECT_EQ(uimsOf.at("MC" + std::to_string(n) + "_FB").size(), fewer ? 4U : 6U) << n;
        EXPECT_EQ(uimsOf.at("M" + std::to_string(n) + "_PAD").size(), 4U) << n;
    }
    for (const char* pad : {"R_PAD", "C1_PAD", "C2_PAD", "E1_PAD"}) {
        EXPECT_EQ(uimsOf.at(pad).size(), 6U) << pad;
    }
    EXPECT_EQ(uimsOf.at("GND0").size(), 64U);
    EXPECT_EQ(uimsOf.size(), 32U + 32U + 4U + 1U);
    EXPECT_EQ(uimsOf.at("M22_PAD"), (std::vector<std::int32_t>{1, 2, 15, 16}));
}

// UIM u + 20 takes UIM u's sources with every macrocell lowered by 4 and
// C1_PAD replaced by E1_PAD; u + 40 mirrors them into the other LAB.
TEST(AtfLayout, Atf1502UimRowsKeepTheirMirrorRelations) {
    const AtfLayout& layout = atfcheck::atf1502Layout();
    auto shifted = [](const std::string& name, auto map, const std::string& from, const std::string& to) {
        if (name == from) {
            return to;
        }
        std::smatch m;
        if (std::regex_match(name, m, std::regex("(M|MC)([0-9]+)(_PAD|_FB)"))) {
            return m[1].str() + std::to_string(map(std::stoi(m[2].str()))) + m[3].str();
        }
        return name;
    };
    auto lower = [](int n) { return n - 4; };
    auto mirror = [](int n) {
        const int position = (n - 1) % 16 + 1;
        return (n <= 16 ? 16 : 0) + 21 - position;
    };
    for (std::int32_t u = 1; u <= 20; ++u) {
        const auto base = layout.uimSources(u);
        const auto plus20 = layout.uimSources(u + 20);
        const auto plus40 = layout.uimSources(u + 40);
        const auto plus60 = layout.uimSources(u + 60);
        for (std::size_t slot = 0; slot < base.size(); ++slot) {
            const std::string name(base[slot].source);
            EXPECT_EQ(std::string(plus20[slot].source), shifted(name, lower, "C1_PAD", "E1_PAD")) << u;
            const std::string mirrored = shifted(name, mirror, "C1_PAD", "R_PAD");
            EXPECT_EQ(std::string(plus40[slot].source), mirrored) << u;
            EXPECT_EQ(std::string(plus60[slot].source), shifted(mirrored, lower, "R_PAD", "C2_PAD")) << u;
        }
    }
}

TEST(AtfLayout, Atf1504UimTableHasItsStatedCarriers) {
    const auto uimsOf = carriers(atfcheck::atf1504Layout());
    for (std::int32_t n = 1; n <= 64; ++n) {
        EXPECT_EQ(uimsOf.at("MC" + std::to_string(n) + "_FB").size(), 12U) << n;
        EXPECT_EQ(uimsOf.at("M" + std::to_string(n) + "_PAD").size(), 8U) << n;
    }
    EXPECT_EQ(uimsOf.at("MC1_FB"), (std::vector<std::int32_t>{13, 15, 17, 19, 21, 23, 93, 95, 97, 99, 101, 103}));
    EXPECT_EQ(uimsOf.at("R_PAD"), (std::vector<std::int32_t>{65, 67, 73, 75, 77, 79, 145, 147, 153, 155, 157, 159}));
    for (const char* pad : {"C1_PAD", "C2_PAD", "E1_PAD"}) {
        EXPECT_EQ(uimsOf.at(pad).size(), 12U) << pad;
    }
    EXPECT_EQ(uimsOf.at("GND0").size(), 112U);
}

// Row 4k + 2 is row 4k + 1 with m -> ((m - 1) xor 59) + 1, C2 -> E1, R -> C1;
// row u + 40 is row u with m -> ((m - 1) xor 4) + 1, C2 -> R, E1 -> C1.
TEST(AtfLayout, Atf1504UimRowsKeepTheirMirrorRelations) {
    const AtfLayout& layout = atfcheck::atf1504Layout();
    auto mapped = [](const std::string& name, int mask, const std::map<std::string, std::string>& pads) {
        const auto pad = pads.find(name);
        if (pad != pads.end()) {
            return pad->second;
        }
        std::smatch m;
        if (std::regex_match(name, m, std::regex("(M|MC)([0-9]+)(_PAD|_FB)"))) {
            return m[1].str() + std::to_string(((std::stoi(m[2].str()) - 1) ^ mask) + 1) + m[3].str();
        }
        return name;
    };
    for (std::int32_t k = 0; k < 20; ++k) {
        const auto first = layout.uimSources(4 * k + 1);
        const auto second = layout.uimSources(4 * k + 2);
        for (std::size_t slot = 0; slot < 9; ++slot) {
            EXPECT_EQ(std::string(second[slot].source),
                      mapped(std::string(first[slot].source), 59, {{"C2_PAD", "E1_PAD"}, {"R_PAD", "C1_PAD"}}));
        }
    }
    for (std::int32_t u = 1; u <= 40; ++u) {
        const auto row = layout.uimSources(u);
        const auto far = layout.uimSources(u + 40);
        for (std::size_t slot = 0; slot < 9; ++slot) {
            EXPECT_EQ(std::string(far[slot].source),
                      mapped(std::string(row[slot].source), 4, {{"C2_PAD", "R_PAD"}, {"E1_PAD", "C1_PAD"}}));
        }
    }
}

// The UIMs that the rows of each LAB's first macrocell read, by column pair.
std::vector<std::int32_t> uimsRead(const AtfLayout& layout, std::initializer_list<std::int32_t> labFirstMacrocells) {
    std::vector<std::int32_t> seen;
    for (const std::int32_t mc : labFirstMacrocells) {
        for (std::int32_t pair = 0; pair < 40; ++pair) {
            seen.push_back(layout.uimOfColumnPair(mc, pair));
        }
    }
    return seen;
}

// Each LAB's 40 UIMs own the 40 column pairs of its rows one to one.
TEST(AtfLayout, Atf1504ColumnPairsBelongToOneUimOfTheLab) {
    const AtfLayout& layout = atfcheck::atf1504Layout();
    std::vector<std::int32_t> seen = uimsRead(layout, {1, 17, 33, 49});
    std::sort(seen.begin(), seen.end());
    for (std::int32_t u = 1; u <= 160; ++u) {
        EXPECT_EQ(seen[static_cast<std::size_t>(u - 1)], u);
    }
    EXPECT_EQ(layout.uimOfColumnPair(1, 0), 1);
    EXPECT_EQ(layout.uimOfColumnPair(1, 1), 4);
    EXPECT_EQ(layout.uimOfColumnPair(49, 39), 78);
}

// The two LABs read disjoint halves of the 80 UIMs: LAB A the even ones,
// LAB B the odd, both UIMs of a pair on the same column pair.
TEST(AtfLayout, Atf1502LabAReadsTheEvenUimsAndLabBTheOdd) {
    const AtfLayout& layout = atfcheck::atf1502Layout();
    std::vector<std::int32_t> seen = uimsRead(layout, {1, 17});
    std::sort(seen.begin(), seen.end());
    for (std::int32_t u = 1; u <= 80; ++u) {
        EXPECT_EQ(seen[static_cast<std::size_t>(u - 1)], u);
    }
    EXPECT_EQ(layout.uimOfColumnPair(1, 0), 2);
    EXPECT_EQ(layout.uimOfColumnPair(16, 12), 26);
    EXPECT_EQ(layout.uimOfColumnPair(17, 12), 25);
    EXPECT_EQ(layout.uimOfColumnPair(32, 39), 79);
}

}  // namespace
