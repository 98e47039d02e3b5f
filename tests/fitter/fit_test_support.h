// Netlists for the fitter tests: from source text through the project's own
// front end, or built by hand for what the front end never produces.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "atf_architecture/fit_result.h"
#include "atf_architecture/lab_input_list.h"
#include "frontend/parse_helpers.h"
#include "frontend/validation.h"
#include "ir/netlist.h"
#include "synthesis/netlist_builder.h"

// PLCC84 pins of the ATF1504 macrocells 1 to 64 (entry 0 unused).
inline constexpr std::int32_t kPlcc84Pins[65] = {
    0,                                                               //
    22, 21, 20, 18, 17, 16, 15, 14, 12, 11, 10, 9,  8,  6,  5,  4,   // LAB A
    41, 40, 39, 37, 36, 35, 34, 33, 31, 30, 29, 28, 27, 25, 24, 23,  // LAB B
    44, 45, 46, 48, 49, 50, 51, 52, 54, 55, 56, 57, 58, 60, 61, 62,  // LAB C
    63, 64, 65, 67, 68, 69, 70, 71, 73, 74, 75, 76, 77, 79, 80, 81,  // LAB D
};

inline Netlist netlistFrom(const std::string& source) {
    const Design design = parseSource(source);
    validateDesign(design);
    return buildNetlist(design);
}

inline ProductTerm termOf(std::initializer_list<const char*> signals) {
    RawTerm term;
    for (const char* signal : signals) term.push_back({signal, false});
    return ProductTerm(term);
}

// count terms; term i reads the one signal prefix + i.
inline SumOfProducts termsReading(const std::string& prefix, int count) {
    SumOfProducts terms;
    for (int i = 0; i < count; ++i) terms.push_back({{prefix + std::to_string(i), false}});
    return terms;
}

inline NetlistPin inputPin(const std::string& name, std::int32_t pin) {
    NetlistPin p;
    p.name = name;
    p.pin = pin;
    return p;
}

inline NetlistPin outputPin(const std::string& name, std::int32_t pin) {
    NetlistPin p = inputPin(name, pin);
    p.isOutput = 1;
    return p;
}

// Inputs prefix0 .. prefix<count-1>, all on one pin that no test reads.
inline void declareInputs(Netlist& netlist, const std::string& prefix, int count, std::int32_t pin = 0) {
    for (int i = 0; i < count; ++i) netlist.pins.push_back(inputPin(prefix + std::to_string(i), pin));
}

// An output pin with its equation; its pin is declared too.
inline NetlistOutput& addOutput(Netlist& netlist, const std::string& name, std::int32_t pin, SumOfProducts logic) {
    netlist.pins.push_back(outputPin(name, pin));
    NetlistOutput output;
    output.name = name;
    output.pin = pin;
    output.logic = std::move(logic);
    netlist.outputs.push_back(std::move(output));
    return netlist.outputs.back();
}

inline NetlistOutput& addNode(Netlist& netlist, const std::string& name, SumOfProducts logic = {}) {
    NetlistOutput output;
    output.name = name;
    output.isNode = true;
    output.oe = OutputEnable::DISABLED;
    output.logic = std::move(logic);
    netlist.outputs.push_back(std::move(output));
    return netlist.outputs.back();
}

// Readable failures for lists of LAB inputs.
inline void PrintTo(const LabInput& input, std::ostream* os) {
    *os << "{" << input.name << ", pin " << input.pin << ", fb " << input.feedbackSource << ", uim " << input.uim
        << "}";
}

inline std::vector<std::int32_t> macrocellsOf(const FitResult& result) {
    std::vector<std::int32_t> macrocells;
    for (const MacrocellPlacement& placement : result.placements) macrocells.push_back(placement.macrocell);
    return macrocells;
}

inline const MacrocellPlacement* placementOf(const FitResult& result, const std::string& signal) {
    for (const MacrocellPlacement& placement : result.placements) {
        if (placement.signal == signal) return &placement;
    }
    return nullptr;
}
