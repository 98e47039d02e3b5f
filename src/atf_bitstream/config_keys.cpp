#include "atf_bitstream/config_keys.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "atf_architecture/source_names.h"
#include "devices/atf1502_device.h"
#include "devices/atf1504_device.h"
#include "devices/device_catalogue.h"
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
std::optional<std::string> inputPadName(const Design& design, const std::string& signal) {
    std::optional<Device> device;
    for (const PinDecl& pin : design.pins) {
        if (pin.name != signal || pin.direction == PinDirection::OUTPUT) continue;
        if (!device) device.emplace(design.package);
        if (std::string name = pinSourceName(*device, pin.number); !name.empty()) return name;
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
        if (placement.signal == signal) return feedbackSourceName(placement.macrocell);
    }
    const auto pad = familyOf(design.device) == DeviceFamily::ATF1502 ? inputPadName<ATF1502Device>(design, signal)
                                                                       : inputPadName<ATF1504Device>(design, signal);
    if (!pad) throw std::runtime_error(noFittedDriver(signal));
    return *pad;
}
