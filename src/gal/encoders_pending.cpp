// Stand-ins until the GAL encoders and JEDEC writers are built.
#include <stdexcept>

#include "devices/gal_devices.h"
#include "synthesis/netlist.h"

// Each encode and toJedec here throws std::runtime_error, with text that names the device and says
// the step is not available in this build, so no fuse array or JEDEC text is produced.
GalFuseArray GAL16V8Device::encode(const Netlist&) {
    throw std::runtime_error("The GAL16V8B encoder is not available in this build");
}
GalFuseArray GAL20V8Device::encode(const Netlist&) {
    throw std::runtime_error("The GAL20V8B encoder is not available in this build");
}
GalFuseArray GAL22V10Device::encode(const Netlist&) {
    throw std::runtime_error("The GAL22V10B encoder is not available in this build");
}
// The JEDEC writers ignore their fuse-array argument and always throw, whatever it holds.
std::string GAL16V8Device::toJedec(const GalFuseArray&) {
    throw std::runtime_error("The GAL16V8B JEDEC writer is not available in this build");
}
std::string GAL20V8Device::toJedec(const GalFuseArray&) {
    throw std::runtime_error("The GAL20V8B JEDEC writer is not available in this build");
}
std::string GAL22V10Device::toJedec(const GalFuseArray&) {
    throw std::runtime_error("The GAL22V10B JEDEC writer is not available in this build");
}
