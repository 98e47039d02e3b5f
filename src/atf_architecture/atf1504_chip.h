// The virtual ATF1504 in the design's package: 64 macrocell records filed
// into LABs A to D by the device table, and the switch-matrix inputs of each.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "atf_architecture/atf1502_lab.h"
#include "atf_architecture/lab_input_list.h"
#include "atf_architecture/macrocell.h"
#include "devices/atf1504_device.h"

class ATF1504Chip {
public:
    static constexpr std::int32_t kLabCount = 4;
    static constexpr std::int32_t kMacrocellsPerLab = 16;

    // One record per row of the device table, with the row's pin (0 when the
    // package has none). Throws std::out_of_range "Invalid ATF1504 LAB" for a
    // row whose LAB is outside A to D.
    explicit ATF1504Chip(const ATF1504Device& device);

    // Empties every macrocell and the four input lists.
    void reset();

    // Macrocell 1 to 64 from its LAB's list, or nullptr.
    ATF15xxMacrocell* macrocell(std::int32_t number);
    const ATF15xxMacrocell* macrocell(std::int32_t number) const;

    // Each throws std::out_of_range "Invalid ATF1504 LAB" outside A to D.
    LabInputList& labInputs(ATF1502LAB lab);
    const LabInputList& labInputs(ATF1502LAB lab) const;
    std::vector<ATF15xxMacrocell>& labMacrocells(ATF1502LAB lab);
    const std::vector<ATF15xxMacrocell>& labMacrocells(ATF1502LAB lab) const;

    const ATF1504Device& device() const { return device_; }

    // The list index 0 to 3 of a LAB; the one LAB check of this class.
    static std::size_t labIndex(ATF1502LAB lab);

private:
    ATF1504Device device_;
    std::array<std::vector<ATF15xxMacrocell>, kLabCount> labMacrocells_;
    std::array<LabInputList, kLabCount> labInputs_;
};
