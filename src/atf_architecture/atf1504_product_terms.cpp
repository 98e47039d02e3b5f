/*
 * Works out the fuse address of every product-term row and the column of every UIM line within a
 * row, then checks that layout against the LAB block table. A macrocell's number selects its LAB
 * block. Its position within the LAB then picks a 960-fuse pair and one of two offset lists. The
 * column depends only on the UIM number. The self-tests mark fuses and columns in flag vectors and
 * demand coverage that is both exact and free of overlap.
 */
#include "atf_architecture/atf1504_product_terms.h"

#include <vector>

#include "atf_architecture/atf1504_uim_table.h"
#include "devices/atf1504_device.h"

namespace {

constexpr int kBlockFuses = 7680;
constexpr int kPairFuses = 960;
constexpr int kLastPair = 7;
constexpr int kMacrocellColumns = 16;

const ATF1504LabBlock* blockOfLab(ATF1502LAB lab) {
    for (const ATF1504LabBlock& block : atf1504LabBlocks) {
        if (block.lab == lab) return &block;
    }
    return nullptr;
}

const ATF1504LabBlock* blockOfMacrocell(int mc) {
    for (const ATF1504LabBlock& block : atf1504LabBlocks) {
        if (mc >= block.firstMacrocell && mc <= block.lastMacrocell) return &block;
    }
    return nullptr;
}

// This uses the UIM table's membership tests, so the columns checked belong to the same 40 UIMs
// that routing assigns to this LAB.
bool isUimOf(ATF1502LAB lab, int uim) {
    switch (lab) {
        case ATF1502LAB::A: return isATF1504LabAUim(uim);
        case ATF1502LAB::B: return isATF1504LabBUim(uim);
        case ATF1502LAB::C: return isATF1504LabCUim(uim);
        case ATF1502LAB::D: return isATF1504LabDUim(uim);
    }
    return false;
}

// Marks every fuse of the LAB's 80 rows; false when a row leaves the block or
// overlaps another.
bool tileBlock(const ATF1504LabBlock& block, atf1504::ProductTermRowFunction row) {
    // There is one flag per fuse of the block, indexed from the block's first fuse.
    std::vector<bool> marks(kBlockFuses, false);
    for (int mc = block.firstMacrocell; mc <= block.lastMacrocell; ++mc) {
        for (int pt = 1; pt <= 5; ++pt) {
            const int first = row(mc, pt);
            // A row must start inside the block, and its 96th fuse must not pass the block's last
            // fuse, which is 7679 past its first.
            if (first == -1 || first < block.firstFuse) return false;
            if (first + kATF1504ProductTermRowFuses - 1 > block.firstFuse + kBlockFuses - 1) return false;
            for (int fuse = first; fuse < first + kATF1504ProductTermRowFuses; ++fuse) {
                if (marks[fuse - block.firstFuse]) return false;
                marks[fuse - block.firstFuse] = true;
            }
        }
    }
    // Without overlap, 80 rows of 96 fuses fill all 7680 fuses only if every fuse is marked, so
    // any gap fails.
    for (bool marked : marks) {
        if (!marked) return false;
    }
    return true;
}

bool coverColumns(const ATF1504LabBlock& block, atf1504::ProductTermColumnFunction column) {
    std::vector<bool> marks(kATF1504ProductTermRowFuses, false);
    // Columns 0 to 15 belong to the 16 macrocell positions, one per macrocell of the LAB.
    for (int mc = block.firstMacrocell; mc <= block.lastMacrocell; ++mc) marks[(mc - 1) % kMacrocellColumns] = true;
    const auto inRow = [](int c) { return c >= 0 && c < kATF1504ProductTermRowFuses; };
    for (int uim = 1; uim <= kATF1504UimCount; ++uim) {
        if (!isUimOf(block.lab, uim)) continue;
        const int trueColumn = column(uim, false);
        const int complementColumn = column(uim, true);
        if (!inRow(trueColumn) || !inRow(complementColumn)) return false;
        // A UIM column that lands on a macrocell column or on another UIM's column fails.
        if (marks[trueColumn] || marks[complementColumn]) return false;
        marks[trueColumn] = true;
        marks[complementColumn] = true;
    }
    for (bool marked : marks) {
        if (!marked) return false;
    }
    return true;
}

}  // namespace

int atf1504ProductTermRow(int mc, int pt) {
    const ATF1504LabBlock* block = blockOfMacrocell(mc);
    if (block == nullptr || pt < 1 || pt > 5) return -1;
    const int position = atf1504LabPosition(mc);
    // The LAB's first pair sits at the top of its block.
    const int pairFirst = block->firstFuse + kPairFuses * (kLastPair - position / 2);
    // Positions 0 and 1 share pair 7, the top 960 fuses. For mc 1 (LAB A, position 0), PT1 is 0 +
    // 6720 + 480 = 7200. For mc 2 (position 1), PT1 is 6720 + 384 = 7104.
    const auto& offsets = position % 2 == 0 ? atf1504EvenPositionTermOffsets : atf1504OddPositionTermOffsets;
    return pairFirst + offsets[pt - 1];
}

int atf1504ProductTermColumn(int uim, bool negated) {
    if (uim < 1 || uim > kATF1504UimCount) return -1;
    // Groups repeat every 80 UIMs, so UIM 81 uses UIM 1's columns. Within a group of four, odd
    // UIMs take the first column pair and even UIMs the second: UIM 1 gives 16 and 17, UIM 4 gives
    // 18 and 19.
    const int group = ((uim - 1) % 80) / 4;
    const int evenUim = uim % 2 == 0 ? 1 : 0;
    return 16 + 4 * group + 2 * evenUim + (negated ? 1 : 0);
}

int atf1504LabPosition(int mc) {
    if (mc < 1 || mc > ATF1504Device::kMacrocellCount) return -1;
    // Each LAB holds 16 consecutive macrocells, so this is the place within the LAB; for example,
    // mc 49 is position 0 of LAB D.
    return (mc - 1) % kMacrocellColumns;
}

bool checkATF1504LabProductTerms(ATF1502LAB lab) {
    return atf1504::checkLabProductTerms(lab, atf1504ProductTermRow, atf1504ProductTermColumn);
}

namespace atf1504 {

bool checkLabProductTerms(ATF1502LAB lab, ProductTermRowFunction row, ProductTermColumnFunction column) {
    const ATF1504LabBlock* block = blockOfLab(lab);
    // A LAB value missing from the block table fails instead of being checked.
    if (block == nullptr) return false;
    // The column test runs only once the rows tile the block.
    return tileBlock(*block, row) && coverColumns(*block, column);
}

}  // namespace atf1504
