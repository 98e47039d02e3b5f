// Pieces of the JEDEC text that the ATF1502 and ATF1504 files share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Sum modulo 65536 of the bytes formed by fuses 8k..8k+7, fuse 8k the least
// significant bit; a short last byte is padded with 0.
std::uint16_t atfFuseChecksum(const std::vector<bool>& bits);
// One "L" line per 64 fuses: the first fuse in five zero-padded digits, a
// blank, the fuses as '1' and '0', then "*\n".
void appendAtfFuseLines(std::string& text, const std::vector<bool>& bits);
// Four upper-case hexadecimal digits.
std::string atfHex4(std::uint16_t value);
