// Fuse encoding of the GAL16V8B and GAL20V8B: AND array, OLMC configuration,
// mode fuses and signature.
#include <stdexcept>
#include <string>

#include "gal/gal_v8.h"

namespace gal {
namespace {

// Writes value into count consecutive fuses starting at first, with no bounds check.
void setFuses(GalFuseArray& fuses, std::int32_t first, std::int32_t count, bool value) {
    for (std::int32_t i = 0; i < count; ++i) {
        fuses[static_cast<std::size_t>(first + i)] = value;
    }
}

// Copies the SYN and AC0 pair for the mode from galModeFuses; a mode missing from the table leaves
// both fuses false.
void writeModeFuses(const GalV8Layout& layout, GalFuseArray& fuses, GalMode mode) {
    for (const ModeFuses& row : galModeFuses) {
        if (row.mode == mode) {
            fuses[static_cast<std::size_t>(layout.synFuse)] = row.syn;
            fuses[static_cast<std::size_t>(layout.ac0Fuse)] = row.ac0;
        }
    }
}

// Same most-significant-first order as the GAL22V10B: bit 63 goes to firstFuse.
void writeSignature(GalFuseArray& fuses, std::int32_t firstFuse, std::uint64_t signature) {
    for (std::int32_t k = 0; k < kSignatureBits; ++k) {
        fuses[static_cast<std::size_t>(firstFuse + k)] = ((signature >> (kSignatureBits - 1 - k)) & 1U) != 0;
    }
}

// Pins with no column in this mode are left out of the map, so a literal that uses one makes
// encodeTerms throw the no-route text.
GalColumnMap buildColumnMap(const GalV8Traits& device, const Netlist& netlist, GalMode mode) {
    GalColumnMap columns;
    for (const NetlistPin& pin : netlist.pins) {
        const std::int32_t column = pinColumn(device.columns, mode, pin.pin);
        if (column != kNoColumn) {
            columns.emplace(pin.name, column);
        }
    }
    return columns;
}

}  // namespace

// firstFuse is a fuse index, not a row number; each term moves on by rowWidth fuses. Too many
// terms throws before any fuse is written.
void encodeTerms(const GalV8Traits& device, GalFuseArray& fuses, const GalColumnMap& columns,
                 const SumOfProducts& sum, std::int32_t firstFuse, std::int32_t maxTerms) {
    if (sum.size() > static_cast<std::size_t>(maxTerms)) {
        throw std::runtime_error(std::string(device.termOverflow));
    }
    const std::int32_t width = device.layout.rowWidth;
    std::int32_t row = firstFuse;
    for (const ProductTerm& term : sum) {
        setFuses(fuses, row, width, true);
        for (const Literal& literal : term) {
            const auto found = columns.find(literal.name);
            if (found == columns.end()) {
                throw std::runtime_error(std::string(device.noRoutePrefix) + literal.name + "'");
            }
            // Plain literals clear the pin's even column and negated ones the odd column after it.
            // Unlike the GAL22V10B, no register inversion is applied.
            fuses[static_cast<std::size_t>(row + found->second + (literal.negated ? 1 : 0))] = false;
        }
        row += width;
    }
}

// chooseMode runs before the array exists, so a netlist that fits no mode throws without building
// any fuses.
GalFuseArray encode(const GalV8Traits& device, const Netlist& netlist) {
    const GalV8Layout& layout = device.layout;
    if (netlist.device != layout.device) {
        throw std::runtime_error(std::string(device.targetMismatch));
    }
    const GalMode mode = chooseMode(device, netlist);

    GalFuseArray fuses(static_cast<std::size_t>(layout.fuseCount), false);
    // Every OLMC starts with AC1 set and all 64 PTD fuses set. Registered and SIMPLE-mode outputs
    // clear their AC1 below, and OLMCs without an output keep it set.
    setFuses(fuses, layout.ac1Fuse, kV8Olmcs, true);
    setFuses(fuses, layout.ptdFuse, kPtdFuses, true);
    writeModeFuses(layout, fuses, mode);
    writeSignature(fuses, layout.signatureFuse, netlist.signature);

    const GalColumnMap columns = buildColumnMap(device, netlist, mode);
    const std::int32_t width = layout.rowWidth;
    OlmcUse used{};
    for (const NetlistOutput& output : netlist.outputs) {
        // checkOutput runs before the OLMC index is computed, so an output pin outside the OLMC
        // range throws instead of indexing past the tables.
        device.checkOutput(output, mode, used);
        const std::int32_t olmc = layout.olmcPin0 - output.pin;
        // Each OLMC owns kV8RowsPerOlmc (8) rows. On the GAL16V8B (olmcPin0 19, width 32), pin 17
        // is OLMC 2, whose rows start at fuse 2 * 8 * 32 = 512.
        const std::int32_t firstRow = olmc * kV8RowsPerOlmc * width;
        fuses[static_cast<std::size_t>(layout.xorFuse + olmc)] = true;

        std::int32_t dataRow = firstRow;
        std::int32_t dataTerms = kV8RowsPerOlmc;
        // A combinational output outside SIMPLE mode gives up its first row to output enable: that
        // row holds the .OE term, or is left all true when there is no .OE term. Data then gets
        // the remaining seven rows.
        if (!output.registered && mode != GalMode::SIMPLE) {
            if (output.hasOeLogic) {
                encodeTerms(device, fuses, columns, output.oeLogic, firstRow, 1);
            } else {
                setFuses(fuses, firstRow, width, true);
            }
            dataRow += width;
            dataTerms -= 1;
        } else {
            // Registered outputs, and every output in SIMPLE mode, clear their AC1 fuse and use
            // all eight rows for data.
            fuses[static_cast<std::size_t>(layout.ac1Fuse + olmc)] = false;
        }
        encodeTerms(device, fuses, columns, output.logic, dataRow, dataTerms);
    }
    return fuses;
}

}  // namespace gal

GalFuseArray GAL16V8Device::encode(const Netlist& netlist) { return gal::encode(gal::gal16v8Traits, netlist); }
GalFuseArray GAL20V8Device::encode(const Netlist& netlist) { return gal::encode(gal::gal20v8Traits, netlist); }

void GAL16V8Device::encodeTerms(GalFuseArray& fuses, const GalColumnMap& columns, const SumOfProducts& sum,
                                std::int32_t firstFuse, std::int32_t maxTerms) {
    gal::encodeTerms(gal::gal16v8Traits, fuses, columns, sum, firstFuse, maxTerms);
}
void GAL20V8Device::encodeTerms(GalFuseArray& fuses, const GalColumnMap& columns, const SumOfProducts& sum,
                                std::int32_t firstFuse, std::int32_t maxTerms) {
    gal::encodeTerms(gal::gal20v8Traits, fuses, columns, sum, firstFuse, maxTerms);
}
