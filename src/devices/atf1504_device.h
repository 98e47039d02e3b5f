// Device model of the ATF1504AS and ATF1504ASV: 64 macrocells in four
// logic-array blocks, packages PLCC44, TQFP44, PLCC84 and TQFP100.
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

// One row of the ATF1504 macrocell table.
struct ATF1504MacrocellInfo {
    std::int32_t number = 0;          // 1 to 64
    std::int32_t lab = 0;             // (number - 1) / 16: LAB A to D
    std::int32_t pin = 0;             // 0: buried, no pin in this package
    std::int32_t feedbackSource = 0;  // 600 + number
    std::int32_t padSource = 0;       // 300 + number
    std::int32_t productTerms = 5;

    friend bool operator==(const ATF1504MacrocellInfo&, const ATF1504MacrocellInfo&) = default;
};

class ATF1504Device : public DeviceModel {
public:
    static constexpr std::int32_t kMacrocellCount = familyFacts(DeviceFamily::ATF1504).macrocells;
    // The macrocells whose pins carry the JTAG port (TDI, TMS, TCK, TDO) in
    // every package.
    static constexpr std::array<std::int32_t, 4> kJtagMacrocells = {8, 32, 48, 56};

    // packageText is the design's PACKAGE ("" when none, which means "PLCC84").
    // Throws std::runtime_error unless it is exactly "PLCC44", "TQFP44",
    // "PLCC84" or "TQFP100".
    explicit ATF1504Device(const std::string& packageText);
    ~ATF1504Device() override = default;
    ATF1504Device(const ATF1504Device&) = default;
    ATF1504Device& operator=(const ATF1504Device&) = default;

    // DeviceModel. Pins outside the package answer false or 0.
    std::int32_t pinCount() const override;
    std::string_view packageName() const override;
    bool isIoPin(std::int32_t pin) const override;
    bool isDedicatedInputPin(std::int32_t pin) const override;
    bool isPowerPin(std::int32_t pin) const override;
    bool isJtagPin(std::int32_t pin) const override;
    std::int32_t globalClockPin(std::int32_t n) const override;
    // n 1 GOE1, 2 GOE2 (the GCLK2 pin), 3 GOE6 (never a pin on this device).
    std::int32_t globalOutputEnablePin(std::int32_t n) const override;
    std::int32_t globalClearPin() const override;

    // The pin of global output enable 1.
    std::int32_t outputEnable1Pin() const;
    // The pin of power-down input PD1 when n is 1, of PD2 for any other n.
    std::int32_t powerDownPin(std::int32_t n) const;

    // The package name after defaulting: "PLCC44", "TQFP44", "PLCC84" or "TQFP100".
    const std::string& package() const { return package_; }
    // The 64 rows, macrocell 1 first, with this package's pins (0 = buried).
    const std::vector<ATF1504MacrocellInfo>& macrocells() const { return macrocells_; }

    // A copy of the row of the macrocell at that pin; std::nullopt when no
    // macrocell sits there. Pin 0 is always std::nullopt, although buried
    // rows carry pin 0.
    std::optional<ATF1504MacrocellInfo> macrocellAtPin(std::int32_t pin) const;
    // The macrocell that passes cascade terms into mc: mc - 1; 0 for the first
    // of each group of eight (1, 9, ..., 57); -1 for mc outside 1 to 64.
    std::int32_t cascadeSourceOf(std::int32_t mc) const;
    // Whether the fitter must keep mc free of logic: false for every mc.
    bool isQuarantined(std::int32_t mc) const;
    // True for the four macrocells of kJtagMacrocells.
    bool isJtagMacrocell(std::int32_t mc) const;

private:
    std::string package_;
    const DevicePackage* facts_ = nullptr;  // the catalogue's row of the package
    const AtfPackagePins* pins_ = nullptr;  // constant table of the package
    std::vector<ATF1504MacrocellInfo> macrocells_;
};
