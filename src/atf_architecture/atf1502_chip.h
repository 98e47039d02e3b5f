// The virtual ATF1502: 32 macrocell records in two logic-array blocks and the
// switch-matrix inputs of each block. The fitter fills it, the encoder reads it.
#pragma once

#include <cstdint>
#include <vector>

#include "atf_architecture/lab_input_list.h"
#include "atf_architecture/macrocell.h"

// The first record of the list with that number, or nullptr. Shared by both
// virtual chips.
ATF15xxMacrocell* findMacrocellByNumber(std::vector<ATF15xxMacrocell>& list, std::int32_t number);
const ATF15xxMacrocell* findMacrocellByNumber(const std::vector<ATF15xxMacrocell>& list, std::int32_t number);
// Resets every record, first to last; each keeps its number and pin.
void resetMacrocells(std::vector<ATF15xxMacrocell>& list);

// Each macrocell carries its PLCC44 pad. The chip is built without a package,
// so a TQFP44 design sees these numbers too.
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
