// Device model of the ATF1502AS and ATF1502ASV: 32 macrocells in two
// logic-array blocks, packages PLCC44 and TQFP44.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/device_catalogue.h"
#include "devices/device_model.h"

struct AtfPackagePins;

// One row of the ATF1502 macrocell table.
struct ATF1502MacrocellInfo {
    std::int32_t number = 0;          // 1 to 32
    std::int32_t lab = 0;             // 0 LAB A (1-16), 1 LAB B (17-32)
    std::int32_t pin = 0;             // every ATF1502 macrocell has a pin
    std::int32_t feedbackSource = 0;  // 600 + number
    std::int32_t padSource = 0;       // 300 + number
    std::int32_t productTerms = 5;

    friend bool operator==(const ATF1502MacrocellInfo&, const ATF1502MacrocellInfo&) = default;
};

class ATF1502Device : public DeviceModel {
public:
    static constexpr std::int32_t kMacrocellCount = familyFacts(DeviceFamily::ATF1502).macrocells;
    // The macrocells whose pins carry the JTAG port (TDI, TMS, TCK, TDO) in
    // both packages.
    static constexpr std::array<std::int32_t, 4> kJtagMacrocells = {4, 9, 20, 25};

    // packageText is the design's PACKAGE ("" when none, which means "PLCC44").
    // Throws std::runtime_error unless it is exactly "PLCC44" or "TQFP44".
    explicit ATF1502Device(const std::string& packageText);
    ~ATF1502Device() override = default;
    ATF1502Device(const ATF1502Device&) = default;
    ATF1502Device& operator=(const ATF1502Device&) = default;

    // DeviceModel. Pins outside the package answer false or 0.
    std::int32_t pinCount() const override;
    std::string_view packageName() const override;
    bool isIoPin(std::int32_t pin) const override;
    bool isDedicatedInputPin(std::int32_t pin) const override;
    bool isPowerPin(std::int32_t pin) const override;
    bool isJtagPin(std::int32_t pin) const override;
    std::int32_t globalClockPin(std::int32_t n) const override;
    std::int32_t globalOutputEnablePin(std::int32_t n) const override;
    std::int32_t globalClearPin() const override;

    // The package name after defaulting: "PLCC44" or "TQFP44".
    const std::string& package() const { return package_; }
    // The 32 rows, macrocell 1 first, with this package's pins.
    const std::vector<ATF1502MacrocellInfo>& macrocells() const { return macrocells_; }

    // A copy of the row of the macrocell at that pin; std::nullopt when no
    // macrocell sits there (a copy, so it outlives a temporary model).
    std::optional<ATF1502MacrocellInfo> macrocellAtPin(std::int32_t pin) const;
    // The macrocell that passes cascade terms into mc: mc - 1; 0 for the first
    // of each group of eight (1, 9, 17, 25); -1 for mc outside 1 to 32.
    std::int32_t cascadeSourceOf(std::int32_t mc) const;
    // Product terms mc can reach along its cascade chain:
    // 5 * ((mc - 1) mod 8 + 1); 0 for mc outside 1 to 32.
    std::int32_t maxProductTerms(std::int32_t mc) const;
    // True for the four macrocells of kJtagMacrocells.
    bool isJtagMacrocell(std::int32_t mc) const;

private:
    std::string package_;
    const DevicePackage* facts_ = nullptr;  // the catalogue's row of the package
    const AtfPackagePins* pins_ = nullptr;  // constant table of the package
    std::vector<ATF1502MacrocellInfo> macrocells_;
};
