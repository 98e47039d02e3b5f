// The JEDEC fuse-file text shared by the three GAL devices.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "devices/gal_devices.h"

namespace gal {

// The whole file, STX to transmission checksum, for the given header line;
// the QF field states fuseCount and the fuse lines hold lineWidth fuses each.
std::string renderJedec(const GalFuseArray& fuses, std::string_view header, std::int32_t fuseCount,
                        std::int32_t lineWidth);

}  // namespace gal
