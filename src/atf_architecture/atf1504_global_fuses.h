// The device-wide fuses of the ATF1504 (34080..34185): the six global
// output-enable multiplexers and their polarity, the global clear, the three
// global clocks, the global and control flags and the user signature.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// One input of one GOE multiplexer.
struct ATF1504GoeSource {
    int goe = 0;              // 1..6
    std::string_view source;  // a switch-matrix source name, or "GND0"
    int slot = 0;             // 0..8
};

// The nine sources of one GOE multiplexer in slot order.
struct ATF1504GoeRow {
    int goe = 0;
    int firstFuse = 0;
    std::array<std::string_view, 9> slots;
};

inline constexpr std::array<ATF1504GoeRow, 6> atf1504GoeRows = {{
    // GOE first   slot 0     slot 1     slot 2     slot 3     slot 4     slot 5     slot 6     slot 7     slot 8
    {1, 34080, {"GND0",    "M51_PAD", "M40_PAD", "MC46_FB", "M24_PAD", "MC30_FB", "M3_PAD",  "MC11_FB", "E1_PAD"}},
    {2, 34089, {"M57_PAD", "MC4_FB",  "M11_PAD", "MC24_FB", "M30_PAD", "MC40_FB", "GND0",    "MC52_FB", "C2_PAD"}},
    {3, 34098, {"M46_PAD", "MC1_FB",  "MC3_FB",  "M11_PAD", "MC21_FB", "M30_PAD", "GND0",    "MC49_FB", "MC51_FB"}},
    {4, 34107, {"M14_PAD", "M25_PAD", "MC17_FB", "MC20_FB", "M41_PAD", "MC33_FB", "MC36_FB", "M62_PAD", "GND0"}},
    {5, 34116, {"MC5_FB",  "M16_PAD", "M25_PAD", "MC19_FB", "M41_PAD", "MC35_FB", "M64_PAD", "MC53_FB", "GND0"}},
    {6, 34125, {"M19_PAD", "MC62_FB", "M53_PAD", "MC41_FB", "M35_PAD", "MC25_FB", "M17_PAD", "M5_PAD",  "GND0"}},
}};

namespace atf1504 {

constexpr std::array<ATF1504GoeSource, 54> expandGoeRows() {
    std::array<ATF1504GoeSource, 54> table{};
    std::size_t next = 0;
    for (const ATF1504GoeRow& row : atf1504GoeRows) {
        for (int slot = 0; slot < 9; ++slot) table[next++] = ATF1504GoeSource{row.goe, row.slots[slot], slot};
    }
    return table;
}

}  // namespace atf1504

// The 54 entries of the six GOE multiplexers, in GOE then slot order.
inline constexpr std::array<ATF1504GoeSource, 54> atf1504GoeSourceTable = atf1504::expandGoeRows();

// The fixed pad of each global clock and the select code that picks it.
struct ATF1504GlobalClockPad {
    int clock = 0;
    std::string_view pad;
    int sourceCode = 0;
};

inline constexpr std::array<ATF1504GlobalClockPad, 3> atf1504GlobalClockPads = {{
    {1, "C1_PAD", 3},
    {2, "C2_PAD", 1},
    {3, "M64_PAD", 0},
}};

// Flag i of encodeControlFlagBits goes to fuse i of this list (CLK1, CLK2,
// CLK3 standby wake-up, TMS and TDI termination).
inline constexpr std::array<int, 5> atf1504ControlFlagFuses = {34154, 34155, 34156, 34157, 34158};

// The seven global flag fuses that the encoder sets, in its writing order.
inline constexpr std::array<int, 7> atf1504GlobalFlagFuses = {34134, 34135, 34136, 34137, 34159, 34166, 34167};

// Each answers -1 for arguments outside its range or a source it does not know.
int atf1504GoeMuxBase(int n);
int atf1504GoeSourceFuse(int n, std::string_view source);
int atf1504GoePolarityFuse(int n);
int atf1504GlobalClearFuse();
int atf1504GlobalClockPolarityFuse(int n);
int atf1504GlobalClockSelectFuse(int n, int bit);
// Depends on the pad alone for n in 1..3.
int atf1504GlobalClockSourceCode(int n, std::string_view pad);

// Element i is true exactly when setting i equals 1.
std::array<bool, 5> encodeControlFlagBits(const std::array<int, 5>& settings);

// Fuse of bit (0..7) of byte (0 low, 1 high); each byte most significant bit first.
int atf1504SignatureFuse(int byte, int bit);
// Element i goes to fuse 34170 + i.
std::array<bool, 16> encodeATF1504Signature(std::uint16_t value);
int decodeATF1504Signature(const std::array<bool, 16>& fuses);

bool checkATF1504GlobalSources();
bool checkATF1504GlobalFlagFuses();
bool checkATF1504SignatureCodec();
bool checkATF1504ControlFuseNumbers();

namespace atf1504 {

using SignatureEncoder = std::array<bool, 16> (*)(std::uint16_t value);
using SignatureDecoder = int (*)(const std::array<bool, 16>& fuses);

// The self-tests over given tables or functions, so that a damaged copy can
// be checked.
bool checkGlobalSources(std::span<const ATF1504GoeSource> goeTable, std::span<const ATF1504GlobalClockPad> clockPads);
bool checkGlobalFlagFuses(std::span<const int> fuses);
bool checkSignatureCodec(SignatureEncoder encode, SignatureDecoder decode);
bool checkControlFuseNumbers(std::span<const int> fuses);

}  // namespace atf1504
