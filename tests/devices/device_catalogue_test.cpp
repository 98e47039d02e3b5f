/*
 * Checks that the device catalogue agrees with the device model classes. modelOf builds a model
 * for a family and package, and highestNamedPin and ioPinCount read that model's pin predicates.
 * The tests then compare each family's facts with the model: name lookup, package pin counts,
 * default packages, which packages an ATF model accepts, macrocell counts and power-down pins. A
 * catalogue entry and its model class must be changed together, or these comparisons fail.
 */
#include "devices/device_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/atf1502_device.h"
#include "devices/atf1504_device.h"
#include "devices/gal_devices.h"
#include "pin_classes.h"

namespace {

// The device model of a family in one of its packages.
std::unique_ptr<DeviceModel> modelOf(DeviceFamily family, const std::string& package) {
    // The GAL models take no package argument, so the package is ignored for them.
    switch (family) {
        case DeviceFamily::GAL16V8: return std::make_unique<GAL16V8Device>();
        case DeviceFamily::GAL20V8: return std::make_unique<GAL20V8Device>();
        case DeviceFamily::GAL22V10: return std::make_unique<GAL22V10Device>();
        case DeviceFamily::ATF1502: return std::make_unique<ATF1502Device>(package);
        case DeviceFamily::ATF1504: return std::make_unique<ATF1504Device>(package);
    }
    // Reached only for a value outside the listed enumerators; callers dereference the result
    // without a check.
    return nullptr;
}

// The highest pin that any of the model's pin lists names.
std::int32_t highestNamedPin(const DeviceModel& model) {
    std::int32_t highest = 0;
    // Scans a fixed 1..256 instead of pinCount(), so a pin list that names a pin past the
    // package's last pin gives a result above pinCount(). A model that names no pin gives 0.
    for (std::int32_t pin = 1; pin <= 256; ++pin) {
        if (model.isIoPin(pin) || model.isDedicatedInputPin(pin) || model.isPowerPin(pin) || model.isJtagPin(pin)) {
            highest = pin;
        }
    }
    return highest;
}

// Counts only up to pinCount(), so pins named beyond the package are not counted.
std::int32_t ioPinCount(const DeviceModel& model) {
    std::int32_t count = 0;
    for (std::int32_t pin = 1; pin <= model.pinCount(); ++pin) count += model.isIoPin(pin) ? 1 : 0;
    return count;
}

TEST(DeviceCatalogue, NamesAreComparedWholeAndCaseSensitively) {
    struct Case {
        const char* name;
        std::optional<DeviceFamily> family;
    };
    // The unmatched names are near misses: empty, a letter short, a letter too many, lower case, a
    // missing suffix, a trailing space and an unlisted family. Each must find nothing.
    const Case cases[] = {
        {"GAL16V8B", DeviceFamily::GAL16V8},   {"GAL20V8B", DeviceFamily::GAL20V8},
        {"GAL22V10B", DeviceFamily::GAL22V10}, {"ATF1502AS", DeviceFamily::ATF1502},
        {"ATF1502ASV", DeviceFamily::ATF1502}, {"ATF1504AS", DeviceFamily::ATF1504},
        {"ATF1504ASV", DeviceFamily::ATF1504}, {"", std::nullopt},
        {"ATF1502A", std::nullopt},            {"ATF1504ASVX", std::nullopt},
        {"atf1504as", std::nullopt},           {"GAL16V8", std::nullopt},
        {"GAL22V10B ", std::nullopt},          {"ATF1508AS", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(familyOf(c.name), c.family);
        // findDevice is compared by address, so it must return a pointer into the catalogue's own
        // facts entry and not a copy.
        EXPECT_EQ(findDevice(c.name), c.family ? &familyFacts(*c.family) : nullptr);
        // Every matched name is either a GAL or an ATF device, never both, and an unmatched name
        // is neither.
        EXPECT_EQ(isGalDevice(c.name), c.family && isGalFamily(*c.family));
        EXPECT_EQ(isAtfDevice(c.name), c.family && !isGalFamily(*c.family));
    }
}

// The pin count and package name of each package are those the family's
// model answers, and its pin tables end exactly at the last pin.
TEST(DeviceCatalogue, PackagesMatchTheModelsPinTables) {
    for (const FamilyFacts& facts : kDeviceFamilies) {
        for (const DevicePackage& package : facts.packages) {
            SCOPED_TRACE(std::string(package.name));
            const auto model = modelOf(facts.family, std::string(package.name));
            EXPECT_EQ(model->packageName(), package.name);
            EXPECT_EQ(model->pinCount(), package.pinCount);
            // The highest named pin must equal the pin count, so the pin tables end exactly at the
            // package's last pin.
            EXPECT_EQ(highestNamedPin(*model), package.pinCount);
        }
    }
}

TEST(DeviceCatalogue, DefaultPackageIsTheModelsWithoutPackage) {
    for (const FamilyFacts& facts : kDeviceFamilies) {
        // An empty package string makes the model pick its own default, and the catalogue must
        // name that same package.
        EXPECT_EQ(modelOf(facts.family, "")->packageName(), facts.defaultPackage);
        EXPECT_EQ(defaultPackage(facts.family).name, facts.defaultPackage);
    }
    EXPECT_EQ(defaultPackage(DeviceFamily::ATF1502).name, "PLCC44");
    EXPECT_EQ(defaultPackage(DeviceFamily::ATF1504).name, "PLCC84");
}

// An ATF model accepts exactly the packages its family lists.
TEST(DeviceCatalogue, AtfModelsAcceptExactlyTheListedPackages) {
    // The seed names are near misses of listed packages. The loop below adds every family's
    // packages, so each ATF family also sees the packages of the other families.
    std::set<std::string> candidates = {"", "plcc44", "PLCC44 ", "PLCC", "DIP24"};
    for (const FamilyFacts& facts : kDeviceFamilies) {
        for (const DevicePackage& package : facts.packages) candidates.insert(std::string(package.name));
    }
    for (DeviceFamily family : {DeviceFamily::ATF1502, DeviceFamily::ATF1504}) {
        for (const std::string& name : candidates) {
            SCOPED_TRACE(name);
            // An empty name counts as listed because it selects the default package.
            const bool listed = name.empty() || findPackage(family, name) != nullptr;
            if (listed) {
                EXPECT_NO_THROW(modelOf(family, name));
            } else {
                // An unlisted package must make the model's constructor throw std::runtime_error.
                EXPECT_THROW(modelOf(family, name), std::runtime_error);
            }
        }
    }
}

// An ATF macrocell per row of the model's table; a GAL macrocell per I/O pin.
TEST(DeviceCatalogue, MacrocellsMatchTheModels) {
    for (const FamilyFacts& facts : kDeviceFamilies) {
        const auto model = modelOf(facts.family, "");
        std::size_t macrocells = 0;
        if (facts.family == DeviceFamily::ATF1502) {
            // The ATF counts come from the macrocell table of the default-package model.
            macrocells = ATF1502Device("").macrocells().size();
        } else if (facts.family == DeviceFamily::ATF1504) {
            macrocells = ATF1504Device("").macrocells().size();
        } else {
            // A GAL has no macrocell table here, so its count is its number of I/O pins.
            macrocells = static_cast<std::size_t>(ioPinCount(*model));
        }
        EXPECT_EQ(static_cast<std::size_t>(facts.macrocells), macrocells);
    }
    EXPECT_EQ(familyFacts(DeviceFamily::ATF1502).macrocells, 32);
    EXPECT_EQ(familyFacts(DeviceFamily::ATF1504).macrocells, 64);
}

// PD1 and PD2 sit on the pins of the same two macrocells in every package of a
// family (ATF1502: 7 and 31, ATF1504: 3 and 35), TQFP44 six pads behind
// PLCC44; the GALs have no power-down inputs.
TEST(DeviceCatalogue, PowerDownPinsAreTheirMacrocellsPins) {
    struct Case {
        DeviceFamily family;
        std::int32_t pd1Macrocell, pd2Macrocell;
    };
    for (const Case c : {Case{DeviceFamily::ATF1502, 7, 31}, Case{DeviceFamily::ATF1504, 3, 35}}) {
        for (const DevicePackage& package : familyFacts(c.family).packages) {
            SCOPED_TRACE(std::string(package.name));
            const std::string name(package.name);
            const auto pinOf = [&](std::int32_t mc) {
                // Macrocell numbers start at 1 and the table at index 0, so macrocell 7 is element
                // 6. A fresh device is built for each lookup.
                if (c.family == DeviceFamily::ATF1502) return ATF1502Device(name).macrocells()[mc - 1].pin;
                return ATF1504Device(name).macrocells()[mc - 1].pin;
            };
            EXPECT_EQ(package.pd1, pinOf(c.pd1Macrocell));
            EXPECT_EQ(package.pd2, pinOf(c.pd2Macrocell));
        }
        // Both ATF families must list PLCC44 and TQFP44, because the result of findPackage is
        // dereferenced without a check.
        const DevicePackage& plcc = *findPackage(c.family, "PLCC44");
        const DevicePackage& tqfp = *findPackage(c.family, "TQFP44");
        EXPECT_EQ(tqfp.pd1, tqfp44PinFromPlcc44(plcc.pd1));
        EXPECT_EQ(tqfp.pd2, tqfp44PinFromPlcc44(plcc.pd2));
    }
    for (DeviceFamily family : {DeviceFamily::GAL16V8, DeviceFamily::GAL20V8, DeviceFamily::GAL22V10}) {
        for (const DevicePackage& package : familyFacts(family).packages) {
            // A power-down pin of 0 means the package has none.
            EXPECT_EQ(package.pd1, 0);
            EXPECT_EQ(package.pd2, 0);
        }
    }
    EXPECT_EQ(ATF1504Device("TQFP100").powerDownPin(1), 12);
    EXPECT_EQ(ATF1504Device("TQFP100").powerDownPin(2), 42);
}

}  // namespace
