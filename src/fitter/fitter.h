// The CPLD fitter: places a netlist's outputs and buried nodes into the
// macrocells of a virtual ATF1502 or ATF1504, lends product terms along
// cascade chains and collects each LAB's switch-matrix inputs. A design that
// does not fit is reported in the FitResult, never thrown.
#pragma once

#include "atf_architecture/atf1502_chip.h"
#include "atf_architecture/atf1504_chip.h"
#include "atf_architecture/fit_result.h"
#include "devices/atf1502_device.h"
#include "devices/atf1504_device.h"
#include "ir/netlist.h"

class Fitter {
public:
    // Each resets the chip first, so a chip can be fitted again from scratch.
    static FitResult fitATF1502(const Netlist& netlist, const ATF1502Device& device, ATF1502Chip& chip);
    static FitResult fitATF1504(const Netlist& netlist, const ATF1504Device& device, ATF1504Chip& chip);
};
