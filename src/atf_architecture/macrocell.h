// One macrocell of a virtual ATF1502 or ATF1504: its placed signal, its
// options and the product terms it holds, within a budget of five terms.
#pragma once

#include <cstdint>
#include <vector>

#include "ir/design.h"
#include "ir/sop.h"

class ATF15xxMacrocell {
public:
    static constexpr std::int32_t kProductTermBudget = 5;

    // Written by the fitters, read by the encoders.
    bool hasXorTerm = false;
    ProductTerm xorTerm;  // PT2
    bool xorToggle = false;
    bool hasResetTerm = false;
    ProductTerm resetTerm;  // PT3

    ATF15xxMacrocell(std::int32_t number, std::int32_t pin);

    std::int32_t number() const { return number_; }
    std::int32_t pin() const { return pin_; }

    bool inUse() const { return inUse_; }
    void setInUse(bool inUse) { inUse_ = inUse; }
    bool registered() const { return registered_; }
    void setRegistered(bool registered) { registered_ = registered; }
    ClockSource clockSource() const { return clockSource_; }
    void setClockSource(ClockSource source) { clockSource_ = source; }
    ResetSource resetSource() const { return resetSource_; }
    void setResetSource(ResetSource source) { resetSource_ = source; }
    OutputEnable outputEnable() const { return outputEnable_; }
    void setOutputEnable(OutputEnable oe) { outputEnable_ = oe; }

    const SumOfProducts& sumTerms() const { return sumTerms_; }
    const SumOfProducts& cascadeTerms() const { return cascadeTerms_; }
    const std::vector<std::int32_t>& cascadeOwners() const { return cascadeOwners_; }
    std::int32_t cascadeTermCount() const { return static_cast<std::int32_t>(cascadeTerms_.size()); }

    bool hasOeTerm() const { return hasOeTerm_; }
    const ProductTerm& oeTerm() const { return oeTerm_; }  // PT5
    bool hasClockControlTerm() const { return hasClockControlTerm_; }
    const ProductTerm& clockControlTerm() const { return clockControlTerm_; }  // PT4
    bool hasPresetTerm() const { return hasPresetTerm_; }
    const ProductTerm& presetTerm() const { return presetTerm_; }  // PT5

    // Sum and cascade terms plus one for each special term held.
    std::int32_t usedProductTerms() const;
    // Negative when the unconditional setters pushed past the budget.
    std::int32_t freeProductTerms() const { return kProductTermBudget - usedProductTerms(); }

    // Each refuses with false, changing nothing, once the budget is spent.
    bool tryAddSumTerm(const ProductTerm& term);
    // owner: the macrocell whose output the term serves.
    bool tryAddCascadeTerm(const ProductTerm& term, std::int32_t owner);
    // A held output-enable term counts against the budget it would replace.
    bool trySetOeTerm(const ProductTerm& term);

    void setOeTerm(const ProductTerm& term);
    void setClockControlTerm(const ProductTerm& term);
    void setPresetTerm(const ProductTerm& term);
    void clearCascadeTerms();

    // Back to the constructed state; number and pin stay.
    void reset();

    friend bool operator==(const ATF15xxMacrocell&, const ATF15xxMacrocell&) = default;

private:
    bool budgetSpent() const { return usedProductTerms() >= kProductTermBudget; }

    std::int32_t number_ = 0;
    std::int32_t pin_ = 0;
    bool registered_ = false;
    bool inUse_ = false;
    ClockSource clockSource_ = ClockSource::NONE;
    ResetSource resetSource_ = ResetSource::NONE;
    OutputEnable outputEnable_ = OutputEnable::ALWAYS;
    SumOfProducts sumTerms_;
    SumOfProducts cascadeTerms_;
    std::vector<std::int32_t> cascadeOwners_;
    bool hasOeTerm_ = false;
    ProductTerm oeTerm_;
    bool hasClockControlTerm_ = false;
    ProductTerm clockControlTerm_;
    ProductTerm presetTerm_;
    bool hasPresetTerm_ = false;
};
