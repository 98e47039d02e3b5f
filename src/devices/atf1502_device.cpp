/*
 * Builds the ATF1502 model for one package. The constructor defaults the package name from the
 * catalogue, looks the name up there for the pin count, and picks the package's constant pin table
 * by its catalogue position. It then copies the 32 macrocell rows and converts their PLCC44 pins
 * for TQFP44. Pin questions go to the shared package-table helpers, and macrocell questions search
 * or compute from the copied rows.
 */
#include "devices/atf1502_device.h"

#include <algorithm>
#include <stdexcept>

#include "devices/atf1502_tables.h"

namespace {

const char* const kBadPackageMessage = "ATF1502AS/ASV PACKAGE must be PLCC44 or TQFP44";

constexpr DeviceFamily kFamily = DeviceFamily::ATF1502;
// Must list the catalogue's ATF1502 packages in catalogue order, which the static_assert checks,
// because atfPinTableOf picks a table by that index.
constexpr std::array<const AtfPackagePins*, 2> kPackagePins = {&atf1502::kPlcc44, &atf1502::kTqfp44};
static_assert(atfPinTablesFollowCatalogue(kPackagePins, kFamily));
static_assert(atf1502::kMacrocellRows.size() == ATF1502Device::kMacrocellCount);

bool inDevice(std::int32_t mc) { return mc >= 1 && mc <= ATF1502Device::kMacrocellCount; }

}  // namespace

ATF1502Device::ATF1502Device(const std::string& packageText)
    : package_(packageText.empty() ? std::string(familyFacts(kFamily).defaultPackage) : packageText),
      facts_(&atfPackageFacts(kFamily, package_, kBadPackageMessage)),
      pins_(&atfPinTableOf(kPackagePins, kFamily, *facts_)) {
    // The rows hold PLCC44 pins, so only the TQFP44 table needs them remapped. For example,
    // macrocell 1 at PLCC44 pin 4 becomes ((4 + 37) % 44) + 1 = 42.
    const bool tqfp = pins_ == &atf1502::kTqfp44;
    macrocells_.reserve(atf1502::kMacrocellRows.size());
    for (const auto& row : atf1502::kMacrocellRows) {
        const std::int32_t pin = tqfp ? tqfp44PinFromPlcc44(row.plcc44) : row.plcc44;
        // Fields follow ATF1502MacrocellInfo order; macrocell 7 gets feedback source 607, pad
        // source 307 and 5 product terms.
        macrocells_.push_back({row.number, row.lab, pin, 600 + row.number, 300 + row.number, 5});
    }
}

std::int32_t ATF1502Device::pinCount() const { return facts_->pinCount; }

std::string_view ATF1502Device::packageName() const { return package_; }

bool ATF1502Device::isIoPin(std::int32_t pin) const { return macrocellAtPin(pin).has_value(); }

bool ATF1502Device::isDedicatedInputPin(std::int32_t pin) const {
    return atfIsDedicatedInputPin(*pins_, pin);
}

bool ATF1502Device::isPowerPin(std::int32_t pin) const { return atfPinListed(pins_->powerPins, pin); }

bool ATF1502Device::isJtagPin(std::int32_t pin) const { return atfPinListed(pins_->jtagPins, pin); }

std::int32_t ATF1502Device::globalClockPin(std::int32_t n) const { return atfGlobalClockPin(*pins_, n); }

std::int32_t ATF1502Device::globalOutputEnablePin(std::int32_t n) const {
    return atfGlobalOutputEnablePin(*pins_, n);
}

std::int32_t ATF1502Device::globalClearPin() const { return pins_->gclr; }

std::optional<ATF1502MacrocellInfo> ATF1502Device::macrocellAtPin(std::int32_t pin) const {
    // Every row carries a positive pin, so 0 and negative pins can never match and are rejected
    // before the search.
    if (pin <= 0) return std::nullopt;
    const auto it = std::find_if(macrocells_.begin(), macrocells_.end(),
                                 [pin](const ATF1502MacrocellInfo& mc) { return mc.pin == pin; });
    if (it == macrocells_.end()) return std::nullopt;
    return *it;
}

std::int32_t ATF1502Device::cascadeSourceOf(std::int32_t mc) const {
    if (!inDevice(mc)) return -1;
    // Groups of eight start at 1, 9, 17 and 25: mc 9 gives (9 - 1) % 8 = 0 and so 0, while mc 10
    // gives 9.
    return (mc - 1) % 8 == 0 ? 0 : mc - 1;
}

std::int32_t ATF1502Device::maxProductTerms(std::int32_t mc) const {
    if (!inDevice(mc)) return 0;
    // The position within the group of eight counts the macrocells chained in: mc 11 is third in
    // its group, giving 5 * 3 = 15, and mc 8 reaches 40.
    return 5 * ((mc - 1) % 8 + 1);
}

bool ATF1502Device::isJtagMacrocell(std::int32_t mc) const {
    return atfPinListed(kJtagMacrocells, mc);
}
