/*
 * Assigns macrocells to the netlist's outputs in two passes over the same list. Outputs with a pin
 * number take the macrocell at that pin. Outputs without one then take the first macrocell in the
 * device's list that is unused, not on a JTAG pin, and has a feedback the switch matrix can route.
 * Both passes fill state.used, so pinned outputs claim their cells before any node can. A conflict
 * is recorded and that output skipped, so later outputs are still placed.
 */
#include <optional>
#include <string>

#include "atf_architecture/atf1502_uim_table.h"
#include "atf_architecture/source_names.h"
#include "fitter/atf1502_fit.h"

namespace fitter {
namespace {

std::string conflictingPlacement(const std::string& name) { return "Conflicting ATF1502 placement for '" + name + "'"; }

std::string noFreeMacrocellForNode(const std::string& name) {
    return "No free macrocell available for buried node '" + name + "'";
}

void take(ATF1502FitState& state, const std::string& name, const ATF1502MacrocellInfo& row) {
    // The placement map is keyed by output name; a second take under the same name replaces its
    // row but leaves the first number in used.
    state.used.insert(row.number);
    state.placements[name] = row;
}

// Buried nodes keep off the JTAG pins and need a feedback the switch matrix
// can bring back.
const ATF1502MacrocellInfo* firstFreeForNode(const ATF1502Device& device, const ATF1502FitState& state) {
    for (const ATF1502MacrocellInfo& row : device.macrocells()) {
        if (state.used.contains(row.number)) continue;
        if (isJtagMacrocell(device, row.number)) continue;
        if (!canRouteATF1502Source(feedbackSourceName(row.number))) continue;
        return &row;
    }
    return nullptr;
}

}  // namespace

bool isJtagMacrocell(const ATF1502Device& device, std::int32_t number) {
    // Numbers outside 1..kMacrocellCount are never JTAG; number N is read at index N-1, so the
    // device's list must be ordered by number from 1.
    if (number < 1 || number > ATF1502Device::kMacrocellCount) return false;
    return device.isJtagPin(device.macrocells()[static_cast<std::size_t>(number - 1)].pin);
}

void placeATF1502Signals(const Netlist& netlist, const ATF1502Device& device, ATF1502FitState& state,
                         FitResult& result) {
    for (const NetlistOutput& output : netlist.outputs) {
        if (output.pin == 0) continue;
        const std::optional<ATF1502MacrocellInfo> row = device.macrocellAtPin(output.pin);
        // A pin without a macrocell and a macrocell already taken by an earlier pinned output are
        // both reported as a conflicting placement.
        if (!row || state.used.contains(row->number)) {
            recordFailure(result, conflictingPlacement(output.name));
            continue;
        }
        take(state, output.name, *row);
    }
    for (const NetlistOutput& output : netlist.outputs) {
        if (output.pin != 0) continue;
        const ATF1502MacrocellInfo* row = firstFreeForNode(device, state);
        if (row == nullptr) {
            recordFailure(result, noFreeMacrocellForNode(output.name));
            continue;
        }
        take(state, output.name, *row);
    }
}

}  // namespace fitter
