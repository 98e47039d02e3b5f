/*
 * Builds the ATF1504 option table from a 55-entry catalogue, placed by a four-LAB geometry into 64
 * macrocell groups, then runs the self-check before handing the table out, so a mistake in either
 * the table or the geometry fails at build time. Lookups walk the vector linearly by group number,
 * so they work whatever the order, and throw std::out_of_range with messages that name the
 * macrocell as MC followed by its number. The catalogue covers all 24 cells of the 6 x 4 block.
 * Some cells are shared: xor_a_mux and cas_mux share (1, 1), xor_invert and reset share (0, 2),
 * and dfast_mux and o_mux share (4, 3).
 */
#include "fusedb/atf1504_fuse_database.h"

#include <array>
#include <stdexcept>

#include "fusedb/atf1504_self_check.h"
#include "fusedb/option_catalogue.h"

namespace {

using fusedb::CatalogueOption;

// Options of every macrocell, in stored order: name, cells (row, slot), values.
constexpr std::array<CatalogueOption, 55> kCatalogue = {{
    {"pt_power:off",             {{2, 2}},                 {1}},
    {"pt_power:on",              {{2, 2}},                 {0}},
    {"pt1_mux:flb",              {{1, 0}},                 {1}},
    {"pt1_mux:sum",              {{1, 0}},                 {0}},
    {"pt2_mux:sum",              {{1, 3}},                 {0}},
    {"pt2_mux:xor",              {{1, 3}},                 {1}},
    {"pt3_mux:ar",               {{0, 0}},                 {1}},
    {"pt3_mux:sum",              {{0, 0}},                 {0}},
    {"gclr_mux:GCLR",            {{4, 2}},                 {0}},
    {"gclr_mux:GND",             {{4, 2}},                 {1}},
    {"pt4_mux:clk_ce",           {{0, 1}},                 {1}},
    {"pt4_mux:sum",              {{0, 1}},                 {0}},
    {"pt4_func:ce",              {{3, 2}},                 {0}},
    {"pt4_func:clk",             {{3, 2}},                 {1}},
    {"gclk_mux:GCLK1",           {{3, 0}, {3, 1}},         {1, 1}},
    {"gclk_mux:GCLK2",           {{3, 0}, {3, 1}},         {0, 0}},
    {"gclk_mux:GCLK3",           {{3, 0}, {3, 1}},         {0, 1}},
    {"pt5_mux:as_oe",            {{0, 3}},                 {1}},
    {"pt5_mux:sum",              {{0, 3}},                 {0}},
    {"pt5_func:as",              {{5, 3}},                 {1}},
    {"pt5_func:oe",              {{5, 3}},                 {0}},
    {"xor_a_mux:VCC_pt2",        {{1, 1}},                 {1}},
    {"xor_a_mux:sum",            {{1, 1}},                 {0}},
    {"xor_b_mux:VCC_pt12",       {{1, 2}},                 {0}},
    {"xor_b_mux:ff_qn",          {{1, 2}},                 {1}},
    {"cas_mux:GND",              {{1, 1}},                 {0}},
    {"cas_mux:sum",              {{1, 1}},                 {1}},
    {"xor_invert:off",           {{0, 2}},                 {1}},
    {"xor_invert:on",            {{0, 2}},                 {0}},
    {"d_mux:comb",               {{4, 1}},                 {1}},
    {"d_mux:fast",               {{4, 1}},                 {0}},
    {"dfast_mux:pad",            {{4, 3}},                 {0}},
    {"dfast_mux:pt2",            {{4, 3}},                 {1}},
    {"storage:dff",              {{4, 0}},                 {1}},
    {"storage:latch",            {{4, 0}},                 {0}},
    {"reset:GND",                {{0, 2}},                 {0}},
    {"reset:VCC",                {{0, 2}},                 {1}},
    {"fb_mux:comb",              {{2, 1}},                 {1}},
    {"fb_mux:sync",              {{2, 1}},                 {0}},
    {"o_mux:comb",               {{4, 3}},                 {1}},
    {"o_mux:sync",               {{4, 3}},                 {0}},
    {"oe_mux:GND",               {{5, 0}, {5, 1}, {5, 2}}, {0, 0, 0}},
    {"oe_mux:GOE1",              {{5, 0}, {5, 1}, {5, 2}}, {0, 0, 1}},
    {"oe_mux:GOE2",              {{5, 0}, {5, 1}, {5, 2}}, {0, 1, 0}},
    {"oe_mux:GOE3",              {{5, 0}, {5, 1}, {5, 2}}, {0, 1, 1}},
    {"oe_mux:GOE4",              {{5, 0}, {5, 1}, {5, 2}}, {1, 0, 0}},
    {"oe_mux:GOE5",              {{5, 0}, {5, 1}, {5, 2}}, {1, 0, 1}},
    {"oe_mux:GOE6",              {{5, 0}, {5, 1}, {5, 2}}, {1, 1, 0}},
    {"oe_mux:VCC_pt5",           {{5, 0}, {5, 1}, {5, 2}}, {1, 1, 1}},
    {"slew_rate:fast",           {{3, 3}},                 {0}},
    {"slew_rate:slow",           {{3, 3}},                 {1}},
    {"output_driver:open_drain", {{2, 0}},                 {1}},
    {"output_driver:push_pull",  {{2, 0}},                 {0}},
    {"low_power:off",            {{2, 3}},                 {0}},
    {"low_power:on",             {{2, 3}},                 {1}},
}};

// Two blocks of six 160-fuse rows; each LAB owns one half of every row of a
// block. LAB D takes the first half of the second block, so C lies above D.
constexpr std::array<int, 4> kLabBases = {30720, 30800, 31760, 31680};
// Rows are 160 fuses apart, and index k uses the left pair 16 + 2k and the right pair 78 - 2k.
// Macrocell 17, index 0 of LAB B, puts pt_power:off at (2, 2) on 30800 + 320 + 78 = 31198. The
// layout spans 30720 to 32639, the range that the self-check enforces: LAB C's last fuse is 31760
// + 160 * 5 + 79 = 32639.
constexpr fusedb::FuseGeometry kGeometry = {kLabBases, 160, 16, 2, 78, -2};

std::string macrocellNotFoundMessage(int macrocell) {
    // For macrocell 65 this reads "No ATF1504 fuse data for MC65".
    return "No ATF1504 fuse data for MC" + std::to_string(macrocell);
}

std::string optionNotFoundMessage(const std::string& name, int macrocell) {
    return "No ATF1504 fuse option '" + name + "' for MC" + std::to_string(macrocell);
}

}  // namespace

ATF1504FuseDatabase buildATF1504FuseDatabase() {
    ATF1504FuseDatabase database = fusedb::buildFuseOptionGroups(kCatalogue, kGeometry);
    // Throws std::logic_error at the first inconsistency, so an unchecked table is never returned.
    fusedb::checkATF1504FuseDatabase(database);
    return database;
}

const FuseOptionGroup& findATF1504MacrocellOptions(const ATF1504FuseDatabase& database, int macrocell) {
    // The first match wins, and the returned reference lives only as long as the database vector
    // is unchanged.
    for (const FuseOptionGroup& group : database) {
        if (group.number == macrocell) return group;
    }
    throw std::out_of_range(macrocellNotFoundMessage(macrocell));
}

const FuseOption& findFuseOption(const ATF1504FuseDatabase& database, int macrocell,
                                 const std::string& name) {
    // An unknown macrocell throws from the group lookup before any name is compared.
    const FuseOptionGroup& group = findATF1504MacrocellOptions(database, macrocell);
    for (const FuseOption& option : group.options) {
        // Names must match exactly, including the part after the colon, as in "oe_mux:GOE1".
        if (option.name == name) return option;
    }
    throw std::out_of_range(optionNotFoundMessage(name, macrocell));
}
