// What the ATF1502 and ATF1504 option tables share: a catalogue of options
// given as cells of a macrocell's 6 x 4 configuration fuses, and a geometry
// that places those cells in the fuse map. Internal to the fuse databases.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "fusedb/fuse_option.h"

namespace fusedb {

// A macrocell's configuration fuse at row 0-5, slot 0-3; row -1 marks an unused entry.
struct CatalogueCell {
    int row = -1;
    int slot = -1;
};

// One catalogue row: the option's name, its cells and each cell's value.
struct CatalogueOption {
    std::string_view name;
    CatalogueCell cells[3];
    bool values[3];
};

// Where a device keeps its macrocells' configuration fuses. A LAB holds 16
// macrocells; macrocell index k of its LAB owns the column pair
// leftPairColumn + leftPairStep * k for slots 0 and 1 and the pair
// rightPairColumn + rightPairStep * k for slots 2 and 3.
struct FuseGeometry {
    std::span<const int> labBases;  // fuse of row 0, column 0 of each LAB
    int rowStride;                  // fuses from one row of a LAB to the next
    int leftPairColumn;
    int leftPairStep;
    int rightPairColumn;
    int rightPairStep;
};

// The groups of macrocells 1 to 16 * LAB count, each holding the whole
// catalogue in its order with every option's fuses in ascending order.
std::vector<FuseOptionGroup> buildFuseOptionGroups(std::span<const CatalogueOption> catalogue,
                                                   const FuseGeometry& geometry);

}  // namespace fusedb
