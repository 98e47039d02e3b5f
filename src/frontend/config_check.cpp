/*
 * Checks each CONFIG entry of a design against the options an ATF1502 or ATF1504 accepts, and
 * throws std::runtime_error at the first entry it refuses. validateConfig builds one ConfigLookup
 * and refuses any repeated pair of target and option. It then sorts each target into a global OE
 * line, a fixed device or pin option, a global clock or clear input, or a macrocell signal, and
 * passes it to the matching check. The signal checks resolve the target to OUTPUT pins or a NODE
 * through the lookup and apply each option's own rules before the plain value test.
 */
#include "frontend/config_check.h"

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "devices/atf1502_device.h"
#include "devices/atf1504_device.h"
#include "devices/device_catalogue.h"
#include "devices/device_model.h"
#include "ir/hash_key.h"

namespace {

// Targets whose options take a fixed value and nothing else.
struct FixedOption {
    std::string_view target;
    std::string_view option;
    std::array<std::string_view, 2> values;
};

// Target, option and value must match one row together. A known target with any other option, such
// as DEVICE SLEW, is still classified Fixed and then refused as unsupported.
constexpr std::array<FixedOption, 8> kFixedOptions = {{
    {"DEVICE", "TERMINATION", {"BUS_KEEPER", "HIGH_Z"}},
    {"DEVICE", "RESET_HYSTERESIS", {"LARGE", "SMALL"}},
    {"DEVICE", "READ_PROTECTION", {"ON", "OFF"}},
    {"CLK1", "STANDBY_WAKEUP", {"ON", "OFF"}},
    {"CLK2", "STANDBY_WAKEUP", {"ON", "OFF"}},
    {"CLK3", "STANDBY_WAKEUP", {"ON", "OFF"}},
    {"TMS", "TERMINATION", {"PULL_UP", "HIGH_Z"}},
    {"TDI", "TERMINATION", {"PULL_UP", "HIGH_Z"}},
}};

// Signal options with a fixed set of values; the further rules of STORAGE and
// XOR, and the options GLOBAL_OE and FAST_INPUT, are checked apart.
struct SignalOption {
    std::string_view option;
    std::array<std::string_view, 2> values;  // XOR has a single value
};

// STORAGE and XOR appear here only for the value test in acceptedSignalValue. checkSignal applies
// their REGISTERED, latch and equation rules first, so those errors are reported before a bad
// value.
constexpr std::array<SignalOption, 5> kSignalOptions = {{
    {"SLEW", {"FAST", "SLOW"}},
    {"DRIVER", {"OPEN_DRAIN", "PUSH_PULL"}},
    {"LOW_POWER", {"ON", "OFF"}},
    {"STORAGE", {"DFF", "LATCH"}},
    {"XOR", {"TOGGLE", "TOGGLE"}},
}};

// Targets handled by checkGlobalInput. The last character of each GCLKn name is the clock number
// that hasRegisteredConsumer compares.
constexpr std::array<std::string_view, 4> kGlobalInputs = {"GCLK1", "GCLK2", "GCLK3", "GCLR"};

enum class TargetClass { GlobalOe, Fixed, GlobalInput, Signal };

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

[[noreturn]] void failUnsupported(const ConfigEntry& entry) {
    fail("Unsupported CONFIG " + entry.target + " " + entry.option + " " + entry.value);
}

// Accepts only GOE1 to GOE6. isGlobalOeName on its own would also accept GOE1X, and without the
// length test such a target would be checked as a global OE line.
bool isExactGlobalOeName(const std::string& text) { return text.size() == 4 && isGlobalOeName(text); }

// Any name outside the tables falls to Signal. A misspelt device target such as DEVIC therefore
// reaches checkSignal, which refuses it as unknown unless a pin or NODE has that name.
TargetClass classify(const std::string& target) {
    if (isExactGlobalOeName(target)) return TargetClass::GlobalOe;
    for (const auto& fixed : kFixedOptions) {
        if (fixed.target == target) return TargetClass::Fixed;
    }
    for (const auto name : kGlobalInputs) {
        if (name == target) return TargetClass::GlobalInput;
    }
    return TargetClass::Signal;
}

bool acceptedFixed(const ConfigEntry& entry) {
    return std::any_of(kFixedOptions.begin(), kFixedOptions.end(), [&](const FixedOption& fixed) {
        return fixed.target == entry.target && fixed.option == entry.option &&
               (fixed.values[0] == entry.value || fixed.values[1] == entry.value);
    });
}

bool acceptedSignalValue(const ConfigEntry& entry) {
    return std::any_of(kSignalOptions.begin(), kSignalOptions.end(), [&](const SignalOption& fixed) {
        return fixed.option == entry.option && (fixed.values[0] == entry.value || fixed.values[1] == entry.value);
    });
}

bool isOnOrOff(const std::string& value) { return value == "ON" || value == "OFF"; }

// What the per-entry checks look up, by name, so that a design with many
// NODEs and CONFIG entries is not scanned once per entry.
struct ConfigLookup {
    // Pins keep every declaration of a name, in source order. NODEs and equations keep only the
    // last of each name, because later assignments overwrite earlier ones. The keys view the
    // design's own strings, so the lookup is valid only while the design lives and its names stay
    // unchanged.
    explicit ConfigLookup(const Design& design) {
        for (const auto& pin : design.pins) pinsByName[pin.name].push_back(&pin);
        for (const auto& node : design.nodes) lastNodeByName[node.name] = &node;
        for (const auto& equation : design.equations) lastEquationByTarget[equation.target] = &equation;
        for (const auto& entry : design.config) {
            if (entry.option == "STORAGE" && entry.value == "LATCH") latchTargets.insert(entry.target);
            if (entry.option == "SOURCE") sourcedTargets.insert(entry.target);
        }
    }

