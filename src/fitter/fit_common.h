// What the two fitters share: the working state of a fit, failure recording,
// the four control product terms and the rule for cascade donors.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "atf_architecture/fit_result.h"
#include "atf_architecture/macrocell.h"
#include "ir/hash_key.h"
#include "ir/netlist.h"

namespace fitter {

// Signal name to the device-table row of the macrocell it occupies.
template <typename Row>
using PlacementMap = NameMap<std::string, Row>;
// Macrocell numbers.
using MacrocellSet = std::unordered_set<std::int32_t>;

template <typename Row>
const Row* findPlacement(const PlacementMap<Row>& placements, const std::string& name) {
    const auto it = placements.find(name);
    return it == placements.end() ? nullptr : &it->second;
}

void recordFailure(FitResult& result, std::string message);

// The single-term control functions beside an output's data terms. The
// families take them in different orders; each keeps its own order list.
enum class ControlTerm { OE, RESET, CE, PRESET };

using ControlTermOrder = std::array<ControlTerm, 4>;

// "OE", "RESET", "CE" or "PRESET", as the messages spell it.
std::string controlWord(ControlTerm term);
// The declaration asks for the term (OE PRODUCT, RESET PRODUCT, CE PRODUCT,
// PRESET PRODUCT).
bool requestsControlTerm(const NetlistOutput& output, ControlTerm term);
bool hasControlLogic(const NetlistOutput& output, ControlTerm term);
const SumOfProducts& controlLogic(const NetlistOutput& output, ControlTerm term);
// Stores the term in its product term of the macrocell; false only when the
// budget refuses the OE term.
bool storeControlTerm(ATF15xxMacrocell& macrocell, ControlTerm term, const ProductTerm& productTerm);

// The operand of the dedicated XOR, or null without one; synthesis gives it
// exactly one term.
const ProductTerm* dedicatedXorTerm(const NetlistOutput& output);

// The first declared pin of that name, or null.
const NetlistPin* findDeclaredPin(const Netlist& netlist, const std::string& name);

// The own product terms left for data once the dedicated XOR and the
// requested control terms take theirs (OE and PRESET share PT5).
std::int32_t ownDataBudget(const NetlistOutput& output, std::int32_t macrocellTerms);

// A macrocell below an output in its chain can lend it terms only while it
// holds no placed signal and lends to no one else. The ATF1502 adds its own
// JTAG rule at the call site.
bool isFreeDonor(const ATF15xxMacrocell* donor, std::int32_t number, const MacrocellSet& used);

}  // namespace fitter
