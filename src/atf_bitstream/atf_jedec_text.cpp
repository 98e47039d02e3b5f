/*
 * Formats the parts of an ATF JEDEC file that depend only on the fuse bits: the byte-sum checksum,
 * the 64-fuse L lines and a four-digit hex field.
 */
#include "atf_bitstream/atf_jedec_text.h"

#include <cstdio>

namespace {

constexpr std::size_t kFusesPerLine = 64;

}  // namespace

std::uint16_t atfFuseChecksum(const std::vector<bool>& bits) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < bits.size(); ++i) {
        // Fuse i adds 1 << (i % 8). For example, fuses 0 and 10 set give 1 + 4 = 5, which atfHex4
        // prints as 0005.
        if (bits[i]) sum += 1U << (i % 8);
    }
    return static_cast<std::uint16_t>(sum & 0xFFFFU);
}

void appendAtfFuseLines(std::string& text, const std::vector<bool>& bits) {
    for (std::size_t first = 0; first < bits.size(); first += kFusesPerLine) {
        char address[32];
        std::snprintf(address, sizeof address, "L%05zu ", first);
        text += address;
        for (std::size_t i = first; i < bits.size() && i < first + kFusesPerLine; ++i) {
            text += bits[i] ? '1' : '0';
        }
        text += "*\n";
    }
}

std::string atfHex4(std::uint16_t value) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(value));
    return digits;
}
