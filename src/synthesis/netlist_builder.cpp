#include "synthesis/netlist_builder.h"

#include <stdexcept>

Netlist buildNetlist(const Design&) {
    throw std::runtime_error("Logic synthesis is not available in this build");
}
