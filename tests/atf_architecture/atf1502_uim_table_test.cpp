/*
 * Checks the ATF1502 universal interconnect (UIM) table. The table has 80 locations, and each has
 * five select fuses and six sources, each source with a five-bit code. The table is stored with
 * the even UIMs first. The tests derive the later quarters from the first by renumbering
 * macrocells and swapping the dedicated input, so a miscopied row fails. atf1502UimSourceCode
 * looks up one source's fuses in one UIM. allocateATF1502Uim picks the next free UIM that offers a
 * source, preferring even UIMs. Both functions leave their outputs untouched when they fail.
 */
#include "atf_architecture/atf1502_uim_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Select bits as the fuse values read in rising fuse order, "01111" = slot 1.
std::string bitsText(const UimSelectBits& bits) {
    std::string text;
    // The codes checked below make slot 0 (GND1) all ones, and slot k clears bit k − 1, so slot 2
    // prints "10111".
    for (bool bit : bits) text += bit ? '1' : '0';
    return text;
}

std::vector<std::string> sourcesOf(std::int32_t uim) {
    std::vector<std::string> names;
    for (const UimSource& source : findATF1502Uim(uim).sources) names.emplace_back(source.name);
    return names;
}

// Macrocell number of "MC<n>_FB" or "M<n>_PAD"; 0 for other names.
int macrocellOf(const std::string& name) {
    // The MC test comes first because every feedback name also starts with M. std::stoi stops at
    // the underscore, so "MC29_FB" gives 29 and "M22_PAD" gives 22. Dedicated inputs and the GND
    // names give 0.
    if (name.rfind("MC", 0) == 0) return std::stoi(name.substr(2));
    if (name.rfind("M", 0) == 0 && name.find("_PAD") != std::string::npos) return std::stoi(name.substr(1));
    return 0;
}

std::string renumbered(const std::string& name, int number) {
    // Keeps the prefix and everything from the first underscore on, so renumbered("MC13_FB", 9) is
    // "MC9_FB".
    const std::size_t underscore = name.find('_');
    const std::string prefix = name.rfind("MC", 0) == 0 ? "MC" : "M";
    return prefix + std::to_string(number) + name.substr(underscore);
}

// Applies a macrocell renumbering and a swap of dedicated inputs to a UIM's
// source list.
std::vector<std::string> transformed(const std::vector<std::string>& names, int (*renumber)(int),
                                     const std::string& from, const std::string& to) {
    std::vector<std::string> out;
    for (const std::string& name : names) {
        const int n = macrocellOf(name);
        if (n != 0) {
            out.push_back(renumbered(name, renumber(n)));
        } else {
            // Names without a macrocell number pass through unchanged, except the one dedicated
            // input being swapped.
            out.push_back(name == from ? to : name);
        }
    }
    return out;
}

int lowerByFour(int n) { return n - 4; }
int mirrorToOtherLab(int n) {
    // Maps a macrocell to the mirrored position in the other LAB. For example, 5 gives 16 + 21 − 5
    // = 32, 8 gives 29, and 21 gives 0 + 21 − 5 = 16.
    const int position = (n - 1) % 16 + 1;
    const int otherLabBase = n <= 16 ? 16 : 0;
    return otherLabBase + 21 - position;
}

TEST(ATF1502UimTable, StoredOrderIsEvenUimsThenOdd) {
    ASSERT_EQ(atf1502UimTable.size(), 80U);
    for (std::size_t i = 0; i < 40; ++i) {
        // Index i holds UIM 2i + 2 and index 40 + i holds UIM 2i + 1, so UIM 2 sits at index 0 and
        // UIM 1 at index 40.
        EXPECT_EQ(atf1502UimTable[i].uim, static_cast<std::int32_t>(2 * i + 2)) << i;
        EXPECT_EQ(atf1502UimTable[40 + i].uim, static_cast<std::int32_t>(2 * i + 1)) << i;
    }
}

