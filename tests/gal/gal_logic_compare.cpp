// Names, truth tables and the comparison of a decoded chip with the intended
// netlist.
#include "gal_fuse_decoder.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace galcheck {
namespace {

// The OE pin of registered outputs, active low.
constexpr std::int32_t kG16RegisteredOePin = 11;
constexpr std::int32_t kG20RegisteredOePin = 13;

const NetlistPin* pinNumbered(const std::vector<NetlistPin>& pins, std::int32_t number) {
    for (const NetlistPin& pin : pins) {
        if (pin.pin == number) {
            return &pin;
        }
    }
    return nullptr;
}

// Renders a sum for fault messages: "0" for an empty sum, "1" for a term without literals, " | "
// between terms, " & " between literals and "!" for negation, so {{A, !B}, {}} prints "A & !B |
// 1".
std::string describe(const SumOfProducts& sum) {
    if (sum.empty()) {
        return "0";
    }
    std::string text;
    for (const ProductTerm& term : sum) {
        text += text.empty() ? "" : " | ";
        if (term.empty()) {
            text += "1";
        }
        for (std::size_t i = 0; i < term.size(); ++i) {
            text += (i ? " & " : "") + std::string(term[i].negated ? "!" : "") + term[i].name;
        }
    }
    return text;
}

// Any exception from naming or from the truth table becomes one fault for this function, so the
// comparison still goes on through the remaining outputs.
void compareFunction(std::vector<std::string>& faults, const std::string& what, const DecodedSum& decoded,
                     const SumOfProducts& expected, const std::vector<NetlistPin>& pins) {
    try {
        const SumOfProducts actual = nameSum(decoded, pins);
        if (!sameFunction(actual, expected)) {
            faults.push_back(what + " is " + describe(actual) + ", expected " + describe(expected));
        }
    } catch (const std::exception& error) {
        faults.push_back(what + ": " + error.what());
    }
}

}  // namespace

SumOfProducts nameSum(const DecodedSum& sum, const std::vector<NetlistPin>& pins) {
    SumOfProducts named;
    for (const DecodedTerm& term : sum) {
        RawTerm namedTerm;
        for (const DecodedLiteral& literal : term) {
            const NetlistPin* pin = pinNumbered(pins, literal.pin);
            if (pin == nullptr) {
                throw std::runtime_error("a term reads pin " + std::to_string(literal.pin) +
                                         ", which declares no signal");
            }
            // Only a pin declared as a registered output may be read from its OLMC register, and
            // every other pin must be read at the pin; a mismatch in either direction throws.
            const bool registeredOutput = pin->isOutput == 1 && pin->registered;
            if (literal.fromRegister != registeredOutput) {
                throw std::runtime_error("a term reads '" + pin->name + "' on pin " + std::to_string(literal.pin) +
                                         (literal.fromRegister ? " from the OLMC register" : " from the pin") +
                                         ", which is not what the pin declares");
            }
            namedTerm.push_back({pin->name, literal.negated});
        }
        named.push_back(ProductTerm(namedTerm));
    }
    return named;
}

