// What the compiler asks about the pins of one device in one package.
// Pin numbers count from 1; 0 means "no such pin". No query raises.
#pragma once

#include <cstdint>
#include <string_view>

class DeviceModel {
public:
    virtual ~DeviceModel() = default;
    virtual std::int32_t pinCount() const = 0;
    // Characters owned by the model, valid while it lives.
    virtual std::string_view packageName() const = 0;
    virtual bool isIoPin(std::int32_t pin) const = 0;
    virtual bool isDedicatedInputPin(std::int32_t pin) const = 0;
    virtual bool isPowerPin(std::int32_t pin) const = 0;
    virtual bool isJtagPin(std::int32_t pin) const = 0;
    // n is a ClockSource value: 1 GCLK1, 2 GCLK2, 3 GCLK3.
    virtual std::int32_t globalClockPin(std::int32_t n) const = 0;
    // n is a GlobalOeSource value: 1 GOE1, 2 GOE2, 3 GOE6.
    virtual std::int32_t globalOutputEnablePin(std::int32_t n) const = 0;
    virtual std::int32_t globalClearPin() const = 0;
};
