/*
 * Builds and queries the virtual ATF1504's macrocell and input lists, kept as arrays indexed by
 * LAB. The constructor sorts the device's macrocell rows into their LAB's list. labIndex checks
 * every LAB argument, so a LAB outside the arrays throws std::out_of_range rather than indexing
 * past them. reset clears records and inputs but keeps every record.
 */
#include "atf_architecture/atf1504_chip.h"

#include <stdexcept>
#include <utility>

#include "atf_architecture/atf1502_chip.h"

namespace {

const char* const kInvalidLabMessage = "Invalid ATF1504 LAB";

}  // namespace

ATF1504Chip::ATF1504Chip(const ATF1504Device& device) : device_(device) {
    for (const ATF1504MacrocellInfo& row : device_.macrocells()) {
        // Each row's lab is cast and checked by labIndex, so a row with an unknown LAB makes
        // construction throw.
        labMacrocells_[labIndex(static_cast<ATF1502LAB>(row.lab))].emplace_back(row.number, row.pin);
    }
}

std::size_t ATF1504Chip::labIndex(ATF1502LAB lab) {
    const auto index = static_cast<std::int32_t>(lab);
    if (index < 0 || index >= kLabCount) throw std::out_of_range(kInvalidLabMessage);
    return static_cast<std::size_t>(index);
}

void ATF1504Chip::reset() {
    for (auto& list : labMacrocells_) resetMacrocells(list);
    for (auto& inputs : labInputs_) inputs.clear();
}

const ATF15xxMacrocell* ATF1504Chip::macrocell(std::int32_t number) const {
    if (number < 1 || number > kLabCount * kMacrocellsPerLab) return nullptr;
    // The list is picked by (number - 1) / kMacrocellsPerLab; with 16 per LAB, number 33 gives
    // index 2, LAB C.
    return findMacrocellByNumber(labMacrocells_[static_cast<std::size_t>((number - 1) / kMacrocellsPerLab)], number);
}

ATF15xxMacrocell* ATF1504Chip::macrocell(std::int32_t number) {
    // Delegates to the const overload; the cast is sound on a non-const chip.
    return const_cast<ATF15xxMacrocell*>(std::as_const(*this).macrocell(number));
}

// The same labIndex check throws for an invalid LAB.
LabInputList& ATF1504Chip::labInputs(ATF1502LAB lab) { return labInputs_[labIndex(lab)]; }

const LabInputList& ATF1504Chip::labInputs(ATF1502LAB lab) const { return labInputs_[labIndex(lab)]; }

std::vector<ATF15xxMacrocell>& ATF1504Chip::labMacrocells(ATF1502LAB lab) { return labMacrocells_[labIndex(lab)]; }

const std::vector<ATF15xxMacrocell>& ATF1504Chip::labMacrocells(ATF1502LAB lab) const {
    return labMacrocells_[labIndex(lab)];
}
