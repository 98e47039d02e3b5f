// The size bound of a raw expansion, checked before it is built, so that no
// expression can make the expansion run for ever or exhaust memory.
#pragma once

#include <string>

#include "frontend/design.h"

inline constexpr unsigned long long kExpansionTermBudget = 4096;
inline constexpr unsigned long long kExpansionWidthBudget = 16384;

// Raises prefix + " SOP expansion exceeds 4096 terms before simplification"
// when some sum of products that the expansion of expr builds could hold more
// than 4096 terms or a term of more than 16384 literals. A malformed tree
// raises the expansion's own messages, at the node where the expansion would.
void checkExpansionBudget(const ExpressionPtr& expr, const std::string& prefix);
