// Fuse vectors for the checker's own tests, built from the devices' published
// baselines and fuse numbers, so that those tests lean neither on the
// compiler's encoders nor on the decoder's tables.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace atftest {

inline void setRange(std::vector<bool>& fuses, std::int32_t first, std::int32_t last, bool value) {
    for (std::int32_t fuse = first; fuse <= last; ++fuse) {
        fuses[static_cast<std::size_t>(fuse)] = value;
    }
}

inline void setPattern(std::vector<bool>& fuses, std::int32_t first, const std::string& pattern) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        fuses[static_cast<std::size_t>(first) + i] = pattern[i] == '1';
    }
}

// Fuse numbers and the values to give them.
inline void write(std::vector<bool>& fuses, std::initializer_list<std::pair<std::int32_t, bool>> values) {
    for (const auto& [fuse, value] : values) {
        fuses[static_cast<std::size_t>(fuse)] = value;
    }
}

inline std::string repeat(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

// A new ATF1502 fuse map with the ISP/JTAG pattern written: the state of a
// chip with nothing in it.
inline std::vector<bool> atf1502Baseline() {
    std::vector<bool> fuses(16808, false);
    const std::string rows[6] = {
        std::string(64, '0'),
        std::string(64, '0'),
        repeat("0110", 16),
        std::string(32, '0') + std::string(32, '1'),
        repeat("0110", 8) + std::string(32, '1'),
        std::string(32, '0') + repeat("1001", 8),
    };
    for (int lab = 0; lab < 2; ++lab) {
        for (int r = 0; r < 6; ++r) {
            setPattern(fuses, 15360 + 480 * lab + 80 * r, std::string(16, '1') + rows[r]);
        }
    }
    setRange(fuses, 16320, 16749, true);
    setPattern(fuses, 16750, "0011111111101101000000011111111111111111111111111111");
    return fuses;
}

// A new ATF1504 fuse map, by default with the global writes that every
// encoding makes (control fuses, control flags; signature 0, no power-down).
inline std::vector<bool> atf1504Baseline(bool encoded = true) {
    std::vector<bool> fuses(34192, false);
    std::string row;
    for (int r = 0; r < 6; ++r) {
        std::string lab(16, '1');
        for (int col = 16; col < 80; ++col) {
            const bool low = col < 48;
            bool one = false;
            switch (r) {
            case 2: one = (col - 16) % 4 == 1 || (col - 16) % 4 == 2; break;
            case 3: one = !low; break;
            case 4: one = low ? ((col - 16) % 4 == 1 || (col - 16) % 4 == 2) : true; break;
            case 5: one = !low && ((col - 48) % 4 == 0 || (col - 48) % 4 == 3); break;
            default: break;
            }
            lab += one ? '1' : '0';
        }
        row += lab + lab;
    }
    setPattern(fuses, 30720, row);
    setPattern(fuses, 31680, row);
    setRange(fuses, 32640, 34133, true);
    setPattern(fuses, 34134, "0011111111101101000000011111111110110000000000000000000000");
    if (!encoded) {
        return fuses;
    }
    write(fuses, {{34134, false}, {34135, true}, {34136, true}, {34137, true}, {34159, true}, {34166, true},
                  {34167, true}, {34154, true}, {34155, true}, {34156, true}, {34157, false}, {34158, false}});
    return fuses;
}

// A product-term row programmed with the given columns connected.
inline void programRow(std::vector<bool>& fuses, std::int32_t row, std::initializer_list<std::int32_t> columns) {
    setRange(fuses, row, row + 95, true);
    for (const std::int32_t column : columns) {
        fuses[static_cast<std::size_t>(row + column)] = false;
    }
}

// y = a & !b on macrocell 1 (pin 4): a on pin 8 ("M5_PAD") through UIM 6,
// code 23, true column 20; b on pin 9 ("M6_PAD") through UIM 4, code 27,
// complemented column 18; PT1 of macrocell 1 is the row from 384.
inline const char* const kAndNotSource = R"(
DEVICE ATF1502AS
PIN 8 a INPUT
PIN 9 b INPUT
PIN 4 y OUTPUT
y = a & !b;
)";

inline std::vector<bool> andNotChip() {
    std::vector<bool> fuses = atf1502Baseline();
    setPattern(fuses, 16690, "11101");
    setPattern(fuses, 16700, "11011");
    programRow(fuses, 384, {20, 18});
    write(fuses, {{15569, false},                               // pt_power:on
                  {15806, true}, {15807, true}, {15809, true},  // oe_mux:VCC_pt5
                  {15727, true}});                              // storage:dff
    return fuses;
}

// The JEDEC text of the compiler's ATF writers around the given fuses, with
// the checksum field as given.
inline std::string jedecText(const std::vector<bool>& fuses, const std::string& device, const std::string& qp,
                             bool g1, const std::string& checksum) {
    std::string text = "\x02JEDEC file for: " + device + "\n*\nQF" + std::to_string(fuses.size()) + "*" + qp +
                       " F0*\n";
    for (std::size_t start = 0; start < fuses.size(); start += 64) {
        std::string address = std::to_string(start);
        text += "L" + std::string(5 - address.size(), '0') + address + " ";
        for (std::size_t i = start; i < fuses.size() && i < start + 64; ++i) {
            text += fuses[i] ? '1' : '0';
        }
        text += "*\n";
    }
    return text + (g1 ? "G1*\n" : "G0*\n") + "C" + checksum + "*\n\x03" + "0000\n";
}

}  // namespace atftest
