/*
 * Checks a parsed Design against the named device and throws std::runtime_error at the first rule
 * it breaks. validateDesign runs the checks in a fixed order: device name, PACKAGE, CONFIG,
 * registered nodes, feature gates, GAL subset, pins, then equations. Which message a bad design
 * gets therefore depends on that order. One model is built per supported family, but only the
 * named family's model is given the user's PACKAGE. That model, its package label and the
 * package's power-down pins are then gathered into a PinContext that the pin checks share.
 */
#include "frontend/validation.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>

#include "devices/atf1502_device.h"
#include "devices/atf1504_device.h"
#include "devices/device_catalogue.h"
#include "devices/gal_devices.h"
#include "frontend/config_check.h"
#include "frontend/equation_checks.h"
#include "ir/hash_key.h"

namespace {

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

DeviceFamily checkDeviceName(const Design& design) {
    // An empty name fails before any lookup; an unrecognised name is quoted as written.
    if (design.device.empty()) fail("No DEVICE specified");
    const std::optional<DeviceFamily> family = familyOf(design.device);
    if (!family) fail("Unsupported device '" + design.device + "'");
    return *family;
}

void checkRegisteredNodes(const Design& design) {
    // Holds views into the equation targets, valid because design outlives the set. Only plain
    // equations count, so a node that has only .RESET or .CE equations has no data equation.
    NameSet<std::string_view> targets;
    for (const Equation& equation : design.equations) targets.insert(equation.target);
    const GlobalInputs inputs(design);
    for (const auto& node : design.nodes) {
        if (!node.registered) continue;
        const bool hasEquation = targets.contains(node.name);
        if (!hasEquation) fail("Registered NODE '" + node.name + "' has no data equation");
        // NONE is tested first, so hasClock is asked only about a real clock.
        const bool hasClockInput = node.clock != ClockSource::NONE && inputs.hasClock(node.clock);
        if (!hasClockInput) fail("Registered NODE '" + node.name + "' needs its global clock INPUT declaration");
        if (node.reset == ResetSource::GCLR && !inputs.hasClear()) {
            fail("Registered NODE needs its GCLR input declaration");
        }
    }
}

void checkFeatureGates(const Design& design, DeviceFamily family) {
    const bool gal = isGalFamily(family);
    if (gal && std::any_of(design.pins.begin(), design.pins.end(),
                           [](const PinDecl& pin) { return pin.reset == ResetSource::PRODUCT; })) {
        fail("RESET PRODUCT currently requires ATF1504AS");
    }
    if (gal && !design.resetEquations.empty()) fail(".RESET currently requires ATF1504AS");
    // Applies the 16-bit bound with a message that names the ATF1504AS/ASV device.
    if (family == DeviceFamily::ATF1504 && design.signature > 0xFFFF) {
        fail("ATF1504AS/ASV SIGNATURE must be between 0x0000 and 0xFFFF");
    }
    // Only GAL16V8 and GAL20V8 accept GAL_MODE; GAL22V10 and both ATF families are refused when it
    // was declared.
    if (family != DeviceFamily::GAL16V8 && family != DeviceFamily::GAL20V8 && design.galModeDeclared) {
        fail("GAL_MODE is supported only for GAL16V8B and GAL20V8B");
    }
    if (gal && (design.powerDownPd1 || design.powerDownPd2)) {
        fail("POWER_DOWN is supported only for ATF1502AS and ATF1504AS");
    }
}

// What the pin checks need to know of the named device.
struct PinContext {
    // Refers to a model that is a local of validateDesign, so a context must not outlive that
    // call.
    const DeviceModel& model;
    std::string where;  // DEVICE + " " + package name, as the messages quote it
    // Package pins of PD1 and PD2 from the package table; each is compared with an assigned pin
    // only when the matching POWER_DOWN was declared.
    std::int32_t pd1Pin = 0;
    std::int32_t pd2Pin = 0;
};

// Called only for a clock other than NONE, so the default case names GCLK3.
const char* clockName(ClockSource clock) {
    switch (clock) {
        case ClockSource::GCLK1: return "GCLK1";
        case ClockSource::GCLK2: return "GCLK2";
        default: return "GCLK3";
    }
}

const char* globalOeName(GlobalOeSource source) {
    switch (source) {
        case GlobalOeSource::GOE1: return "GOE1";
        case GlobalOeSource::GOE2: return "GOE2";
        default: return "GOE6";
    }
}

// An INPUT that provides a global clock, output enable or clear must sit on
// the package pin of that global input.
void checkGlobalInputPin(const PinDecl& pin, const PinContext& context) {
    const DeviceModel& model = context.model;
    if (pin.clock != ClockSource::NONE) {
        // The enum value is passed as the clock index and the result is compared directly, with no
        // zero test.
        const std::int32_t expected = model.globalClockPin(static_cast<std::int32_t>(pin.clock));
        if (pin.number != expected) {
            fail(std::string(clockName(pin.clock)) + " must use physical pin " + std::to_string(expected) + " on the " +
                 context.where);
        }
    }
    if (pin.globalOe != GlobalOeSource::NONE) {
        const std::string name = globalOeName(pin.globalOe);
        const std::int32_t expected = model.globalOutputEnablePin(static_cast<std::int32_t>(pin.globalOe));
        // A result of 0 means the package has no pin for that source, which is reported before any
        // mismatch.
        if (expected == 0) fail(name + " has no supported package source on the " + context.where);
        if (pin.number != expected) {
            fail(name + " must use physical pin " + std::to_string(expected) + " on the " + context.where);
        }
    }
    // A clear input elsewhere would leave the registers' clear on a pin the
    // board does not drive.
    if (pin.reset == ResetSource::GCLR) {
        const std::int32_t expected = model.globalClearPin();
        if (expected == 0) fail("GCLR has no supported package source on the " + context.where);
        if (pin.number != expected) {
            fail("GCLR must use physical pin " + std::to_string(expected) + " on the " + context.where);
        }
    }
}

void checkPins(const Design& design, const PinContext& context) {
    const DeviceModel& model = context.model;
    std::unordered_set<std::int32_t> numbers;
    NameSet<std::string_view> names;
    for (const auto& pin : design.pins) {
        const std::int32_t p = pin.number;
        const std::string number = std::to_string(p);
        // The power-down test comes first, so a pin on an enabled PD input is refused before range
        // or type. The message says PD1 whenever the pin equals pd1Pin.
        const bool isPd1 = design.powerDownPd1 && p == context.pd1Pin;
        if (isPd1 || (design.powerDownPd2 && p == context.pd2Pin)) {
            fail("Pin " + number + " cannot be assigned because it is enabled as " + (p == context.pd1Pin ? "PD1" : "PD2"));
        }
        // Range, power pin, usability, JTAG and input-only are checked in that order, so a pin
        // that breaks several rules gets the first message.
        if (p < 1 || p > model.pinCount()) fail("Pin " + number + " is outside the " + context.where + " package");
        if (model.isPowerPin(p)) {
            fail("Pin " + number + " is a power pin and cannot be assigned to signal '" + pin.name + "'");
        }
        if (!model.isIoPin(p) && !model.isDedicatedInputPin(p)) fail("Pin " + number + " is not a usable signal pin");
        if (model.isJtagPin(p)) fail("Pin " + number + " is reserved for the " + design.device + " JTAG interface");
        if (pin.direction == PinDirection::OUTPUT && model.isDedicatedInputPin(p)) {
            fail("Pin " + number + " is input-only and cannot be assigned as OUTPUT");
        }
        // Duplicates are judged only after a pin passes the placement checks; the name set covers
        // pins only, not nodes.
        if (!numbers.insert(p).second) fail("Duplicate pin number " + number);
        if (!names.insert(pin.name).second) fail("Duplicate signal name '" + pin.name + "'");
        // Only INPUT pins are placed by checkGlobalInputPin; an OUTPUT's clock is a selection, not
        // a source, and is not placed.
        if (pin.direction == PinDirection::INPUT) checkGlobalInputPin(pin, context);
    }
}

void checkGalSubset(DeviceFamily family, const Design& design) {
    switch (family) {
        // Each GAL family runs its own subset check; the ATF families fall to the default case and
        // are not checked here.
        case DeviceFamily::GAL20V8: GAL20V8Device::validateSubset(design); break;
        case DeviceFamily::GAL16V8: GAL16V8Device::validateSubset(design); break;
        case DeviceFamily::GAL22V10: GAL22V10Device::validateSubset(design); break;
        default: break;
    }
}

}  // namespace

