// Where the CONFIG settings sit in the device configuration block that both
// ATF families share (34134.. on the ATF1504, 16750.. on the ATF1502), and the
// ATF1502's own global output-enable, signature and power-down fuses.
#pragma once

#include <array>
#include <string_view>

// Offsets from the first fuse of the device configuration block.
namespace config_block {
inline constexpr int kRecovery = 0;  // must read 0 once configured
inline constexpr int kPowerDown1 = 2;
inline constexpr int kPowerDown2 = 3;
inline constexpr int kArmed = 33;  // must read 1 once configured
}  // namespace config_block

// One device-level setting: the fuse at block base + offset becomes 1 exactly
// when the value is `valueForOne`, else 0. An empty option matches any option
// of the target.
struct DeviceConfigSetting {
    std::string_view target;
    std::string_view option;
    int offset = 0;
    std::string_view valueForOne;
};

// Searched in order, so the catch-all DEVICE row follows the two named ones.
// The senses differ: GCLR INVERT sets its fuse for "OFF", the clocks for "ON".
inline constexpr std::array<DeviceConfigSetting, 12> deviceConfigSettings = {{
    // target    option               offset  1 for
    {"DEVICE", "TERMINATION",         1,      "HIGH_Z"},
    {"DEVICE", "RESET_HYSTERESIS",    25,     "SMALL"},
    {"DEVICE", "",                    32,     "OFF"},  // READ_PROTECTION
    {"GCLR",   "",                    10,     "OFF"},
    {"GCLK1",  "",                    11,     "ON"},
    {"GCLK2",  "",                    14,     "ON"},
    {"GCLK3",  "",                    17,     "ON"},
    {"CLK1",   "",                    20,     "OFF"},
    {"CLK2",   "",                    21,     "OFF"},
    {"CLK3",   "",                    22,     "OFF"},
    {"TMS",    "",                    23,     "HIGH_Z"},
    {"TDI",    "",                    24,     "HIGH_Z"},
}};

// A source that an ATF1502 GOE multiplexer can select, with its 5-bit code.
struct ATF1502GoeRoute {
    int goe = 0;
    std::string_view source;
    int code = 0;
};

inline constexpr std::array<ATF1502GoeRoute, 24> atf1502GoeSourceTable = {{
    {1, "M12_PAD", 29}, {1, "M28_PAD", 23}, {1, "MC1_FB", 30},  {1, "MC17_FB", 27},
    {2, "C2_PAD", 15},  {2, "M11_PAD", 30}, {2, "M27_PAD", 29}, {2, "MC19_FB", 27},
    {3, "M13_PAD", 30}, {3, "M29_PAD", 27}, {3, "MC8_FB", 29},  {3, "MC24_FB", 23},
    {4, "M15_PAD", 29}, {4, "M31_PAD", 23}, {4, "MC6_FB", 30},  {4, "MC22_FB", 27},
    {5, "E1_PAD", 15},  {5, "M18_PAD", 30}, {5, "M2_PAD", 29},  {5, "MC10_FB", 27},
    {6, "M23_PAD", 30}, {6, "M7_PAD", 27},  {6, "MC14_FB", 23}, {6, "MC30_FB", 29},
}};

inline constexpr int kATF1502ConfigBase = 16750;
inline constexpr int kATF1502GoeCodeBits = 5;

// GOE n (1..6): its five select fuses, bit 0 first; GOE6 lies lowest.
constexpr int atf1502GoeSelectFuse(int n) { return 16720 + kATF1502GoeCodeBits * (6 - n); }
// GOE n (1..6): its polarity fuse, 1 = not inverted; GOE1 lies highest.
constexpr int atf1502GoePolarityFuse(int n) { return 16760 - n; }

// Signature bit b sits at 16793 - b for the low byte and 16801 - (b - 8) for
// the high byte: each byte most significant bit first.
inline constexpr int kATF1502SignatureLowLast = 16793;
inline constexpr int kATF1502SignatureHighLast = 16801;
