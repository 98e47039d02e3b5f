/*
 * Answers which LAB owns a UIM line, where its nine multiplexer fuses lie, and which fuse selects
 * a named source, all from the header's 40-row source table. A UIM's row is found through an index
 * built at compile time. Its nine fuses start at 32640 + 9*(uim-1). The self-tests check
 * multiplexer placement and entry counts against the expanded 1440-entry table, first for each LAB
 * and then over the whole UIM region.
 */
#include "atf_architecture/atf1504_uim_table.h"

#include <vector>

#include "atf_architecture/atf1504_fuse_layout.h"

namespace {

constexpr int kMuxFuses = 9;

// Row of atf1504UimRows that each UIM carries, so that a lookup compares at
// most nine names.
constexpr std::array<int, kATF1504UimCount + 1> kRowOfUim = [] {
    std::array<int, kATF1504UimCount + 1> rowOf{};
    // Index 0 names no UIM and stays -1.
    for (int& row : rowOf) row = -1;
    for (std::size_t row = 0; row < atf1504UimRows.size(); ++row) {
        const ATF1504UimRow& r = atf1504UimRows[row];
        // Each row lists one UIM per LAB, so the first row maps UIMs 1, 81, 83 and 3 to row 0.
        for (int uim : {r.uimA, r.uimB, r.uimC, r.uimD}) rowOf[uim] = static_cast<int>(row);
    }
    return rowOf;
}();

bool inRange(int uim) { return uim >= 1 && uim <= kATF1504UimCount; }

// Bit 1 of the number splits each group of four between two LABs.
bool bit1Set(int uim) { return (uim & 2) != 0; }

struct LabWindow {
    bool (*member)(int uim);
    int firstFuse;
    int lastFuse;
};

LabWindow windowOf(ATF1502LAB lab) {
    switch (lab) {
        case ATF1502LAB::A: return {isATF1504LabAUim, 32640, 34079};
        case ATF1502LAB::B: return {isATF1504LabBUim, 33360, 34079};
        case ATF1502LAB::C: return {isATF1504LabCUim, 33360, 34079};
        case ATF1502LAB::D: return {isATF1504LabDUim, 32640, 33359};
    }
    // A value outside A to D gets a null member test, which checkLabUimTable reports as a failure.
    return {nullptr, 0, -1};
}

int entriesOf(std::span<const ATF1504UimSource> table, int uim) {
    int count = 0;
    for (const ATF1504UimSource& entry : table) {
        // This scans the whole table, all 1440 entries for the real one.
        if (entry.uim == uim) ++count;
    }
    return count;
}

// Marks the nine fuses of the UIM's multiplexer inside [first, last]; false
// when they leave the window, the UIM has other than nine entries, or a fuse
// was marked before.
bool markMultiplexer(std::span<const ATF1504UimSource> table, int uim, int first, int last,
                     std::vector<bool>& marks) {
    const int base = atf1504UimMuxBase(uim);
    // For example, UIM 81 starts at 32640 + 9*80 = 33360, so its fuses 33360 to 33368 fit the
    // window of LAB B or C.
    if (base < first || base + kMuxFuses - 1 > last) return false;
    if (entriesOf(table, uim) != kMuxFuses) return false;
    for (int fuse = base; fuse < base + kMuxFuses; ++fuse) {
        // Indices are relative to the window start, and the flags are shared across calls, so two
        // UIMs on one fuse fail.
        if (marks[fuse - first]) return false;
        marks[fuse - first] = true;
    }
    return true;
}

}  // namespace

// For 1 to 80, bit 1 clear means LAB A and bit 1 set means LAB D, so 1 and 4 are in A while 2 and
// 3 are in D. UIMs 81 to 160 split between B and C the same way.
bool isATF1504LabAUim(int uim) { return uim >= 1 && uim <= 80 && !bit1Set(uim); }
bool isATF1504LabBUim(int uim) { return uim >= 81 && uim <= 160 && !bit1Set(uim); }
bool isATF1504LabCUim(int uim) { return uim >= 81 && uim <= 160 && bit1Set(uim); }
bool isATF1504LabDUim(int uim) { return uim >= 1 && uim <= 80 && bit1Set(uim); }

int atf1504UimMuxBase(int uim) {
    if (!inRange(uim)) return -1;
    // For example, UIM 160 starts at 32640 + 1431 = 34071 and ends at 34079, the last multiplexer
    // fuse.
    return 32640 + kMuxFuses * (uim - 1);
}

int atf1504UimSourceFuse(int uim, std::string_view source) {
    if (!inRange(uim)) return -1;
    const ATF1504UimRow& row = atf1504UimRows[kRowOfUim[uim]];
    for (int slot = 0; slot < kATF1504UimSlots; ++slot) {
        // The slot becomes the fuse offset. For example, UIM 83 selecting "MC2_FB" (slot 1 of row
        // 0) gives 33378 + 1 = 33379.
        if (row.slots[slot] == source) return atf1504UimMuxBase(uim) + slot;
    }
    return -1;
}

bool canATF1504UimSelect(int uim, std::string_view source) { return atf1504UimSourceFuse(uim, source) != -1; }

int countATF1504UimSources(int uim) { return entriesOf(atf1504UimSourceTable, uim); }

bool checkATF1504LabUimTable(ATF1502LAB lab) { return atf1504::checkLabUimTable(atf1504UimSourceTable, lab); }

bool checkATF1504UimTable() { return atf1504::checkUimTable(atf1504UimSourceTable); }

namespace atf1504 {

bool checkLabUimTable(std::span<const ATF1504UimSource> table, ATF1502LAB lab) {
    const LabWindow window = windowOf(lab);
    if (window.member == nullptr) return false;
    // There is one flag per fuse of the LAB's window.
    std::vector<bool> marks(window.lastFuse - window.firstFuse + 1, false);
    int count = 0;
    for (int uim = 1; uim <= kATF1504UimCount; ++uim) {
        if (!window.member(uim)) continue;
        if (!markMultiplexer(table, uim, window.firstFuse, window.lastFuse, marks)) return false;
        ++count;
    }
    // Every member passed, and the count confirms that the LAB has exactly 40 UIMs.
    return count == 40;
}

bool checkUimTable(std::span<const ATF1504UimSource> table) {
    for (ATF1502LAB lab : {ATF1502LAB::A, ATF1502LAB::B, ATF1502LAB::C, ATF1502LAB::D}) {
        if (!checkLabUimTable(table, lab)) return false;
    }
    const int first = kATF1504UimMuxFirst;
    const int last = kATF1504UimMuxLast;
    // After the per-LAB windows, a fresh pass over all 160 lines requires each of the 1440
    // multiplexer fuses to be covered exactly once.
    std::vector<bool> marks(last - first + 1, false);
    for (int uim = 1; uim <= kATF1504UimCount; ++uim) {
        if (!markMultiplexer(table, uim, first, last, marks)) return false;
    }
    // Gaps fail here, since the per-LAB passes only forbid overlap and leaving the window.
    for (bool marked : marks) {
        if (!marked) return false;
    }
    return true;
}

}  // namespace atf1504