void validateDesign(const Design& design) {
    const DeviceFamily family = checkDeviceName(design);
    // A GAL rejects any PACKAGE, so the GAL models below are built without one.
    if (isGalFamily(family) && !design.package.empty()) {
        fail("PACKAGE selection is supported only for ATF1502AS/ASV and ATF1504AS/ASV");
    }
    validateConfig(design);
    checkRegisteredNodes(design);
    checkFeatureGates(design, family);

    // Only the named family's model sees the user's PACKAGE.
    const ATF1502Device atf1502(family == DeviceFamily::ATF1502 ? design.package : std::string());
    const ATF1504Device atf1504(family == DeviceFamily::ATF1504 ? design.package : std::string());
    const GAL20V8Device gal20v8;
    const GAL16V8Device gal16v8;
    const GAL22V10Device gal22v10;
    const DeviceModel* model = nullptr;
    switch (family) {
        case DeviceFamily::GAL16V8: model = &gal16v8; break;
        case DeviceFamily::GAL20V8: model = &gal20v8; break;
        case DeviceFamily::GAL22V10: model = &gal22v10; break;
        case DeviceFamily::ATF1502: model = &atf1502; break;
        case DeviceFamily::ATF1504: model = &atf1504; break;
    }

    // Runs before the pin checks, so a design outside the GAL subset is reported ahead of any pin
    // error.
    checkGalSubset(family, design);

    // The package entry is looked up by the model's own package name, so for ATF devices it
    // follows the PACKAGE that model was given.
    const DevicePackage& package = *findPackage(family, model->packageName());
    const PinContext context{*model, design.device + " " + std::string(model->packageName()), package.pd1,
                             package.pd2};
    // Pins are checked before equations, so checkEquations sees only designs whose pin assignments
    // passed.
    checkPins(design, context);
    checkEquations(design);
}
