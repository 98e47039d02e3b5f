// ATF1504 pin tables: the macrocell pin of every package (0 = buried) and
// each package's fixed pins.
#pragma once

#include <array>
#include <cstdint>

#include "devices/atf_package_tables.h"

namespace atf1504 {

// One pin column per package, with 0 where the macrocell is buried in that package; rowPin reads
// the column of the device's package.
struct MacrocellRow {
    std::int32_t number;
    std::int32_t lab;
    std::int32_t plcc44;
    std::int32_t tqfp44;
    std::int32_t plcc84;
    std::int32_t tqfp100;
};

// Rows are in macrocell order with lab = (number - 1) / 16. The 44-pin packages bond 32 of the 64
// macrocells and the rest read 0. The TQFP44 column is listed even though it follows the six-pad
// shift, as macrocell 1 shows: PLCC44 pin 12 gives ((12 + 37) % 44) + 1 = 6. In each column the
// pins of macrocells 8, 32, 48 and 56 match that package's jtagPins.
inline constexpr std::array<MacrocellRow, 64> kMacrocellRows = {{
    // number, lab, PLCC44, TQFP44, PLCC84, TQFP100
    {1, 0, 12, 6, 22, 14},
    {2, 0, 0, 0, 21, 13},
    {3, 0, 11, 5, 20, 12},
    {4, 0, 9, 3, 18, 10},
    {5, 0, 8, 2, 17, 9},
    {6, 0, 0, 0, 16, 8},
    {7, 0, 0, 0, 15, 6},
    {8, 0, 7, 1, 14, 4},
    {9, 0, 0, 0, 12, 100},
    {10, 0, 0, 0, 11, 99},
    {11, 0, 6, 44, 10, 98},
    {12, 0, 0, 0, 9, 97},
    {13, 0, 0, 0, 8, 96},
    {14, 0, 5, 43, 6, 94},
    {15, 0, 0, 0, 5, 93},
    {16, 0, 4, 42, 4, 92},
    {17, 1, 21, 15, 41, 37},
    {18, 1, 0, 0, 40, 36},
    {19, 1, 20, 14, 39, 35},
    {20, 1, 19, 13, 37, 33},
    {21, 1, 18, 12, 36, 32},
    {22, 1, 0, 0, 35, 31},
    {23, 1, 0, 0, 34, 30},
    {24, 1, 17, 11, 33, 29},
    {25, 1, 16, 10, 31, 25},
    {26, 1, 0, 0, 30, 23},
    {27, 1, 0, 0, 29, 21},
    {28, 1, 0, 0, 28, 20},
    {29, 1, 0, 0, 27, 19},
    {30, 1, 14, 8, 25, 17},
    {31, 1, 0, 0, 24, 16},
    {32, 1, 13, 7, 23, 15},
    {33, 2, 24, 18, 44, 40},
    {34, 2, 0, 0, 45, 41},
    {35, 2, 25, 19, 46, 42},
    {36, 2, 26, 20, 48, 44},
    {37, 2, 27, 21, 49, 45},
    {38, 2, 0, 0, 50, 46},
    {39, 2, 0, 0, 51, 47},
    {40, 2, 28, 22, 52, 48},
    {41, 2, 29, 23, 54, 52},
    {42, 2, 0, 0, 55, 54},
    {43, 2, 0, 0, 56, 56},
    {44, 2, 0, 0, 57, 57},
    {45, 2, 0, 0, 58, 58},
    {46, 2, 31, 25, 60, 60},
    {47, 2, 0, 0, 61, 61},
    {48, 2, 32, 26, 62, 62},
    {49, 3, 33, 27, 63, 63},
    {50, 3, 0, 0, 64, 64},
    {51, 3, 34, 28, 65, 65},
    {52, 3, 36, 30, 67, 67},
    {53, 3, 37, 31, 68, 68},
    {54, 3, 0, 0, 69, 69},
    {55, 3, 0, 0, 70, 71},
    {56, 3, 38, 32, 71, 73},
    {57, 3, 39, 33, 73, 75},
    {58, 3, 0, 0, 74, 76},
    {59, 3, 0, 0, 75, 79},
    {60, 3, 0, 0, 76, 80},
    {61, 3, 0, 0, 77, 81},
    {62, 3, 40, 34, 79, 83},
    {63, 3, 0, 0, 80, 84},
    {64, 3, 41, 35, 81, 85},
}};

// Power pins per package, eight on the 44-pin packages and sixteen on the larger ones, which
// isPowerPin searches with atfPinListed.
inline constexpr std::array<std::int32_t, 8> kPlcc44Power = {3, 10, 15, 22, 23, 30, 35, 42};
inline constexpr std::array<std::int32_t, 8> kTqfp44Power = {4, 9, 16, 17, 24, 29, 36, 41};
inline constexpr std::array<std::int32_t, 16> kPlcc84Power = {
    3, 7, 13, 19, 26, 32, 38, 42, 43, 47, 53, 59, 66, 72, 78, 82};
inline constexpr std::array<std::int32_t, 16> kTqfp100Power = {
    3, 11, 18, 26, 34, 38, 39, 43, 51, 59, 66, 74, 82, 86, 91, 95};

// GOE6 has no package pin on this device.
inline constexpr AtfPackagePins kPlcc44 = {
    .name = "PLCC44", .powerPins = kPlcc44Power,
    .jtagPins = {7, 13, 32, 38},
    .gclk1 = 43, .gclk2 = 2, .gclk3 = 41, .goe1 = 44, .goe6 = 0, .gclr = 1,
};

// goe6 is 0 here too, so globalOutputEnablePin(3) returns 0 on every package.
inline constexpr AtfPackagePins kTqfp44 = {
    .name = "TQFP44", .powerPins = kTqfp44Power,
    .jtagPins = {1, 7, 26, 32},
    .gclk1 = 37, .gclk2 = 40, .gclk3 = 35, .goe1 = 38, .goe6 = 0, .gclr = 39,
};

// gclk3 at 81 is macrocell 64's PLCC84 pin, just as 41 is its PLCC44 pin.
inline constexpr AtfPackagePins kPlcc84 = {
    .name = "PLCC84", .powerPins = kPlcc84Power,
    .jtagPins = {14, 23, 62, 71},
    .gclk1 = 83, .gclk2 = 2, .gclk3 = 81, .goe1 = 84, .goe6 = 0, .gclr = 1,
};

// gclk3 at 85 is macrocell 64's TQFP100 pin. The dedicated inputs 87 to 90 appear nowhere in the
// macrocell column.
inline constexpr AtfPackagePins kTqfp100 = {
    .name = "TQFP100", .powerPins = kTqfp100Power,
    .jtagPins = {4, 15, 62, 73},
    .gclk1 = 87, .gclk2 = 90, .gclk3 = 85, .goe1 = 88, .goe6 = 0, .gclr = 89,
};

}  // namespace atf1504
