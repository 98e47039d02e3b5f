// Logic synthesis: a validated Design becomes a Netlist.
#pragma once

#include "frontend/design.h"
#include "synthesis/netlist.h"

Netlist buildNetlist(const Design& design);
