// The checks of the plain, .OE, .CE, .PRESET and .RESET equations against the
// PIN and NODE declarations: the last stages of the design validation.
#pragma once

#include "ir/design.h"

// Throws std::runtime_error "Undefined signal '<name>'" for the first name, in
// left-to-right order, that no PIN or NODE declares. A null expr passes.
void checkSignalsDefined(const Design& design, const ExpressionPtr& expr);

// Runs the equation and control checks in their fixed order and throws
// std::runtime_error at the first failure.
void checkEquations(const Design& design);
