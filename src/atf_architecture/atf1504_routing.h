// ATF1504 LAB routing: names the physical source of every LAB input and gives
// each input a UIM of its LAB that can select that source. The encoder names
// sources through the same function, so routing and fuses always agree.
#pragma once

#include <string>

#include "atf_architecture/atf1502_lab.h"
#include "atf_architecture/atf1504_chip.h"
#include "atf_architecture/lab_input_list.h"

class ATF1504Routing {
public:
    // "MC<n>_FB" for a signal a macrocell drives, else the pad of its pin:
    // "R_PAD", "C2_PAD", "C1_PAD", "E1_PAD" or "M<n>_PAD"; "" when none applies.
    static std::string physicalSourceName(const ATF1504Chip& chip, const LabInput& input);

    // Gives every input of the LAB a UIM by augmenting paths. False leaves
    // every uim as it was and replaces error by the reason; true leaves error
    // alone. A LAB outside A to D raises the chip's std::out_of_range.
    static bool assignLAB(ATF1504Chip& chip, ATF1502LAB lab, std::string& error);
};
