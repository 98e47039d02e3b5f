#include <stdexcept>

#include "devices/gal_devices.h"
#include "frontend/design.h"

Design GAL20V8Device::lowerNodes(const Design&) {
    throw std::runtime_error("NODE lowering is not available in this build");
}
