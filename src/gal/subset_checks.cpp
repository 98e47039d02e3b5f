/*
 * Every call to any of the three GAL devices' validateSubset throws a runtime_error naming that
 * device, whatever design it is given.
 */
#include <stdexcept>

#include "devices/gal_devices.h"
#include "frontend/design.h"

void GAL16V8Device::validateSubset(const Design&) {
    throw std::runtime_error("The GAL16V8B subset check is not available in this build");
}
void GAL20V8Device::validateSubset(const Design&) {
    throw std::runtime_error("The GAL20V8B subset check is not available in this build");
}
void GAL22V10Device::validateSubset(const Design&) {
    throw std::runtime_error("The GAL22V10B subset check is not available in this build");
}