TEST(ATF1502UimTable, SelectGroupsTileTheUimBlockWithOneClearedFusePerSlot) {
    std::set<std::int32_t> fuses;
    for (const ATF1502UimLocation& location : atf1502UimTable) {
        SCOPED_TRACE(location.uim);
        // Each UIM owns five fuses, counting down from the top: UIM 1 starts at 16720 − 5 = 16715
        // and UIM 80 at 16320. The set therefore must end with exactly 400 distinct fuses spanning
        // 16320..16719, which proves the groups tile the block.
        EXPECT_EQ(location.firstSelectFuse, 16720 - 5 * location.uim);
        for (std::int32_t i = 0; i < 5; ++i) EXPECT_TRUE(fuses.insert(location.firstSelectFuse + i).second);
        EXPECT_EQ(location.sources[0].name, "GND1");
        const char* codes[] = {"11111", "01111", "10111", "11011", "11101", "11110"};
        for (std::size_t slot = 0; slot < 6; ++slot) {
            EXPECT_EQ(bitsText(location.sources[slot].selectBits), codes[slot]) << slot;
        }
    }
    EXPECT_EQ(*fuses.begin(), 16320);
    EXPECT_EQ(*fuses.rbegin(), 16719);
    EXPECT_EQ(fuses.size(), 400U);
    EXPECT_EQ(findATF1502Uim(1).firstSelectFuse, 16715);
    EXPECT_EQ(findATF1502Uim(2).firstSelectFuse, 16710);
    EXPECT_EQ(findATF1502Uim(80).firstSelectFuse, 16320);
}

// LAB B reads UIM 2j + 1 where LAB A reads UIM 2j + 2, so the two must offer
// the same sources with the same codes for neither LAB to lose a source.
TEST(ATF1502UimTable, PairsOfferTheSameSourcesWithTheSameCodes) {
    for (std::int32_t j = 0; j < 40; ++j) {
        SCOPED_TRACE(j);
        const std::int32_t odd = 2 * j + 1;
        const std::int32_t even = 2 * j + 2;
        EXPECT_EQ(sourcesOf(odd), sourcesOf(even));
        for (const UimSource& source : findATF1502Uim(even).sources) {
            std::int32_t oddFirst = 0;
            std::int32_t evenFirst = 0;
            UimSelectBits oddBits{};
            UimSelectBits evenBits{};
            ASSERT_TRUE(atf1502UimSourceCode(odd, source.name, oddFirst, oddBits)) << source.name;
            ASSERT_TRUE(atf1502UimSourceCode(even, source.name, evenFirst, evenBits)) << source.name;
            EXPECT_EQ(bitsText(oddBits), bitsText(evenBits)) << source.name;
            // The odd UIM's group sits five fuses above the even one's, because 16720 − 5(2j + 1)
            // = 16720 − 5(2j + 2) + 5.
            EXPECT_EQ(oddFirst, evenFirst + 5);
        }
    }
}

// The four quarters of the table are one quarter renumbered; a slip in
// transcribing any row breaks one of these.
TEST(ATF1502UimTable, QuartersFollowFromTheFirst) {
    for (std::int32_t u = 1; u <= 20; ++u) {
        SCOPED_TRACE(u);
        // Quarter two (UIMs 21–40) is quarter one with macrocells lowered by four and C1_PAD
        // replaced by E1_PAD. Quarter three mirrors quarter one into the other LAB, with R_PAD as
        // its dedicated input. Quarter four is quarter three lowered by four, with C2_PAD.
        EXPECT_EQ(sourcesOf(u + 20), transformed(sourcesOf(u), lowerByFour, "C1_PAD", "E1_PAD"));
        EXPECT_EQ(sourcesOf(u + 40), transformed(sourcesOf(u), mirrorToOtherLab, "C1_PAD", "R_PAD"));
        EXPECT_EQ(sourcesOf(u + 60), transformed(sourcesOf(u + 40), lowerByFour, "R_PAD", "C2_PAD"));
    }
}

TEST(ATF1502UimTable, EachQuarterReachesItsOwnMacrocells) {
    const struct {
        std::int32_t firstUim;
        std::set<int> feedbacks;
        std::set<int> pads;
        std::string dedicated;
    } quarters[] = {
        {1, {13, 14, 15, 16, 29, 30, 31, 32}, {5, 6, 7, 8, 21, 22, 23, 24}, "C1_PAD"},
        {21, {9, 10, 11, 12, 25, 26, 27, 28}, {1, 2, 3, 4, 17, 18, 19, 20}, "E1_PAD"},
        {41, {5, 6, 7, 8, 21, 22, 23, 24}, {13, 14, 15, 16, 29, 30, 31, 32}, "R_PAD"},
        {61, {1, 2, 3, 4, 17, 18, 19, 20}, {9, 10, 11, 12, 25, 26, 27, 28}, "C2_PAD"},
    };
    for (const auto& quarter : quarters) {
        for (std::int32_t uim = quarter.firstUim; uim < quarter.firstUim + 20; ++uim) {
            const std::vector<std::string> names = sourcesOf(uim);
            // Six distinct names per UIM means no source appears twice in one location.
            EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 6U) << uim;
            for (const std::string& name : names) {
                SCOPED_TRACE(std::to_string(uim) + " " + name);
                // Feedback names must come from the quarter's feedback set and pad names from its
                // pad set. Every other name must be one of the two grounds or the quarter's own
                // dedicated input.
                if (name.rfind("MC", 0) == 0) {
                    EXPECT_EQ(quarter.feedbacks.count(macrocellOf(name)), 1U);
                } else if (macrocellOf(name) != 0) {
                    EXPECT_EQ(quarter.pads.count(macrocellOf(name)), 1U);
                } else {
                    EXPECT_TRUE(name == "GND1" || name == "GND0" || name == quarter.dedicated);
                }
            }
        }
    }
}