    NameMap<std::string_view, std::vector<const PinDecl*>> pinsByName;
    NameMap<std::string_view, const NodeDecl*> lastNodeByName;
    NameMap<std::string_view, const Equation*> lastEquationByTarget;
    NameSet<std::string_view> latchTargets;
    // Targets of a SOURCE entry: the global OEs that have a driver.
    NameSet<std::string_view> sourcedTargets;

    const Equation* lastEquationOf(const std::string& target) const {
        const auto found = lastEquationByTarget.find(target);
        return found == lastEquationByTarget.end() ? nullptr : found->second;
    }
};

// A registered pin or NODE clocked by GCLKn, or cleared by GCLR.
bool hasRegisteredConsumer(const Design& design, const std::string& target) {
    // For GCLR only the reset is compared. For GCLKn the clock's integer value is compared with
    // the target's last digit, so GCLK2 matches a clock whose value is 2. Declarations that are
    // not registered never count.
    auto uses = [&target](bool registered, ClockSource clock, ResetSource reset) {
        if (!registered) return false;
        if (target == "GCLR") return reset == ResetSource::GCLR;
        return static_cast<int>(clock) == target.back() - '0';
    };
    return std::any_of(design.pins.begin(), design.pins.end(),
                       [&](const PinDecl& pin) { return uses(pin.registered, pin.clock, pin.reset); }) ||
           std::any_of(design.nodes.begin(), design.nodes.end(),
                       [&](const NodeDecl& node) { return uses(node.registered, node.clock, node.reset); });
}

void checkGlobalInput(const Design& design, const ConfigEntry& entry) {
    // The consumer test runs before the option test. GCLK3 INVERT ON with nothing clocked by GCLK3
    // is therefore reported as a missing consumer.
    if (!hasRegisteredConsumer(design, entry.target)) fail("CONFIG requires a consumer of " + entry.target);
    if (entry.option != "INVERT" || !isOnOrOff(entry.value)) failUnsupported(entry);
}

// The GOE line (1 to 6) that a pin's OE selection already drives from its
// package pin, 0 for none. OE1 is GOE5 inside the ATF1502.
int occupiedGlobalOe(const std::string& device, OutputEnable oe) {
    switch (oe) {
        case OutputEnable::OE1: return familyOf(device) == DeviceFamily::ATF1502 ? 5 : 1;
        case OutputEnable::OE2: return 2;
        case OutputEnable::GOE6: return 6;
        default: return 0;
    }
}

void checkGlobalOe(const Design& design, const ConfigEntry& entry) {
    if (entry.option == "INVERT" && entry.value == "ON" && familyOf(design.device) == DeviceFamily::ATF1502) {
        fail("ATF1502AS GOE inversion is disabled: the documented polarity fuse did not invert on hardware; "
             "invert the SOURCE equation instead");
    }
    // hasGlobalOeSource only asks for at least one SOURCE. A second SOURCE for the same line is
    // refused as a duplicate by validateConfig, which gives the "exactly one" of the message.
    if (!hasGlobalOeSource(design.config, entry.target) || !hasGlobalOeConsumer(design.config, entry.target)) {
        fail(entry.target + " requires exactly one SOURCE and at least one GLOBAL_OE consumer");
    }
    if (entry.option == "SOURCE" && !design.findPin(entry.value) && !design.findNode(entry.value)) {
        fail("Unknown global OE source: " + entry.value);
    }
    const int line = entry.target[3] - '0';
    for (const auto& pin : design.pins) {
        if (occupiedGlobalOe(design.device, pin.oe) == line) {
            fail("Internal " + entry.target + " conflicts with an existing package OE route");
        }
    }
    // SOURCE passes with any value naming a pin or NODE, which was tested above. For every other
    // option, only INVERT ON or OFF is accepted.
    if (entry.option == "SOURCE") return;
    if (entry.option == "INVERT" && isOnOrOff(entry.value)) return;
    failUnsupported(entry);
}

// Called only after validateConfig has passed isAtfDevice, so any family other than ATF1502 is
// built as ATF1504.
std::unique_ptr<DeviceModel> buildAtfModel(const Design& design) {
    if (familyOf(design.device) == DeviceFamily::ATF1502) return std::make_unique<ATF1502Device>(design.package);
    return std::make_unique<ATF1504Device>(design.package);
}

void checkFastInput(const Design& design, const ConfigLookup& lookup, const ConfigEntry& entry, bool isNode,
                    bool registered) {
    if (!isNode || !registered) fail("FAST_INPUT requires a REGISTERED NODE: " + entry.target);
    const auto pads = lookup.pinsByName.find(entry.value);
    // When several pins share the pad name, only the last one declared is tested.
    const PinDecl* pad = pads == lookup.pinsByName.end() ? nullptr : pads->second.back();
    // A fresh device model is built for each FAST_INPUT entry. It answers whether the pad number
    // is an I/O pin and not a JTAG pin of the declared package.
    const auto model = buildAtfModel(design);
    if (!pad || pad->direction != PinDirection::INPUT || !model->isIoPin(pad->number) ||
        model->isJtagPin(pad->number)) {
        fail("FAST_INPUT needs an ordinary macrocell INPUT pad: " + entry.value);
    }
    const Equation* equation = lookup.lastEquationOf(entry.target);
    // Only a bare signal of the pad's name passes, and only the target's last equation is tested.
    // For FAST_INPUT A, the equation Q = A passes, while Q = A & B fails.
    if (!equation || equation->expr->kind != ExpressionKind::Signal || equation->expr->name != entry.value) {
        fail("FAST_INPUT equation must be " + entry.target + " = " + entry.value);
    }
}

void checkXor(const ConfigLookup& lookup, const ConfigEntry& entry, bool registered) {
    if (!registered) fail("XOR TOGGLE requires REGISTERED on " + entry.target);
    const Equation* equation = lookup.lastEquationOf(entry.target);
    // Only the top-level kind of the last equation is looked at. A ^ B is refused here, while an
    // expression whose top node is not Xor passes even if it contains one.
    if (equation && equation->expr->kind == ExpressionKind::Xor) {
        fail("XOR TOGGLE cannot be combined with a dedicated ^ expression on " + entry.target);
    }
    if (lookup.latchTargets.contains(entry.target)) fail("XOR TOGGLE requires DFF storage on " + entry.target);
}

// registered ends up as the last pin's flag. A NODE of the same name then overrides it and marks
// the target as a node.
void checkSignal(const Design& design, const ConfigLookup& lookup, const ConfigEntry& entry) {
    bool found = false;
    bool registered = false;
    bool isNode = false;
    // Lets the loop below run zero times when no pin has the name, without a separate branch.
    static const std::vector<const PinDecl*> kNoPins;
    const auto pins = lookup.pinsByName.find(entry.target);
    for (const PinDecl* declared : pins == lookup.pinsByName.end() ? kNoPins : pins->second) {
        const PinDecl& pin = *declared;
        // Every pin of the name must be an OUTPUT. The first INPUT among them fails even when a
        // NODE of that name exists.
        if (pin.direction != PinDirection::OUTPUT) fail("Macrocell CONFIG requires an OUTPUT or NODE: " + entry.target);
        found = true;
        registered = pin.registered;
        if (entry.option == "GLOBAL_OE" && pin.oe != OutputEnable::ALWAYS) {
            fail("GLOBAL_OE cannot replace an explicit OE selection on " + entry.target);
        }
    }
    if (const auto node = lookup.lastNodeByName.find(entry.target); node != lookup.lastNodeByName.end()) {
        found = true;
        registered = node->second->registered;
        isNode = true;
    }
    if (!found) fail("Unknown CONFIG target: " + entry.target);

    // Each branch may fail with its own message before the value test. STORAGE LATCH on a target
    // that is not registered reports the missing REGISTERED, not an unsupported value.
    bool accepted = false;
    if (entry.option == "FAST_INPUT") {
        checkFastInput(design, lookup, entry, isNode, registered);
        accepted = true;
    } else if (entry.option == "GLOBAL_OE") {
        // Only the form of the name is tested here. Whether that line has a SOURCE is checked
        // after the driver test below.
        accepted = isExactGlobalOeName(entry.value);
    } else {
        if (entry.option == "STORAGE" && !registered) fail("STORAGE requires REGISTERED on " + entry.target);
        if (entry.option == "XOR") checkXor(lookup, entry, registered);
        accepted = acceptedSignalValue(entry);
    }

    // These options set an output pad. A target found as a NODE is refused even when a pin of the
    // same name also exists.
    const bool needsDriver = entry.option == "SLEW" || entry.option == "DRIVER" || entry.option == "GLOBAL_OE";
    if (isNode && needsDriver) fail("Buried NODE has no output driver: " + entry.target);
    if (!isNode && entry.option == "GLOBAL_OE" && !lookup.sourcedTargets.contains(entry.value)) {
        fail("GLOBAL_OE requires a SOURCE declaration for " + entry.value);
    }
    if (!accepted) failUnsupported(entry);
}

}  // namespace

