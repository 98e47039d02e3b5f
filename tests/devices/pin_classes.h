// Reads a device model's answer for one pin as a single letter, so a whole
// package can be held against a string laid out like its pin list.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devices/atf_package_tables.h"
#include "devices/device_model.h"

// 'I' I/O, 'J' I/O that is also a JTAG pin, 'D' dedicated input, 'P' power,
// '-' none; '?' for any other mix, which no package has.
inline char pinClass(const DeviceModel& model, std::int32_t pin) {
    const bool io = model.isIoPin(pin);
    const bool input = model.isDedicatedInputPin(pin);
    const bool power = model.isPowerPin(pin);
    const bool jtag = model.isJtagPin(pin);
    const int kinds = int(io) + int(input) + int(power);
    if (kinds == 0) return jtag ? '?' : '-';
    if (kinds > 1) return '?';
    if (io) return jtag ? 'J' : 'I';
    if (jtag) return '?';
    return input ? 'D' : 'P';
}

// The letters of pins 1 to pinCount.
inline std::string pinClasses(const DeviceModel& model) {
    std::string classes;
    for (std::int32_t pin = 1; pin <= model.pinCount(); ++pin) classes += pinClass(model, pin);
    return classes;
}

struct GlobalPins {
    std::int32_t gclk1, gclk2, gclk3, goe1, goe2, goe6, gclr;
    friend bool operator==(const GlobalPins&, const GlobalPins&) = default;
};

inline GlobalPins globalPins(const DeviceModel& model) {
    return {model.globalClockPin(1),         model.globalClockPin(2),
            model.globalClockPin(3),         model.globalOutputEnablePin(1),
            model.globalOutputEnablePin(2), model.globalOutputEnablePin(3),
            model.globalClearPin()};
}

// Arguments outside the package or outside 1 to 3 must answer false or 0.
inline void expectOutsideArgumentsAnswerNothing(const DeviceModel& model) {
    for (std::int32_t pin : {0, -1, -44, INT32_MIN, model.pinCount() + 1, model.pinCount() + 44,
                             INT32_MAX}) {
        EXPECT_EQ(pinClass(model, pin), '-') << "pin " << pin;
        EXPECT_FALSE(model.isJtagPin(pin)) << "pin " << pin;
    }
    for (std::int32_t n : {0, -1, 4, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(model.globalClockPin(n), 0) << "n " << n;
        EXPECT_EQ(model.globalOutputEnablePin(n), 0) << "n " << n;
    }
}

// The letters that a package's pin lists give: io holds the macrocell pins
// (0 for a buried macrocell is skipped). A pin named by two lists reads '?'.
inline std::string classesFromLists(std::int32_t pinCount, const std::vector<std::int32_t>& io,
                                    const std::vector<std::int32_t>& dedicated,
                                    const std::vector<std::int32_t>& power,
                                    const std::vector<std::int32_t>& jtag) {
    std::string classes(static_cast<std::size_t>(pinCount), '-');
    auto mark = [&](std::int32_t pin, char letter) {
        if (pin < 1 || pin > pinCount) return;
        char& slot = classes[static_cast<std::size_t>(pin - 1)];
        slot = slot == '-' ? letter : '?';
    };
    for (auto pin : io) mark(pin, 'I');
    for (auto pin : dedicated) mark(pin, 'D');
    for (auto pin : power) mark(pin, 'P');
    for (auto pin : jtag) {
        char& slot = classes[static_cast<std::size_t>(pin - 1)];
        slot = slot == 'I' ? 'J' : '?';
    }
    return classes;
}

template <typename Pins>
std::vector<std::int32_t> sorted(const Pins& pins) {
    std::vector<std::int32_t> result(pins.begin(), pins.end());
    std::sort(result.begin(), result.end());
    return result;
}

// The TQFP44 pins of a list of PLCC44 pins, in rising order.
template <typename Pins>
std::vector<std::int32_t> mappedToTqfp44(const Pins& plcc44Pins) {
    std::vector<std::int32_t> result;
    for (auto pin : plcc44Pins) result.push_back(tqfp44PinFromPlcc44(pin));
    return sorted(result);
}