TEST(ATF1502UimTable, HowManyUimsOfferEachSource) {
    std::map<std::string, int> offers;
    for (const ATF1502UimLocation& location : atf1502UimTable) {
        for (const UimSource& source : location.sources) ++offers[std::string(source.name)];
    }
    for (int n = 1; n <= 32; ++n) {
        // Feedbacks 9, 13, 20 and 24 are offered by only four UIMs; every other feedback is
        // offered by six, and every pad by four.
        const bool fewer = n == 9 || n == 13 || n == 20 || n == 24;
        EXPECT_EQ(offers["MC" + std::to_string(n) + "_FB"], fewer ? 4 : 6) << n;
        EXPECT_EQ(offers["M" + std::to_string(n) + "_PAD"], 4) << n;
    }
    for (const char* dedicated : {"R_PAD", "C1_PAD", "C2_PAD", "E1_PAD"}) EXPECT_EQ(offers[dedicated], 6);
    // GND1 is slot 0 of all 80 UIMs, while GND0 appears in 64 of them.
    EXPECT_EQ(offers["GND0"], 64);
    EXPECT_EQ(offers["GND1"], 80);
    // 32 feedbacks, 32 pads, 4 dedicated inputs and the two grounds make up every name in the
    // table.
    EXPECT_EQ(offers.size(), 32U + 32U + 4U + 2U);
}

TEST(ATF1502UimSourceCode, FindsTheCodeOfASourceInOneUim) {
    const struct {
        std::int32_t uim;
        std::string source;
        std::int32_t firstSelectFuse;
        std::string bits;
    } cases[] = {
        {2, "M22_PAD", 16710, "01111"},
        {1, "C1_PAD", 16715, "11110"},
        {80, "C2_PAD", 16320, "11110"},
        {12, "MC29_FB", 16660, "10111"},
        {45, "M32_PAD", 16495, "11101"},
        {61, "MC17_FB", 16415, "11011"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.uim) + " " + c.source);
        std::int32_t first = 0;
        UimSelectBits bits{};
        // The first fuse returned is the UIM's group start, for example 16720 − 60 = 16660 for UIM
        // 12. The bits returned are the source's slot code.
        ASSERT_TRUE(atf1502UimSourceCode(c.uim, c.source, first, bits));
        EXPECT_EQ(first, c.firstSelectFuse);
        EXPECT_EQ(bitsText(bits), c.bits);
    }
    for (std::int32_t uim = 1; uim <= 80; ++uim) {
        std::int32_t first = 0;
        UimSelectBits bits{};
        ASSERT_TRUE(atf1502UimSourceCode(uim, "GND1", first, bits)) << uim;
        EXPECT_EQ(first, 16720 - 5 * uim);
        EXPECT_EQ(bitsText(bits), "11111");
    }
}

TEST(ATF1502UimSourceCode, RefusesWithoutTouchingItsOutputs) {
    // Covers UIMs out of range, a source the UIM does not offer (MC1_FB in UIM 1), exact-match
    // failures from lower case, a trailing space or empty text, and "GND", which is only the start
    // of a real name.
    const std::pair<std::int32_t, std::string> cases[] = {
        {0, "GND1"}, {81, "GND1"},     {0, "M22_PAD"}, {1, "MC1_FB"}, {2, "m22_pad"},
        {2, "M22_PAD "}, {2, ""},      {-1, "GND1"},   {2, "GND"},
    };
    for (const auto& [uim, source] : cases) {
        std::int32_t first = -7;
        UimSelectBits bits = {false, true, false, true, false};
        EXPECT_FALSE(atf1502UimSourceCode(uim, source, first, bits)) << uim << " '" << source << "'";
        // The sentinel values show that a refused lookup writes neither output.
        EXPECT_EQ(first, -7);
        EXPECT_EQ(bitsText(bits), "01010");
    }
}

