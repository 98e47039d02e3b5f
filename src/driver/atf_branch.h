// The ATF1502 and ATF1504 branches of the device dispatch: fit, report,
// encode, apply CONFIG and render. Each returns the JEDEC text; installing it
// is the caller's step.
#pragma once

#include <ostream>
#include <string>

#include "ir/design.h"
#include "ir/netlist.h"

std::string compileATF1504(const Design& design, const Netlist& netlist, std::ostream& out);
std::string compileATF1502(const Design& design, const Netlist& netlist, std::ostream& out);
