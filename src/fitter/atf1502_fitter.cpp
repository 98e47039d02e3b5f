/*
 * Fits a netlist into an ATF1502 chip by resetting the chip and placing every signal first. When
 * the placement leaves result.success false, the result is returned before any resource is fitted.
 * Otherwise each output in netlist order gets its resource stage against the same chip and
 * placement state.
 */
#include "fitter/fitter.h"

#include <optional>
#include <string>

#include "fitter/atf1502_fit.h"

namespace {

std::string notConnected(const NetlistOutput& output) {
    return "Output '" + output.name + "' on pin " + std::to_string(output.pin) + " is not connected to a macrocell";
}

// Nodes, FAST_INPUT nodes included, sit where the placement put them; an
// output pin sits at its pin.
std::optional<ATF1502MacrocellInfo> rowOf(const NetlistOutput& output, const ATF1502Device& device,
                                          const fitter::ATF1502FitState& state) {
    // An output pin's row is looked up by its pin number on the device; a node's row comes from
    // the placement map by its name.
    if (!output.isNode) return device.macrocellAtPin(output.pin);
    const ATF1502MacrocellInfo* row = fitter::findPlacement(state.placements, output.name);
    if (row == nullptr) return std::nullopt;
    return *row;
}

}  // namespace

FitResult Fitter::fitATF1502(const Netlist& netlist, const ATF1502Device& device, ATF1502Chip& chip) {
    FitResult result;
    chip.reset();
    fitter::ATF1502FitState state;

    fitter::placeATF1502Signals(netlist, device, state, result);
    if (!result.success) return result;

    for (const NetlistOutput& output : netlist.outputs) {
        const std::optional<ATF1502MacrocellInfo> row = rowOf(output, device, state);
        if (!row) {
            // The output is recorded and skipped, so later outputs are still fitted and every
            // failure lands in one result.
            fitter::recordFailure(result, notConnected(output));
            continue;
        }
        // The stage's return value is not needed here; a refusal has already recorded its message
        // in result.
        fitter::fitATF1502Resources(output, *row, netlist, device, chip, state, result);
    }
    return result;
}