TEST(AllocateATF1502Uim, HandsOutEvenUimsOfEveryPairBeforeOddOnes) {
    const struct {
        std::vector<std::int32_t> used;
        std::int32_t uim;
        std::int32_t firstSelectFuse;
    } steps[] = {
        {{}, 2, 16710},
        {{2}, 16, 16640},
        {{2, 16}, 1, 16715},
        {{2, 16, 1}, 15, 16645},
        // Numbers outside 1..80 and repeats change nothing.
        {{0, 81, -5, 2, 2, 16, 16, 1000}, 1, 16715},
    };
    // M22_PAD is offered by UIMs 1, 2, 15 and 16. Evens are handed out in rising order first, then
    // odds, and once all four are used allocation fails.
    for (const auto& step : steps) {
        std::int32_t uim = 0;
        std::int32_t first = 0;
        UimSelectBits bits{};
        const std::vector<std::int32_t> before = step.used;
        ASSERT_TRUE(allocateATF1502Uim("M22_PAD", step.used, uim, first, bits));
        EXPECT_EQ(uim, step.uim);
        EXPECT_EQ(first, step.firstSelectFuse);
        EXPECT_EQ(bitsText(bits), "01111");
        EXPECT_EQ(step.used, before);
    }
    std::int32_t uim = -3;
    std::int32_t first = -4;
    UimSelectBits bits = {true, false, true, false, true};
    // With every UIM that offers M22_PAD already used, allocation fails and all three outputs keep
    // their sentinels.
    EXPECT_FALSE(allocateATF1502Uim("M22_PAD", {1, 2, 15, 16}, uim, first, bits));
    EXPECT_EQ(uim, -3);
    EXPECT_EQ(first, -4);
    EXPECT_EQ(bitsText(bits), "10101");
}

TEST(AllocateATF1502Uim, FirstChoiceOfEachSourceWithNothingUsed) {
    const struct {
        std::string source;
        std::int32_t uim;
        std::int32_t firstSelectFuse;
        std::string bits;
    } cases[] = {
        {"MC1_FB", 66, 16390, "01111"}, {"GND0", 2, 16710, "11101"},   {"GND1", 2, 16710, "11111"},
        {"C1_PAD", 2, 16710, "11110"},  {"E1_PAD", 22, 16610, "11110"}, {"R_PAD", 42, 16510, "11110"},
        {"C2_PAD", 62, 16410, "11110"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        std::int32_t uim = 0;
        std::int32_t first = 0;
        UimSelectBits bits{};
        // With nothing used, each source goes to its first UIM under the even-first order, and its
        // bits are its slot code. For example, GND0 sits in slot 4 of UIM 2 and so gives "11101".
        ASSERT_TRUE(allocateATF1502Uim(c.source, {}, uim, first, bits));
        EXPECT_EQ(uim, c.uim);
        EXPECT_EQ(first, c.firstSelectFuse);
        EXPECT_EQ(bitsText(bits), c.bits);
    }
}

TEST(CanRouteATF1502Source, EveryMacrocellAndDedicatedInputButNothingElse) {
    for (int n = 1; n <= 32; ++n) {
        EXPECT_TRUE(canRouteATF1502Source("MC" + std::to_string(n) + "_FB")) << n;
        EXPECT_TRUE(canRouteATF1502Source("M" + std::to_string(n) + "_PAD")) << n;
    }
    for (const char* name : {"R_PAD", "C1_PAD", "C2_PAD", "E1_PAD", "GND0", "GND1"}) {
        EXPECT_TRUE(canRouteATF1502Source(name)) << name;
    }
    // Names are matched exactly, so macrocell numbers 0 and 33, empty text, lower case and a
    // trailing space are all refused.
    for (const char* name : {"MC0_FB", "MC33_FB", "M0_PAD", "M33_PAD", "", "mc1_fb", "MC1_FB "}) {
        EXPECT_FALSE(canRouteATF1502Source(name)) << name;
    }
}

TEST(FindATF1502Uim, UnknownNumbersAreRefused) {
    EXPECT_EQ(findATF1502Uim(80).uim, 80);
    // Numbers outside 1..80 throw std::runtime_error instead of returning a location.
    for (std::int32_t uim : {0, 81, -1}) {
        try {
            findATF1502Uim(uim);
            ADD_FAILURE() << uim;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "UIM location not found");
        }
    }
}

}  // namespace
