// The virtual ATF1502: 32 macrocell records in two logic-array blocks and the
// switch-matrix inputs of each block. The fitter fills it, the encoder reads it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "atf15xx/lab_input_list.h"
#include "atf15xx/macrocell.h"

// The first record of the list with that number, or nullptr. Shared by both
// virtual chips.
ATF15xxMacrocell* findMacrocellByNumber(std::vector<ATF15xxMacrocell>& list, std::int32_t number);
const ATF15xxMacrocell* findMacrocellByNumber(const std::vector<ATF15xxMacrocell>& list, std::int32_t number);
// Resets every record, first to last; each keeps its number and pin.
void resetMacrocells(std::vector<ATF15xxMacrocell>& list);

// PLCC44 pads of macrocells 1 to 32. The chip is built without a package, so
// a TQFP44 design sees these numbers too.
inline constexpr std::array<std::int32_t, 32> kATF1502ChipPins = {
    // LAB A, macrocells 1 to 16
    4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21,
    // LAB B, macrocells 17 to 32
    41, 40, 39, 38, 37, 36, 34, 33, 32, 31, 29, 28, 27, 26, 25, 24,
};

class ATF1502Chip {
public:
    static constexpr std::int32_t kMacrocellsPerLab = 16;

    ATF1502Chip();

    // Empties every macrocell and both input lists; equal to a new chip after.
    void reset();

    // Macrocell n (1 to 32), or nullptr for any other n.
    ATF15xxMacrocell* macrocell(std::int32_t n);
    const ATF15xxMacrocell* macrocell(std::int32_t n) const;

    std::vector<ATF15xxMacrocell>& labAMacrocells() { return labAMacrocells_; }
    const std::vector<ATF15xxMacrocell>& labAMacrocells() const { return labAMacrocells_; }
    std::vector<ATF15xxMacrocell>& labBMacrocells() { return labBMacrocells_; }
    const std::vector<ATF15xxMacrocell>& labBMacrocells() const { return labBMacrocells_; }
    LabInputList& labAInputs() { return labAInputs_; }
    const LabInputList& labAInputs() const { return labAInputs_; }
    LabInputList& labBInputs() { return labBInputs_; }
    const LabInputList& labBInputs() const { return labBInputs_; }

    friend bool operator==(const ATF1502Chip&, const ATF1502Chip&) = default;

private:
    std::vector<ATF15xxMacrocell> labAMacrocells_;
    std::vector<ATF15xxMacrocell> labBMacrocells_;
    LabInputList labAInputs_;
    LabInputList labBInputs_;
};
