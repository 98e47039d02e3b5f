// Expansion of expression trees into sums of products, and the minimiser.
#pragma once

#include "ir/design.h"
#include "ir/sop.h"

// The raw expansion, term for term as the expression multiplies out.
RawSop toSumOfProducts(const ExpressionPtr& expr);
RawSop sumOfProductsOf(const ExpressionPtr& expr);
RawSop complementSumOfProducts(const RawSop& sop);
SumOfProducts minimizeSumOfProducts(const RawSop& sop);
