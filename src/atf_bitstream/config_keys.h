// The names that the CONFIG application works with on both ATF families: the
// clock-pin targets, the fuse-option key of a macrocell setting and the
// switch-matrix name of a global output enable's driver.
#pragma once

#include <string>

#include "atf_architecture/fit_result.h"
#include "ir/design.h"

// Exactly "CLK1", "CLK2" or "CLK3".
bool isClockPinName(const std::string& text);

// The option name in a macrocell's fuse-option group, such as "slew_rate:fast"
// or "oe_mux:GOE3". Never fails; whether the key exists is the caller's question.
std::string macrocellOptionKey(const ConfigEntry& entry);

// "MC<n>_FB" for a placed signal, else the pad of an INPUT pin of that name in
// the design's package: "R_PAD", "C2_PAD", "C1_PAD", "E1_PAD" or "M<n>_PAD".
// Throws std::runtime_error when neither gives a name.
std::string globalOeSourceName(const Design& design, const FitResult& fit, const std::string& signal);
