/*
 * Expands a catalogue into absolute fuse numbers. fuseOf maps one cell of one macrocell through
 * the geometry, makeOption turns a catalogue row into a FuseOption sorted by fuse, and
 * buildFuseOptionGroups repeats this for every macrocell.
 */
#include "fusedb/option_catalogue.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace fusedb {
namespace {

constexpr int kMacrocellsPerLab = 16;

int fuseOf(const FuseGeometry& geometry, int macrocell, CatalogueCell cell) {
    const int lab = (macrocell - 1) / kMacrocellsPerLab;
    const int k = (macrocell - 1) % kMacrocellsPerLab;
    // On the ATF1504 geometry, macrocell 2 (k = 1) has the left pair 18, so gclk_mux:GCLK3 at (3,
    // 0) and (3, 1) gives 30720 + 480 + 19 = 31219 and 31218.
    const int pairColumn = cell.slot < 2 ? geometry.leftPairColumn + geometry.leftPairStep * k
                                         : geometry.rightPairColumn + geometry.rightPairStep * k;
    // An odd index swaps the two columns of each pair.
    const int column = pairColumn + ((cell.slot % 2) ^ (k % 2));
    return geometry.labBases[static_cast<std::size_t>(lab)] + geometry.rowStride * cell.row + column;
}

FuseOption makeOption(const FuseGeometry& geometry, int macrocell, const CatalogueOption& entry) {
    std::vector<std::pair<int, bool>> settings;
    // Stops at the first cell with a negative row; cells left out of a catalogue entry keep row -1
    // from CatalogueCell's default.
    for (std::size_t i = 0; i < std::size(entry.cells) && entry.cells[i].row >= 0; ++i) {
        settings.emplace_back(fuseOf(geometry, macrocell, entry.cells[i]), entry.values[i]);
    }
    // Pairs sort by fuse and carry each value along, so the GCLK3 example becomes fuses 31218,
    // 31219 with values 1, 0.
    std::sort(settings.begin(), settings.end());

    FuseOption option;
    option.name = std::string(entry.name);
    for (const auto& [fuse, value] : settings) {
        option.fuses.push_back(fuse);
        option.values.push_back(value);
    }
    return option;
}

}  // namespace

std::vector<FuseOptionGroup> buildFuseOptionGroups(std::span<const CatalogueOption> catalogue,
                                                   const FuseGeometry& geometry) {
    const int macrocellCount = static_cast<int>(geometry.labBases.size()) * kMacrocellsPerLab;
    std::vector<FuseOptionGroup> groups;
    groups.reserve(static_cast<std::size_t>(macrocellCount));
    for (int macrocell = 1; macrocell <= macrocellCount; ++macrocell) {
        FuseOptionGroup group;
        group.number = macrocell;
        group.options.reserve(catalogue.size());
        for (const CatalogueOption& entry : catalogue) {
            group.options.push_back(makeOption(geometry, macrocell, entry));
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

}  // namespace fusedb
