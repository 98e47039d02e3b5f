// Logic synthesis: a validated Design becomes a Netlist.
#pragma once

#include "ir/design.h"
#include "ir/netlist.h"

Netlist buildNetlist(const Design& design);
