// Product-term rows of the ATF1504 AND array. A literal is connected by
// clearing the column of the UIM that the LAB routing gave its signal.
#include <stdexcept>

#include "atf_bitstream/atf1504_encoder.h"
#include "atf_bitstream/atf1504_encoder_messages.h"
#include "atf_architecture/atf1504_product_terms.h"

namespace {

// 0 when the LAB takes no input of that name.
int uimOf(const LabInputList& inputs, const std::string& signal) {
    for (const LabInput& input : inputs.entries()) {
        if (input.name == signal) return input.uim;
    }
    return 0;
}

void setRow(ATF1504FuseMap& fuses, int row, bool value) {
    for (int column = 0; column < kATF1504ProductTermRowFuses; ++column) fuses.set(row + column, value);
}

ATF1502LAB labOf(int macrocell) { return static_cast<ATF1502LAB>((macrocell - 1) / ATF1504Chip::kMacrocellsPerLab); }

}  // namespace

void ATF1504Encoder::programProductTerm(const ATF1504FuseDatabase&, const ATF1504Chip& chip, int macrocell, int pt,
                                        const ProductTerm& term, ATF1504FuseMap& fuses) {
    const int row = atf1504ProductTermRow(macrocell, pt);
    if (row == -1) throw std::runtime_error(atf1504::kInvalidProductTermLocation);
    setRow(fuses, row, true);
    const LabInputList& inputs = chip.labInputs(labOf(macrocell));
    for (const Literal& literal : term) {
        const int column = atf1504ProductTermColumn(uimOf(inputs, literal.name), literal.negated);
        if (column == -1) throw std::runtime_error(atf1504::noUimAssignmentMessage(literal.name));
        fuses.set(row + column, false);
    }
}

void ATF1504Encoder::disableProductTerm(const ATF1504FuseDatabase&, int macrocell, int pt, ATF1504FuseMap& fuses) {
    const int row = atf1504ProductTermRow(macrocell, pt);
    if (row == -1) throw std::runtime_error(atf1504::kInvalidDisabledProductTerm);
    // Every line in both polarities: the term can never be true.
    setRow(fuses, row, false);
}
