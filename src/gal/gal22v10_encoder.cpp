// Fuse encoding of the GAL22V10B: each of its ten OLMCs is configured by itself.
#include <array>
#include <stdexcept>
#include <string>

#include "gal/gal_tables.h"
#include "ir/netlist.h"

namespace {

using gal::kG22RowWidth;

// Fuses are numbered row by row with kG22RowWidth (44) fuses per row, so row 2, column 5 is fuse 2
// * 44 + 5 = 93.
std::size_t fuseIndex(std::int32_t row, std::int32_t column) {
    return static_cast<std::size_t>(row * kG22RowWidth + column);
}

// Writes the same value into all 44 fuses of one row; a product term starts as an all-true row and
// then clears one fuse per literal.
void setRow(GalFuseArray& fuses, std::int32_t row, bool value) {
    for (std::int32_t column = 0; column < kG22RowWidth; ++column) {
        fuses[fuseIndex(row, column)] = value;
    }
}

// The S0 and S1 fuses of each OLMC sit in adjacent pairs from kG22OlmcConfigFuse, so OLMC 3 has S0
// at 5808 + 6 = 5814 and S1 at 5815.
std::size_t s0Fuse(std::int32_t olmc) { return static_cast<std::size_t>(gal::kG22OlmcConfigFuse + 2 * olmc); }
std::size_t s1Fuse(std::int32_t olmc) { return s0Fuse(olmc) + 1; }

// OLMC pins count down from kG22FirstOlmcPin, so pin 23 is OLMC 0; the OLMC index used elsewhere
// is 23 - pin.
bool isOlmcPin(std::int32_t pin) { return pin <= gal::kG22FirstOlmcPin && pin > gal::kG22FirstOlmcPin - gal::kG22Olmcs; }

}  // namespace

// Writes one row per product term, starting at firstRow. It throws before touching any fuse if the
// sum needs more than maxTerms rows. An empty sum writes nothing, so its rows stay all false.
void GAL22V10Device::encodeTerms(GalFuseArray& fuses, const GalPinMap& pins, const SumOfProducts& sum,
                                 std::int32_t firstRow, std::int32_t maxTerms) {
    if (sum.size() > static_cast<std::size_t>(maxTerms)) {
        throw std::runtime_error("GAL22V10B product-term overflow");
    }
    std::int32_t row = firstRow;
    for (const ProductTerm& term : sum) {
        setRow(fuses, row, true);
        for (const Literal& literal : term) {
            const auto found = pins.find(literal.name);
            // A name missing from the pin map gets pin 0, which fails the range test below and so
            // reports no route; the throw comes before found is dereferenced.
            const std::int32_t pin = found == pins.end() ? 0 : found->second.pin;
            const std::int32_t column = pin >= 1 && pin <= static_cast<std::int32_t>(gal::gal22v10PinColumn.size())
                                            ? gal::gal22v10PinColumn[static_cast<std::size_t>(pin - 1)]
                                            : gal::kNoColumn;
            if (column == gal::kNoColumn) {
                throw std::runtime_error("GAL22V10B no route for '" + literal.name + "'");
            }
            // A registered output's feedback is the register's inverted output.
            const bool inverted = found->second.isOutput == 1 && found->second.registered;
            // A pin's signal is on its even column and the complement is on the odd column after
            // it. The register's inversion and the literal's negation cancel out, so a negated
            // literal of a registered output clears the even column.
            fuses[fuseIndex(row, column + ((inverted != literal.negated) ? 1 : 0))] = false;
        }
        ++row;
    }
}

// Validates the target device, writes the signature, then configures each output's OLMC. Only
// after that does it fix the OLMCs that carry input pins, because that pass needs the used flags.
GalFuseArray GAL22V10Device::encode(const Netlist& netlist) {
    if (netlist.device != "GAL22V10B") {
        throw std::runtime_error("GAL22V10B encoder target mismatch");
    }
    GalFuseArray fuses(static_cast<std::size_t>(gal::kG22FuseCount), false);
    // The signature goes in most significant bit first: bit 63 lands on fuse 5828 and bit 0 on
    // fuse 5891.
    for (std::int32_t k = 0; k < gal::kSignatureBits; ++k) {
        fuses[static_cast<std::size_t>(gal::kG22SignatureFuse + k)] =
            ((netlist.signature >> (gal::kSignatureBits - 1 - k)) & 1U) != 0;
    }
    GalPinMap pins;
    for (const NetlistPin& pin : netlist.pins) {
        pins.emplace(pin.name, pin);
    }

    std::array<bool, gal::kG22Olmcs> used{};
    for (const NetlistOutput& output : netlist.outputs) {
        if (!isOlmcPin(output.pin) || output.isNode) {
            throw std::runtime_error("GAL22V10B encoder output placement is invalid");
        }
        // This placement check must come before the index is used, because the OLMC tables are
        // indexed by 23 - pin.
        const std::int32_t olmc = gal::kG22FirstOlmcPin - output.pin;
        const std::int32_t firstRow = gal::gal22v10OlmcFirstRow[static_cast<std::size_t>(olmc)];
        const std::int32_t rows = gal::gal22v10OlmcRows[static_cast<std::size_t>(olmc)];
        used[static_cast<std::size_t>(olmc)] = true;

        // S0 is set for every placed output; S1 is set only for combinational outputs, so a
        // registered output leaves it false.
        fuses[s0Fuse(olmc)] = true;
        fuses[s1Fuse(olmc)] = !output.registered;
        // With OE ALWAYS the OLMC's first row is left all true, and with PRODUCT its single .OE
        // term goes there. Any other OE leaves that row all false.
        if (output.oe == OutputEnable::ALWAYS) {
            setRow(fuses, firstRow, true);
        } else if (output.oe == OutputEnable::PRODUCT) {
            if (!output.hasOeLogic) {
                throw std::runtime_error("GAL22V10B PRODUCT OE needs an .OE equation");
            }
            encodeTerms(fuses, pins, output.oeLogic, firstRow, 1);
        }
        // Data terms begin one row after the OE row, so an OLMC with 9 rows holds at most 8 data
        // terms.
        encodeTerms(fuses, pins, output.logic, firstRow + 1, rows - 1);
    }

    // An unused OLMC is registered, and a registered OLMC feeds the array from
    // its register: an input on its pin must bypass the register to be read.
    for (const NetlistPin& pin : netlist.pins) {
        // Only non-output pins on OLMCs that carry no output are changed; an OLMC with an output
        // keeps the S1 written above.
        if (pin.isOutput != 1 && isOlmcPin(pin.pin)) {
            const std::int32_t olmc = gal::kG22FirstOlmcPin - pin.pin;
            if (!used[static_cast<std::size_t>(olmc)]) {
                fuses[s1Fuse(olmc)] = true;
            }
        }
    }
    return fuses;
}
