// Expansion of expression trees into sums of products, and the minimiser.
#pragma once

#include "frontend/design.h"
#include "synthesis/sop.h"

SumOfProducts toSumOfProducts(const ExpressionPtr& expr);
SumOfProducts sumOfProductsOf(const ExpressionPtr& expr);
SumOfProducts complementSumOfProducts(const SumOfProducts& sop);
SumOfProducts minimizeSumOfProducts(const SumOfProducts& sop);
