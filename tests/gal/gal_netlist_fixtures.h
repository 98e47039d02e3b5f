// Hand-built netlists for the GAL back-end tests: synthesis is not involved,
// so every sum is written out and normalised here.
#pragma once

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ir/netlist.h"

namespace galtest {

// "A & !B | C" -> [[A, !B], [C]]; "1" is the empty term, "0" or "" the empty sum.
// Literals are put in literal order: by name, plain before negated.
inline SumOfProducts sop(std::string_view text) {
    SumOfProducts sum;
    std::istringstream terms{std::string(text)};
    std::string termText;
    while (std::getline(terms, termText, '|')) {
        std::istringstream literals(termText);
        std::string literalText;
        RawTerm term;
        bool constantZero = false;
        while (std::getline(literals, literalText, '&')) {
            literalText.erase(std::remove(literalText.begin(), literalText.end(), ' '), literalText.end());
            if (literalText == "1" || literalText.empty()) {
                continue;
            }
            if (literalText == "0") {
                constantZero = true;
                continue;
            }
            const bool negated = literalText[0] == '!';
            term.push_back({negated ? literalText.substr(1) : literalText, negated});
        }
        if (!constantZero) {
            sum.push_back(ProductTerm(term));
        }
    }
    return sum;
}

inline NetlistPin input(std::string name, std::int32_t pin) {
    NetlistPin record;
    record.name = std::move(name);
    record.pin = pin;
    record.isOutput = 0;
    return record;
}

inline NetlistPin outputPin(std::string name, std::int32_t pin, bool registered = false,
                            OutputEnable oe = OutputEnable::ALWAYS) {
    NetlistPin record;
    record.name = std::move(name);
    record.pin = pin;
    record.isOutput = 1;
    record.registered = registered;
    record.clock = registered ? ClockSource::GCLK1 : ClockSource::NONE;
    record.oe = oe;
    return record;
}

struct OutputSpec {
    OutputSpec(std::string name, std::int32_t pin, std::string logic, bool registered = false, std::string oe = {})
        : name(std::move(name)), pin(pin), logic(std::move(logic)), registered(registered), oe(std::move(oe)) {}

    std::string name;
    std::int32_t pin;
    std::string logic;
    bool registered;
    // Empty: OE ALWAYS (OE1 on a registered GAL16V8B/GAL20V8B output); else
    // the .OE equation, OE PRODUCT.
    std::string oe;
};

// The netlist of a device with the given INPUT pins and outputs, declared in
// that order, the outputs' pins after the inputs.
inline Netlist netlist(std::string device, const std::vector<NetlistPin>& inputs,
                       const std::vector<OutputSpec>& outputs, std::string galMode = "AUTO") {
    Netlist result;
    result.device = std::move(device);
    result.galMode = std::move(galMode);
    result.pins = inputs;
    for (const OutputSpec& wanted : outputs) {
        OutputEnable oe = wanted.oe.empty() ? OutputEnable::ALWAYS : OutputEnable::PRODUCT;
        if (wanted.registered && wanted.oe.empty() && result.device != "GAL22V10B") {
            oe = OutputEnable::OE1;
        }
        result.pins.push_back(outputPin(wanted.name, wanted.pin, wanted.registered, oe));
        NetlistOutput record;
        record.name = wanted.name;
        record.pin = wanted.pin;
        record.registered = wanted.registered;
        record.clock = wanted.registered ? ClockSource::GCLK1 : ClockSource::NONE;
        record.oe = oe;
        record.logic = sop(wanted.logic);
        record.hasOeLogic = !wanted.oe.empty();
        record.oeLogic = sop(wanted.oe);
        result.outputs.push_back(record);
    }
    return result;
}

}  // namespace galtest
