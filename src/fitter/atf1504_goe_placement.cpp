/*
 * Re-places the buried nodes that drive global output enables so that every GOE line each one
 * feeds can select the feedback of its macrocell. It gathers each signal's GOE numbers from the
 * CONFIG SOURCE entries and checks the first pass's placement; only when some source falls short
 * does it build a candidate list per buried source and match them onto distinct macrocells by
 * augmenting paths. Pinned sources never move and fail if they cannot be reached. After the match,
 * used is rebuilt from reserved plus the matched macrocells, and the remaining buried nodes keep
 * their places or move in netlist order.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "atf_architecture/atf1504_global_fuses.h"
#include "atf_architecture/source_names.h"
#include "fitter/atf1504_fit.h"

namespace fitter {
namespace {

// The per-macrocell terms the candidate estimate counts for the macrocell
// itself and for each free predecessor.
constexpr std::int32_t kTermsPerMacrocell = 5;

std::string pinBoundSourceUnrouted(const std::string& name) {
    return "Pin-bound GOE source '" + name + "' has no requested feedback route";
}

std::string noMacrocellForGoeNode(const std::string& name) {
    return "No available macrocell satisfies all GOE routes for NODE '" + name + "'";
}

constexpr const char* kNoFreeMacrocellAfterGoe = "No free internal macrocell after GOE placement";

// "GOE1" to "GOE6" exactly: the number, else 0.
std::int32_t goeNumberOf(const std::string& target) {
    // Any other length, prefix or digit gives 0, which goeRequirementsOf skips. For example "GOE7"
    // has the right size but an out-of-range digit, and "GOE10" has size 5.
    if (target.size() != 4 || target.compare(0, 3, "GOE") != 0) return 0;
    const char digit = target[3];
    return digit >= '1' && digit <= '6' ? digit - '0' : 0;
}

const ATF1504MacrocellInfo& rowOfMacrocell(const ATF1504Device& device, std::int32_t number) {
    // Indexes by number minus one, so macrocell 1 is the first row; callers pass numbers drawn
    // from this same table.
    return device.macrocells()[static_cast<std::size_t>(number - 1)];
}

// A rough fit test: 5 terms for each predecessor up to the first reserved
// one, buried nodes ignored; the resource stage makes the exact count.
bool dataTermsMayFit(const NetlistOutput& node, std::int32_t macrocell, const ATF1504Device& device,
                     const MacrocellSet& reserved) {
    // Example: a node with a dedicated XOR and RESET PRODUCT starts at 5 - 2 = 3. Two free
    // predecessors before a reserved one raise it to 13, so a node of up to 13 logic terms passes.
    std::int32_t capacity = ownDataBudget(node, kTermsPerMacrocell);
    // The walk ends when cascadeSourceOf gives a number not above 0, or at a reserved macrocell,
    // which a pinned output will hold. Used macrocells are not checked, which keeps the test
    // rough.
    for (std::int32_t p = device.cascadeSourceOf(macrocell); p > 0 && !reserved.contains(p);
         p = device.cascadeSourceOf(p)) {
        capacity += kTermsPerMacrocell;
    }
    return static_cast<std::int32_t>(node.logic.size()) <= capacity;
}

// Table order, with the node's present macrocell first so that it stays
// where it is unless another source needs the place.
std::vector<std::int32_t> candidatesFor(const NetlistOutput& node, std::int32_t present,
                                        const GoeRequirements& requirements, const ATF1504Device& device,
                                        const MacrocellSet& reserved) {
    std::vector<std::int32_t> candidates;
    for (const ATF1504MacrocellInfo& row : device.macrocells()) {
        // Reserved macrocells belong to pinned outputs, so no buried source may take one.
        if (reserved.contains(row.number)) continue;
        if (!feedbackReachesGoes(requirements, node.name, row.number)) continue;
        if (dataTermsMayFit(node, row.number, device, reserved)) candidates.push_back(row.number);
    }
    // The rotate moves only the present macrocell to the front and leaves the others in table
    // order: [3, 7, 9] with present 7 becomes [7, 3, 9]. When present is not a candidate the list
    // is unchanged.
    const auto it = std::find(candidates.begin(), candidates.end(), present);
    if (it != candidates.end()) std::rotate(candidates.begin(), it, it + 1);
    return candidates;
}

// A node that moves can push a later one out of its place in turn; the
// first node that finds no room ends the fit.
void relocateDisplacedNodes(const Netlist& netlist, const ATF1504Device& device, const GoeRequirements& requirements,
                            ATF1504FitState& state, FitResult& result) {
    // Called after used was reset to reserved plus the matched GOE sources, so this loop rebuilds
    // used for the other buried nodes in netlist order.
    for (const NetlistOutput& output : netlist.outputs) {
        // Pinned outputs and GOE sources already have their final places.
        if (output.pin != 0 || requirements.contains(output.name)) continue;
        // row is a reference into placements, so assigning to it below moves the node.
        ATF1504MacrocellInfo& row = state.placements.at(output.name);
        // A node keeps its first-pass macrocell unless a GOE source or an earlier node now holds
        // it. Then it takes the first row in table order that is not in used, which also excludes
        // reserved ones because used started from reserved.
        if (state.used.contains(row.number)) {
            const auto& rows = device.macrocells();
            const auto free = std::find_if(rows.begin(), rows.end(), [&state](const ATF1504MacrocellInfo& r) {
                return !state.used.contains(r.number);
            });
            if (free == rows.end()) {
                recordFailure(result, kNoFreeMacrocellAfterGoe);
                return;
            }
            row = *free;
        }
        // Inserted whether the node moved or not, so later nodes see this macrocell as taken.
        state.used.insert(row.number);
    }
}

}  // namespace

// Only SOURCE entries whose target is GOE1 to GOE6 and whose value is a placed signal count. A
// signal named by several entries collects every number, repeats included.
GoeRequirements goeRequirementsOf(const Netlist& netlist, const PlacementMap<ATF1504MacrocellInfo>& placements) {
    GoeRequirements requirements;
    for (const ConfigEntry& entry : netlist.config) {
        if (entry.option != "SOURCE") continue;
        const std::int32_t goe = goeNumberOf(entry.target);
        if (goe == 0 || !placements.contains(entry.value)) continue;
        requirements[entry.value].push_back(goe);
    }
    return requirements;
}

bool feedbackReachesGoes(const GoeRequirements& requirements, const std::string& signal, std::int32_t macrocell) {
    const auto it = requirements.find(signal);
    // A signal that drives no GOE has no constraint, so every macrocell passes.
    if (it == requirements.end()) return true;
    const std::string source = feedbackSourceName(macrocell);
    for (std::int32_t goe : it->second) {
        // A fuse lookup of -1 means that GOE line cannot select this feedback source; one such
        // line is enough to reject the macrocell.
        if (atf1504GoeSourceFuse(goe, source) == -1) return false;
    }
    return true;
}

void GoeSourceMatching::setCandidates(const std::string& signal, std::vector<std::int32_t> macrocells) {
    candidates_[signal] = std::move(macrocells);
}

const std::vector<std::int32_t>& GoeSourceMatching::candidates(const std::string& signal) const {
    // The static empty list lets a signal without candidates be searched without adding a map
    // entry; its search then simply fails.
    static const std::vector<std::int32_t> kNone;
    const auto it = candidates_.find(signal);
    return it == candidates_.end() ? kNone : it->second;
}

// Example: A holds macrocell 3 and B's only candidate is 3. B visits 3 and asks A to move, A takes
// its next candidate 5, and B then gets 3. visited limits each macrocell to one try per top-level
// search, which bounds the recursion.
bool GoeSourceMatching::tryAssignGoeSource(const std::string& signal, MacrocellSet& visited) {
    for (std::int32_t macrocell : candidates(signal)) {
        // insert returning false means this search already tried the macrocell.
        if (!visited.insert(macrocell).second) continue;
        const auto owner = owners_.find(macrocell);
        // Copied: the nested search may rewrite the owners.
        if (owner == owners_.end() || tryAssignGoeSource(std::string(owner->second), visited)) {
            // Reached either for a free macrocell or for one whose previous owner has just been
            // moved elsewhere.
            owners_[macrocell] = signal;
            return true;
        }
    }
    return false;
}

void placeGoeSources(const Netlist& netlist, const ATF1504Device& device, ATF1504FitState& state, FitResult& result) {
    const GoeRequirements requirements = goeRequirementsOf(netlist, state.placements);
    const bool allReached = std::all_of(requirements.begin(), requirements.end(), [&](const auto& entry) {
        return feedbackReachesGoes(requirements, entry.first, state.placements.at(entry.first).number);
    });
    // When the first pass already satisfies every source, placements and used stay exactly as they
    // were.
    if (allReached) return;

    GoeSourceMatching matching;
    std::vector<const NetlistOutput*> goeNodes;
    for (const NetlistOutput& output : netlist.outputs) {
        if (!requirements.contains(output.name)) continue;
        const std::int32_t present = state.placements.at(output.name).number;
        if (output.pin != 0) {
            // Pinned sources never move.
            if (!feedbackReachesGoes(requirements, output.name, present)) {
                recordFailure(result, pinBoundSourceUnrouted(output.name));
            }
            continue;
        }
        goeNodes.push_back(&output);
        matching.setCandidates(output.name, candidatesFor(output, present, requirements, device, state.reserved));
    }
    // Returns only after every pinned source has been checked, so each unreachable one gets its
    // own message.
    if (!result.success) return;

    // Sources are matched one at a time in netlist order, each with a fresh visited set. A later
    // match can move an earlier source but never unseat it.
    for (const NetlistOutput* node : goeNodes) {
        MacrocellSet visited;
        if (!matching.tryAssignGoeSource(node->name, visited)) {
            recordFailure(result, noMacrocellForGoeNode(node->name));
            return;
        }
    }

    // Rebuilt from reserved, so the first-pass macrocells of buried nodes become free until
    // relocateDisplacedNodes claims them again.
    state.used = state.reserved;
    for (const auto& [macrocell, owner] : matching.owners()) {
        // Overwrites the row even for a source that stays put; its own macrocell came first among
        // its candidates.
        state.placements[owner] = rowOfMacrocell(device, macrocell);
        state.used.insert(macrocell);
    }
    relocateDisplacedNodes(netlist, device, requirements, state, result);
}

}  // namespace fitter
