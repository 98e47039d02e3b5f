// The ATF1502 and ATF1504 branches of the device dispatch: fit, report,
// encode, apply CONFIG, render and install.
#pragma once

#include <ostream>
#include <string>

#include "frontend/design.h"
#include "synthesis/netlist.h"

void compileATF1504(const Design& design, const Netlist& netlist, const std::string& sourcePath, std::ostream& out);
void compileATF1502(const Design& design, const Netlist& netlist, const std::string& sourcePath, std::ostream& out);
