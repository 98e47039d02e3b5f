// The stages of the ATF1504 fit: one placement pass, the re-placement of the
// signals that drive global output enables, the resource stage of every
// signal and the LAB routing.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "atf_architecture/atf1504_chip.h"
#include "atf_architecture/fit_result.h"
#include "devices/atf1504_device.h"
#include "fitter/fit_common.h"
#include "ir/hash_key.h"
#include "ir/netlist.h"

namespace fitter {

struct ATF1504FitState {
    PlacementMap<ATF1504MacrocellInfo> placements;
    MacrocellSet used;
    // The macrocells at the pins of pinned outputs, known before any placement.
    MacrocellSet reserved;
};

// Pinned outputs at their pins, buried nodes in the lowest macrocells that
// no pinned output uses or reserves.
void placeATF1504Signals(const Netlist& netlist, const ATF1504Device& device, ATF1504FitState& state,
                         FitResult& result);

// Signal name to the GOE numbers (1 to 6) that CONFIG GOEn SOURCE entries
// name it the driver of, in CONFIG order.
using GoeRequirements = NameMap<std::string, std::vector<std::int32_t>>;

GoeRequirements goeRequirementsOf(const Netlist& netlist, const PlacementMap<ATF1504MacrocellInfo>& placements);

// Every GOE line listed for the signal can select the macrocell's feedback.
bool feedbackReachesGoes(const GoeRequirements& requirements, const std::string& signal, std::int32_t macrocell);

// Augmenting-path matching of buried GOE sources onto candidate macrocells.
class GoeSourceMatching {
public:
    void setCandidates(const std::string& signal, std::vector<std::int32_t> macrocells);
    const std::vector<std::int32_t>& candidates(const std::string& signal) const;

    // Takes the first candidate not yet visited that is free or whose owner
    // finds another; the nested searches share visited.
    bool tryAssignGoeSource(const std::string& signal, MacrocellSet& visited);

    // Macrocell number to the signal that holds it.
    const std::unordered_map<std::int32_t, std::string>& owners() const { return owners_; }

private:
    NameMap<std::string, std::vector<std::int32_t>> candidates_;
    std::unordered_map<std::int32_t, std::string> owners_;
};

// Moves the GOE sources into macrocells whose feedback their GOE lines can
// select, when the first pass left any elsewhere.
void placeGoeSources(const Netlist& netlist, const ATF1504Device& device, ATF1504FitState& state, FitResult& result);

// Where a signal is read from: its declared pin (0 when none) and the
// feedback of the macrocell it is placed in (0 when none), found apart.
struct SignalSource {
    std::int32_t pin = 0;
    std::int32_t feedbackSource = 0;
};

SignalSource lookupSignalPlacement(const Netlist& netlist, const PlacementMap<ATF1504MacrocellInfo>& placements,
                                   const std::string& signal);

// Product terms, control terms and LAB inputs of every signal, in netlist order.
void fitATF1504Resources(const Netlist& netlist, const ATF1504Device& device, ATF1504Chip& chip,
                         const ATF1504FitState& state, FitResult& result);

// LABs A to D in order, each failure one message; all four are routed.
void routeATF1504Labs(ATF1504Chip& chip, FitResult& result);

}  // namespace fitter
