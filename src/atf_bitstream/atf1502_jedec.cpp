/*
 * Checks a finished ATF1502AS fuse map against fixed safety rules and, only if every check passes,
 * renders it as JEDEC text; the first violation throws std::runtime_error and no text is produced.
 * writeATF1502Jedec checks the fuse count, then the ISP block against atf1502IspBaseline, then the
 * fixed columns of every configuration row. It then checks the GOE mux fuses, strictly or per
 * group depending on whether the design has device settings. The text is built last: STX, header,
 * QF field, fuse lines, G field, C checksum, ETX and a trailing 0000.
 */
#include "atf_bitstream/atf1502_jedec.h"

#include <algorithm>
#include <stdexcept>

#include "atf_bitstream/atf_jedec_text.h"

namespace {

const char* const kWrongCountMessage = "Cannot write JEDEC with wrong fuse count";
const char* const kIspDiffersMessage =
    "Refusing to write unsafe ATF1502AS JEDEC: device configuration differs from the verified JTAG-enabled "
    "vendor baseline at fuse ";
const char* const kFixedRowMessage =
    "Refusing to write unsafe ATF1502AS JEDEC: fixed macrocell-row baseline differs at fuse ";
const char* const kGoeProgrammingMessage =
    "Refusing to write unsafe ATF1502AS JEDEC: unsupported GOE programming at fuse ";
const char* const kGoeSelectionMessage = "Refusing invalid ATF1502 global-OE selection";

// The only GOE mux fuses the encoder clears: GOE6, GOE5 and GOE2 selections.
constexpr std::array<std::int32_t, 3> kEncoderGoeFuses = {16720, 16729, 16744};
// Code 31 selects nothing; the others clear exactly one of the five fuses.
constexpr std::array<std::uint32_t, 6> kValidGoeCodes = {15, 23, 27, 29, 30, 31};
// The GOE select range is read in groups of five fuses, and bit b of a group's code is fuse
// first+b. For example, code 27 is 0b11011, so only the group's third fuse (bit 2) is cleared.
constexpr std::int32_t kGoeGroupWidth = 5;

// The fuse number is appended in decimal, so the error names the first offending fuse found in
// scan order.
[[noreturn]] void refuseAt(const char* message, std::int32_t fuse) {
    throw std::runtime_error(message + std::to_string(fuse));
}

template <std::size_t N>
bool listed(const std::array<std::int32_t, N>& fuses, std::int32_t fuse) {
    return std::find(fuses.begin(), fuses.end(), fuse) != fuses.end();
}

// Character i of the baseline string stands for fuse kATF1502IspFirst + i: a '1' requires the fuse
// set, and any other character requires it clear. Device-setting fuses are skipped only when the
// design owns them.
void checkIspBlock(const ATF1502FuseMap& fuses, bool deviceSettingsChanged) {
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(atf1502IspBaseline.size()); ++i) {
        const std::int32_t fuse = kATF1502IspFirst + i;
        if (deviceSettingsChanged && listed(kATF1502DeviceSettingFuses, fuse)) continue;
        if (fuses.get(static_cast<std::uint64_t>(fuse)) != (atf1502IspBaseline[static_cast<std::size_t>(i)] == '1')) {
            refuseAt(kIspDiffersMessage, fuse);
        }
    }
}

// The first kATF1502ConfigFixedColumns fuses of each row must all be 1. Rows start
// kATF1502ConfigRowWidth fuses apart.
void checkFixedRowFuses(const ATF1502FuseMap& fuses) {
    for (std::int32_t row = 0; row < kATF1502ConfigRowCount; ++row) {
        for (std::int32_t column = 0; column < kATF1502ConfigFixedColumns; ++column) {
            const std::int32_t fuse = kATF1502ConfigFirst + kATF1502ConfigRowWidth * row + column;
            if (!fuses.get(static_cast<std::uint64_t>(fuse))) refuseAt(kFixedRowMessage, fuse);
        }
    }
}

// Without device settings, a set fuse always passes, and a cleared one passes only if it is one of
// the three the encoder clears.
void checkGoeAsEncoded(const ATF1502FuseMap& fuses) {
    for (std::int32_t fuse = kATF1502GoeSelectFirst; fuse <= kATF1502GoeSelectLast; ++fuse) {
        if (!fuses.get(static_cast<std::uint64_t>(fuse)) && !listed(kEncoderGoeFuses, fuse)) {
            refuseAt(kGoeProgrammingMessage, fuse);
        }
    }
}

// For example, a group with only bit 1 clear gives 0b11101 = 29, which is accepted. A group with
// two bits clear, such as 0b11100 = 28, is refused.
void checkGoeSelections(const ATF1502FuseMap& fuses) {
    for (std::int32_t first = kATF1502GoeSelectFirst; first <= kATF1502GoeSelectLast; first += kGoeGroupWidth) {
        std::uint32_t code = 0;
        for (std::int32_t bit = 0; bit < kGoeGroupWidth; ++bit) {
            if (fuses.get(static_cast<std::uint64_t>(first + bit))) code |= 1U << bit;
        }
        if (std::find(kValidGoeCodes.begin(), kValidGoeCodes.end(), code) == kValidGoeCodes.end()) {
            throw std::runtime_error(kGoeSelectionMessage);
        }
    }
}

}  // namespace

std::string writeATF1502Jedec(const ATF1502FuseMap& fuses, bool deviceSettingsChanged) {
    // Every later check indexes fuses by the full-size layout, so the size is checked before any
    // of them.
    if (fuses.size() != kATF1502FuseCount) throw std::runtime_error(kWrongCountMessage);
    checkIspBlock(fuses, deviceSettingsChanged);
    checkFixedRowFuses(fuses);
    if (deviceSettingsChanged) {
        checkGoeSelections(fuses);
    } else {
        checkGoeAsEncoded(fuses);
    }

    std::string text;
    text += '\x02';
    text += "JEDEC file for: ATF1502AS\n*\n";
    // QF declares the fuse count. F0 makes 0 the value of any fuse that the L lines do not list.
    text += "QF" + std::to_string(kATF1502FuseCount) + "* F0*\n";
    appendAtfFuseLines(text, fuses.bits());
    // The sense is inverted: a set fuse means not read-protected and is written as G0.
    text += fuses.get(kATF1502ReadProtectionFuse) ? "G0*\n" : "G1*\n";
    text += 'C' + atfHex4(atfFuseChecksum(fuses.bits())) + "*\n";
    // ETX ends the transmission. The four digits after it are the transmission checksum field,
    // written as the constant 0000.
    text += '\x03';
    text += "0000\n";
    return text;
}
