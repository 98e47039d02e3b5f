// The supported devices as data: which names DEVICE accepts, the family each
// name belongs to, and what a family is (macrocells, packages, the package of
// a design without PACKAGE, the power-down pins). A stage that needs to know
// what a device name means asks here rather than comparing names itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

enum class DeviceFamily { GAL16V8, GAL20V8, GAL22V10, ATF1502, ATF1504 };

// One package of a family. pd1 and pd2 are the pins of the power-down inputs
// PD1 and PD2, 0 on a family without them.
struct DevicePackage {
    std::string_view name;
    std::int32_t pinCount;
    std::int32_t pd1;
    std::int32_t pd2;
};

struct FamilyFacts {
    DeviceFamily family;
    std::int32_t macrocells;                  // output logic macrocells on a GAL
    std::span<const DevicePackage> packages;  // in the order the messages name them
    std::string_view defaultPackage;          // the package of a design without PACKAGE
};

struct DeviceName {
    std::string_view name;
    DeviceFamily family;
};

namespace device_catalogue {

// name, pins, PD1, PD2
inline constexpr std::array<DevicePackage, 1> kGal16V8Packages = {{{"DIP20", 20, 0, 0}}};
inline constexpr std::array<DevicePackage, 1> kGal20V8Packages = {{{"DIP24", 24, 0, 0}}};
inline constexpr std::array<DevicePackage, 1> kGal22V10Packages = {{{"DIP24", 24, 0, 0}}};

inline constexpr std::array<DevicePackage, 2> kATF1502Packages = {{
    // name,    pins, PD1, PD2
    {"PLCC44", 44, 11, 25},
    {"TQFP44", 44, 5, 19},
}};

inline constexpr std::array<DevicePackage, 4> kATF1504Packages = {{
    // name,     pins, PD1, PD2
    {"PLCC44", 44, 11, 25},
    {"TQFP44", 44, 5, 19},
    {"PLCC84", 84, 20, 46},
    {"TQFP100", 100, 12, 42},
}};

}  // namespace device_catalogue

// One row per family, in the order of DeviceFamily.
inline constexpr std::array<FamilyFacts, 5> kDeviceFamilies = {{
    // family,               macrocells, packages,                            default
    {DeviceFamily::GAL16V8, 8, device_catalogue::kGal16V8Packages, "DIP20"},
    {DeviceFamily::GAL20V8, 8, device_catalogue::kGal20V8Packages, "DIP24"},
    {DeviceFamily::GAL22V10, 10, device_catalogue::kGal22V10Packages, "DIP24"},
    {DeviceFamily::ATF1502, 32, device_catalogue::kATF1502Packages, "PLCC44"},
    {DeviceFamily::ATF1504, 64, device_catalogue::kATF1504Packages, "PLCC84"},
}};

// The names DEVICE accepts, compared whole and case-sensitively.
inline constexpr std::array<DeviceName, 7> kDeviceNames = {{
    {"GAL16V8B", DeviceFamily::GAL16V8},
    {"GAL20V8B", DeviceFamily::GAL20V8},
    {"GAL22V10B", DeviceFamily::GAL22V10},
    {"ATF1502AS", DeviceFamily::ATF1502},
    {"ATF1502ASV", DeviceFamily::ATF1502},
    {"ATF1504AS", DeviceFamily::ATF1504},
    {"ATF1504ASV", DeviceFamily::ATF1504},
}};

constexpr const FamilyFacts& familyFacts(DeviceFamily family) {
    return kDeviceFamilies[static_cast<std::size_t>(family)];
}

// The package of that exact name in the family, nullptr for none.
constexpr const DevicePackage* findPackage(DeviceFamily family, std::string_view name) {
    for (const DevicePackage& package : familyFacts(family).packages) {
        if (package.name == name) return &package;
    }
    return nullptr;
}

constexpr const DevicePackage& defaultPackage(DeviceFamily family) {
    return *findPackage(family, familyFacts(family).defaultPackage);
}

constexpr bool isGalFamily(DeviceFamily family) {
    return family == DeviceFamily::GAL16V8 || family == DeviceFamily::GAL20V8 || family == DeviceFamily::GAL22V10;
}

// The family of the device of that name, std::nullopt for a name DEVICE does
// not accept.
std::optional<DeviceFamily> familyOf(std::string_view deviceName);
// The family's row for a device name, nullptr for a name DEVICE does not accept.
const FamilyFacts* findDevice(std::string_view deviceName);
bool isGalDevice(std::string_view deviceName);
bool isAtfDevice(std::string_view deviceName);
