// The stages of the ATF1502 fit: placement in two passes, then the resource
// stage of each output.
#pragma once

#include "atf_architecture/atf1502_chip.h"
#include "atf_architecture/fit_result.h"
#include "devices/atf1502_device.h"
#include "fitter/fit_common.h"
#include "ir/netlist.h"

namespace fitter {

struct ATF1502FitState {
    PlacementMap<ATF1502MacrocellInfo> placements;
    MacrocellSet used;
};

// A macrocell whose pin carries the JTAG port: it takes no buried node and
// lends no product terms.
bool isJtagMacrocell(const ATF1502Device& device, std::int32_t number);

// Pinned outputs and FAST_INPUT nodes at their pins, then buried nodes in the
// lowest free macrocells; every conflict is recorded.
void placeATF1502Signals(const Netlist& netlist, const ATF1502Device& device, ATF1502FitState& state,
                         FitResult& result);

// Checks everything the output needs before writing any of it; appends its
// placement, or records one message and leaves the chip as it was.
bool fitATF1502Resources(const NetlistOutput& output, const ATF1502MacrocellInfo& row, const Netlist& netlist,
                         const ATF1502Device& device, ATF1502Chip& chip, const ATF1502FitState& state,
                         FitResult& result);

}  // namespace fitter
