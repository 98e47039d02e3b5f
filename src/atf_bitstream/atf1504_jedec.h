// The ATF1504AS/ASV JEDEC file: the last safety checks of the fuse map and
// its text.
#pragma once

#include <string>

#include "atf_bitstream/atf1504_fuse_map.h"

// configPresent: the design has at least one CONFIG statement, which lets it
// clear the security fuse 34166. pinCount: 44, 84 or 100.
// Throws std::runtime_error, before any text exists, when the pin count is
// unsupported, the map is not 34192 fuses, a reserved fuse is set, or the
// recovery/security baseline was changed.
std::string writeATF1504Jedec(const ATF1504FuseMap& fuses, bool configPresent, int pinCount);
