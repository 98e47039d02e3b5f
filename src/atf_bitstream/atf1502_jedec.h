// The ATF1502AS/ASV JEDEC file: the safety checks of a finished fuse map and
// its text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "atf_bitstream/atf1502_fuse_map.h"

// The fuses of the ISP block that the design's device-level settings own
// (CONFIG, SIGNATURE, POWER_DOWN); the writer does not compare them with the
// baseline when the design has such settings.
inline constexpr std::array<std::int32_t, 36> kATF1502DeviceSettingFuses = {
    16751,                                             // DEVICE TERMINATION
    16752, 16753,                                      // POWER_DOWN PD1, PD2
    16754, 16755, 16756, 16757, 16758, 16759,          // polarity of GOE6..GOE1
    16760,                                             // GCLR INVERT
    16761, 16764, 16767,                               // GCLK1..GCLK3 INVERT
    16770, 16771, 16772,                               // CLK1..CLK3 TERMINATION
    16773, 16774,                                      // TMS, TDI TERMINATION
    16775,                                             // DEVICE RESET_HYSTERESIS
    16782,                                             // read protection, set = open
    16786, 16787, 16788, 16789, 16790, 16791, 16792, 16793,  // SIGNATURE
    16794, 16795, 16796, 16797, 16798, 16799, 16800, 16801,
};

// Fuse whose value the G field reports: set means not read-protected.
inline constexpr std::int32_t kATF1502ReadProtectionFuse = 16782;

// Refuses an unsafe map with std::runtime_error, else returns the whole file.
// deviceSettingsChanged: the design has a CONFIG entry, a SIGNATURE or a
// POWER_DOWN input.
std::string writeATF1502Jedec(const ATF1502FuseMap& fuses, bool deviceSettingsChanged);