void validateConfig(const Design& design) {
    if (design.config.empty()) return;
    if (!isAtfDevice(design.device)) {
        fail("CONFIG is supported only for ATF1502AS/ASV and ATF1504AS/ASV");
    }
    const ConfigLookup lookup(design);
    // Holds pairs of target and option. The second entry of a pair fails before any of its own
    // checks, so GOE1 SOURCE given twice is reported as a duplicate.
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& entry : design.config) {
        if (!seen.emplace(entry.target, entry.option).second) {
            fail("Duplicate CONFIG " + entry.target + " " + entry.option);
        }
        switch (classify(entry.target)) {
            case TargetClass::GlobalOe: checkGlobalOe(design, entry); break;
            case TargetClass::Fixed:
                if (!acceptedFixed(entry)) failUnsupported(entry);
                break;
            case TargetClass::GlobalInput: checkGlobalInput(design, entry); break;
            case TargetClass::Signal: checkSignal(design, lookup, entry); break;
        }
    }
}

bool isGlobalOeName(const std::string& text) {
    return text.size() >= 4 && text.compare(0, 3, "GOE") == 0 && text[3] >= '1' && text[3] <= '6';
}

bool hasStorageLatch(const std::vector<ConfigEntry>& entries, const std::string& name) {
    return std::any_of(entries.begin(), entries.end(), [&](const ConfigEntry& entry) {
        return entry.target == name && entry.option == "STORAGE" && entry.value == "LATCH";
    });
}

bool hasGlobalOeSource(const std::vector<ConfigEntry>& entries, const std::string& goe) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const ConfigEntry& entry) { return entry.target == goe && entry.option == "SOURCE"; });
}

bool hasGlobalOeConsumer(const std::vector<ConfigEntry>& entries, const std::string& goe) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const ConfigEntry& entry) { return entry.option == "GLOBAL_OE" && entry.value == goe; });
}

std::vector<ConfigEntry>::const_iterator findGlobalOeSource(const std::vector<ConfigEntry>& entries,
                                                            const ConfigEntry& entry) {
    return std::find_if(entries.begin(), entries.end(), [&](const ConfigEntry& candidate) {
        return candidate.target == entry.value && candidate.option == "SOURCE";
    });
}
