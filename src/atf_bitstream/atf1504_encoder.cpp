/*
 * Drives the complete ATF1504 encoding of a fitted chip into a fuse map in a fixed order. The
 * order is: size check, LAB input routing, global clocks, clear and output enables, then each
 * present macrocell from 1 to kMacrocellCount. After those come the signature, the global flag
 * fuses and the control flag fuses. A reserved-range check on the finished map comes last. Because
 * a later step can overwrite an earlier one's fuses, the device-level flags are written after all
 * macrocell options.
 */
#include "atf_bitstream/atf1504_encoder.h"

#include <stdexcept>

#include "atf_bitstream/atf1504_encoder_messages.h"
#include "atf_architecture/atf1504_global_fuses.h"

namespace {

void encodeSignature(std::uint16_t signature, ATF1504FuseMap& fuses) {
    const std::array<bool, 16> bits = encodeATF1504Signature(signature);
    // The 16 signature bits go to consecutive fuses from kATF1504SignatureFirst, in the order
    // encodeATF1504Signature returns them.
    for (std::size_t i = 0; i < bits.size(); ++i) fuses.set(kATF1504SignatureFirst + static_cast<int>(i), bits[i]);
}

void encodeGlobalFlags(bool powerDownPd1, bool powerDownPd2, ATF1504FuseMap& fuses) {
    ATF1504GlobalFlagSettings settings;
    settings.recovery = 0;
    settings.readProtection = 1;
    // The JEDEC writer takes 34167 as proof that the encoder has run.
    settings.encoded = 1;
    // A requested power-down input clears its Off flag. For example, PD1 true with PD2 false gives
    // fuse 34136 = 0 and 34137 = 1.
    settings.powerDown1Off = powerDownPd1 ? 0 : 1;
    settings.powerDown2Off = powerDownPd2 ? 0 : 1;
    settings.termination = 1;
    settings.resetHysteresis = 1;
    const std::array<bool, 7> bits = encodeGlobalFlagBits(settings);
    for (std::size_t i = 0; i < bits.size(); ++i) fuses.set(atf1504GlobalFlagFuses[i], bits[i]);
}

// CLK1..CLK3 standby wake-up off, TMS and TDI pulled up; CONFIG may change them.
void encodeControlFlags(ATF1504FuseMap& fuses) {
    const std::array<bool, 5> bits = encodeControlFlagBits({1, 1, 1, 0, 0});
    for (std::size_t i = 0; i < bits.size(); ++i) fuses.set(atf1504ControlFlagFuses[i], bits[i]);
}

void checkReservedFuses(const ATF1504FuseMap& fuses) {
    for (int fuse = kATF1504ReservedFirst; fuse <= kATF1504ReservedLast; ++fuse) {
        // Any set fuse in the range throws. Everything written before this point stays in the map.
        if (fuses.get(fuse)) throw std::runtime_error(atf1504::kReservedFuseSet);
    }
}

}  // namespace

void ATF1504Encoder::encode(const ATF1504FuseDatabase& database, const ATF1504Chip& chip, std::uint16_t signature,
                            bool powerDownPd1, bool powerDownPd2, ATF1504FuseMap& fuses) {
    // This check throws before any write, so a wrong-size map is left unchanged.
    if (fuses.size() != kATF1504FuseCount) throw std::runtime_error(atf1504::kWrongFuseCount);
    routeLabInputs(database, chip, fuses);
    encodeGlobalConfig(database, chip, fuses);
    for (std::int32_t number = 1; number <= ATF1504Device::kMacrocellCount; ++number) {
        // Numbers with no macrocell are skipped and keep whatever value the map already holds.
        if (const ATF15xxMacrocell* macrocell = chip.macrocell(number)) {
            encodeMacrocell(database, chip, *macrocell, fuses);
        }
    }
    encodeSignature(signature, fuses);
    encodeGlobalFlags(powerDownPd1, powerDownPd2, fuses);
    encodeControlFlags(fuses);
    checkReservedFuses(fuses);
}
