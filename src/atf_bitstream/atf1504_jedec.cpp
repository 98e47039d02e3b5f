/*
 * Turns a finished ATF1504 fuse map into JEDEC text. checkSafety runs first and throws before any
 * text is built, so a refused map yields no partial file. The text is then assembled from the
 * shared atf_jedec_text helpers in this order: header, L lines, security G line, fuse checksum and
 * end marker.
 */
#include "atf_bitstream/atf1504_jedec.h"

#include <algorithm>
#include <stdexcept>

#include "atf_bitstream/atf_jedec_text.h"
#include "devices/device_catalogue.h"

namespace {

const char* const kPinCountMessage = "Unsupported ATF1504 package pin count";
const char* const kFuseCountMessage = "Cannot write ATF1504 JEDEC with wrong fuse count";
const char* const kReservedMessage = "Refusing ATF1504 JEDEC with nonzero reserved fuse";
const char* const kBaselineMessage = "Refusing unsafe ATF1504 JEDEC: recovery/security baseline changed";

// The accepted counts are the pin counts of the catalogue's ATF1504 packages, so any count missing
// from that list is refused.
bool isPackagePinCount(int pinCount) {
    const auto& packages = familyFacts(DeviceFamily::ATF1504).packages;
    return std::any_of(packages.begin(), packages.end(),
                       [pinCount](const DevicePackage& package) { return package.pinCount == pinCount; });
}

// The recovery fuse must read 0 and the encoded fuse 1. The security fuse must also read 1 unless
// configPresent is true.
void checkSafety(const ATF1504FuseMap& fuses, bool configPresent, int pinCount) {
    if (!isPackagePinCount(pinCount)) throw std::runtime_error(kPinCountMessage);
    if (fuses.size() != kATF1504FuseCount) throw std::runtime_error(kFuseCountMessage);
    for (int fuse = kATF1504ReservedFirst; fuse <= kATF1504ReservedLast; ++fuse) {
        if (fuses.get(fuse)) throw std::runtime_error(kReservedMessage);
    }
    // Only a CONFIG statement may ask for the security fuse to be cleared.
    if (fuses.get(kATF1504RecoveryFuse) || !fuses.get(kATF1504EncodedFuse) ||
        (!configPresent && !fuses.get(kATF1504SecurityFuse))) {
        throw std::runtime_error(kBaselineMessage);
    }
}

}  // namespace

std::string writeATF1504Jedec(const ATF1504FuseMap& fuses, bool configPresent, int pinCount) {
    checkSafety(fuses, configPresent, pinCount);

    std::string text;
    // Only a size hint: one character per fuse, plus 9 per L line for "Lnnnnn " and "*\n" (34192 /
    // 64 gives 534 lines, or 4806 characters), plus 128 for the header and trailer.
    text.reserve(fuses.size() + fuses.size() / 64 * 9 + 128);
    text += '\x02';
    text += "JEDEC file for: ATF1504AS\n*\nQF34192* QP" + std::to_string(pinCount) + " * F0*\n";
    appendAtfFuseLines(text, fuses.bits());
    // A set security fuse writes G0 and a cleared one G1.
    text += fuses.get(kATF1504SecurityFuse) ? "G0*\nC" : "G1*\nC";
    text += atfHex4(atfFuseChecksum(fuses.bits())) + "*\n";
    // "0000" stands where a transmission checksum would; it is fixed text.
    text += '\x03';
    text += "0000\n";
    return text;
}
