// What sets the GAL16V8B and GAL20V8B back ends apart: texts, tables and the
// extra checks of the GAL20V8B.
#include <stdexcept>
#include <string>

#include "gal/gal_v8.h"

namespace gal {
namespace {

// The pin number is ignored in the GAL16V8B text.
std::string gal16v8NoRoute(const std::string& name, std::int32_t) {
    return "signal '" + name + "' has no route in this mode";
}
std::string gal20v8NoRoute(const std::string& name, std::int32_t pin) {
    return "signal '" + name + "' on pin " + std::to_string(pin) + " has no data/feedback route in this mode";
}

// The term count is ignored here; only the limit is reported.
std::string gal16v8TooManyTerms(const std::string& name, std::size_t, std::int32_t limit) {
    return "output '" + name + "' exceeds its " + std::to_string(limit) + " data terms";
}
std::string gal20v8TooManyTerms(const std::string& name, std::size_t terms, std::int32_t limit) {
    return "output '" + name + "' needs " + std::to_string(terms) + " product terms; output limit is " +
           std::to_string(limit);
}

std::string gal16v8OeTooManyTerms(const std::string&) { return "product OE exceeds one term"; }
std::string gal20v8OeTooManyTerms(const std::string& name) {
    return "output '" + name + "' .OE needs more than one product term";
}

// OLMC pins count down from olmcPin0, one per OLMC, and olmcPin0 - pin is the OLMC index.
bool isOlmcPin(const GalV8Layout& layout, std::int32_t pin) {
    return pin <= layout.olmcPin0 && pin > layout.olmcPin0 - kV8Olmcs;
}

// The design checks let only outputs on OLMC pins through; an encoder called
// without them must not index outside the array.
void checkGal16v8Output(const NetlistOutput& output, GalMode, OlmcUse&) {
    // Checks only the pin range and isNode; the used flags are not touched, so two outputs on one
    // pin pass here.
    if (!isOlmcPin(gal16v8Layout, output.pin) || output.isNode) {
        throw std::runtime_error("GAL16V8B encoder output placement is invalid");
    }
}

// Besides placement, refuses a second output on the same OLMC, any reset, CE or preset control,
// and any clock or OE setting that the encoder does not handle.
void checkGal20v8Output(const NetlistOutput& output, GalMode mode, OlmcUse& used) {
    bool supported = isOlmcPin(gal20v8Layout, output.pin);
    if (supported) {
        // The OLMC is marked taken even if a later test throws, so the first output on a pin
        // claims it.
        bool& taken = used[static_cast<std::size_t>(gal20v8Layout.olmcPin0 - output.pin)];
        supported = !taken;
        taken = true;
    }
    supported = supported && !output.isNode && output.reset == ResetSource::NONE && !output.ceProduct &&
                !output.presetProduct && !output.hasCeLogic && !output.hasPresetLogic;
    if (!supported) {
        throw std::runtime_error("GAL20V8B encoder: unsupported output configuration");
    }
    // A combinational output needs no clock, OE ALWAYS or PRODUCT, and an .OE equation exactly
    // when OE is PRODUCT.
    if (!output.registered) {
        const bool oeKnown = output.oe == OutputEnable::ALWAYS || output.oe == OutputEnable::PRODUCT;
        if (output.clock != ClockSource::NONE || !oeKnown ||
            output.hasOeLogic != (output.oe == OutputEnable::PRODUCT)) {
            throw std::runtime_error("GAL20V8B encoder: invalid combinational controls");
        }
    } else if (mode != GalMode::REGISTERED || output.clock != ClockSource::GCLK1 ||
               output.oe != OutputEnable::OE1 || output.hasOeLogic) {
        throw std::runtime_error("GAL20V8B encoder: invalid registered controls");
    }
}

}  // namespace

// GAL16V8B traits: shorter texts, no input-pin check, and AUTO falls back to REGISTERED mode when
// neither COMPLEX nor SIMPLE fits.
const GalV8Traits gal16v8Traits{
    .layout = gal16v8Layout,
    .columns = gal16v8PinColumn,
    .noRoute = gal16v8NoRoute,
    .simpleFeedback = "SIMPLE mode has no named output feedback",
    .simpleOe = "SIMPLE mode requires OE ALWAYS",
    .tooManyTerms = gal16v8TooManyTerms,
    .oeTooManyTerms = gal16v8OeTooManyTerms,
    .alwaysDriven = "SIMPLE mode requires outputs on always-driven pins 15 and 16",
    .checksInputPins = false,
    .cannotFit = "GAL16V8B cannot fit: ",
    .autoFallsBackToRegistered = true,
    .targetMismatch = "GAL16V8B encoder target mismatch",
    .termOverflow = "GAL16V8B product-term overflow",
    .noRoutePrefix = "GAL16V8B no route for '",
    .checkOutput = checkGal16v8Output,
};

// GAL20V8B traits: input pins are checked, AUTO has no REGISTERED fallback, and the stricter
// checkGal20v8Output applies.
const GalV8Traits gal20v8Traits{
    .layout = gal20v8Layout,
    .columns = gal20v8PinColumn,
    .noRoute = gal20v8NoRoute,
    .simpleFeedback = "SIMPLE mode does not support named output feedback; use COMPLEX or REGISTERED mode",
    .simpleOe = "SIMPLE mode requires OE ALWAYS on every output",
    .tooManyTerms = gal20v8TooManyTerms,
    .oeTooManyTerms = gal20v8OeTooManyTerms,
    .alwaysDriven = "SIMPLE mode requires explicit OUTPUT equations on pins 18 and 19 (always-driven pins)",
    .checksInputPins = true,
    .cannotFit = "GAL20V8B cannot fit: ",
    .autoFallsBackToRegistered = false,
    .targetMismatch = "GAL20V8B encoder target mismatch",
    .termOverflow = "GAL20V8B encoder: product-term overflow",
    .noRoutePrefix = "GAL20V8B encoder: no route for '",
    .checkOutput = checkGal20v8Output,
};

}  // namespace gal
