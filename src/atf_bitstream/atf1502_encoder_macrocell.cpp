// One ATF1502 macrocell: which of PT1..PT5 carry data terms and which the
// special terms, every row written once, then the options.
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "atf_bitstream/atf1502_encoder.h"

namespace {

std::string mcText(std::int32_t number) { return "MC" + std::to_string(number); }

// Rejects owners without terms, and terms on a macrocell that has its own sum terms or is in use.
// It also rejects term and owner counts that differ, and owners that are not all the same
// macrocell.
void checkCascadeData(const ATF15xxMacrocell& mc) {
    const SumOfProducts& terms = mc.cascadeTerms();
    const std::vector<std::int32_t>& owners = mc.cascadeOwners();
    if (terms.empty()) {
        if (!owners.empty()) throw std::runtime_error("Malformed cascade ownership data");
        return;
    }
    if (!mc.sumTerms().empty() || mc.inUse()) {
        throw std::runtime_error(mcText(mc.number()) +
                                 " cannot supply cascade terms while also implementing its own output");
    }
    if (terms.size() != owners.size()) throw std::runtime_error("Malformed cascade ownership data");
    // Every owner is compared with the first; any difference means the terms serve two outputs.
    if (std::any_of(owners.begin(), owners.end(), [&owners](std::int32_t owner) { return owner != owners[0]; })) {
        throw std::runtime_error(mcText(mc.number()) + " contains cascade terms for more than one output");
    }
}

// Product terms that no special term claims, lowest first.
std::vector<std::int32_t> freeProductTerms(const ATF15xxMacrocell& mc) {
    // PT1 is always free because no special term claims it.
    std::vector<std::int32_t> free = {1};
    if (!mc.hasXorTerm) free.push_back(2);
    if (!mc.hasResetTerm) free.push_back(3);
    if (!mc.hasClockControlTerm()) free.push_back(4);
    // PT5 is free only when it holds neither the OE term nor the preset term.
    if (!mc.hasOeTerm() && !mc.hasPresetTerm()) free.push_back(5);
    return free;
}

}  // namespace

void ATF1502Encoder::encodeMacrocell(const ATF15xxMacrocell& mc, ATF1502FuseMap& fuses) const {
    const std::int32_t n = mc.number();
    checkCascadeData(mc);
    if (mc.hasOeTerm() && mc.hasPresetTerm()) {
        throw std::runtime_error(mcText(n) +
                                 " cannot use OE PRODUCT and PRESET PRODUCT together because both require PT5");
    }
    const std::vector<std::int32_t> free = freeProductTerms(mc);
    // When a macrocell supplies cascade terms, it has no sum terms (checkCascadeData enforces
    // this), so it encodes only the cascade terms.
    const SumOfProducts& data = mc.cascadeTerms().empty() ? mc.sumTerms() : mc.cascadeTerms();
    // Example: with xor and reset terms held, free is {1, 4, 5}, so at most three data terms fit.
    if (data.size() > free.size()) {
        throw std::runtime_error(mcText(n) + " has more local logic terms than its dedicated control terms permit");
    }

    // Data terms fill the free rows lowest first. Continuing the example with two data terms, they
    // go to PT1 and PT4, and PT5 is written as constant false.
    for (std::size_t i = 0; i < free.size(); ++i) {
        if (i < data.size()) {
            programProductTerm(n, free[i], data[i], fuses);
        } else {
            disableProductTerm(n, free[i], fuses);
        }
    }
    // Special rows are never in free, so every row of PT1..PT5 is written exactly once.
    if (mc.hasResetTerm) programProductTerm(n, 3, mc.resetTerm, fuses);
    if (mc.hasXorTerm) programProductTerm(n, 2, mc.xorTerm, fuses);
    if (mc.hasClockControlTerm()) programProductTerm(n, 4, mc.clockControlTerm(), fuses);
    if (mc.hasOeTerm()) {
        programProductTerm(n, 5, mc.oeTerm(), fuses);
    } else if (mc.hasPresetTerm()) {
        programProductTerm(n, 5, mc.presetTerm(), fuses);
    }
    configureMacrocell(mc, fuses);
}
