// The GAL16V8B and GAL20V8B share one back end: mode choice, route checks and
// fuse encoding, parameterised by the table of what sets the two apart.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "devices/gal_devices.h"
#include "gal/gal_tables.h"
#include "ir/netlist.h"

namespace gal {

// Which OLMC pins already carry an output, for the one-output-per-OLMC check.
using OlmcUse = std::array<bool, kV8Olmcs>;

struct GalV8Traits {
    const GalV8Layout& layout;
    std::span<const PinColumnRow> columns;

    // Mode check texts.
    std::string (*noRoute)(const std::string& name, std::int32_t pin);
    std::string_view simpleFeedback;
    std::string_view simpleOe;
    std::string (*tooManyTerms)(const std::string& name, std::size_t terms, std::int32_t limit);
    std::string (*oeTooManyTerms)(const std::string& name);
    std::string_view alwaysDriven;
    bool checksInputPins;

    // Mode choice and encoder texts.
    std::string_view cannotFit;
    bool autoFallsBackToRegistered;
    std::string_view targetMismatch;
    std::string_view termOverflow;
    std::string_view noRoutePrefix;

    // Refuses an output the OLMCs cannot carry, before any fuse of it is written.
    void (*checkOutput)(const NetlistOutput& output, GalMode mode, OlmcUse& used);
};

extern const GalV8Traits gal16v8Traits;
extern const GalV8Traits gal20v8Traits;

GalPinMap buildPinMap(const Netlist& netlist);

std::string checkRoutes(const GalV8Traits& device, const GalPinMap& pins, GalMode mode, const SumOfProducts& sum);
std::string tryMode(const GalV8Traits& device, const Netlist& netlist, GalMode mode);
// The operating mode for the netlist; raises when none fits.
GalMode chooseMode(const GalV8Traits& device, const Netlist& netlist);

void encodeTerms(const GalV8Traits& device, GalFuseArray& fuses, const GalColumnMap& columns,
                 const SumOfProducts& sum, std::int32_t firstFuse, std::int32_t maxTerms);
GalFuseArray encode(const GalV8Traits& device, const Netlist& netlist);

// The mode name that the SYN and AC0 fuses select, for the JEDEC header.
std::string_view modeNameOf(const GalV8Layout& layout, const GalFuseArray& fuses);

}  // namespace gal
