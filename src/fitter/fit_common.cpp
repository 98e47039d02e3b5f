/*
 * Implements the helpers both fitters share. These are failure recording, the per-ControlTerm
 * switches that map a term onto an output's flags, logic and macrocell fields, the own data budget
 * and the cascade-donor test. Each switch handles all four ControlTerm values, so the statement
 * after it is reached only with a value outside the enum.
 */
#include "fitter/fit_common.h"

#include <utility>

namespace fitter {

void recordFailure(FitResult& result, std::string message) {
    // Nothing here sets success back to true, so one failure marks the whole fit; messages pile up
    // in call order.
    result.success = false;
    result.errors.push_back(std::move(message));
}


std::string controlWord(ControlTerm term) {
    switch (term) {
        case ControlTerm::OE: return "OE";
        case ControlTerm::RESET: return "RESET";
        case ControlTerm::CE: return "CE";
        case ControlTerm::PRESET: return "PRESET";
    }
    return "";
}

bool requestsControlTerm(const NetlistOutput& output, ControlTerm term) {
    switch (term) {
        case ControlTerm::OE: return output.oe == OutputEnable::PRODUCT;
        case ControlTerm::RESET: return output.reset == ResetSource::PRODUCT;
        case ControlTerm::CE: return output.ceProduct;
        case ControlTerm::PRESET: return output.presetProduct;
    }
    return false;
}

bool hasControlLogic(const NetlistOutput& output, ControlTerm term) {
    switch (term) {
        case ControlTerm::OE: return output.hasOeLogic;
        case ControlTerm::RESET: return output.hasResetLogic;
        case ControlTerm::CE: return output.hasCeLogic;
        case ControlTerm::PRESET: return output.hasPresetLogic;
    }
    return false;
}

const SumOfProducts& controlLogic(const NetlistOutput& output, ControlTerm term) {
    switch (term) {
        case ControlTerm::OE: return output.oeLogic;
        case ControlTerm::RESET: return output.resetLogic;
        case ControlTerm::CE: return output.ceLogic;
        case ControlTerm::PRESET: break;
    }
    // PRESET breaks out of the switch, so it shares this return with any value outside the enum.
    return output.presetLogic;
}

bool storeControlTerm(ATF15xxMacrocell& macrocell, ControlTerm term, const ProductTerm& productTerm) {
    switch (term) {
        case ControlTerm::OE: return macrocell.trySetOeTerm(productTerm);
        case ControlTerm::RESET:
            macrocell.resetTerm = productTerm;
            macrocell.hasResetTerm = true;
            return true;
        // The CE and PRESET setters report nothing, so these cases always return true.
        case ControlTerm::CE: macrocell.setClockControlTerm(productTerm); return true;
        case ControlTerm::PRESET: macrocell.setPresetTerm(productTerm); return true;
    }
    return true;
}

const ProductTerm* dedicatedXorTerm(const NetlistOutput& output) {
    // With no flag the operand is ignored; with the flag but an empty operand the result is null
    // as well.
    if (!output.dedicatedXor || output.xorOperand.empty()) return nullptr;
    return &output.xorOperand.front();
}

const NetlistPin* findDeclaredPin(const Netlist& netlist, const std::string& name) {
    for (const NetlistPin& pin : netlist.pins) {
        // The first pin with a matching name wins, so later duplicates are never seen.
        if (pin.name == name) return &pin;
    }
    return nullptr;
}

// Example with 5 terms: OE PRODUCT together with PRESET PRODUCT costs one term, not two, leaving
// 4. Adding RESET and CE then leaves 2.
std::int32_t ownDataBudget(const NetlistOutput& output, std::int32_t macrocellTerms) {
    std::int32_t budget = macrocellTerms;
    if (output.dedicatedXor) --budget;
    if (requestsControlTerm(output, ControlTerm::RESET)) --budget;
    if (requestsControlTerm(output, ControlTerm::CE)) --budget;
    if (requestsControlTerm(output, ControlTerm::OE) || requestsControlTerm(output, ControlTerm::PRESET)) --budget;
    return budget;
}

bool isFreeDonor(const ATF15xxMacrocell* donor, std::int32_t number, const MacrocellSet& used) {
    // The number is tested before the pointer, and the pointer before any call on it. A
    // cascadeTermCount of zero means the donor lends to no other output yet.
    return number >= 1 && donor != nullptr && !used.contains(number) && !donor->inUse() &&
           donor->cascadeTermCount() == 0;
}

}  // namespace fitter
