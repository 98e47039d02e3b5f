// One ATF1504 macrocell: its data terms on the product terms that no special
// role takes, the special terms on their fixed product terms, then its options.
#include <stdexcept>
#include <vector>

#include "atf_bitstream/atf1504_encoder.h"
#include "atf_bitstream/atf1504_encoder_messages.h"

namespace {

constexpr int kProductTerms = 5;

// PT1 has no special role; PT2 XOR operand, PT3 reset, PT4 clock control,
// PT5 output enable or preset.
std::vector<int> freeProductTerms(const ATF15xxMacrocell& macrocell) {
    const bool taken[kProductTerms] = {
        false,
        macrocell.hasXorTerm,
        macrocell.hasResetTerm,
        macrocell.hasClockControlTerm(),
        macrocell.hasOeTerm() || macrocell.hasPresetTerm(),
    };
    std::vector<int> free;
    for (int pt = 1; pt <= kProductTerms; ++pt) {
        if (!taken[pt - 1]) free.push_back(pt);
    }
    return free;
}

}  // namespace

void ATF1504Encoder::encodeMacrocell(const ATF1504FuseDatabase& database, const ATF1504Chip& chip,
                                     const ATF15xxMacrocell& macrocell, ATF1504FuseMap& fuses) {
    const bool supplier = !macrocell.cascadeTerms().empty();
    if (supplier && (!macrocell.sumTerms().empty() || macrocell.inUse())) {
        throw std::runtime_error(atf1504::kCascadeSupplierHasOutput);
    }
    if (macrocell.hasOeTerm() && macrocell.hasPresetTerm()) throw std::runtime_error(atf1504::kOeAndPresetOnPt5);
    const std::vector<int> free = freeProductTerms(macrocell);
    // A supplier computes terms for a later macrocell of its chain on its own rows.
    const SumOfProducts& data = supplier ? macrocell.cascadeTerms() : macrocell.sumTerms();
    if (data.size() > free.size()) throw std::runtime_error(atf1504::kTooManyLocalTerms);

    const int number = macrocell.number();
    for (std::size_t i = 0; i < free.size(); ++i) {
        if (i < data.size()) {
            programProductTerm(database, chip, number, free[i], data[i], fuses);
        } else {
            disableProductTerm(database, number, free[i], fuses);
        }
    }
    if (macrocell.hasResetTerm) programProductTerm(database, chip, number, 3, macrocell.resetTerm, fuses);
    if (macrocell.hasXorTerm) programProductTerm(database, chip, number, 2, macrocell.xorTerm, fuses);
    if (macrocell.hasClockControlTerm()) {
        programProductTerm(database, chip, number, 4, macrocell.clockControlTerm(), fuses);
    }
    if (macrocell.hasOeTerm()) {
        programProductTerm(database, chip, number, 5, macrocell.oeTerm(), fuses);
    } else if (macrocell.hasPresetTerm()) {
        programProductTerm(database, chip, number, 5, macrocell.presetTerm(), fuses);
    }
    configureMacrocell(database, macrocell, fuses);
}
