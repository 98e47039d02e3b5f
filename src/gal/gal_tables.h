// Device facts of the three GAL back ends: pin-to-column tables and fuse
// layouts, laid out like the device tables they come from.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "devices/device_catalogue.h"
#include "devices/gal_devices.h"

namespace gal {

inline constexpr std::int32_t kNoColumn = -1;

// The even AND-array column that carries a pin's signal in each mode of the
// GAL16V8B/GAL20V8B; the complement is on the odd column after it.
struct PinColumnRow {
    std::int32_t pin;
    std::int32_t simple;
    std::int32_t complex;
    std::int32_t registered;
};

inline constexpr std::int32_t no = kNoColumn;

inline constexpr std::array<PinColumnRow, 20> gal16v8PinColumn{{
    // pin  SIMPLE  COMPLEX  REGISTERED
    {1, 2, 2, no},
    {2, 0, 0, 0},
    {3, 4, 4, 4},
    {4, 8, 8, 8},
    {5, 12, 12, 12},
    {6, 16, 16, 16},
    {7, 20, 20, 20},
    {8, 24, 24, 24},
    {9, 28, 28, 28},
    {10, no, no, no},
    {11, 30, 30, no},
    {12, 26, no, 30},
    {13, 22, 26, 26},
    {14, 18, 22, 22},
    {15, no, 18, 18},
    {16, no, 14, 14},
    {17, 14, 10, 10},
    {18, 10, 6, 6},
    {19, 6, no, 2},
    {20, no, no, no},
}};

inline constexpr std::array<PinColumnRow, 24> gal20v8PinColumn{{
    // pin  SIMPLE  COMPLEX  REGISTERED
    {1, 2, 2, no},
    {2, 0, 0, 0},
    {3, 4, 4, 4},
    {4, 8, 8, 8},
    {5, 12, 12, 12},
    {6, 16, 16, 16},
    {7, 20, 20, 20},
    {8, 24, 24, 24},
    {9, 28, 28, 28},
    {10, 32, 32, 32},
    {11, 36, 36, 36},
    {12, no, no, no},
    {13, 38, 38, no},
    {14, 34, 34, 38},
    {15, 30, no, 34},
    {16, 26, 30, 30},
    {17, 22, 26, 26},
    {18, no, 22, 22},
    {19, no, 18, 18},
    {20, 18, 14, 14},
    {21, 14, 10, 10},
    {22, 10, no, 6},
    {23, 6, 6, 2},
    {24, no, no, no},
}};

// The column of a pin in a mode, kNoColumn when the mode gives it no route.
constexpr std::int32_t pinColumn(std::span<const PinColumnRow> table, GalMode mode, std::int32_t pin) {
    if (pin < 1 || pin > static_cast<std::int32_t>(table.size())) {
        return kNoColumn;
    }
    const PinColumnRow& row = table[static_cast<std::size_t>(pin - 1)];
    switch (mode) {
    case GalMode::SIMPLE:
        return row.simple;
    case GalMode::COMPLEX:
        return row.complex;
    case GalMode::REGISTERED:
        return row.registered;
    }
    return kNoColumn;
}

// Fuse layout of the GAL16V8B and GAL20V8B; OLMC n serves pin olmcPin0 - n.
struct GalV8Layout {
    std::string_view device;
    std::int32_t fuseCount;
    std::int32_t rowWidth;
    std::int32_t olmcPin0;
    std::int32_t xorFuse;        // XOR of OLMC n at xorFuse + n
    std::int32_t signatureFuse;  // 64 fuses, most significant bit first
    std::int32_t ac1Fuse;        // AC1 of OLMC n at ac1Fuse + n
    std::int32_t ptdFuse;        // 64 fuses
    std::int32_t synFuse;
    std::int32_t ac0Fuse;
    std::array<std::int32_t, 2> alwaysDrivenPins;
};

inline constexpr std::int32_t kV8Olmcs = familyFacts(DeviceFamily::GAL16V8).macrocells;
static_assert(familyFacts(DeviceFamily::GAL20V8).macrocells == kV8Olmcs);
inline constexpr std::int32_t kV8RowsPerOlmc = 8;
inline constexpr std::int32_t kPtdFuses = 64;
inline constexpr std::int32_t kSignatureBits = 64;

inline constexpr GalV8Layout gal16v8Layout{"GAL16V8B", 2194, 32, 19, 2048, 2056, 2120, 2128, 2192, 2193, {15, 16}};
inline constexpr GalV8Layout gal20v8Layout{"GAL20V8B", 2706, 40, 22, 2560, 2568, 2632, 2640, 2704, 2705, {18, 19}};

// SYN and AC0 of each mode.
struct ModeFuses {
    GalMode mode;
    bool syn;
    bool ac0;
};
inline constexpr std::array<ModeFuses, 3> galModeFuses{{
    {GalMode::SIMPLE, true, false},
    {GalMode::COMPLEX, true, true},
    {GalMode::REGISTERED, false, true},
}};

// GAL22V10B: 132 rows of 44 fuses, then S0/S1 pairs, then the signature.
inline constexpr std::int32_t kG22FuseCount = 5892;
inline constexpr std::int32_t kG22RowWidth = 44;
inline constexpr std::int32_t kG22Olmcs = familyFacts(DeviceFamily::GAL22V10).macrocells;
inline constexpr std::int32_t kG22OlmcConfigFuse = 5808;  // S0 at 5808 + 2i, S1 at 5809 + 2i
inline constexpr std::int32_t kG22SignatureFuse = 5828;
inline constexpr std::int32_t kG22FirstOlmcPin = 23;      // OLMC i serves pin 23 - i

// Per OLMC i: its first row (the output-enable row) and its rows including it.
inline constexpr std::array<std::int32_t, kG22Olmcs> gal22v10OlmcFirstRow{1, 10, 21, 34, 49, 66, 83, 98, 111, 122};
inline constexpr std::array<std::int32_t, kG22Olmcs> gal22v10OlmcRows{9, 11, 13, 15, 17, 17, 15, 13, 11, 9};

// Even column of each pin (index pin - 1).
inline constexpr std::array<std::int32_t, 24> gal22v10PinColumn{
    0,  4,  8,  12, 16, 20,  // pins 1-6
    24, 28, 32, 36, 40, no,  // pins 7-12
    42, 38, 34, 30, 26, 22,  // pins 13-18
    18, 14, 10, 6,  2,  no,  // pins 19-24
};

}  // namespace gal
