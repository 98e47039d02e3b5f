// The checks of the plain, .OE, .CE, .PRESET and .RESET equations against the
// PIN and NODE declarations: the last stages of the design validation.
#pragma once

#include <set>

#include "ir/design.h"

// The global clocks, clear and output enables that the INPUT pins provide,
// found in one pass over the pins, so that the checks of many registered
// NODEs or outputs do not each scan a pin list that nothing has bounded yet.
class GlobalInputs {
public:
    explicit GlobalInputs(const Design& design);

    // Some INPUT has exactly this clock selection (NONE included).
    bool hasClock(ClockSource clock) const { return clocks_.contains(clock); }
    bool hasClear() const { return clear_; }
    bool hasGlobalOe(GlobalOeSource source) const { return globalOes_.contains(source); }

private:
    std::set<ClockSource> clocks_;
    std::set<GlobalOeSource> globalOes_;
    bool clear_ = false;
};

// Throws std::runtime_error "Undefined signal '<name>'" for the first name, in
// left-to-right order, that no PIN or NODE declares. A null expr passes.
void checkSignalsDefined(const Design& design, const ExpressionPtr& expr);

// Runs the equation and control checks in their fixed order and throws
// std::runtime_error at the first failure.
void checkEquations(const Design& design);
