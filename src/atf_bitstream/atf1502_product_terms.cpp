// Product-term rows of the ATF1502 encoder: 96 fuses, 0 connects a column.
#include <stdexcept>

#include "atf_bitstream/atf1502_encoder.h"

namespace {

// A row occupies 96 consecutive fuses, so column c of a row is fuse row + c.
constexpr std::int32_t kRowFuses = 96;

std::string locationMessage(std::int32_t macrocell, std::int32_t pt) {
    return "Invalid product-term location: MC" + std::to_string(macrocell) + " PT" + std::to_string(pt);
}

std::string noUimMessage(const std::string& signal) {
    return "Signal '" + signal + "' has no physical UIM assignment";
}

std::string noColumnMessage(const std::string& signal) {
    return "Invalid product-term input column for signal '" + signal + "'";
}

// Writing true to every fuse leaves no column connected, and writing false connects every column.
void fillRow(ATF1502FuseMap& fuses, std::int32_t row, bool value) {
    for (std::int32_t column = 0; column < kRowFuses; ++column) {
        fuses.set(static_cast<std::uint64_t>(row + column), value);
    }
}

}  // namespace

void ATF1502Encoder::programProductTerm(std::int32_t macrocell, std::int32_t pt, const ProductTerm& term,
                                        ATF1502FuseMap& fuses) const {
    const std::int32_t row = atf1502ProductTermRow(macrocell, pt);
    if (row == -1) throw std::runtime_error(locationMessage(macrocell, pt));
    // The whole row is first reset to 1 so that no column from an earlier write stays connected.
    // An empty term then returns with nothing connected, and otherwise only the literals' columns
    // are cleared.
    fillRow(fuses, row, true);
    if (term.empty()) return;
    // Macrocells numbered up to kMacrocellsPerLab use LAB A's UIM numbering; all higher numbers
    // use LAB B's.
    const ATF1502UimMap& uims = macrocell <= ATF1502Chip::kMacrocellsPerLab ? labAUims : labBUims;
    for (const Literal& literal : term) {
        const auto found = uims.find(literal.name);
        if (found == uims.end()) throw std::runtime_error(noUimMessage(literal.name));
        // The column depends on both the UIM and the literal's polarity, so x and its negation
        // clear different fuses.
        const std::int32_t column = atf1502ProductTermColumn(found->second, literal.negated);
        if (column == -1) throw std::runtime_error(noColumnMessage(literal.name));
        fuses.set(static_cast<std::uint64_t>(row + column), false);
    }
}

void ATF1502Encoder::disableProductTerm(std::int32_t macrocell, std::int32_t pt, ATF1502FuseMap& fuses) const {
    const std::int32_t row = atf1502ProductTermRow(macrocell, pt);
    if (row == -1) throw std::runtime_error("Invalid product-term location while disabling PT");
    // The opposite of an empty term: every fuse of the row is cleared, connecting every column.
    fillRow(fuses, row, false);
}
