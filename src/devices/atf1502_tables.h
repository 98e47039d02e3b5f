// ATF1502 pin tables: the PLCC44 macrocell column and both packages' fixed
// pins. TQFP44 macrocell pins are derived with tqfp44PinFromPlcc44.
#pragma once

#include <array>
#include <cstdint>

#include "devices/atf_package_tables.h"

namespace atf1502 {

// Holds only the PLCC44 pin; the device derives the TQFP44 pin from it with tqfp44PinFromPlcc44.
struct MacrocellRow {
    std::int32_t number;
    std::int32_t lab;
    std::int32_t plcc44;
};

// Rows must stay in macrocell order, because the device copies them in this order and macrocells()
// returns macrocell 1 first. In LAB B the PLCC44 pins run downward from 41 to 24.
inline constexpr std::array<MacrocellRow, 32> kMacrocellRows = {{
    // number, lab, PLCC44 pin
    {1, 0, 4},   {2, 0, 5},   {3, 0, 6},   {4, 0, 7},
    {5, 0, 8},   {6, 0, 9},   {7, 0, 11},  {8, 0, 12},
    {9, 0, 13},  {10, 0, 14}, {11, 0, 16}, {12, 0, 17},
    {13, 0, 18}, {14, 0, 19}, {15, 0, 20}, {16, 0, 21},
    {17, 1, 41}, {18, 1, 40}, {19, 1, 39}, {20, 1, 38},
    {21, 1, 37}, {22, 1, 36}, {23, 1, 34}, {24, 1, 33},
    {25, 1, 32}, {26, 1, 31}, {27, 1, 29}, {28, 1, 28},
    {29, 1, 27}, {30, 1, 26}, {31, 1, 25}, {32, 1, 24},
}};

// Eight power pins for each 44-pin package, which isPowerPin searches with atfPinListed.
inline constexpr std::array<std::int32_t, 8> kPlcc44Power = {3, 10, 15, 22, 23, 30, 35, 42};
inline constexpr std::array<std::int32_t, 8> kTqfp44Power = {4, 9, 16, 17, 24, 29, 36, 41};

// gclk3 at 41 is macrocell 17's pin and goe6 at 34 is macrocell 23's pin. gclr, gclk2, gclk1 and
// goe1 are the four dedicated inputs.
inline constexpr AtfPackagePins kPlcc44 = {
    .name = "PLCC44", .powerPins = kPlcc44Power,
    .jtagPins = {7, 13, 32, 38},
    .gclk1 = 43, .gclk2 = 2, .gclk3 = 41, .goe1 = 44, .goe6 = 34, .gclr = 1,
};

// Each fixed pin is its PLCC44 pin shifted six pads round. For example, gclk1 43 becomes ((43 +
// 37) % 44) + 1 = 37, and gclr 1 becomes 39.
inline constexpr AtfPackagePins kTqfp44 = {
    .name = "TQFP44", .powerPins = kTqfp44Power,
    .jtagPins = {1, 7, 26, 32},
    .gclk1 = 37, .gclk2 = 40, .gclk3 = 35, .goe1 = 38, .goe6 = 28, .gclr = 39,
};

}  // namespace atf1502
