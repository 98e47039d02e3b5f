// The size budget that NODE lowering holds every plain and .OE expression to,
// so that synthesis never multiplies out an expression that explodes.
#pragma once

#include <string>

#include "ir/design.h"

// Estimates the expression of each plain equation in order, then of each .OE
// equation, as the tree that synthesis walks (a NODE body shared by several
// uses counts once per use), within 16384 visits and 128 levels, and its sum
// of products within 4096 terms of 16384 literals. Throws std::runtime_error
// with the device prefix at the first expression that exceeds a limit.
void checkExpansionBudget(const Design& design, const std::string& prefix);
