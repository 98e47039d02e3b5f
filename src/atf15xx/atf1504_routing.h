// Names the switch-matrix source of a LAB input: the name that the LAB
// routing chooses a UIM for and that the encoder selects into that UIM.
#pragma once

#include <string>

#include "atf15xx/atf1504_chip.h"
#include "atf15xx/lab_input_list.h"

class ATF1504Routing {
public:
    // "MCn_FB" for a signal placed in macrocell n, else the pad of its pin:
    // "R_PAD", "C2_PAD", "C1_PAD", "E1_PAD" or "Mn_PAD"; empty when none.
    static std::string physicalSourceName(const ATF1504Chip& chip, const LabInput& input);
};
