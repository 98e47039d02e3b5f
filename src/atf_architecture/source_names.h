// The switch-matrix names of signal sources, shared by the fitters, the LAB
// routing, the encoders and the CONFIG application so that all of them name a
// source alike.
#pragma once

#include <cstdint>
#include <string>

// "MC<n>_FB": the feedback of macrocell n.
std::string feedbackSourceName(std::int32_t macrocell);

// "M<n>_PAD": the pad of macrocell n's pin.
std::string padSourceName(std::int32_t macrocell);

// The source of a pin in the device model's own package: "R_PAD", "C2_PAD",
// "C1_PAD" or "E1_PAD" for the dedicated inputs (the GOE2 input shares the
// GCLK2 pin), else the pad of the macrocell at the pin; "" for none.
template <typename Device>
std::string pinSourceName(const Device& device, std::int32_t pin) {
    if (pin <= 0) return "";
    if (pin == device.globalClearPin()) return "R_PAD";
    if (pin == device.globalClockPin(2)) return "C2_PAD";
    if (pin == device.globalClockPin(1)) return "C1_PAD";
    if (pin == device.globalOutputEnablePin(1)) return "E1_PAD";
    if (const auto row = device.macrocellAtPin(pin)) return padSourceName(row->number);
    return "";
}
