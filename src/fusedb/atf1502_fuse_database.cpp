/*
 * Builds the ATF1502 option table by expanding its 55-entry catalogue with the shared builder over
 * a two-LAB geometry, giving one group per macrocell numbered 1 to 32, and answers lookups by
 * group number. Each catalogue row names up to three cells of a macrocell's 6 x 4 configuration
 * fuses and the state each must take; buildFuseOptionGroups turns those cells into absolute fuse
 * numbers for every macrocell. Several options share one cell, such as xor_invert and reset at (0,
 * 3), so an option's fuses are not exclusive to it. Unlike the ATF1504 build, no consistency check
 * runs on the result.
 */
#include "fusedb/atf1502_fuse_database.h"

#include <array>
#include <stdexcept>

#include "fusedb/option_catalogue.h"

namespace {

using fusedb::CatalogueOption;

// Options of every macrocell, in stored order: name, cells (row, slot), values.
constexpr std::array<CatalogueOption, 55> kCatalogue = {{
    {"slew_rate:fast",           {{3, 2}},                 {0}},
    {"slew_rate:slow",           {{3, 2}},                 {1}},
    {"output_driver:open_drain", {{2, 1}},                 {1}},
    {"output_driver:push_pull",  {{2, 1}},                 {0}},
    {"low_power:off",            {{2, 2}},                 {0}},
    {"low_power:on",             {{2, 2}},                 {1}},
    {"pt_power:off",             {{2, 3}},                 {1}},
    {"pt_power:on",              {{2, 3}},                 {0}},
    {"storage:dff",              {{4, 1}},                 {1}},
    {"storage:latch",            {{4, 1}},                 {0}},
    {"gclk_mux:GCLK1",           {{3, 0}, {3, 1}},         {1, 1}},
    {"gclk_mux:GCLK2",           {{3, 0}, {3, 1}},         {0, 0}},
    {"gclk_mux:GCLK3",           {{3, 0}, {3, 1}},         {1, 0}},
    {"pt4_func:ce",              {{3, 3}},                 {0}},
    {"pt4_func:clk",             {{3, 3}},                 {1}},
    {"gclr_mux:GCLR",            {{4, 3}},                 {0}},
    {"gclr_mux:GND",             {{4, 3}},                 {1}},
    {"pt5_func:as",              {{5, 2}},                 {1}},
    {"pt5_func:oe",              {{5, 2}},                 {0}},
    {"xor_a_mux:VCC_pt2",        {{1, 0}},                 {1}},
    {"xor_a_mux:sum",            {{1, 0}},                 {0}},
    {"cas_mux:GND",              {{1, 0}},                 {0}},
    {"cas_mux:sum",              {{1, 0}},                 {1}},
    {"xor_b_mux:VCC_pt12",       {{1, 3}},                 {0}},
    {"xor_b_mux:ff_qn",          {{1, 3}},                 {1}},
    {"pt2_mux:sum",              {{1, 2}},                 {0}},
    {"pt2_mux:xor",              {{1, 2}},                 {1}},
    {"pt3_mux:ar",               {{0, 1}},                 {1}},
    {"pt3_mux:sum",              {{0, 1}},                 {0}},
    {"pt4_mux:clk_ce",           {{0, 0}},                 {1}},
    {"pt4_mux:sum",              {{0, 0}},                 {0}},
    {"pt5_mux:as_oe",            {{0, 2}},                 {1}},
    {"pt5_mux:sum",              {{0, 2}},                 {0}},
    {"fb_mux:comb",              {{2, 0}},                 {1}},
    {"fb_mux:sync",              {{2, 0}},                 {0}},
    {"xor_invert:off",           {{0, 3}},                 {1}},
    {"xor_invert:on",            {{0, 3}},                 {0}},
    {"reset:GND",                {{0, 3}},                 {0}},
    {"reset:VCC",                {{0, 3}},                 {1}},
    {"oe_mux:GND",               {{5, 0}, {5, 1}, {5, 3}}, {0, 0, 0}},
    {"oe_mux:GOE1",              {{5, 0}, {5, 1}, {5, 3}}, {0, 0, 1}},
    {"oe_mux:GOE2",              {{5, 0}, {5, 1}, {5, 3}}, {1, 0, 0}},
    {"oe_mux:GOE3",              {{5, 0}, {5, 1}, {5, 3}}, {1, 0, 1}},
    {"oe_mux:GOE4",              {{5, 0}, {5, 1}, {5, 3}}, {0, 1, 0}},
    {"oe_mux:GOE5",              {{5, 0}, {5, 1}, {5, 3}}, {0, 1, 1}},
    {"oe_mux:GOE6",              {{5, 0}, {5, 1}, {5, 3}}, {1, 1, 0}},
    {"oe_mux:VCC_pt5",           {{5, 0}, {5, 1}, {5, 3}}, {1, 1, 1}},
    {"o_mux:comb",               {{4, 2}},                 {1}},
    {"o_mux:sync",               {{4, 2}},                 {0}},
    {"d_mux:comb",               {{4, 0}},                 {1}},
    {"d_mux:fast",               {{4, 0}},                 {0}},
    {"dfast_mux:pad",            {{4, 2}},                 {0}},
    {"dfast_mux:pt2",            {{4, 2}},                 {1}},
    {"pt1_mux:flb",              {{1, 1}},                 {1}},
    {"pt1_mux:sum",              {{1, 1}},                 {0}},
}};

// Six rows of 80 fuses per LAB; macrocells fill columns 16-79 from the middle outwards.
constexpr std::array<int, 2> kLabBases = {15360, 15840};
// Rows are 80 fuses apart, and macrocell index k uses the left pair 46 - 2k and the right pair 48
// + 2k. For macrocell 1, slew_rate:fast at cell (3, 2) lands on 15360 + 80 * 3 + 48 = 15648, while
// macrocell 16 reaches columns 16-17 and 78-79.
constexpr fusedb::FuseGeometry kGeometry = {kLabBases, 80, 46, -2, 48, 2};

// Equals 2 LABs x 16 macrocells, the same group count that buildFuseOptionGroups yields for this
// geometry.
constexpr int kGroupCount = 32;

// A linear search that returns the first group with that number, so with duplicate numbers the
// later groups are unreachable. The returned reference stays valid only while the vector is
// neither changed nor destroyed.
const FuseOptionGroup& findGroup(const std::vector<FuseOptionGroup>& groups, int number,
                                 const char* notFoundMessage) {
    for (const FuseOptionGroup& group : groups) {
        if (group.number == number) return group;
    }
    throw std::runtime_error(notFoundMessage);
}

}  // namespace

const FuseOptionGroup& ATF1502FuseDatabase::findMacrocellOptions(int macrocell) const {
    return findGroup(macrocells, macrocell, "Macrocell not found");
}

// A database from buildATF1502FuseDatabase never fills uims, so on such a database this throws
// "UIM not found" for every number.
const FuseOptionGroup& ATF1502FuseDatabase::findUimOptions(int uim) const {
    return findGroup(uims, uim, "UIM not found");
}

// Only macrocells is filled, with 32 groups of 55 options each, and the table is returned without
// any check.
ATF1502FuseDatabase buildATF1502FuseDatabase() {
    ATF1502FuseDatabase database;
    database.macrocells = fusedb::buildFuseOptionGroups(kCatalogue, kGeometry);
    return database;
}

std::vector<FuseOptionGroup> makeEmptyATF1502Groups() {
    std::vector<FuseOptionGroup> groups(kGroupCount);
    for (int i = 0; i < kGroupCount; ++i) {
        // Index i becomes number i, so if these groups are stored as a database's groups, lookups
        // succeed for 0 to 31 and throw for 32, the last macrocell number.
        groups[static_cast<std::size_t>(i)].number = i;
    }
    return groups;
}
