// The pin facts of one ATF15xx package, shared by the ATF1502 and ATF1504
// models: the package differs, the questions and their rules do not. The pin
// count and the power-down pins are the catalogue's.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

#include "devices/device_catalogue.h"

struct AtfPackagePins {
    std::string_view name;  // the catalogue package these pins belong to
    std::span<const std::int32_t> powerPins;
    std::array<std::int32_t, 4> jtagPins;
    std::int32_t gclk1;
    std::int32_t gclk2;  // also GOE2
    std::int32_t gclk3;  // a macrocell pin, not a dedicated input
    std::int32_t goe1;
    std::int32_t goe6;   // 0 where the package has none
    std::int32_t gclr;
};

// True when the family's pin tables name the catalogue's packages, one each,
// in the catalogue's order.
template <std::size_t N>
constexpr bool atfPinTablesFollowCatalogue(const std::array<const AtfPackagePins*, N>& tables, DeviceFamily family) {
    const std::span<const DevicePackage> packages = familyFacts(family).packages;
    if (packages.size() != N) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (tables[i]->name != packages[i].name) return false;
    }
    return true;
}

// The catalogue's row of the family's package of that name; throws
// std::runtime_error(badPackageMessage) for a package the family lacks.
inline const DevicePackage& atfPackageFacts(DeviceFamily family, std::string_view package,
                                            const char* badPackageMessage) {
    const DevicePackage* facts = findPackage(family, package);
    if (facts == nullptr) throw std::runtime_error(badPackageMessage);
    return *facts;
}

// The pin table of a catalogue package, from tables that follow the catalogue.
template <std::size_t N>
const AtfPackagePins& atfPinTableOf(const std::array<const AtfPackagePins*, N>& tables, DeviceFamily family,
                                    const DevicePackage& facts) {
    return *tables[static_cast<std::size_t>(&facts - familyFacts(family).packages.data())];
}

// TQFP44 pin of the die pad that sits at PLCC44 pin p: the TQFP numbering
// starts six pads further round.
constexpr std::int32_t tqfp44PinFromPlcc44(std::int32_t p) {
    return p == 0 ? 0 : ((p + 37) % 44) + 1;
}

inline bool atfPinListed(std::span<const std::int32_t> pins, std::int32_t pin) {
    return pin > 0 && std::find(pins.begin(), pins.end(), pin) != pins.end();
}

inline std::int32_t atfGlobalClockPin(const AtfPackagePins& p, std::int32_t n) {
    switch (n) {
        case 1: return p.gclk1;
        case 2: return p.gclk2;
        case 3: return p.gclk3;
        default: return 0;
    }
}

// GOE2 shares its pin with GCLK2 in every ATF15xx package.
inline std::int32_t atfGlobalOutputEnablePin(const AtfPackagePins& p, std::int32_t n) {
    switch (n) {
        case 1: return p.goe1;
        case 2: return atfGlobalClockPin(p, 2);
        case 3: return p.goe6;
        default: return 0;
    }
}

// The four input-only pins are exactly the global clear, GCLK2/GOE2, GCLK1
// and GOE1 inputs.
inline bool atfIsDedicatedInputPin(const AtfPackagePins& p, std::int32_t pin) {
    if (pin <= 0) return false;
    return pin == p.gclr || pin == atfGlobalClockPin(p, 2) || pin == atfGlobalClockPin(p, 1) ||
           pin == p.goe1;
}
