/*
 * Tracks one macrocell's five-term budget. The try methods check the budget before storing a term.
 * The plain setters store unconditionally, so usage can exceed five. Cascade terms and their
 * owners are always pushed and cleared together, which keeps the two vectors the same length.
 */
#include "atf_architecture/macrocell.h"

ATF15xxMacrocell::ATF15xxMacrocell(std::int32_t number, std::int32_t pin) : number_(number), pin_(pin) {}

std::int32_t ATF15xxMacrocell::usedProductTerms() const {
    // Each held special term costs one slot: two sum terms plus xor and reset terms use four,
    // leaving one.
    const bool specials[] = {hasXorTerm, hasResetTerm, hasClockControlTerm_, hasOeTerm_, hasPresetTerm_};
    std::int32_t used = static_cast<std::int32_t>(sumTerms_.size() + cascadeTerms_.size());
    for (const bool held : specials) {
        if (held) ++used;
    }
    return used;
}

bool ATF15xxMacrocell::tryAddSumTerm(const ProductTerm& term) {
    if (budgetSpent()) return false;
    sumTerms_.push_back(term);
    return true;
}

bool ATF15xxMacrocell::tryAddCascadeTerm(const ProductTerm& term, std::int32_t owner) {
    if (budgetSpent()) return false;
    cascadeTerms_.push_back(term);
    cascadeOwners_.push_back(owner);
    return true;
}

bool ATF15xxMacrocell::trySetOeTerm(const ProductTerm& term) {
    if (budgetSpent()) return false;
    setOeTerm(term);
    return true;
}

void ATF15xxMacrocell::setOeTerm(const ProductTerm& term) {
    oeTerm_ = term;
    hasOeTerm_ = true;
}

void ATF15xxMacrocell::setClockControlTerm(const ProductTerm& term) {
    clockControlTerm_ = term;
    hasClockControlTerm_ = true;
}

void ATF15xxMacrocell::setPresetTerm(const ProductTerm& term) {
    presetTerm_ = term;
    hasPresetTerm_ = true;
}

void ATF15xxMacrocell::clearCascadeTerms() {
    cascadeTerms_.clear();
    cascadeOwners_.clear();
}

// Assigning a freshly constructed macrocell returns every other field to its default in one step.
void ATF15xxMacrocell::reset() { *this = ATF15xxMacrocell(number_, pin_); }
