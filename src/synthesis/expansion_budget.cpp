/*
 * Sizes raw sum-of-products expansions by counting the terms and the widest term's literals for
 * products, sums and complements. When the budget is enforced, any size past it raises;
 * checkExpansionBudget passes such a budget to expandForMinimizer.
 */
#include "synthesis/expansion_budget.h"

#include <algorithm>
#include <stdexcept>

#include "synthesis/bounded_expansion.h"

void ExpansionBudget::exceeded() const {
    throw std::runtime_error(prefix_ + " SOP expansion exceeds 4096 terms before simplification");
}

RawSize ExpansionBudget::checked(RawSize size) const {
    if (enforced_ && (size.terms > kExpansionTermBudget || size.width > kExpansionWidthBudget)) exceeded();
    return size;
}

RawSize ExpansionBudget::product(RawSize left, RawSize right) const {
    // A product with an empty side has no term and width zero, not the operands' summed width, so
    // it never trips the budget.
    if (left.terms == 0 || right.terms == 0) return RawSize{};
    // For example, 3 terms of width 2 times 4 terms of width 5 give 12 terms of width 7.
    return checked(RawSize{saturatingProduct(left.terms, right.terms), saturatingSum(left.width, right.width)});
}

RawSize ExpansionBudget::sum(RawSize left, RawSize right) const {
    return checked(RawSize{saturatingSum(left.terms, right.terms), std::max(left.width, right.width)});
}

RawSize ExpansionBudget::complement(std::uint64_t count, std::uint64_t complementTerms) const {
    // The complement of no term is one term of no literal.
    if (count == 0) return RawSize{1, 0};
    // One literal from each term: an empty term leaves nothing to pick.
    if (complementTerms == 0) return RawSize{};
    return checked(RawSize{complementTerms, count});
}

void checkExpansionBudget(const ExpressionPtr& expr, const std::string& prefix) {
    expandForMinimizer(expr, ExpansionBudget(prefix, true));
}
