// Pin answers of the three GAL devices. Their subset checks are in
// gal_subset_checks.cpp, their back-end members in src/gal.
#include "devices/gal_devices.h"

#include <algorithm>
#include <array>
#include <span>

#include "devices/device_catalogue.h"

namespace {

// One constant of this type per device feeds every pin query that the macro below defines, so all
// pin facts of a GAL live in the three tables that follow.
struct GalPins {
    const DevicePackage& package;  // the family's one package
    std::int32_t ioFirst;  // the output-logic pins are one contiguous run
    std::int32_t ioLast;
    std::span<const std::int32_t> dedicatedInputs;
    std::array<std::int32_t, 2> powerPins;
    std::int32_t goe1;  // 0: no global output-enable pin
};

// Pin 1 appears in each dedicated-input list and is also the answer to globalClockPin(1). On the
// GAL16V8, pin 11 is both a listed input and its goe1 pin.
constexpr std::array<std::int32_t, 10> kGal16V8Inputs = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11};
constexpr std::array<std::int32_t, 14> kGal20V8Inputs = {1, 2, 3, 4, 5, 6, 7,
                                                         8, 9, 10, 11, 13, 14, 23};
constexpr std::array<std::int32_t, 12> kGal22V10Inputs = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13};

constexpr GalPins kGal16V8 = {defaultPackage(DeviceFamily::GAL16V8), 12, 19, kGal16V8Inputs, {10, 20}, 11};
constexpr GalPins kGal20V8 = {defaultPackage(DeviceFamily::GAL20V8), 15, 22, kGal20V8Inputs, {12, 24}, 13};
constexpr GalPins kGal22V10 = {defaultPackage(DeviceFamily::GAL22V10), 14, 23, kGal22V10Inputs, {12, 24}, 0};

// Pin 1 is the clock input on every GAL; there is no GCLK2, GCLK3 or GCLR.
constexpr std::int32_t kClockPin = 1;

// The pin > 0 guard keeps 0, the "no such pin" value, from matching. For example, isPowerPin(20)
// on the GAL16V8 finds 20 in {10, 20} and is true.
bool listed(std::span<const std::int32_t> pins, std::int32_t pin) {
    return pin > 0 && std::find(pins.begin(), pins.end(), pin) != pins.end();
}

// The bounds are inclusive: the GAL16V8 run 12..19 has eight pins. Because every ioFirst is
// positive, pin 0 and negative pins are false.
bool isIo(const GalPins& g, std::int32_t pin) { return pin >= g.ioFirst && pin <= g.ioLast; }

// Only n == 1 (GCLK1) has a pin. GCLK2 and GCLK3 give 0.
std::int32_t clockPin(std::int32_t n) { return n == 1 ? kClockPin : 0; }

// Only n == 1 (GOE1) can have a pin. On the GAL22V10, goe1 is 0, so every n gives 0 there.
std::int32_t outputEnablePin(const GalPins& g, std::int32_t n) { return n == 1 ? g.goe1 : 0; }

}  // namespace

// Defines all nine DeviceModel overrides for one class from one table. isJtagPin is false and
// globalClearPin is 0 for every pin.
#define VXC_GAL_PIN_QUERIES(Class, table)                                                      \
    std::int32_t Class::pinCount() const { return table.package.pinCount; }                    \
    std::string_view Class::packageName() const { return table.package.name; }                 \
    bool Class::isIoPin(std::int32_t pin) const { return isIo(table, pin); }                   \
    bool Class::isDedicatedInputPin(std::int32_t pin) const {                                  \
        return listed(table.dedicatedInputs, pin);                                             \
    }                                                                                          \
    bool Class::isPowerPin(std::int32_t pin) const { return listed(table.powerPins, pin); }    \
    bool Class::isJtagPin(std::int32_t) const { return false; }                                \
    std::int32_t Class::globalClockPin(std::int32_t n) const { return clockPin(n); }           \
    std::int32_t Class::globalOutputEnablePin(std::int32_t n) const {                          \
        return outputEnablePin(table, n);                                                      \
    }                                                                                          \
    std::int32_t Class::globalClearPin() const { return 0; }

// The macro is undefined after these three uses, so it cannot be used later in this file.
VXC_GAL_PIN_QUERIES(GAL16V8Device, kGal16V8)
VXC_GAL_PIN_QUERIES(GAL20V8Device, kGal20V8)
VXC_GAL_PIN_QUERIES(GAL22V10Device, kGal22V10)

#undef VXC_GAL_PIN_QUERIES
