/*
 * Answers device-name questions by a linear search of kDeviceNames, turning a name into its family
 * and the family into its catalogue row. Two compile-time checks guard the tables that familyFacts
 * and defaultPackage index without checking.
 */
#include "devices/device_catalogue.h"

namespace {

// familyFacts casts the enum to an index, so row i must hold family i; a reordered row fails the
// build.
constexpr bool familiesInEnumOrder() {
    for (std::size_t i = 0; i < kDeviceFamilies.size(); ++i) {
        if (static_cast<std::size_t>(kDeviceFamilies[i].family) != i) return false;
    }
    return true;
}
static_assert(familiesInEnumOrder(), "familyFacts indexes kDeviceFamilies by DeviceFamily");

// defaultPackage dereferences findPackage's result unchecked, so each family's default name must
// appear among its packages.
constexpr bool defaultsListed() {
    for (const FamilyFacts& facts : kDeviceFamilies) {
        bool listed = false;
        for (const DevicePackage& package : facts.packages) listed = listed || package.name == facts.defaultPackage;
        if (!listed) return false;
    }
    return true;
}
static_assert(defaultsListed(), "every default package is one of its family's packages");

}  // namespace

std::optional<DeviceFamily> familyOf(std::string_view deviceName) {
    for (const DeviceName& device : kDeviceNames) {
        if (device.name == deviceName) return device.family;
    }
    return std::nullopt;
}

const FamilyFacts* findDevice(std::string_view deviceName) {
    const std::optional<DeviceFamily> family = familyOf(deviceName);
    // Returns nullptr only for an unknown name, because a known name's family always has a row.
    return family ? &familyFacts(*family) : nullptr;
}

bool isGalDevice(std::string_view deviceName) {
    const std::optional<DeviceFamily> family = familyOf(deviceName);
    return family && isGalFamily(*family);
}

// An unknown name belongs to neither GAL nor ATF, so isGalDevice and isAtfDevice both return false
// for it.
bool isAtfDevice(std::string_view deviceName) {
    const std::optional<DeviceFamily> family = familyOf(deviceName);
    return family && !isGalFamily(*family);
}
