#include "atf15xx/config_keys.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "devices/atf1502_device.h"
#include "devices/atf1504_device.h"
#include "frontend/config_check.h"

namespace {

std::string noFittedDriver(const std::string& signal) { return "Global OE source has no fitted driver: " + signal; }

// CONFIG option word to the field of the fuse-option database; STORAGE is the
// only other option that asks for a key.
struct OptionField {
    std::string_view option;
    std::string_view field;
};

constexpr std::array<OptionField, 3> kOptionFields = {{
    {"SLEW", "slew_rate"},
    {"DRIVER", "output_driver"},
    {"LOW_POWER", "low_power"},
}};
constexpr std::string_view kOtherField = "storage";

std::string asciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The pad name of an INPUT pin in the package of `Device`, or nothing when the
// pin is neither a dedicated global pin nor a macrocell pin.
template <typename Device>
std::optional<std::string> padName(const Device& device, std::int32_t pin) {
    // The GOE2 input has no name of its own: it shares the GCLK2 pin.
    if (pin == device.globalClearPin()) return "R_PAD";
    if (pin == device.globalClockPin(2)) return "C2_PAD";
    if (pin == device.globalClockPin(1)) return "C1_PAD";
    if (pin == device.globalOutputEnablePin(1)) return "E1_PAD";
    if (const auto row = device.macrocellAtPin(pin)) return "M" + std::to_string(row->number) + "_PAD";
    return std::nullopt;
}

template <typename Device>
std::optional<std::string> inputPadName(const Design& design, const std::string& signal) {
    std::optional<Device> device;
    for (const PinDecl& pin : design.pins) {
        if (pin.name != signal || pin.direction == PinDirection::OUTPUT) continue;
        if (!device) device.emplace(design.package);
        if (auto name = padName(*device, pin.number)) return name;
    }
    return std::nullopt;
}

}  // namespace

bool isClockPinName(const std::string& text) { return text == "CLK1" || text == "CLK2" || text == "CLK3"; }

std::string macrocellOptionKey(const ConfigEntry& entry) {
    if (entry.option == "GLOBAL_OE") return "oe_mux:" + entry.value;
    std::string_view field = kOtherField;
    for (const OptionField& row : kOptionFields) {
        if (row.option == entry.option) field = row.field;
    }
    return std::string(field) + ":" + asciiLower(entry.value);
}

std::string globalOeSourceName(const Design& design, const FitResult& fit, const std::string& signal) {
    for (const MacrocellPlacement& placement : fit.placements) {
        if (placement.signal == signal) return "MC" + std::to_string(placement.macrocell) + "_FB";
    }
    const auto pad = isATF1502Name(design.device) ? inputPadName<ATF1502Device>(design, signal)
                                                   : inputPadName<ATF1504Device>(design, signal);
    if (!pad) throw std::runtime_error(noFittedDriver(signal));
    return *pad;
}
