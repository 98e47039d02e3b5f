// Design validation: decides whether a parsed Design can be compiled for the
// device that its DEVICE statement names.
#pragma once

#include "ir/design.h"

// Returns normally, or throws std::runtime_error with the first failed check.
// Errors of the CONFIG check, the ATF device model constructors and the GAL
// subset checks pass through unchanged.
void validateDesign(const Design& design);
