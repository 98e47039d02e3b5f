/*
 * Builds the ATF1504 model for one of four packages. The constructor defaults the package name and
 * looks it up in the catalogue, then picks the pin table by the package's catalogue position. Each
 * macrocell row holds a pin for every package, and rowPin copies the column of the chosen table,
 * which leaves 0 for macrocells buried in that package. Questions are answered from the pin table,
 * the catalogue row or the copied rows.
 */
#include "devices/atf1504_device.h"

#include <algorithm>
#include <stdexcept>

#include "devices/atf1504_tables.h"

namespace {

const char* const kBadPackageMessage =
    "ATF1504AS/ASV PACKAGE must be PLCC44, TQFP44, PLCC84 or TQFP100";

constexpr DeviceFamily kFamily = DeviceFamily::ATF1504;
// Must follow the catalogue's ATF1504 package order, which is checked below. atfPinTableOf indexes
// this array by catalogue position, and rowPin compares against these same addresses.
constexpr std::array<const AtfPackagePins*, 4> kPackagePins = {&atf1504::kPlcc44, &atf1504::kTqfp44,
                                                               &atf1504::kPlcc84, &atf1504::kTqfp100};
static_assert(atfPinTablesFollowCatalogue(kPackagePins, kFamily));
static_assert(atf1504::kMacrocellRows.size() == ATF1504Device::kMacrocellCount);

// Chooses the column by table address, and any pointer other than the first three falls through to
// TQFP100, so pins_ must come from kPackagePins. For example, macrocell 9 gives 0 on PLCC44 and
// 100 on TQFP100.
std::int32_t rowPin(const atf1504::MacrocellRow& row, const AtfPackagePins* pins) {
    if (pins == &atf1504::kPlcc44) return row.plcc44;
    if (pins == &atf1504::kTqfp44) return row.tqfp44;
    if (pins == &atf1504::kPlcc84) return row.plcc84;
    return row.tqfp100;
}

bool inDevice(std::int32_t mc) { return mc >= 1 && mc <= ATF1504Device::kMacrocellCount; }

}  // namespace

ATF1504Device::ATF1504Device(const std::string& packageText)
    : package_(packageText.empty() ? std::string(familyFacts(kFamily).defaultPackage) : packageText),
      facts_(&atfPackageFacts(kFamily, package_, kBadPackageMessage)),
      pins_(&atfPinTableOf(kPackagePins, kFamily, *facts_)) {
    macrocells_.reserve(atf1504::kMacrocellRows.size());
    for (const auto& row : atf1504::kMacrocellRows) {
        macrocells_.push_back(
            {row.number, row.lab, rowPin(row, pins_), 600 + row.number, 300 + row.number, 5});
    }
}

std::int32_t ATF1504Device::pinCount() const { return facts_->pinCount; }

std::string_view ATF1504Device::packageName() const { return package_; }

bool ATF1504Device::isIoPin(std::int32_t pin) const { return macrocellAtPin(pin).has_value(); }

bool ATF1504Device::isDedicatedInputPin(std::int32_t pin) const {
    return atfIsDedicatedInputPin(*pins_, pin);
}

bool ATF1504Device::isPowerPin(std::int32_t pin) const { return atfPinListed(pins_->powerPins, pin); }

bool ATF1504Device::isJtagPin(std::int32_t pin) const { return atfPinListed(pins_->jtagPins, pin); }

std::int32_t ATF1504Device::globalClockPin(std::int32_t n) const { return atfGlobalClockPin(*pins_, n); }

std::int32_t ATF1504Device::globalOutputEnablePin(std::int32_t n) const {
    return atfGlobalOutputEnablePin(*pins_, n);
}

std::int32_t ATF1504Device::globalClearPin() const { return pins_->gclr; }

// Gives the same value as globalOutputEnablePin(1).
std::int32_t ATF1504Device::outputEnable1Pin() const { return pins_->goe1; }

std::int32_t ATF1504Device::powerDownPin(std::int32_t n) const {
    // Comes from the catalogue row, not the pin table. On TQFP44, n 1 gives 5, and any other n,
    // including 0 or 3, gives 19.
    return n == 1 ? facts_->pd1 : facts_->pd2;
}

std::optional<ATF1504MacrocellInfo> ATF1504Device::macrocellAtPin(std::int32_t pin) const {
    // Buried macrocells carry pin 0, which must never match.
    if (pin <= 0) return std::nullopt;
    const auto it = std::find_if(macrocells_.begin(), macrocells_.end(),
                                 [pin](const ATF1504MacrocellInfo& mc) { return mc.pin == pin; });
    if (it == macrocells_.end()) return std::nullopt;
    return *it;
}

std::int32_t ATF1504Device::cascadeSourceOf(std::int32_t mc) const {
    if (!inDevice(mc)) return -1;
    // Groups of eight start at 1, 9, ..., 57: mc 57 gives 0 and mc 58 gives 57.
    return (mc - 1) % 8 == 0 ? 0 : mc - 1;
}

bool ATF1504Device::isQuarantined(std::int32_t) const { return false; }

// Compares macrocell numbers, not pins; atfPinListed also answers false for 0 and negative values.
bool ATF1504Device::isJtagMacrocell(std::int32_t mc) const {
    return atfPinListed(kJtagMacrocells, mc);
}
