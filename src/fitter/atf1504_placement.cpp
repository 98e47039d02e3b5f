/*
 * Makes the first placement pass. Pinned outputs go to the macrocell at their pin, and buried
 * nodes go to the first macrocell in table order that is neither used nor reserved. Failures are
 * recorded and the pass keeps going, so one run can report several.
 */
#include <optional>
#include <string>

#include "fitter/atf1504_fit.h"

namespace fitter {
namespace {

std::string noMacrocellAvailable(const std::string& name) {
    return "No ATF1504 macrocell is available for '" + name + "'";
}

std::string macrocellAlreadyUsed(std::int32_t number) {
    return "ATF1504 macrocell MC" + std::to_string(number) + " is already used";
}

// JTAG macrocells are fair game here, unlike on the ATF1502.
std::optional<ATF1504MacrocellInfo> firstUnclaimed(const ATF1504Device& device, const ATF1504FitState& state) {
    for (const ATF1504MacrocellInfo& row : device.macrocells()) {
        // A reserved macrocell is skipped even while no output holds it yet, because its pinned
        // output may come later in the netlist.
        if (!state.used.contains(row.number) && !state.reserved.contains(row.number)) return row;
    }
    return std::nullopt;
}

}  // namespace

void placeATF1504Signals(const Netlist& netlist, const ATF1504Device& device, ATF1504FitState& state,
                         FitResult& result) {
    // Reserved first, so that no buried node takes a pinned output's
    // macrocell, not even one declared later.
    for (const NetlistOutput& output : netlist.outputs) {
        if (output.pin == 0) continue;
        // A pin with no macrocell reserves nothing; the second loop reports that output.
        if (const auto row = device.macrocellAtPin(output.pin)) state.reserved.insert(row->number);
    }
    for (const NetlistOutput& output : netlist.outputs) {
        const std::optional<ATF1504MacrocellInfo> row =
            output.pin != 0 ? device.macrocellAtPin(output.pin) : firstUnclaimed(device, state);
        if (!row) {
            recordFailure(result, noMacrocellAvailable(output.name));
        } else if (state.used.contains(row->number)) {
            recordFailure(result, macrocellAlreadyUsed(row->number));
        } else {
            state.placements[output.name] = *row;
            state.used.insert(row->number);
        }
    }
}

}  // namespace fitter
