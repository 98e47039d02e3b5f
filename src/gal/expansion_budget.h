// The size budget that NODE lowering holds every plain and .OE expression to,
// so that synthesis never multiplies out an expression that explodes.
#pragma once

#include <string>
#include <vector>

#include "ir/design.h"

// Estimates each expression in order, as the tree that synthesis walks (a
// NODE body shared by several uses counts once per use), within 16384 visits
// and 128 levels, and its sum of products within 4096 terms of 16384
// literals. Throws std::runtime_error with the device prefix at the first
// expression that exceeds a limit.
void checkExpansionBudget(const std::vector<ExpressionPtr>& expressions, const std::string& prefix);
