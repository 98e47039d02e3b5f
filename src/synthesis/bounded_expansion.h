// The expansion that synthesis minimises. It gives the list that the
// minimiser's first step makes of the raw expansion (each distinct
// normalised term once, in the order of first occurrence, no contradictory
// term) without building the raw expansion, and checks the raw sizes
// against the budget as it goes.
#pragma once

#include "ir/design.h"
#include "synthesis/coded_sop.h"
#include "synthesis/expansion_budget.h"

SetExpansion expandForMinimizer(const ExpressionPtr& expr, const ExpansionBudget& budget);
