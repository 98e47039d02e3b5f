/*
 * Builds and queries the two LAB macrocell lists of the virtual ATF1502, and supplies the
 * by-number lookup and reset helpers that both chips share. The constructor fills LAB A and LAB B
 * from the device's macrocell rows, each record taking its number and PLCC44 pad. reset clears the
 * records and input lists but keeps every record in place, and macrocell lookup sends a number to
 * the LAB list that holds it.
 */
#include "atf_architecture/atf1502_chip.h"

#include <algorithm>
#include <utility>

#include "devices/atf1502_tables.h"

namespace {

// decltype(&list.front()) gives a const pointer for a const vector and a mutable one otherwise, so
// one body serves both overloads below.
template <typename List>
auto findInList(List& list, std::int32_t number) -> decltype(&list.front()) {
    const auto it = std::find_if(list.begin(), list.end(),
                                 [number](const ATF15xxMacrocell& mc) { return mc.number() == number; });
    return it == list.end() ? nullptr : &*it;
}

}  // namespace

ATF15xxMacrocell* findMacrocellByNumber(std::vector<ATF15xxMacrocell>& list, std::int32_t number) {
    return findInList(list, number);
}

const ATF15xxMacrocell* findMacrocellByNumber(const std::vector<ATF15xxMacrocell>& list, std::int32_t number) {
    return findInList(list, number);
}

void resetMacrocells(std::vector<ATF15xxMacrocell>& list) {
    for (ATF15xxMacrocell& mc : list) mc.reset();
}

ATF1502Chip::ATF1502Chip() {
    labAMacrocells_.reserve(kMacrocellsPerLab);
    labBMacrocells_.reserve(kMacrocellsPerLab);
    for (const atf1502::MacrocellRow& row : atf1502::kMacrocellRows) {
        // A row with lab 0 goes to LAB A; any other lab value goes to LAB B.
        auto& lab = row.lab == 0 ? labAMacrocells_ : labBMacrocells_;
        lab.emplace_back(row.number, row.plcc44);
    }
}

void ATF1502Chip::reset() {
    resetMacrocells(labAMacrocells_);
    resetMacrocells(labBMacrocells_);
    labAInputs_.clear();
    labBInputs_.clear();
}

const ATF15xxMacrocell* ATF1502Chip::macrocell(std::int32_t n) const {
    // Numbers 1 to 16 are searched in LAB A and 17 to 32 in LAB B, so 20 goes to B; the search
    // still matches on number and gives nullptr if the list lacks it.
    if (n >= 1 && n <= kMacrocellsPerLab) return findMacrocellByNumber(labAMacrocells_, n);
    if (n > kMacrocellsPerLab && n <= 2 * kMacrocellsPerLab) return findMacrocellByNumber(labBMacrocells_, n);
    return nullptr;
}

ATF15xxMacrocell* ATF1502Chip::macrocell(std::int32_t n) {
    // The const_cast is sound because this overload runs on a non-const chip.
    return const_cast<ATF15xxMacrocell*>(std::as_const(*this).macrocell(n));
}