bool sameFunction(const SumOfProducts& a, const SumOfProducts& b) {
    // Each name in either sum gets one bit, numbered in the map's sorted order once all names are
    // collected.
    std::map<std::string, std::uint32_t> index;
    for (const SumOfProducts* sum : {&a, &b}) {
        for (const ProductTerm& term : *sum) {
            for (const Literal& literal : term) {
                index.emplace(literal.name, 0);
            }
        }
    }
    // Twenty names already mean 2^20 rows to test; larger sets are refused rather than enumerated.
    if (index.size() > 20) {
        throw std::runtime_error("too many signals for a truth table");
    }
    std::uint32_t next = 0;
    for (auto& entry : index) {
        entry.second = next++;
    }
    // Each term as the bits it tests and the values it wants; a term that
    // wants a signal both ways is never true and is left out.
    struct Cube {
        // Bits the term tests; with A as bit 0 and B as bit 1, "A & !B" has mask 3 and want 1.
        std::uint32_t mask = 0;
        std::uint32_t want = 0;
    };
    auto cubes = [&](const SumOfProducts& sum) {
        std::vector<Cube> result;
        for (const ProductTerm& term : sum) {
            Cube cube;
            bool possible = true;
            for (const Literal& literal : term) {
                const std::uint32_t bit = 1U << index.at(literal.name);
                const std::uint32_t want = literal.negated ? 0U : bit;
                // A bit already tested for the other value makes the term impossible, so A & !A is
                // dropped, while a repeated literal of the same sign changes nothing.
                possible = possible && !((cube.mask & bit) != 0 && (cube.want & bit) != want);
                cube.mask |= bit;
                cube.want |= want;
            }
            if (possible) {
                result.push_back(cube);
            }
        }
        return result;
    };
    auto holds = [](const std::vector<Cube>& sum, std::uint32_t row) {
        // A row satisfies a cube when its tested bits equal want; a mask of 0 holds on every row
        // and an empty list on none, so constant 1 and constant 0 compare correctly.
        return std::any_of(sum.begin(), sum.end(), [&](const Cube& c) { return (row & c.mask) == c.want; });
    };
    const std::vector<Cube> left = cubes(a);
    const std::vector<Cube> right = cubes(b);
    // Every assignment is checked; with no names at all the loop still tests row 0.
    for (std::uint32_t row = 0; row < (1U << index.size()); ++row) {
        if (holds(left, row) != holds(right, row)) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> compareWithNetlist(const DecodedGal& chip, const Netlist& intended) {
    std::vector<std::string> faults;
    const std::vector<NetlistPin>& pins = intended.pins;
    const bool v8 = chip.device != GalDevice::GAL22V10B;
    // The OE pin number is read only for the V8 devices, so the value it gets for the GAL22V10B
    // does not matter.
    const std::int32_t registeredOePin =
        chip.device == GalDevice::GAL16V8B ? kG16RegisteredOePin : kG20RegisteredOePin;

    std::set<std::int32_t> placed;
    for (const NetlistOutput& output : intended.outputs) {
        const std::string what = "output '" + output.name + "'";
        const auto cell = std::find_if(chip.olmcs.begin(), chip.olmcs.end(),
                                       [&](const DecodedOlmc& olmc) { return olmc.pin == output.pin; });
        // A node output has no OLMC of its own and is reported like an output without a cell on
        // its pin.
        if (output.isNode || cell == chip.olmcs.end()) {
            faults.push_back(what + " has no OLMC on pin " + std::to_string(output.pin));
            continue;
        }
        // Pins matched to an output are kept so the later loop can find cells that drive with no
        // output behind them.
        placed.insert(output.pin);
        if (cell->registered != output.registered) {
            faults.push_back(what + (cell->registered ? " is registered" : " is not registered"));
        }
        // Every intended output is expected active high, so any inverted pin is a fault.
        if (!cell->activeHigh) {
            faults.push_back(what + " is inverted at its pin");
        }
        SumOfProducts expectedOe;
        // In simple mode every output is expected to be driven always (constant 1); a registered
        // V8 output follows the shared OE pin, which is low active and so appears as a negated
        // literal; otherwise the declared OE applies, and any other OE kind leaves the expectation
        // at constant 0.
        if (v8 && chip.mode == "simple") {
            expectedOe = {{}};
        } else if (v8 && output.registered) {
            const NetlistPin* oePin = pinNumbered(pins, registeredOePin);
            // With no pin declared at the OE number, the placeholder name keeps the expectation
            // from matching and shows in the message.
            expectedOe = {{{oePin ? oePin->name : "<no OE pin>", true}}};
        } else if (output.oe == OutputEnable::ALWAYS) {
            expectedOe = {{}};
        } else if (output.oe == OutputEnable::PRODUCT) {
            expectedOe = output.oeLogic;
        }
        compareFunction(faults, what + " output enable", cell->outputEnable, expectedOe, pins);
        compareFunction(faults, what + " data", cell->data, output.logic, pins);
    }

    for (const DecodedOlmc& cell : chip.olmcs) {
        // A cell with no output must have an empty OE sum, which means it never drives its pin.
        if (placed.count(cell.pin) == 0 && !cell.outputEnable.empty()) {
            faults.push_back("the OLMC of pin " + std::to_string(cell.pin) + " drives its pin without an output");
        }
    }
    for (const NetlistPin& pin : pins) {
        for (const PinRead& read : chip.reads) {
            // A pin not declared as an output (isOutput other than 1) must be read plain from the
            // pin; a register read or an inverted column pair is reported.
            if (pin.isOutput != 1 && read.pin == pin.pin && (read.fromRegister || read.inverted)) {
                faults.push_back("INPUT '" + pin.name + "' on pin " + std::to_string(pin.pin) +
                                 " is read from its OLMC, not from the pin");
            }
        }
    }
    if (chip.signature != intended.signature) {
        faults.push_back("signature differs");
    }
    // Intended designs use neither row, so a non-empty sum in either one is a fault.
    if (!chip.asyncReset.empty() || !chip.syncPreset.empty()) {
        faults.push_back("the reset or preset row is in use");
    }
    return faults;
}

}  // namespace galcheck
