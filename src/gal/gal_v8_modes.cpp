// Operating modes of the GAL16V8B and GAL20V8B: whether a netlist fits a mode,
// and which mode the encoder takes.
#include <stdexcept>
#include <string>

#include "gal/gal_v8.h"

namespace gal {
namespace {

// Gives 7 for a combinational output outside SIMPLE mode and 8 otherwise, matching the rows that
// encode gives to data.
std::int32_t dataTermLimit(const NetlistOutput& output, GalMode mode) {
    // The first row of a combinational OLMC outside SIMPLE mode is its output enable.
    return !output.registered && mode != GalMode::SIMPLE ? 7 : 8;
}

// Whether the mode can take an INPUT on this pin.
bool inputPinPasses(const GalV8Traits& device, GalMode mode, std::int32_t pin) {
    // Registered mode's clock and output-enable pins are inputs without a column.
    if (mode == GalMode::REGISTERED && (pin == 1 || pin == 13)) {
        // Pins 1 and 13 are accepted in REGISTERED mode even though the GAL20V8B table gives them
        // no registered column; every other pin needs a column.
        return true;
    }
    return pinColumn(device.columns, mode, pin) != kNoColumn;
}

}  // namespace

// emplace keeps the first pin when two pins share a name.
GalPinMap buildPinMap(const Netlist& netlist) {
    GalPinMap pins;
    for (const NetlistPin& pin : netlist.pins) {
        pins.emplace(pin.name, pin);
    }
    return pins;
}

// Returns the first failure, or an empty string when every literal routes. For each literal it
// tests, in order: is the name known, does its pin have a column, and is it output feedback in
// SIMPLE mode.
std::string checkRoutes(const GalV8Traits& device, const GalPinMap& pins, GalMode mode, const SumOfProducts& sum) {
    for (const ProductTerm& term : sum) {
        for (const Literal& literal : term) {
            const auto found = pins.find(literal.name);
            if (found == pins.end()) {
                return "unknown signal '" + literal.name + "'";
            }
            const NetlistPin& pin = found->second;
            if (pinColumn(device.columns, mode, pin.pin) == kNoColumn) {
                return device.noRoute(literal.name, pin.pin);
            }
            if (mode == GalMode::SIMPLE && pin.isOutput == 1) {
                return std::string(device.simpleFeedback);
            }
        }
    }
    return {};
}

// Runs the checks in a fixed order and returns the first reason found, so an empty string means
// the netlist fits the mode: per-output limits, then the always-driven pins, then input pins, then
// routes.
std::string tryMode(const GalV8Traits& device, const Netlist& netlist, GalMode mode) {
    const GalPinMap pins = buildPinMap(netlist);
    const auto& drivenPins = device.layout.alwaysDrivenPins;
    bool firstDriven = false;
    bool secondDriven = false;

    for (const NetlistOutput& output : netlist.outputs) {
        // Records whether any output sits on each of the two always-driven pins, for the SIMPLE
        // check after the loop.
        firstDriven = firstDriven || output.pin == drivenPins[0];
        secondDriven = secondDriven || output.pin == drivenPins[1];
        if (!output.registered && mode == GalMode::SIMPLE && output.oe != OutputEnable::ALWAYS) {
            return std::string(device.simpleOe);
        }
        if (output.registered && mode != GalMode::REGISTERED) {
            return "registers require REGISTERED mode";
        }
        const std::int32_t limit = dataTermLimit(output, mode);
        if (output.logic.size() > static_cast<std::size_t>(limit)) {
            return device.tooManyTerms(output.name, output.logic.size(), limit);
        }
        // A .OE equation may have at most one product term in any mode, because it fills the
        // single OE row.
        if (output.hasOeLogic && output.oeLogic.size() > 1) {
            return device.oeTooManyTerms(output.name);
        }
    }
    // SIMPLE mode needs outputs on both always-driven pins, for example 15 and 16 on the GAL16V8B.
    if (mode == GalMode::SIMPLE && !(firstDriven && secondDriven)) {
        return std::string(device.alwaysDriven);
    }
    // Only the GAL20V8B traits turn this check on.
    if (device.checksInputPins) {
        for (const NetlistPin& pin : netlist.pins) {
            if (pin.isOutput != 1 && !inputPinPasses(device, mode, pin.pin)) {
                return "pin " + std::to_string(pin.pin) + " cannot be an INPUT in this mode";
            }
        }
    }
    // Routes are checked last. The .OE sum is checked only when the data sum passes, and an empty
    // .OE sum always passes.
    for (const NetlistOutput& output : netlist.outputs) {
        std::string reason = checkRoutes(device, pins, mode, output.logic);
        if (reason.empty()) {
            reason = checkRoutes(device, pins, mode, output.oeLogic);
        }
        if (!reason.empty()) {
            return reason;
        }
    }
    return {};
}

// AUTO with no registered output tries COMPLEX first and then SIMPLE. If neither fits, the
// GAL16V8B falls through to REGISTERED, while the GAL20V8B throws both reasons. AUTO with
// registers, REGISTERED, or any other text also ends in REGISTERED.
GalMode chooseMode(const GalV8Traits& device, const Netlist& netlist) {
    const std::string cannotFit(device.cannotFit);
    bool anyRegistered = false;
    for (const NetlistOutput& output : netlist.outputs) {
        anyRegistered = anyRegistered || output.registered;
    }

    GalMode mode = GalMode::REGISTERED;
    if (netlist.galMode == "AUTO" && !anyRegistered) {
        const std::string complexReason = tryMode(device, netlist, GalMode::COMPLEX);
        if (complexReason.empty()) {
            return GalMode::COMPLEX;
        }
        const std::string simpleReason = tryMode(device, netlist, GalMode::SIMPLE);
        if (simpleReason.empty()) {
            return GalMode::SIMPLE;
        }
        if (!device.autoFallsBackToRegistered) {
            throw std::runtime_error(cannotFit + "COMPLEX: " + complexReason + "; SIMPLE: " + simpleReason);
        }
    } else if (netlist.galMode == "SIMPLE") {
        mode = GalMode::SIMPLE;
    } else if (netlist.galMode == "COMPLEX") {
        mode = GalMode::COMPLEX;
    }

    // The chosen or forced mode is checked once more, and any reason is thrown after the device's
    // cannot-fit prefix.
    const std::string reason = tryMode(device, netlist, mode);
    if (!reason.empty()) {
        throw std::runtime_error(cannotFit + reason);
    }
    return mode;
}

}  // namespace gal

std::string GAL16V8Device::tryMode(const Netlist& netlist, GalMode mode) {
    return gal::tryMode(gal::gal16v8Traits, netlist, mode);
}
std::string GAL20V8Device::tryMode(const Netlist& netlist, GalMode mode) {
    return gal::tryMode(gal::gal20v8Traits, netlist, mode);
}
std::string GAL16V8Device::checkRoutes(const GalPinMap& pins, GalMode mode, const SumOfProducts& sum) {
    return gal::checkRoutes(gal::gal16v8Traits, pins, mode, sum);
}
std::string GAL20V8Device::checkRoutes(const GalPinMap& pins, GalMode mode, const SumOfProducts& sum) {
    return gal::checkRoutes(gal::gal20v8Traits, pins, mode, sum);
}
